#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an interval action with its progress reshaped by an easing curve.
// The curve may leave 0..1 on the way (elastic, back), and ends at 1.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    bool initWithAction(ActionInterval* action);
    virtual float ease(float t) const = 0;
    ActionInterval* inner_ = nullptr;
};

class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    EaseElasticOut* clone() const override;
    float getPeriod() const { return period_; }

protected:
    float ease(float t) const override;

private:
    float period_ = 0.3f;
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;

protected:
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;

protected:
    float ease(float t) const override;
};

} // namespace engine
