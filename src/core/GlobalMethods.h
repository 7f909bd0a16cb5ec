// Small questions the system asks of the machine and of the running application, the
// tolerant Boolean, version comparison, the shared random generator and the login items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fw/FolderItem.h"
#include "fw/Random.h"
#include "fw/Variant.h"

class ThreadTVX;

namespace GlobalMethods {

// The one shared random-number generator; none until the first start-up stage creates it.
extern fw::RandomRef MasterRandom;

// ---- System queries and version comparison ----
bool CBool(const fw::Variant& value);
// 1, -1 or 0 comparing two dotted versions as three integers.
int64_t CompareVersions(const std::string& first, const std::string& second);
// The running system's version; with the system's name and a blank in front unless bare.
std::string GetSystemVersion(bool bareNumbers);
// True when the running system behaves as the given version or later.
bool IsAtLeastOSVersion(const std::string& version);
std::string GetUserNameWithoutApproval();
std::string GetUserEMailWithoutApproval();
// [owner's name, owner's e-mail]
std::vector<std::string> GetUserInfo();
std::string GetBundleName();
// Points above the usable screen area that windows are placed below.
int64_t GetMenuBarHeight();
bool DebuggingEnabledTVX();
void ForceQuit();
// Ends a running or suspended worker (a suspended one is woken into its end); leaves others.
void KillExternalTVX(ThreadTVX& thread);
int64_t Win32FixFontSize(const std::string& fontName, int64_t fontSize);

// ---- Login items of the current user ----
// Adds the file at the end of the login items; false when it does not exist or was refused.
bool LoginItemAdd(const fw::FolderItemRef& file, bool hidden, const std::string& name);
// The resolved file of the first entry that matches by name, then by path; none otherwise.
fw::FolderItemRef LoginItemGet(const fw::FolderItemRef& file, const std::string& name);
bool LoginItemExists(const fw::FolderItemRef& file, const std::string& name);
// Removes every matching entry; true when at least one was found and all went without error.
bool LoginItemRemove(const fw::FolderItemRef& file, const std::string& name);

// ---- The sandbox and the real home folder ----
// True when the program runs in a per-application sandbox (its data folder lies in one).
bool IsSandboxed();
// The user's own home folder, also from inside a sandbox; none when it cannot be found.
fw::FolderItemRef UserHomeActualTVX();

}  // namespace GlobalMethods
