/*
 * Builds and edits property-list values, each one object whose kind is set by the factory that
 * makes it and decides which fields carry meaning. Strings, URLs, UUIDs and the XML of other kinds
 * share one text field, and dates share the floating field with numbers. Dictionaries keep entries
 * in insertion order in a list, while an index maps each string key to its place there; adding,
 * replacing and removing must keep the two in agreement, because lookups trust the index.
 */
#include "fw/PlistValue.h"

#include <cmath>

#include "fw/Exceptions.h"

namespace fw {

PlistValueRef PlistValue::NewString(std::string text) {
    auto v = PlistValueRef(new PlistValue(Type::String));
    v->text_ = std::move(text);
    return v;
}

// The double copy is filled too, but integers are read and compared through integer_, since values
// such as 2^53 + 1 have no exact double.
PlistValueRef PlistValue::NewInteger(int64_t value) {
    auto v = PlistValueRef(new PlistValue(Type::Number));
    v->integer_ = value;
    v->number_ = static_cast<double>(value);
    return v;
}

// Widening a float is exact, so the value is stored as a double and merely flagged; 0.1f therefore
// does not equal a double 0.1. Equals ignores the flag.
PlistValueRef PlistValue::NewSingle(float value) {
    auto v = NewDouble(static_cast<double>(value));
    v->isSingle_ = true;
    return v;
}

PlistValueRef PlistValue::NewDouble(double value) {
    auto v = PlistValueRef(new PlistValue(Type::Number));
    v->number_ = value;
    v->isFloat_ = true;
    return v;
}

PlistValueRef PlistValue::NewBoolean(bool value) {
    auto v = PlistValueRef(new PlistValue(Type::Boolean));
    v->boolean_ = value;
    return v;
}

PlistValueRef PlistValue::NewDate(double absoluteTime) {
    auto v = PlistValueRef(new PlistValue(Type::Date));
    v->number_ = absoluteTime;
    return v;
}

PlistValueRef PlistValue::NewData(std::vector<uint8_t> bytes) {
    auto v = PlistValueRef(new PlistValue(Type::Data));
    v->bytes_ = std::move(bytes);
    return v;
}

PlistValueRef PlistValue::NewArray() {
    return PlistValueRef(new PlistValue(Type::Array));
}

PlistValueRef PlistValue::NewDictionary() {
    return PlistValueRef(new PlistValue(Type::Dictionary));
}

PlistValueRef PlistValue::NewURL(std::string path) {
    auto v = PlistValueRef(new PlistValue(Type::URL));
    v->text_ = std::move(path);
    return v;
}

PlistValueRef PlistValue::NewUUID(std::string text) {
    auto v = PlistValueRef(new PlistValue(Type::UUID));
    v->text_ = std::move(text);
    return v;
}

PlistValueRef PlistValue::NewOther(std::string typeDescription, int64_t typeId, std::string xml) {
    auto v = PlistValueRef(new PlistValue(Type::Other));
    v->description_ = std::move(typeDescription);
    v->typeId_ = typeId;
    v->text_ = std::move(xml);
    return v;
}

double PlistValue::DoubleValue() const {
    return isFloat_ ? number_ : static_cast<double>(integer_);
}

// A fraction is cut toward zero: 3.9 gives 3 and -3.9 gives -3. NaN gives 0, and values beyond the
// 64-bit range give its nearest end.
int64_t PlistValue::IntegerValue() const {
    if (!isFloat_) return integer_;
    if (std::isnan(number_)) return 0;
    // The constant is 2^63, one above INT64_MAX, which a double cannot hold exactly. Both limits
    // are tested before the cast, whose result is undefined out of range.
    if (number_ >= 9.2233720368547758e18) return INT64_MAX;
    if (number_ <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<int64_t>(number_);
}

int64_t PlistValue::Count() const {
    return static_cast<int64_t>(items_.size());
}

PlistValueRef PlistValue::Item(int64_t index) const {
    if (index < 0 || index >= Count()) throw OutOfBoundsException();
    return items_[static_cast<size_t>(index)];
}

// Null is refused because Equals and the XML writer dereference each item without a test.
void PlistValue::Append(PlistValueRef item) {
    if (!item) throw NilObjectException("A property-list array cannot hold nothing.");
    items_.push_back(std::move(item));
}

PlistValueRef PlistValue::KeyAt(int64_t index) const {
    if (index < 0 || index >= DictCount()) throw OutOfBoundsException();
    return entries_[static_cast<size_t>(index)].first;
}

PlistValueRef PlistValue::ValueAt(int64_t index) const {
    if (index < 0 || index >= DictCount()) throw OutOfBoundsException();
    return entries_[static_cast<size_t>(index)].second;
}

// Only string keys are indexed and checked for duplicates. A key of another kind is appended each
// time and is reached by position, not by Lookup, Set or Remove.
void PlistValue::Add(PlistValueRef key, PlistValueRef value) {
    if (!key || !value) throw NilObjectException("A property-list dictionary cannot hold nothing.");
    // The index receives the list size before the append, which is the place the new entry will
    // take. For a key already present emplace fails, and the return leaves list and index as they
    // were.
    if (key->GetType() == Type::String && !keyIndex_.emplace(key->Str(), entries_.size()).second)
        return;
    entries_.emplace_back(std::move(key), std::move(value));
}

PlistValueRef PlistValue::Lookup(const std::string& key) const {
    const auto found = keyIndex_.find(key);
    return found == keyIndex_.end() ? nullptr : entries_[found->second].second;
}

// A replaced value keeps its entry's position and key object, so the order of the dictionary does
// not change.
void PlistValue::Set(const std::string& key, PlistValueRef value) {
    if (!value) throw NilObjectException("A property-list dictionary cannot hold nothing.");
    const auto [found, added] = keyIndex_.emplace(key, entries_.size());
    if (!added) {
        entries_[found->second].second = std::move(value);
        return;
    }
    entries_.emplace_back(NewString(key), std::move(value));
}

bool PlistValue::Remove(const std::string& key) {
    const auto found = keyIndex_.find(key);
    if (found == keyIndex_.end()) return false;
    // The position is copied first, because erasing the index entry invalidates the iterator.
    const size_t position = found->second;
    keyIndex_.erase(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    // Later entries have moved one place down, so their indexes must follow: after removing b from
    // a, b, c the index of c goes from 2 to 1.
    for (auto& [name, index] : keyIndex_)
        if (index > position) --index;
    return true;
}

std::string PlistValue::TypeDescription() const {
    switch (type_) {
        case Type::String:
            return "CFString";
        case Type::Number:
            return "CFNumber";
        case Type::Boolean:
            return "CFBoolean";
        case Type::Date:
            return "CFDate";
        case Type::Data:
            return "CFData";
        case Type::Array:
            return "CFArray";
        case Type::Dictionary:
            return "CFDictionary";
        case Type::URL:
            return "CFURL";
        case Type::UUID:
            return "CFUUID";
        case Type::Other:
            return description_;
    }
    return description_;
}

int64_t PlistValue::TypeId() const {
    // Stable small ids of our own for the known kinds.
    switch (type_) {
        case Type::String:
            return 7;
        case Type::Number:
            return 22;
        case Type::Boolean:
            return 21;
        case Type::Date:
            return 42;
        case Type::Data:
            return 20;
        case Type::Array:
            return 19;
        case Type::Dictionary:
            return 18;
        case Type::URL:
            return 29;
        case Type::UUID:
            return 34;
        case Type::Other:
            return typeId_;
    }
    return typeId_;
}

// Walks both trees in step and stops at the first difference. Sizes are compared first, so that
// each position visited exists on both sides.
bool PlistValue::Equals(const PlistValue& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::String:
        case Type::URL:
        case Type::UUID:
            return text_ == other.text_;
        case Type::Number:
            // An integer never equals a floating number, so 1 and 1.0 differ, and a NaN does not
            // equal even itself.
            return isFloat_ == other.isFloat_ &&
                   (isFloat_ ? number_ == other.number_ : integer_ == other.integer_);
        case Type::Boolean:
            return boolean_ == other.boolean_;
        case Type::Date:
            return number_ == other.number_;
        case Type::Data:
            return bytes_ == other.bytes_;
        case Type::Array:
            if (items_.size() != other.items_.size()) return false;
            for (size_t i = 0; i < items_.size(); ++i)
                if (!items_[i]->Equals(*other.items_[i])) return false;
            return true;
        case Type::Dictionary:
            if (entries_.size() != other.entries_.size()) return false;
            for (size_t i = 0; i < entries_.size(); ++i)
                if (!entries_[i].first->Equals(*other.entries_[i].first) ||
                    !entries_[i].second->Equals(*other.entries_[i].second))
                    return false;
            return true;
        case Type::Other:
            // The type id takes no part in the comparison.
            return description_ == other.description_ && text_ == other.text_;
    }
    return false;
}

}  // namespace fw
