#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// An action that takes no time: its effect happens once, on the first step
// after it was started (run through runAction: on the next frame's action
// pass, not at once). Subclasses implement `execute`.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return fired_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Any progress fires the effect, once per start.
    void update(float t) override;
    void updateTime(double) override { update(1.0f); }

    ActionInstant* clone() const override = 0;

protected:
    virtual void execute() = 0;

private:
    bool fired_ = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override { return create(); }

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override { return create(); }

protected:
    void execute() override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override { return create(); }

protected:
    void execute() override;
};

// Sets the target's position.
class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    Place* clone() const override { return create(position_); }

protected:
    void execute() override;

private:
    Point position_;
};

// Removes the target from its parent (with cleanup by default). The node
// stays valid until the frame ends.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override { return create(cleanup_); }

protected:
    void execute() override;

private:
    bool cleanup_ = true;
};

} // namespace engine
