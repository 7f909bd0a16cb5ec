// The domain access beneath the preferences store: one key read, written or removed at a time,
// every change synchronised to disk before it returns.
#include "core/CoreFoundationExtension.h"
#include "core/CorePreferences.h"
#include "fw/PlistXml.h"
#include "fw/System.h"

namespace CorePreferences {

namespace {

using platform::Preferences;

const char* const kDomainSyncFailed =
    "CFPreferencesMBS: Failed to synchronize preferences between RAM and disk.";
const char* const kUserDefaultsSyncFailed =
    "NSUserDefaultsMBS: Failed to synchronize preferences between RAM and disk.";

// Reads name the global domain either way.
std::string ReadDomain(const std::string& domain) {
    return domain.empty() || domain == Preferences::kGlobalDomain ? Preferences::kAnyApplication
                                                                  : domain;
}

}  // namespace

bool SynchronizeTVX(platform::Preferences& handle, const std::string& domain, bool anyUser,
                    bool anyHost) {
    const std::string applicationId = domain.empty() ? Preferences::kAnyApplication : domain;
    const char* user = anyUser ? Preferences::kAnyUser : Preferences::kCurrentUser;
    const char* host = anyHost ? Preferences::kAnyHost : Preferences::kCurrentHost;
    if (handle.Synchronize(applicationId, user, host)) return true;
    fw::System::DebugLog(kDomainSyncFailed);
    return false;
}

fw::Variant AppGetKeyTVX(platform::Preferences& handle, const std::string& domain,
                         const std::string& key) {
    const fw::PlistValueRef value =
        handle.CopyValue(key, ReadDomain(domain), Preferences::kCurrentUser, Preferences::kAnyHost);
    if (!value) return {};
    return CoreFoundationExtension::ValueAsVeskTVX(value);
}

bool AppSetKeyTVX(platform::Preferences& handle, const std::string& domain, const std::string& key,
                  const fw::Variant& value) {
    handle.SetValue(key, CoreFoundationExtension::ValueAsCFTVX(value), domain,
                    Preferences::kCurrentUser, Preferences::kAnyHost);
    return SynchronizeTVX(handle, domain, false, true);
}

bool AppRemoveKeyTVX(platform::Preferences& handle, const std::string& domain,
                     const std::string& key) {
    handle.SetMultiple(nullptr, {key}, domain, Preferences::kCurrentUser, Preferences::kAnyHost);
    return SynchronizeTVX(handle, domain, false, true);
}

// Linux has no second store behind the domain files: the fall-back is one more attempt at every
// pending write.
void Synchronize() {
    platform::Preferences handle;
    if (SynchronizeTVX(handle, kAppDomain, false, true)) return;
    if (!Preferences::SynchronizeStandardUserDefaults())
        fw::System::DebugLog(kUserDefaultsSyncFailed);
}

std::string VeskDictToNativeStr(const fw::DictionaryRef& dictionary) {
    return fw::PlistXml::Write(CoreFoundationExtension::ValueAsCFTVX(fw::Variant(dictionary)));
}

}  // namespace CorePreferences
