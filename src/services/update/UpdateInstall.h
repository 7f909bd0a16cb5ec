// The steps of installing a downloaded update that need no window: where a redirect leads,
// the name the file gets, its signature, the folder it goes to and the move there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace UpdateInstall {

// At most this many redirects are followed for one download.
inline constexpr int kMaxRedirects = 10;

// The address a "Location" value leads to from the address that answered: relative values
// are resolved against it; none when the result is not an http or https address.
std::optional<std::string> RedirectTarget(const std::string& from, const std::string& location);

// The file name for the downloaded file from the address that answered: the text after its
// last "/", without query or fragment, percent-decoded, with no "/", control character or
// leading "."; "Orvanel-<version>-update" when nothing usable remains.
std::string CleanFileName(const std::string& url, const std::string& version);

// True when the signature file (minisign's detached format) was made for the file's contents
// by the key (minisign's base64 public-key line). False for every failure: no key, an
// unreadable or malformed signature, another key's signature or changed contents.
bool VerifySignature(const std::filesystem::path& file, const std::filesystem::path& signature,
                     const std::string& publicKey);

// The folder updates are installed into: the user's Downloads folder (created when missing),
// else the Desktop; none when neither can be had (never the home folder itself).
std::optional<std::filesystem::path> TargetFolder();

// The first name in the folder that names nothing: the name itself, then the name without
// its extension followed by 2, 3, ... and the extension.
std::filesystem::path UniqueDestination(const std::filesystem::path& folder,
                                        const std::string& name);

// Moves the file; across file systems it copies and then removes the original. False (with
// the reason) when the file could not be moved; the original is then left where it was.
bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to,
              std::string& reason);

}  // namespace UpdateInstall
