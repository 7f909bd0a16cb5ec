// Stands in for the platform's property-list objects: string, number, Boolean, date, binary
// data, array, dictionary, URL, UUID and any other kind (known by its type description, type id
// and XML form). Arrays and dictionaries are mutable and shared by reference.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fw/Object.h"

namespace fw {

class PlistValue;
using PlistValueRef = std::shared_ptr<PlistValue>;

class PlistValue : public Object {
public:
    enum class Type { String, Number, Boolean, Date, Data, Array, Dictionary, URL, UUID, Other };

    static PlistValueRef NewString(std::string text);
    static PlistValueRef NewInteger(int64_t value);
    static PlistValueRef NewSingle(float value);
    static PlistValueRef NewDouble(double value);
    static PlistValueRef NewBoolean(bool value);
    // A date at the given absolute time: seconds since 2001-01-01 00:00:00 GMT.
    static PlistValueRef NewDate(double absoluteTime);
    static PlistValueRef NewData(std::vector<uint8_t> bytes);
    static PlistValueRef NewArray();
    static PlistValueRef NewDictionary();
    static PlistValueRef NewURL(std::string path);
    static PlistValueRef NewUUID(std::string text);
    // A kind the program has no form for (null among them).
    static PlistValueRef NewOther(std::string typeDescription, int64_t typeId, std::string xml);

    Type GetType() const { return type_; }

    // string
    const std::string& Str() const { return text_; }
    // number
    bool IsFloat() const { return isFloat_; }
    bool IsSingle() const { return isSingle_; }
    double DoubleValue() const;
    int64_t IntegerValue() const;
    // Boolean
    bool Value() const { return boolean_; }
    // date
    double AbsoluteTime() const { return number_; }
    // data
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // URL (its path) and UUID (its text form)
    const std::string& URLPath() const { return text_; }
    const std::string& UUIDString() const { return text_; }

    // array: items by position from 0
    int64_t Count() const;
    PlistValueRef Item(int64_t index) const;
    void Append(PlistValueRef item);

    // dictionary: entries by position from 0; adding a key already present keeps the first value
    int64_t DictCount() const { return static_cast<int64_t>(entries_.size()); }
    PlistValueRef KeyAt(int64_t index) const;
    PlistValueRef ValueAt(int64_t index) const;
    void Add(PlistValueRef key, PlistValueRef value);
    void Add(const std::string& key, PlistValueRef value) { Add(NewString(key), std::move(value)); }
    // The value under a string key, or none.
    PlistValueRef Lookup(const std::string& key) const;
    // Sets or replaces the value under a string key.
    void Set(const std::string& key, PlistValueRef value);
    // Removes a string key; false when it was not there.
    bool Remove(const std::string& key);

    // "CFString", "CFNumber", "CFBoolean", "CFDate", "CFData", "CFArray", "CFDictionary",
    // "CFURL", "CFUUID", or the description an other kind was made with.
    std::string TypeDescription() const;
    int64_t TypeId() const;
    // The XML form given to an other kind (the XML writer makes it for the rest).
    const std::string& OtherXML() const { return text_; }

    // Deep structural equality (same kinds and values, dictionaries in the same order).
    bool Equals(const PlistValue& other) const;

private:
    explicit PlistValue(Type type) : type_(type) {}

    Type type_;
    std::string text_;         // string, URL path, UUID text, other's XML
    std::string description_;  // other
    int64_t typeId_ = 0;       // other
    int64_t integer_ = 0;      // integer number
    double number_ = 0;        // floating number, date's absolute time
    bool isFloat_ = false;
    bool isSingle_ = false;
    bool boolean_ = false;
    std::vector<uint8_t> bytes_;
    std::vector<PlistValueRef> items_;
    std::vector<std::pair<PlistValueRef, PlistValueRef>> entries_;
    // Position of each string key in entries_, so that reading a dictionary of n keys stays
    // linear rather than scanning all entries for every key.
    std::unordered_map<std::string, size_t> keyIndex_;
};

}  // namespace fw
