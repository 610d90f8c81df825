#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the Director shows: window-sized (the design size),
// anchored in the middle, its origin at the window's bottom left.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

} // namespace engine
