/*
 * Plain value types for positions, sizes, rectangles and colours, with their arithmetic and
 * comparisons inline. A Rect is a Point and a Size, and its far edges and middles are worked out
 * from the two on each call. Equality compares floats exactly, so results reached by different
 * calculations may differ by rounding.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Point {
    float x = 0;
    float y = 0;

    constexpr Point() = default;
    // In x(x) the outer name is the member and the inner one the parameter that hides it.
    constexpr Point(float x, float y) : x(x), y(y) {}

    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    constexpr Point operator-() const { return {-x, -y}; }
    Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point& o) const { return !(*this == o); }

    // For (3, 4) this is the square root of 9 + 16, which is 5.
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Point& o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    // Sizes are not normalised: with x 10 and width -4 this gives 6, below getMinX, and
    // containsPoint then finds no point inside.
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }

    // Edges included, as the engine's hit tests expect.
    constexpr bool containsPoint(const Point& p) const
    {
        // Rect(0, 0, 10, 10) contains (10, 10), so a point on the common edge of two adjoining
        // rects is in both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const
    {
        // True unless one rect lies wholly to one side of the other. The comparisons are strict,
        // so touching counts: Rect(0, 0, 10, 10) and Rect(10, 0, 5, 5) meet at x 10 and intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // Spans the outermost edges of both rects. An empty rect still counts by its origin: a default
    // Rect joined with Rect(5, 5, 2, 2) gives (0, 0, 7, 7).
    Rect unionWith(const Rect& r) const
    {
        float minX = std::min(getMinX(), r.getMinX());
        float minY = std::min(getMinY(), r.getMinY());
        float maxX = std::max(getMaxX(), r.getMaxX());
        float maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// A default colour is white, not black.
struct Color3B {
    unsigned char r = 255;
    unsigned char g = 255;
    unsigned char b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(unsigned char r, unsigned char g, unsigned char b) : r(r), g(g), b(b) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    unsigned char r = 255;
    unsigned char g = 255;
    unsigned char b = 255;
    unsigned char a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(unsigned char r, unsigned char g, unsigned char b, unsigned char a) : r(r), g(g), b(b), a(a) {}
    // Adds an alpha to a colour; the channels are copied as they are, not multiplied by it.
    constexpr Color4B(const Color3B& c, unsigned char a) : r(c.r), g(c.g), b(c.b), a(a) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

} // namespace engine
