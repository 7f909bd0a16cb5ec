// The stored form of a watcher: one dictionary with the keys of the "WatchersArray" entries.
#include "core/UniversalExtension.h"
#include "engine/WindowWatcherTVX.h"

namespace {

using fw::Variant;

// Writer and reader share this key; changing it would make patterns already stored read back as
// empty text.
constexpr const char* kValueKey = "Value";

// Wraps each pattern in a dictionary of its own: "Trash" and "Copy" become an array of two
// dictionaries, each with its text under "Value". The order of the list is kept.
Variant TitleList(const std::vector<std::string>& patterns) {
    std::vector<Variant> entries;
    for (const std::string& pattern : patterns) {
        auto entry = fw::Dictionary::Make();
        entry->SetValue(Variant(kValueKey), Variant(pattern));
        entries.push_back(Variant(entry));
    }
    return Variant(fw::VariantArray::Make(fw::ArrayElementKind::Dictionary, std::move(entries)));
}

// The current value serves as the look-up's default, so a key absent from an older or partial
// dictionary leaves the field as it was.
bool BoolOf(const fw::Dictionary& dictionary, const char* key, bool current) {
    return dictionary.Lookup(Variant(key), Variant(current)).BooleanValue();
}

// Falls back like the boolean reader: without "NewSizeWidth", the watcher keeps the width it had.
int64_t IntegerOf(const fw::Dictionary& dictionary, const char* key, int64_t current) {
    return dictionary.Lookup(Variant(key), Variant(current)).Int64Value();
}

// A value that has no text form (a dictionary, an array) leaves the text as it was.
std::string TextOf(const fw::Dictionary& dictionary, const char* key, const std::string& current) {
    // For a missing key the look-up yields the current text, which passes the test below and comes
    // back unchanged.
    const Variant value = dictionary.Lookup(Variant(key), Variant(current));
    if (value.Kind() == fw::VariantKind::Object || value.IsArray()) return current;
    return value.StringValue();
}

// Replaces the whole list when the key is present and keeps it when the key is absent. With
// "0,4,6" stored, the list becomes 0, 4, 6 whatever it held before. A stored value without a text
// form counts as empty text here, not as a missing key.
void ReadCodes(const fw::Dictionary& dictionary, const char* key, std::vector<int64_t>& codes) {
    if (!dictionary.HasKey(Variant(key))) return;
    codes = UniversalExtension::SplitIntegerArrayTVX(TextOf(dictionary, key, ""), ",");
}

// Appends to the list, unlike the code reader, which replaces it. Filling a watcher that already
// has patterns therefore adds to them, and filling it twice from one dictionary doubles them;
// loading avoids this by starting from a new watcher. An entry without "Value" still adds an empty
// pattern.
void ReadTitles(const fw::DictionaryRef& dictionary, const char* key,
                std::vector<std::string>& patterns) {
    if (!dictionary->HasKey(Variant(key))) return;
    for (const fw::DictionaryRef& entry :
         UniversalExtension::LookupDictionariesTVX(dictionary, key))
        patterns.push_back(TextOf(*entry, kValueKey, ""));
}

}  // namespace

// Writes the whole rule except the process id of the matched application, which is not stored. The
// key names are the storage format: renaming one here or in SetDictionary alone makes the field
// fall back to its default on the next load.
fw::DictionaryRef WindowWatcherTVX::GetDictionary() const {
    auto d = fw::Dictionary::Make();
    d->SetValue(Variant("AllAppWindows"), Variant(AllAppWindows));
    // The codes are stored as one text, so the standard events become "0,4,6".
    d->SetValue(Variant("DuringEvents"),
                Variant(UniversalExtension::JoinIntegerArrayTVX(DuringEvents, ",")));
    d->SetValue(Variant("Enabled"), Variant(Enabled));
    d->SetValue(Variant("MatchAppName"), Variant(MatchApp->Name));
    d->SetValue(Variant("ProcessAllApps"), Variant(ProcessAllApps));
    d->SetValue(Variant("MatchAppBundleID"), Variant(MatchApp->BundleID));
    d->SetValue(Variant("MatchAppBundleIDEnabled"), Variant(MatchAppBundleIDEnabled));
    d->SetValue(Variant("MatchAppNameEnabled"), Variant(MatchAppNameEnabled));
    d->SetValue(Variant("MoveLeft"), Variant(MoveLeft));
    d->SetValue(Variant("MoveTop"), Variant(MoveTop));
    d->SetValue(Variant("Name"), Variant(Name));
    d->SetValue(Variant("NewPositionX"), Variant(NewPosition->X));
    d->SetValue(Variant("NewPositionY"), Variant(NewPosition->Y));
    d->SetValue(Variant("NewSizeWidth"), Variant(NewSize->Width));
    d->SetValue(Variant("NewSizeHeight"), Variant(NewSize->Height));
    d->SetValue(Variant("OnlyAllowWindowsWithTitles"), Variant(OnlyAllowWindowsWithTitles));
    d->SetValue(Variant("ResizeHeight"), Variant(ResizeHeight));
    d->SetValue(Variant("ResizeWidth"), Variant(ResizeWidth));
    d->SetValue(Variant("SkipWindowsWithTitles"), Variant(SkipWindowsWithTitles));
    d->SetValue(Variant("UniqueID"), Variant(UniqueID));
    // An empty list writes no key at all. On loading, a missing key leaves the list untouched,
    // which for a new watcher means empty, so the round trip gives the same result.
    if (!WindowTitlesAllowOnly.empty())
        d->SetValue(Variant("WindowTitlesAllowOnly"), TitleList(WindowTitlesAllowOnly));
    if (!WindowTitlesSkipThese.empty())
        d->SetValue(Variant("WindowTitlesSkipThese"), TitleList(WindowTitlesSkipThese));
    d->SetValue(Variant("WindowTypes"),
                Variant(UniversalExtension::JoinIntegerArrayTVX(WindowTypes, ",")));
    return d;
}

// Fills this watcher in place from a dictionary that must not be null. Fields whose keys are
// missing keep their values, so defaults come from the class when the watcher is new.
void WindowWatcherTVX::SetDictionary(const fw::DictionaryRef& dictionary) {
    const fw::Dictionary& d = *dictionary;
    AllAppWindows = BoolOf(d, "AllAppWindows", AllAppWindows);
    ReadCodes(d, "DuringEvents", DuringEvents);
    Enabled = BoolOf(d, "Enabled", Enabled);
    MatchApp->Name = TextOf(d, "MatchAppName", MatchApp->Name);
    MatchApp->BundleID = TextOf(d, "MatchAppBundleID", MatchApp->BundleID);
    MatchAppBundleIDEnabled = BoolOf(d, "MatchAppBundleIDEnabled", MatchAppBundleIDEnabled);
    MatchAppNameEnabled = BoolOf(d, "MatchAppNameEnabled", MatchAppNameEnabled);
    MoveLeft = BoolOf(d, "MoveLeft", MoveLeft);
    MoveTop = BoolOf(d, "MoveTop", MoveTop);
    Name = TextOf(d, "Name", Name);
    // Written into the existing point, so other holders of the same pointer see the new
    // coordinates.
    NewPosition->X = IntegerOf(d, "NewPositionX", NewPosition->X);
    NewPosition->Y = IntegerOf(d, "NewPositionY", NewPosition->Y);
    NewSize->Width = IntegerOf(d, "NewSizeWidth", NewSize->Width);
    NewSize->Height = IntegerOf(d, "NewSizeHeight", NewSize->Height);
    OnlyAllowWindowsWithTitles =
        BoolOf(d, "OnlyAllowWindowsWithTitles", OnlyAllowWindowsWithTitles);
    ResizeHeight = BoolOf(d, "ResizeHeight", ResizeHeight);
    ResizeWidth = BoolOf(d, "ResizeWidth", ResizeWidth);
    SkipWindowsWithTitles = BoolOf(d, "SkipWindowsWithTitles", SkipWindowsWithTitles);
    UniqueID = IntegerOf(d, "UniqueID", UniqueID);
    ReadTitles(dictionary, "WindowTitlesAllowOnly", WindowTitlesAllowOnly);
    ReadTitles(dictionary, "WindowTitlesSkipThese", WindowTitlesSkipThese);
    // Without the key, the value is derived from the two match flags, so this step must stay after
    // both have been read. If only MatchAppNameEnabled is true, the result is false; if both are
    // false, the watcher names no application and the result is true.
    if (d.HasKey(Variant("ProcessAllApps")))
        ProcessAllApps = BoolOf(d, "ProcessAllApps", ProcessAllApps);
    else
        ProcessAllApps = !MatchAppBundleIDEnabled && !MatchAppNameEnabled;
    ReadCodes(d, "WindowTypes", WindowTypes);
}
