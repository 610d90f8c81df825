/*
 * Builds animations as lists of retained sprite frames with a delay and a loop count. The array
 * version of the factory filters its input into a vector and hands it to the vector version, which
 * runs the init method. That adds the frames one by one through addSpriteFrame, which takes the
 * references the destructor gives back.
 */
#include "engine/render/Animation.h"

#include "engine/base/Array.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

Animation::~Animation()
{
    for (SpriteFrame* frame : frames_) {
        frame->release();
    }
}

Animation* Animation::create()
{
    // The empty braces pick the Array overload, as a null pointer, so this relies on the null
    // check there and gives an animation with no frames.
    return createWithSpriteFrames({}, 0, 1);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops)
{
    return createWith<Animation, const std::vector<SpriteFrame*>&, float, unsigned int>(&Animation::initWithSpriteFrames,
                                                                                         frames, delayPerUnit, loops);
}

Animation* Animation::createWithSpriteFrames(Array* frames, float delayPerUnit, unsigned int loops)
{
    std::vector<SpriteFrame*> list;
    if (frames) {
        for (Ref* object : *frames) {
            if (auto* frame = dynamic_cast<SpriteFrame*>(object)) {
                list.push_back(frame);
            }
        }
    }
    return createWithSpriteFrames(list, delayPerUnit, loops);
}

bool Animation::initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    for (SpriteFrame* frame : frames) {
        addSpriteFrame(frame);
    }
    // The setter turns a negative delay into 0.
    setDelayPerUnit(delayPerUnit);
    loops_ = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    if (frame) {
        frame->retain();
        frames_.push_back(frame);
    }
}

void Animation::addSpriteFrameWithFileName(const std::string& fileName)
{
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Point(), texture->getContentSize())));
}

Animation* Animation::clone() const
{
    // The copy shares the frame objects but takes its own references to them. The factory has no
    // parameter for the restore flag, so it is set afterwards.
    Animation* copy = createWithSpriteFrames(frames_, delayPerUnit_, loops_);
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

} // namespace engine
