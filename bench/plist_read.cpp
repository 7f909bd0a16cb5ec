// How long reading a property list takes as it grows: a settings file of watchers with extra
// keys (about 1 MB), and one dictionary of many keys. Prints the best of several reads of each,
// with the time per key, so that growth that is not linear shows at once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "fw/PlistValue.h"
#include "fw/PlistXml.h"

namespace {

using fw::PlistValue;
using fw::PlistValueRef;

PlistValueRef Watcher(int n) {
    auto watcher = PlistValue::NewDictionary();
    watcher->Set("Name", PlistValue::NewString("Watcher " + std::to_string(n)));
    watcher->Set("UniqueID", PlistValue::NewInteger(n));
    watcher->Set("MatchAppName", PlistValue::NewString("Application " + std::to_string(n)));
    watcher->Set("NewPositionX", PlistValue::NewInteger(11 * n));
    watcher->Set("NewPositionY", PlistValue::NewInteger(7 * n));
    auto titles = PlistValue::NewArray();
    for (int t = 0; t < 20; ++t)
        titles->Append(PlistValue::NewString("Title pattern " + std::to_string(t) + " *"));
    watcher->Set("WindowTitlesSkipThese", titles);
    return watcher;
}

// 300 watchers plus extra top-level keys until the document passes the size.
std::string SettingsFile(size_t bytes) {
    auto root = PlistValue::NewDictionary();
    auto watchers = PlistValue::NewArray();
    for (int n = 0; n < 300; ++n) watchers->Append(Watcher(n));
    root->Set("WatchersArray", watchers);
    std::string document = fw::PlistXml::Write(root);
    for (int key = 0; document.size() < bytes; key += 1000) {
        for (int k = key; k < key + 1000; ++k)
            root->Set("ExtraKey" + std::to_string(k), PlistValue::NewString("value"));
        document = fw::PlistXml::Write(root);
    }
    return document;
}

std::string ManyKeys(int count) {
    auto root = PlistValue::NewDictionary();
    for (int k = 0; k < count; ++k) root->Set("Key" + std::to_string(k), PlistValue::NewInteger(k));
    return fw::PlistXml::Write(root);
}

// Best of the runs, in seconds; -1 when the document does not read back.
double BestRead(const std::string& document, int runs) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const PlistValueRef root = fw::PlistXml::Read(document);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!root) return -1;
        best = std::min(best, took.count());
    }
    return best;
}

void Report(const char* name, const std::string& document, int keys) {
    const double seconds = BestRead(document, 3);
    std::printf("%-28s %9zu bytes %7d keys %9.3f s %8.2f us/key\n", name, document.size(), keys,
                seconds, seconds * 1e6 / keys);
}

}  // namespace

int main() {
    const std::string settings = SettingsFile(1 << 20);
    const PlistValueRef parsed = fw::PlistXml::Read(settings);
    Report("settings file (~1 MB)", settings, static_cast<int>(parsed ? parsed->DictCount() : 0));
    for (const int keys : {10000, 20000, 40000, 80000})
        Report(("dictionary of " + std::to_string(keys) + " keys").c_str(), ManyKeys(keys), keys);
    return 0;
}
