/*
 * Turns the build's settings into strings once, on first use; trailing slashes go so that a path
 * starting with "/" can be appended.
 */
#include "services/ServiceConfig.h"

namespace services {

const std::string& ServiceURL() {
    static const std::string url = [] {
        std::string text = ORVANEL_SERVICE_URL;
        while (!text.empty() && text.back() == '/') text.pop_back();
        return text;
    }();
    return url;
}

const std::string& UpdatePublicKey() {
    static const std::string key = ORVANEL_UPDATE_PUBLIC_KEY;
    return key;
}

}  // namespace services
