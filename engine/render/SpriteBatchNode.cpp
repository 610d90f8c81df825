/*
 * Parents sprites meant to share one sheet texture, which it keeps retained from initialisation
 * until destruction. Both create functions lead to initWithTexture, and addChild then filters what
 * is attached and raises the capacity count before handing the child to Node.
 */
#include "engine/render/SpriteBatchNode.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <cstdio>

namespace engine {

SpriteBatchNode::~SpriteBatchNode()
{
    if (texture_) {
        texture_->release();
    }
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileName, unsigned int capacity)
{
    return createWithTexture(TextureCache::getInstance().addImage(fileName), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned int capacity)
{
    return createWith<SpriteBatchNode, Texture2D*, unsigned int>(&SpriteBatchNode::initWithTexture, texture, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned int capacity)
{
    // A null texture fails initialisation, and setTexture ignores null, so an initialised node
    // always has a texture.
    if (!Node::init() || !texture) {
        return false;
    }
    assignRetained(texture_, texture);
    // Zero asks for the default capacity.
    capacity_ = capacity > 0 ? capacity : kDefaultCapacity;
    return true;
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    if (texture) {
        assignRetained(texture_, texture);
    }
}

void SpriteBatchNode::addChild(Node* child, int z, int tag)
{
    // The cast also fails for a null child. A refused child is not attached, and the caller learns
    // of it only from the message.
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        std::fprintf(stderr, "engine: a sprite batch node takes only sprites\n");
        return;
    }
    // Placeholder sprites are exempt, since missing art has already been reported and its texture
    // can never match the sheet.
    if (sprite->getTexture() != texture_ && !sprite->isPlaceholder()) {
        // Drawn all the same, with its own texture; the sheet was likely mixed up.
        std::fprintf(stderr, "engine: sprite added to a batch node of another texture\n");
    }
    // Grows like a vector, so adding past the capacity just works.
    while (getChildrenCount() + 1 > capacity_) {
        // With 29 children at capacity 29, the next one gives 29*4/3+1 = 39. The added 1 keeps the
        // loop moving at small values, where 1*4/3 is still 1.
        capacity_ = capacity_ * 4 / 3 + 1;
    }
    Node::addChild(child, z, tag);
}

} // namespace engine
