#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Changes the target's colour to the given one.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, unsigned char r, unsigned char g, unsigned char b);
    TintTo* clone() const override { return create(duration_, to_.r, to_.g, to_.b); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B from_;
    Color3B to_;
};

// Adds the given amounts (which may be negative) to the target's colour.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, short dr, short dg, short db);
    TintBy* clone() const override { return create(duration_, dr_, dg_, db_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    short dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

} // namespace engine
