#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Texture2D;

// A parent for sprites that share one texture (a sheet), drawn together.
// The capacity is only a hint: adding more children than it grows it.
// Children that are not sprites are refused.
class SpriteBatchNode : public Node {
public:
    ~SpriteBatchNode() override;

    static constexpr unsigned int kDefaultCapacity = 29;

    static SpriteBatchNode* create(const std::string& fileName, unsigned int capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned int capacity = kDefaultCapacity);
    bool initWithTexture(Texture2D* texture, unsigned int capacity);

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    unsigned int getCapacity() const { return capacity_; }

    using Node::addChild;
    void addChild(Node* child, int z, int tag) override;

private:
    Texture2D* texture_ = nullptr;
    unsigned int capacity_ = 0;
};

} // namespace engine
