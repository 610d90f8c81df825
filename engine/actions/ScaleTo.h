#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Scales the target to the given x and y scale.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override { return create(duration_, endX_, endY_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float startX_ = 1, startY_ = 1;
    float endX_ = 1, endY_ = 1;
};

// Multiplies the target's scale by the given factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy* clone() const override { return create(duration_, factorX_, factorY_); }
    void startWithTarget(Node* target) override;

private:
    float factorX_ = 1, factorY_ = 1;
};

} // namespace engine
