/*
 * Saves and restores a window's frame, toolbar state and last pane as one dictionary per key.
 * Reading goes through typed helpers that put a default in place of missing or unusable entries,
 * so callers get a filled WindowPrefs even when nothing is stored. Writing builds a new
 * dictionary, and for a minimised or full-screen window it first reads the old one to carry the
 * frame over.
 */
#include "ui/window/WindowPrefs.h"

#include "core/CorePreferences.h"
#include "fw/Dictionary.h"
#include "ui/controls/CrossToolbarTVX.h"
#include "ui/window/WindowTVX.h"

namespace {

// Entries written by other versions or by hand may hold another kind than the one saved
// here; numbers and texts convert into each other, anything else reads as the default.
std::string TextEntry(const fw::Dictionary& entry, const char* key) {
    const fw::Variant value = entry.Lookup(key, fw::Variant());
    if (value.IsText()) return value.StringValue();
    if (value.IsNumeric()) return std::to_string(value.Int64Value());
    // Empty text marks a missing frame value, which the number 0 could not do because 0 is a valid
    // position.
    return "";
}

int64_t IntegerEntry(const fw::Dictionary& entry, const char* key, int64_t fallback) {
    const fw::Variant value = entry.Lookup(key, fw::Variant());
    if (value.IsNumeric()) return value.Int64Value();
    if (value.IsText()) {
        try {
            // stoll accepts leading digits, so "12px" reads as 12; text without a number, or one
            // out of range, throws and gives the fallback.
            return std::stoll(value.StringValue());
        } catch (const std::exception&) {
            return fallback;
        }
    }
    return fallback;
}

bool BooleanEntry(const fw::Dictionary& entry, const char* key, bool fallback) {
    const fw::Variant value = entry.Lookup(key, fw::Variant());
    if (value.Kind() == fw::VariantKind::Boolean) return value.BooleanValue();
    // Any number but 0 counts as true. Text is not interpreted, so a stored "false" gives the
    // fallback.
    if (value.IsNumeric()) return value.Int64Value() != 0;
    return fallback;
}

fw::DictionaryRef StoredEntry(const std::string& key) {
    fw::DictionaryRef stored;
    if (CorePreferences::HasInitialized) stored = CorePreferences::GetPrefsDictionaryValue(key);
    // An empty dictionary replaces a missing one, so the readers can look keys up without a null
    // check.
    return stored ? stored : fw::Dictionary::Make();
}

void PutFrame(fw::Dictionary& entry, WindowTVX& window, const std::string& key) {
    if (!window.IsMinimizedTVX() && !window.FullScreen()) {
        entry.SetValue("Width", std::to_string(window.Width()));
        entry.SetValue("Height", std::to_string(window.Height()));
        entry.SetValue("Top", std::to_string(window.Top()));
        entry.SetValue("Left", std::to_string(window.Left()));
        return;
    }
    // The present frame is not the one to restore, so the last saved one is copied into the new
    // entry. If none was saved, the four values are empty texts.
    const WindowPrefs saved = CoreBasicUI::GetPrefsWindowValue(key);
    entry.SetValue("Width", saved.Width);
    entry.SetValue("Height", saved.Height);
    entry.SetValue("Top", saved.Top);
    entry.SetValue("Left", saved.Left);
}

}  // namespace

namespace CoreBasicUI {

WindowPrefs GetPrefsWindowValue(const std::string& key) {
    const fw::DictionaryRef entry = StoredEntry(key);
    WindowPrefs prefs;
    prefs.Top = TextEntry(*entry, "Top");
    prefs.Left = TextEntry(*entry, "Left");
    prefs.Width = TextEntry(*entry, "Width");
    prefs.Height = TextEntry(*entry, "Height");
    prefs.ToolbarViewSize = IntegerEntry(*entry, "ToolbarViewSize", 1);
    prefs.ToolbarViewMode = IntegerEntry(*entry, "ToolbarViewMode", 1);
    prefs.ToolbarVisible = BooleanEntry(*entry, "ToolbarVisible", true);
    prefs.LastPanel = IntegerEntry(*entry, "LastPanel", 0);
    return prefs;
}

void SetPrefsValue(WindowTVX* window, const std::string& key, int64_t lastPane) {
    if (window == nullptr) return;
    const fw::DictionaryRef entry = fw::Dictionary::Make();
    PutFrame(*entry, *window, key);
    // A window without a toolbar writes no toolbar keys, and reading them then gives the defaults.
    if (CrossToolbarTVX* toolbar = window->GetToolbarTVX()) {
        entry->SetValue("ToolbarViewSize", toolbar->ViewSize());
        entry->SetValue("ToolbarViewMode", toolbar->ViewMode());
        entry->SetValue("ToolbarVisible", toolbar->Visible());
    }
    // 0 need not be stored, since a missing LastPanel also reads as 0.
    if (lastPane != 0) entry->SetValue("LastPanel", lastPane);
    CorePreferences::SetPrefsDictionaryValue(key, entry);
}

}  // namespace CoreBasicUI
