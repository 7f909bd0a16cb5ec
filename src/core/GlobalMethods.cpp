/*
 * Answers questions about the machine, its owner and the running application from the platform
 * layer, with a fall-back where no owner card or bundle name is found. A version check turns
 * dotted text into three integers, orders them in CompareVersions and becomes a yes or no in
 * IsAtLeastOSVersion. Debug state and quitting go through ShellHooks, so they depend on what the
 * shell has installed.
 */
#include "core/GlobalMethods.h"

#include <array>

#include "core/CoreFoundationExtension.h"
#include "core/CorePreferences.h"
#include "core/ShellHooks.h"
#include "core/UniversalExtension.h"
#include "fw/Dictionary.h"
#include "fw/Exceptions.h"
#include "fw/Text.h"
#include "platform/bundle/Bundle.h"
#include "platform/sysinfo/SystemInfo.h"

namespace GlobalMethods {

fw::RandomRef MasterRandom;

namespace {

// The three numbers of a dotted version; missing ones are 0, further ones are dropped.
std::array<int64_t, 3> VersionTriple(const std::string& version) {
    const std::vector<int64_t> parts = UniversalExtension::SplitIntegerArrayTVX(version, ".");
    std::array<int64_t, 3> triple{0, 0, 0};
    for (size_t i = 0; i < triple.size() && i < parts.size(); ++i) triple[i] = parts[i];
    return triple;
}

}  // namespace

bool CBool(const fw::Variant& value) {
    std::string text;
    try {
        text = value.StringValue();
    } catch (const fw::TypeMismatchException&) {
        // A value that has no text form counts as true unless it is nil.
        return !value.IsNil();
    }
    if (text.empty()) return false;
    for (const char* word : {"false", "no", "off"})
        if (fw::SameTextIgnoringCase(text, word)) return false;
    // Numeric text is judged by its value, so "0.0" gives false and "2" true; other text, such as
    // "abc", falls through to true.
    const fw::Variant asText(text);
    if (asText.IsNumeric()) return asText.DoubleValue() != 0;
    return true;
}

int64_t CompareVersions(const std::string& first, const std::string& second) {
    const auto a = VersionTriple(first);
    const auto b = VersionTriple(second);
    // The first differing number decides, compared as integers, so "10.10" is later than "10.9".
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] > b[i]) return 1;
        if (a[i] < b[i]) return -1;
    }
    return 0;
}

std::string GetSystemVersion(bool bareNumbers) {
    const std::string numbers = UniversalExtension::JoinIntegerArrayTVX(
        {platform::SystemInfo::MajorVersion(), platform::SystemInfo::MinorVersion(),
         platform::SystemInfo::BugFixVersion()},
        ".");
    if (bareNumbers) return numbers;
    return platform::SystemInfo::OSName() + " " + numbers;
}

// The gates of the program name versions of the platform it was first written for; Linux
// always takes their newest road, so the comparison is made with that feature level.
bool IsAtLeastOSVersion(const std::string& version) {
    // Equal versions pass too, since only 1 means that the asked version is later.
    return CompareVersions(version, platform::SystemInfo::FeatureLevelVersion()) != 1;
}

std::string GetUserNameWithoutApproval() {
    const auto card = platform::SystemInfo::OwnerCard();
    if (card && !card->displayName.empty()) return card->displayName;
    return platform::SystemInfo::UserName();
}

std::string GetUserEMailWithoutApproval() {
    const auto card = platform::SystemInfo::OwnerCard();
    if (!card) return "";
    std::string home, work, other;
    // The last non-empty address of each kind is kept; home then goes before work, and work before
    // the rest.
    for (const auto& [label, address] : card->emails) {
        if (address.empty()) continue;
        if (label == platform::SystemInfo::kHomeLabel)
            home = address;
        else if (label == platform::SystemInfo::kWorkLabel)
            work = address;
        else
            other = address;
    }
    if (!home.empty()) return home;
    if (!work.empty()) return work;
    return other;
}

std::vector<std::string> GetUserInfo() {
    std::string name = GetUserNameWithoutApproval();
    return {name, GetUserEMailWithoutApproval()};
}

std::string GetBundleName() {
    const auto bundle = platform::Bundle::Main();
    if (!bundle) return "Orvanel";
    const fw::PlistValueRef name = bundle->InfoValue("CFBundleName");
    if (!name) return "Orvanel";
    return CoreFoundationExtension::ToStringTVX(name, false, false);
}

int64_t GetMenuBarHeight() {
    return platform::SystemInfo::WorkAreaTopInset();
}

bool DebuggingEnabledTVX() {
    // Leaves an empty defaults table behind when none exists yet; an existing one is kept.
    if (!CorePreferences::dPreferenceDefaults)
        CorePreferences::dPreferenceDefaults = fw::Dictionary::Make();
    return ShellHooks::DebugMode();
}

void ForceQuit() {
    ShellHooks::Quit();
}

int64_t Win32FixFontSize([[maybe_unused]] const std::string& fontName, int64_t fontSize) {
    return fontSize;
}

}  // namespace GlobalMethods
