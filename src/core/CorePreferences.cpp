/*
 * Reads and writes the preferences with a table of defaults behind them. A getter asks ReadStored
 * first and turns to DefaultFor when the stored value is missing or of an unsuitable kind; until
 * Load has set HasInitialized, stored values are ignored unless a caller skips that test. The
 * setters for stored values go through StoreOrRemove, which writes to the program's own domain
 * whatever the flag says and can remove a key instead.
 */
#include "core/CorePreferences.h"

#include <exception>

#include "core/ShellHooks.h"
#include "core/UniversalExtension.h"
#include "engine/LocalPreferences.h"
#include "fw/Exceptions.h"

namespace CorePreferences {

fw::DictionaryRef dPreferenceDefaults;
bool HasInitialized = false;

namespace {

std::string OwnDomain(const std::string& domain) {
    return domain.empty() ? kAppDomain : domain;
}

// The key's stored value, or nil when the domain cannot or need not be read. A getter never
// fails because of the platform: any failure counts as "no value".
fw::Variant ReadStored(const std::string& key, const std::string& domain, bool skipInitCheck) {
    if (!HasInitialized && !skipInitCheck) return fw::Variant();
    try {
        platform::Preferences handle;
        return AppGetKeyTVX(handle, OwnDomain(domain), key);
    } catch (const std::exception&) {
        return fw::Variant();
    }
}

// A Boolean, number or text: the kinds that a Boolean can be read from. A dictionary, list or
// date where a Boolean belongs reads as missing.
bool HoldsScalar(const fw::Variant& value) {
    return value.Kind() == fw::VariantKind::Boolean || value.IsNumeric() || value.IsText();
}

fw::Variant DefaultFor(const std::string& key) {
    // Nil for a key without a default, and for every key before Load has made the table.
    if (!dPreferenceDefaults) return fw::Variant();
    return dPreferenceDefaults->Lookup(key, fw::Variant());
}

bool StoreOrRemove(const std::string& key, const fw::Variant& value, bool remove) {
    platform::Preferences handle;
    if (remove) return AppRemoveKeyTVX(handle, kAppDomain, key);
    return AppSetKeyTVX(handle, kAppDomain, key, value);
}

}  // namespace

void Load() {
    if (HasInitialized) return;
    // The table comes first because SetPrefsDefaultValue throws without it.
    dPreferenceDefaults = fw::Dictionary::Make();
    SetupGlobalDefaults();
    LocalPreferences::SetupLocalDefaults();
    Synchronize();
    // Set before the first-use date is read; otherwise GetPrefsDateValue would return the
    // fallback, and today's date would overwrite the stored one.
    HasInitialized = true;
    LocalPreferences::LoadLocalPreferences();
    const fw::DateRef firstUse = GetPrefsDateValue(kFirstUseDateKey, fw::Date::Now(), "");
    // On a first run this fixes the date; later runs write back the same number of seconds.
    SetPrefsValue(kFirstUseDateKey, firstUse);
    SetPrefsValue("NSApplicationShowExceptions", true, false);
}

void Save() {
    SetPrefsValue("LastVersion", ShellHooks::ShortVersion());
    SetPrefsValue("LastSKU", "Orvanel");
    LocalPreferences::SaveLocalPreferences();
    Synchronize();
}

void SetupGlobalDefaults() {
    SetPrefsDefaultValue("CheckUpdatesAtStartup", true);
    SetPrefsDefaultValue("ShowUnsupportedWarning", true);
    SetPrefsDefaultValue("ShowDebugMenu", false);
    SetPrefsDefaultValue("EnableLiveSearch", true);
    SetPrefsDefaultValue("ProxyPort", static_cast<int64_t>(80));
    SetPrefsDefaultValue("ResolveFileLocationsExtensively", false);
    // On a first run this default, not the fallback in Load, becomes the first-use date.
    SetPrefsDefaultValue(kFirstUseDateKey, fw::Date::Now());
    SetPrefsDefaultValue("SoftwareUpdateLastMsg", "Not checked.");
}

void SetPrefsDefaultValue(const std::string& key, const fw::Variant& value) {
    if (!dPreferenceDefaults) throw fw::NilObjectException("The defaults table does not exist.");
    dPreferenceDefaults->SetValue(key, value);
}

std::string GetPrefsStrValue(const std::string& key) {
    const fw::Variant stored = ReadStored(key, "", false);
    if (!stored.IsNil()) {
        // A stored value that cannot be turned into text falls through to the default.
        try {
            return stored.StringValue();
        } catch (const std::exception&) {
        }
    }
    return DefaultFor(key).StringValue();
}

bool GetPrefsBoolValue(const std::string& key, const std::string& domain, bool skipInitCheck) {
    const fw::Variant stored = ReadStored(key, domain, skipInitCheck);
    if (HoldsScalar(stored)) return stored.BooleanValue();
    return DefaultFor(key).BooleanValue();
}

double GetPrefsNumberValue(const std::string& key, const std::string& domain) {
    const fw::Variant stored = ReadStored(key, domain, false);
    // Stricter than the Boolean getter: stored text is not accepted here, so the default is used.
    if (stored.IsNumeric()) return stored.DoubleValue();
    return DefaultFor(key).DoubleValue();
}

fw::DateRef GetPrefsDateValue(const std::string& key, const fw::DateRef& fallback,
                              const std::string& domain) {
    if (!HasInitialized) return fallback;
    const fw::Variant stored = ReadStored(key, domain, false);
    // Cloned so that a caller can change its date without touching the stored or default object.
    if (const fw::DateRef written = stored.DateValue()) return written->Clone();
    // SetPrefsValue writes dates as total seconds, so this is the usual form of a date saved here.
    if (stored.IsNumeric()) {
        auto date = std::make_shared<fw::Date>();
        date->SetTotalSeconds(stored.DoubleValue());
        return date;
    }
    if (const fw::DateRef entry = DefaultFor(key).DateValue()) return entry->Clone();
    return fallback;
}

fw::DictionaryRef GetPrefsDictionaryValue(const std::string& key) {
    // Unlike the date getter, this hands the dictionary out without cloning it.
    if (auto dictionary = ReadStored(key, "", false).As<fw::Dictionary>()) return dictionary;
    return DefaultFor(key).As<fw::Dictionary>();
}

std::vector<fw::DictionaryRef> GetPrefsDictionariesValue(const std::string& key,
                                                         const std::string& domain) {
    const fw::Variant stored = ReadStored(key, domain, false);
    try {
        // A lone dictionary counts as a list of one.
        if (auto dictionary = stored.As<fw::Dictionary>()) return {dictionary};
        if (stored.IsArray()) return UniversalExtension::ArrayValueAsDictionariesTVX(stored);
    } catch (const std::exception&) {
        // A list that cannot be taken apart reads as missing.
    }
    const fw::Variant entry = DefaultFor(key);
    if (auto dictionary = entry.As<fw::Dictionary>()) return {dictionary};
    return UniversalExtension::ArrayValueAsDictionariesTVX(entry);
}

void SetPrefsValue(const std::string& key, const std::string& value) {
    // Empty text removes the key, so a later read gives the default: after "" for
    // SoftwareUpdateLastMsg, GetPrefsStrValue returns "Not checked."
    StoreOrRemove(key, value, value.empty());
}

// C++ ranks pointer-to-bool above conversion to std::string; this overload keeps literals clear of
// that. Null counts as empty and removes the key.
void SetPrefsValue(const std::string& key, const char* value) {
    SetPrefsValue(key, std::string(value != nullptr ? value : ""));
}

void SetPrefsValue(const std::string& key, bool value, bool remove) {
    StoreOrRemove(key, value, remove);
}

void SetPrefsValue(const std::string& key, double value, bool remove) {
    StoreOrRemove(key, value, remove);
}

void SetPrefsValue(const std::string& key, const fw::DateRef& value) {
    StoreOrRemove(key, value ? fw::Variant(value->TotalSeconds()) : fw::Variant(), !value);
}

void SetPrefsDictionaryValue(const std::string& key, const fw::DictionaryRef& value) {
    StoreOrRemove(key, fw::Variant(value), !value);
}

bool SetPrefsDictionariesValue(const std::string& key,
                               const std::vector<fw::DictionaryRef>& value) {
    std::vector<fw::Variant> items(value.begin(), value.end());
    // An empty list removes the key, so it reads back as the default and not as empty.
    return StoreOrRemove(key,
                         fw::VariantArray::Make(fw::ArrayElementKind::Dictionary, std::move(items)),
                         value.empty());
}

void ResetForTesting() {
    // Only the state in memory is cleared; stored values remain.
    dPreferenceDefaults.reset();
    HasInitialized = false;
}

}  // namespace CorePreferences
