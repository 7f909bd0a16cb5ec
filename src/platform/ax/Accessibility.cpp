#include "platform/ax/Accessibility.h"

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

}  // namespace platform::ax
