/*
 * Builds attribute values by kind and supplies what a service does when its backend overrides
 * neither frame setting nor landing. Each factory sets the type tag and the fields that belong to
 * it and leaves the others at their defaults, so a reader has to check the type before using a
 * field. The free function at the end turns two attribute reads into one rectangle, which the
 * default landing then hands on.
 */
#include "platform/ax/Accessibility.h"

#include <QTimer>

namespace platform::ax {

Value Value::MakePoint(float x, float y) {
    Value value;
    value.type = Type::Point;
    value.x = x;
    value.y = y;
    return value;
}

Value Value::MakeSize(float width, float height) {
    Value value;
    value.type = Type::Size;
    value.width = width;
    value.height = height;
    return value;
}

Value Value::MakeRect(float x, float y, float width, float height) {
    Value value;
    value.type = Type::Rect;
    value.x = x;
    value.y = y;
    value.width = width;
    value.height = height;
    return value;
}

Value Value::MakeString(std::string text) {
    Value value;
    value.type = Type::String;
    value.text = std::move(text);
    return value;
}

Value Value::MakeBoolean(bool boolean) {
    Value value;
    value.type = Type::Boolean;
    value.boolean = boolean;
    return value;
}

Value Value::MakeNumber(double number) {
    Value value;
    value.type = Type::Number;
    value.number = number;
    return value;
}

Value Value::MakeArray(std::vector<ElementRef> elements) {
    Value value;
    value.type = Type::Array;
    value.elements = std::move(elements);
    return value;
}

Value Value::MakeElement(ElementRef element) {
    Value value;
    value.type = Type::Element;
    value.element = std::move(element);
    return value;
}

int64_t Service::SetFrame(const ElementRef& window, const std::optional<Value>& position,
                          const std::optional<Value>& size) {
    if (!position && !size) return kIllegalArgument;
    // The position goes first, and its error returns before the size is tried. A position already
    // set is not taken back when the size fails.
    if (position) {
        const int64_t error = SetAttributeValue(window, kPositionAttribute, *position);
        if (error != kSuccess) return error;
    }
    return size ? SetAttributeValue(window, kSizeAttribute, *size) : kSuccess;
}

// Without events to learn from: the frame as it stands, handed over on the next turn of the
// event loop.
void Service::AwaitLanding(const ElementRef& window, std::chrono::milliseconds,
                           LandingHandler handler) {
    // The frame is read while the lambda is being built, not when the timer fires, so a change
    // made in between does not show in it.
    QTimer::singleShot(
        0, [frame = FrameOf(*this, window), handler = std::move(handler)] { handler(frame); });
}

std::optional<Value> FrameOf(Service& service, const ElementRef& window) {
    const auto position = service.AttributeValue(window, kPositionAttribute);
    const auto size = service.AttributeValue(window, kSizeAttribute);
    // A value of another kind counts as unreadable; its unused fields would otherwise pass for a
    // geometry of zeros.
    if (!position || !size || position->type != Value::Type::Point ||
        size->type != Value::Type::Size)
        return std::nullopt;
    return Value::MakeRect(position->x, position->y, size->width, size->height);
}

}  // namespace platform::ax
