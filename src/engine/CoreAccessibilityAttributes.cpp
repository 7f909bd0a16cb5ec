/*
 * Reads one attribute of an accessibility element and turns it into a variant for the engine. The
 * reader asks the platform for the value, picks a conversion by its type and sends geometry
 * through a shared truncation helper. A null element, an absent attribute and an unusable number
 * end in the same empty variant, so callers cannot tell these cases apart. No state is kept
 * between calls.
 */
#include <cmath>
#include <optional>

#include "engine/CoreAccessibility.h"
#include "fw/Geometry.h"

namespace CoreAccessibility {

namespace {

using platform::ax::Value;

// Geometry arrives in single precision and becomes integers truncated toward zero; a number
// that is not finite or lies beyond the integers cannot be read.
std::optional<int64_t> Truncated(float number) {
    // The bound sits just under 2^63 (about 9.223e18). Casting a float outside the int64_t range
    // is undefined behaviour, so this test has to come before the cast.
    constexpr double kLimit = 9.2e18;
    if (!std::isfinite(number) || std::fabs(static_cast<double>(number)) >= kLimit)
        return std::nullopt;
    // 10.9 becomes 10 and -10.9 becomes -10.
    return static_cast<int64_t>(number);
}

fw::Variant RectOf(const Value& value) {
    auto left = Truncated(value.x), top = Truncated(value.y);
    auto width = Truncated(value.width), height = Truncated(value.height);
    // One unreadable part voids the whole rectangle, so a caller does not get a position with a
    // made-up size.
    if (!left || !top || !width || !height) return {};
    return std::make_shared<fw::Rect>(*left, *top, *width, *height);
}

fw::Variant SizeOf(const Value& value) {
    auto width = Truncated(value.width), height = Truncated(value.height);
    if (!width || !height) return {};
    return std::make_shared<fw::Size>(*width, *height);
}

fw::Variant PointOf(const Value& value) {
    auto x = Truncated(value.x), y = Truncated(value.y);
    if (!x || !y) return {};
    return std::make_shared<fw::Point>(*x, *y);
}

}  // namespace

fw::Variant GetAXAttrValueTVX(const platform::ax::ElementRef& element, const std::string& name) {
    if (!element) return {};
    const std::optional<Value> value = platform::ax::Current().AttributeValue(element, name);
    if (!value) return {};
    switch (value->type) {
        case Value::Type::Rect:
            return RectOf(*value);
        case Value::Type::Size:
            return SizeOf(*value);
        case Value::Type::Point:
            return PointOf(*value);
        case Value::Type::String:
            return fw::Variant(value->text);
        case Value::Type::Boolean:
            return fw::Variant(value->boolean);
        case Value::Type::Array:
            return std::make_shared<platform::ax::ElementArray>(value->elements);
        case Value::Type::Element:
            // A null element becomes the empty variant rather than an object variant that holds a
            // null pointer.
            if (value->element) return value->element;
            return {};
        case Value::Type::Number:
        case Value::Type::Other:
            break;
    }
    return {};
}

}  // namespace CoreAccessibility
