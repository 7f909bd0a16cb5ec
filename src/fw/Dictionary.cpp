/*
 * Keeps the key and value pairs in a vector in insertion order, and beside it a hash index from
 * each key's identity text to its position there. Lookups by key turn the key into that text
 * through Identity and reach the vector through the index. The two must change together: an index
 * entry is only a position, so whatever shifts entries has to rebuild the index.
 */
#include "fw/Dictionary.h"

#include <QString>
#include <cmath>
#include <cstdio>

#include "fw/Exceptions.h"

namespace fw {

Dictionary::Dictionary(std::initializer_list<std::pair<Variant, Variant>> entries) {
    // Going through SetValue merges equal keys: {"a", 1}, {"A", 2} leaves one entry, spelled "a"
    // and holding 2.
    for (const auto& [key, value] : entries) SetValue(key, value);
}

// Keys that the framework takes as equal share one identity: texts by case-folded text,
// numbers by value, objects by identity.
std::string Dictionary::Identity(const Variant& key) {
    // The prefix keeps kinds apart: the text "1" gives t:1 and the number 1 gives i:1, so they are
    // different keys.
    switch (key.Kind()) {
        case VariantKind::Nil:
            return "n:";
        case VariantKind::Boolean:
            return key.BooleanValue() ? "b:1" : "b:0";
        case VariantKind::Int32:
        case VariantKind::Int64:
            return "i:" + std::to_string(key.Int64Value());
        case VariantKind::Single:
        case VariantKind::Double: {
            const double d = key.DoubleValue();
            // Whole numbers share the integer form, so 3.0 and 3 both give i:3. The bound keeps
            // the cast within int64_t; larger values, infinities and NaN take the form below.
            if (std::floor(d) == d && std::fabs(d) < 9.2e18)
                return "i:" + std::to_string(static_cast<int64_t>(d));
            char buf[40];
            // Seventeen significant digits tell any two different doubles apart.
            std::snprintf(buf, sizeof buf, "d:%.17g", d);
            return buf;
        }
        case VariantKind::Currency:
            return "c:" + std::to_string(key.CurrencyValue().units);
        case VariantKind::Color:
            return "k:" + std::to_string(key.ColorValue().rgb) + ":" +
                   std::to_string(key.ColorValue().alpha);
        case VariantKind::Date:
        case VariantKind::Object: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "o:%p", static_cast<void*>(key.ObjectValue().get()));
            return buf;
        }
        case VariantKind::Array: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "a:%p", static_cast<void*>(key.ArrayValue().get()));
            return buf;
        }
        default:
            return "t:" + QString::fromUtf8(key.TextRef()).toCaseFolded().toStdString();
    }
}

bool Dictionary::HasKey(const Variant& key) const {
    return index_.count(Identity(key)) != 0;
}

const Variant& Dictionary::Value(const Variant& key) const {
    auto it = index_.find(Identity(key));
    if (it == index_.end()) throw KeyNotFoundException();
    // The result refers into the vector, so adding or removing an entry can invalidate it.
    return entries_[it->second].second;
}

void Dictionary::SetValue(const Variant& key, Variant value) {
    const std::string id = Identity(key);
    auto it = index_.find(id);
    if (it != index_.end()) {
        // Only the value changes; the key keeps the spelling it was first stored with.
        entries_[it->second].second = std::move(value);
        return;
    }
    // The size before the append is the position the new entry gets, so the index is filled first.
    index_.emplace(id, entries_.size());
    entries_.emplace_back(key, std::move(value));
}

Variant Dictionary::Lookup(const Variant& key, const Variant& fallback) const {
    auto it = index_.find(Identity(key));
    return it == index_.end() ? fallback : entries_[it->second].second;
}

void Dictionary::Remove(const Variant& key) {
    auto it = index_.find(Identity(key));
    if (it == index_.end()) throw KeyNotFoundException();
    // Entries behind the gap move down: with b taken out of a, b, c, the position of c goes from 2
    // to 1, and the index is stale until Reindex.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    Reindex();
}

void Dictionary::Clear() {
    entries_.clear();
    index_.clear();
}

const Variant& Dictionary::Key(int64_t index) const {
    if (index < 0 || index >= Count()) throw OutOfBoundsException();
    return entries_[static_cast<size_t>(index)].first;
}

const Variant& Dictionary::ValueAt(int64_t index) const {
    if (index < 0 || index >= Count()) throw OutOfBoundsException();
    return entries_[static_cast<size_t>(index)].second;
}

std::vector<Variant> Dictionary::Keys() const {
    std::vector<Variant> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}

std::vector<Variant> Dictionary::Values() const {
    std::vector<Variant> values;
    values.reserve(entries_.size());
    for (const auto& entry : entries_) values.push_back(entry.second);
    return values;
}

DictionaryRef Dictionary::Clone() const {
    auto copy = std::make_shared<Dictionary>();
    copy->entries_ = entries_;
    // Positions are the same in the copy, so the index needs no rebuilding.
    copy->index_ = index_;
    return copy;
}

void Dictionary::Reindex() {
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(Identity(entries_[i].first), i);
}

}  // namespace fw
