#pragma once

#include <string>

namespace engine {

class SpriteFrame;

// A frame of the shared frame cache asked for by a name that does not
// change, for art drawn thousands of times (the ground under every cell):
// the name is hashed again only when the cache's frames have changed since
// it was last looked up. What it gives is what spriteFrameByName gives.
class FrameByName {
public:
    explicit FrameByName(std::string name);

    const std::string& name() const { return name_; }
    SpriteFrame* frame();

private:
    std::string name_;
    SpriteFrame* frame_ = nullptr;
    unsigned long long seen_ = 0;
};

} // namespace engine
