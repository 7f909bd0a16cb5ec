// Stands in for the framework's dictionary: variant keys to variant values, kept in insertion
// order; text keys are compared without regard to case, as the framework compares texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fw/Object.h"
#include "fw/Variant.h"

namespace fw {

class Dictionary : public Object {
public:
    Dictionary() = default;
    Dictionary(std::initializer_list<std::pair<Variant, Variant>> entries);

    static DictionaryRef Make() { return std::make_shared<Dictionary>(); }

    int64_t Count() const { return static_cast<int64_t>(entries_.size()); }
    bool HasKey(const Variant& key) const;
    // The value under the key; KeyNotFoundException when there is none.
    const Variant& Value(const Variant& key) const;
    // Stores the value; a key already present keeps its place and takes the new value.
    void SetValue(const Variant& key, Variant value);
    Variant Lookup(const Variant& key, const Variant& fallback) const;
    void Remove(const Variant& key);
    void Clear();

    // The key and the value at a position in insertion order (OutOfBoundsException outside).
    const Variant& Key(int64_t index) const;
    const Variant& ValueAt(int64_t index) const;
    std::vector<Variant> Keys() const;
    std::vector<Variant> Values() const;

    // A new dictionary with the same entries (values are shared, not copied deeply).
    DictionaryRef Clone() const;

private:
    static std::string Identity(const Variant& key);
    void Reindex();

    std::vector<std::pair<Variant, Variant>> entries_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace fw
