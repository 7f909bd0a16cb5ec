// The maker's server and the update signing key, as the build set them.
#pragma once

#include <string>

namespace services {

// Scheme, host and optional port of the maker's server, without a trailing "/".
const std::string& ServiceURL();
// The base64 line of the minisign public key that update downloads are checked against; empty
// when the build names none (then no download can be installed).
const std::string& UpdatePublicKey();

}  // namespace services
