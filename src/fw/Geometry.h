// Stands in for the framework's point and size objects (shared by reference).
#pragma once

#include <cstdint>
#include <memory>

#include "fw/Object.h"

namespace fw {

// Holds whole-number coordinates in plain mutable objects that start at zero and check nothing, so
// a negative width or height stays as given. Holders of the same shared pointer see each other's
// changes; code that needs its own values must make a new object.
class Point : public Object {
public:
    Point() = default;
    Point(int64_t x, int64_t y) : X(x), Y(y) {}
    int64_t X = 0;
    int64_t Y = 0;
};

class Size : public Object {
public:
    Size() = default;
    Size(int64_t width, int64_t height) : Width(width), Height(height) {}
    int64_t Width = 0;
    int64_t Height = 0;
};

class Rect : public Object {
public:
    Rect() = default;
    Rect(int64_t left, int64_t top, int64_t width, int64_t height)
        : Left(left), Top(top), Width(width), Height(height) {}
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Width = 0;
    int64_t Height = 0;
};

using PointRef = std::shared_ptr<Point>;
using RectRef = std::shared_ptr<Rect>;
using SizeRef = std::shared_ptr<Size>;

}  // namespace fw
