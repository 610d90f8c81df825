#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace engine {

class Array;
class SpriteFrame;

// Frames shown one after another, each for `delayPerUnit` seconds, played
// `loops` times; with restoreOriginalFrame the sprite gets its own frame
// back when the animation ends or is stopped.
class Animation : public Ref {
public:
    ~Animation() override;

    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned int loops = 1);
    // The same from an engine array of frames (other objects are skipped).
    static Animation* createWithSpriteFrames(Array* frames, float delayPerUnit = 0, unsigned int loops = 1);
    bool initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops);

    void addSpriteFrame(SpriteFrame* frame);
    // The whole image as a frame.
    void addSpriteFrameWithFileName(const std::string& fileName);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }

    void setDelayPerUnit(float delay) { delayPerUnit_ = delay > 0 ? delay : 0; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned int loops) { loops_ = loops; }
    unsigned int getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    // One pass through the frames, in seconds.
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

    Animation* clone() const;

private:
    std::vector<SpriteFrame*> frames_; // retained
    float delayPerUnit_ = 0;
    unsigned int loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

} // namespace engine
