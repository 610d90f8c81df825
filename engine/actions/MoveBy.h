#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the target by `delta` from where it is when the action starts.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    MoveBy* clone() const override { return create(duration_, delta_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Point delta_;
    Point start_;
};

// Moves the target to `position`.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    MoveTo* clone() const override { return create(duration_, end_); }
    void startWithTarget(Node* target) override;

private:
    Point end_;
};

} // namespace engine
