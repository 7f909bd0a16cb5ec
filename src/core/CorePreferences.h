// The system's one store of settings: typed access to the application's preferences domain,
// with a defaults table and write-through saving, and the domain access beneath it.
#pragma once

#include <string>
#include <vector>

#include "fw/Date.h"
#include "fw/Dictionary.h"
#include "fw/Variant.h"
#include "platform/prefs/Preferences.h"

namespace CorePreferences {

// The application's own domain.
inline constexpr const char* kAppDomain = "com.tarvexsw.Orvanel";
// The key of the first-use date.
inline constexpr const char* kFirstUseDateKey = "FirstUseDate";

// The defaults table (none until Load makes it) and the initialised flag.
extern fw::DictionaryRef dPreferenceDefaults;
extern bool HasInitialized;

// ---- The store ----
void Load();
void Save();
void Synchronize();
void SetupGlobalDefaults();
void SetPrefsDefaultValue(const std::string& key, const fw::Variant& value);

std::string GetPrefsStrValue(const std::string& key);
bool GetPrefsBoolValue(const std::string& key, const std::string& domain = "",
                       bool skipInitCheck = false);
double GetPrefsNumberValue(const std::string& key, const std::string& domain = "");
fw::DateRef GetPrefsDateValue(const std::string& key, const fw::DateRef& fallback,
                              const std::string& domain = "");
fw::DictionaryRef GetPrefsDictionaryValue(const std::string& key);
std::vector<fw::DictionaryRef> GetPrefsDictionariesValue(const std::string& key,
                                                         const std::string& domain = "");

void SetPrefsValue(const std::string& key, const std::string& value);
void SetPrefsValue(const std::string& key, const char* value);
void SetPrefsValue(const std::string& key, bool value, bool remove);
void SetPrefsValue(const std::string& key, double value, bool remove);
void SetPrefsValue(const std::string& key, const fw::DateRef& value);
void SetPrefsDictionaryValue(const std::string& key, const fw::DictionaryRef& value);
// False when the change could not be written to disk (it stays in memory for the next save).
bool SetPrefsDictionariesValue(const std::string& key, const std::vector<fw::DictionaryRef>& value);

// ---- Domain access ----
// Synchronises the domain ("" is the any-application domain) for the chosen user and host.
bool SynchronizeTVX(platform::Preferences& handle, const std::string& domain, bool anyUser,
                    bool anyHost);
// The key's value in native form; nil when the domain holds none ("" and "NSGlobalDomain" read
// the any-application domain).
fw::Variant AppGetKeyTVX(platform::Preferences& handle, const std::string& domain,
                         const std::string& key);
// Sets the key to the value's property-list form, then synchronises.
bool AppSetKeyTVX(platform::Preferences& handle, const std::string& domain, const std::string& key,
                  const fw::Variant& value);
// Removes the key, then synchronises.
bool AppRemoveKeyTVX(platform::Preferences& handle, const std::string& domain,
                     const std::string& key);
// The dictionary's XML property-list text.
std::string VeskDictToNativeStr(const fw::DictionaryRef& dictionary);

// Forgets the defaults table and the initialised flag, as at program start (for tests).
void ResetForTesting();

}  // namespace CorePreferences
