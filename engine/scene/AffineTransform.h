#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// A 2D affine transform:
//   x' = a * x + c * y + tx
//   y' = b * x + d * y + ty
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y)
    {
        AffineTransform t;
        t.tx = x;
        t.ty = y;
        return t;
    }
    static AffineTransform scaling(float sx, float sy)
    {
        AffineTransform t;
        t.a = sx;
        t.d = sy;
        return t;
    }

    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Axis-aligned bounds of the transformed rectangle.
    Rect apply(const Rect& r) const;

    // The transform that applies `inner` first, then this one.
    AffineTransform concat(const AffineTransform& inner) const
    {
        AffineTransform t;
        t.a = a * inner.a + c * inner.b;
        t.b = b * inner.a + d * inner.b;
        t.c = a * inner.c + c * inner.d;
        t.d = b * inner.c + d * inner.d;
        t.tx = a * inner.tx + c * inner.ty + tx;
        t.ty = b * inner.tx + d * inner.ty + ty;
        return t;
    }
    AffineTransform operator*(const AffineTransform& inner) const { return concat(inner); }

    // Identity when the transform is singular (a node scaled to 0), so hit
    // tests against it simply miss instead of producing NaNs.
    AffineTransform inverse() const;

    bool operator==(const AffineTransform& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

} // namespace engine
