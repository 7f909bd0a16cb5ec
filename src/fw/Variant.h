// Stands in for the framework's variant: a dynamically typed value with the kinds the program
// tells apart, and the framework's typed one-dimensional arrays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "fw/Date.h"
#include "fw/Object.h"

namespace fw {

class Dictionary;
using DictionaryRef = std::shared_ptr<Dictionary>;
class VariantArray;
using VariantArrayRef = std::shared_ptr<VariantArray>;

// A colour as &hRRGGBB with a transparency byte (0 = opaque).
struct Color {
    uint32_t rgb = 0;
    uint8_t alpha = 0;
    bool operator==(const Color&) const = default;
};

// A fixed-point amount in ten-thousandths.
struct Currency {
    int64_t units = 0;
    bool operator==(const Currency&) const = default;
};

enum class VariantKind {
    Nil,
    Boolean,
    Int32,
    Int64,
    Single,
    Double,
    Currency,
    Color,
    Text,
    WideText,  // display only
    PString,   // length-prefixed text, display only
    OSType,    // four-character type code, display only
    Date,
    Object,
    Array,
};

class Variant {
public:
    Variant() = default;
    Variant(bool v) : kind_(VariantKind::Boolean), value_(v) {}
    Variant(int32_t v) : kind_(VariantKind::Int32), value_(static_cast<int64_t>(v)) {}
    Variant(int64_t v) : kind_(VariantKind::Int64), value_(v) {}
    Variant(long long v) : kind_(VariantKind::Int64), value_(static_cast<int64_t>(v)) {}
    Variant(float v) : kind_(VariantKind::Single), value_(static_cast<double>(v)) {}
    Variant(double v) : kind_(VariantKind::Double), value_(v) {}
    Variant(Currency v) : kind_(VariantKind::Currency), value_(v.units) {}
    Variant(Color v) : kind_(VariantKind::Color), value_(v) {}
    Variant(const char* v) : kind_(VariantKind::Text), value_(std::string(v)) {}
    Variant(std::string v) : kind_(VariantKind::Text), value_(std::move(v)) {}
    Variant(DateRef v);
    Variant(ObjectRef v);
    Variant(VariantArrayRef v);
    template <class T,
              class = std::enable_if_t<std::is_base_of_v<Object, T> && !std::is_same_v<T, Date>>>
    Variant(std::shared_ptr<T> v) : Variant(std::static_pointer_cast<Object>(std::move(v))) {}

    // A text of one of the display-only text kinds.
    static Variant OfTextKind(VariantKind kind, std::string text);

    VariantKind Kind() const { return kind_; }
    bool IsNil() const { return kind_ == VariantKind::Nil; }
    bool IsArray() const { return kind_ == VariantKind::Array; }
    bool IsText() const;
    // A number, or a text that reads wholly as a number.
    bool IsNumeric() const;

    bool BooleanValue() const;
    int64_t Int64Value() const;
    double DoubleValue() const;
    Currency CurrencyValue() const;
    Color ColorValue() const;
    // The framework's own conversion of a value to text.
    std::string StringValue() const;
    // The text held by a text kind ("" for other kinds).
    const std::string& TextRef() const;
    DateRef DateValue() const;
    ObjectRef ObjectValue() const;
    VariantArrayRef ArrayValue() const;

    // The held object as the given class, or none.
    template <class T>
    std::shared_ptr<T> As() const {
        return std::dynamic_pointer_cast<T>(ObjectValue());
    }

    // Same kind and value; objects, dates and arrays by identity.
    bool operator==(const Variant& other) const;

private:
    using Storage = std::variant<std::monostate, bool, int64_t, double, Color, std::string, DateRef,
                                 ObjectRef, VariantArrayRef>;
    VariantKind kind_ = VariantKind::Nil;
    Storage value_;
};

// The element kind of a typed array; Dictionary and Variant are arrays of objects declared
// with that element class.
enum class ArrayElementKind {
    Nil,
    Boolean,
    Color,
    Currency,
    Date,
    Double,
    Int32,
    Int64,
    Single,
    Text,
    Dictionary,
    Variant,
    Object,
};

class VariantArray {
public:
    explicit VariantArray(ArrayElementKind kind) : kind_(kind) {}
    VariantArray(ArrayElementKind kind, std::vector<Variant> items)
        : kind_(kind), items_(std::move(items)) {}

    static VariantArrayRef Make(ArrayElementKind kind, std::vector<Variant> items = {}) {
        return std::make_shared<VariantArray>(kind, std::move(items));
    }

    ArrayElementKind ElementKind() const { return kind_; }
    int64_t Count() const { return static_cast<int64_t>(items_.size()); }
    int64_t LastIndex() const { return Count() - 1; }
    const Variant& At(int64_t index) const;
    void Append(Variant v) { items_.push_back(std::move(v)); }
    const std::vector<Variant>& Items() const { return items_; }
    std::vector<Variant>& Items() { return items_; }

private:
    ArrayElementKind kind_;
    std::vector<Variant> items_;
};

}  // namespace fw
