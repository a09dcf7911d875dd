#pragma once

#include <algorithm>
#include <cstdint>

namespace korvane::toolkit {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

// Edges as the layouts write them: left, top, right, bottom. As an area the
// right and bottom edges are outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point point) const {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    Rect Intersect(const Rect& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    bool Intersects(const Rect& other) const { return !Intersect(other).IsEmpty(); }
    // Shrinks by the edges of an inset or padding.
    Rect Deflate(const Rect& edges) const {
        return {left + edges.left, top + edges.top, right - edges.right, bottom - edges.bottom};
    }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Rect&) const = default;
};

// 0xAARRGGBB, as "#FF0089BE" in the layouts; 0 means "no colour".
using Color = std::uint32_t;

// The part of one row of pixels that lies inside a shape: left to right,
// right outside it; empty when right <= left.
struct RowSpan {
    int left = 0;
    int right = 0;
    bool IsEmpty() const { return right <= left; }
    bool operator==(const RowSpan&) const = default;
};

}  // namespace korvane::toolkit
