/*
 * Finds an installed hunspell dictionary for a language and answers spelling questions from it.
 * ForLanguage searches the folders for a .dic file, requires the matching .aff file, and hands the
 * loaded engine to a SpellChecker, which passes each word straight to it. ForUser does this once
 * for the system locale and shares the result.
 */
#include "platform/spelling/Spelling.h"

#include <hunspell/hunspell.hxx>

#include <QLocale>
#include <mutex>
#include <optional>

namespace platform {

namespace {

// Without a separator find_first_of gives npos, so the whole string is kept: "en_US.UTF-8" and
// "en" both become "en".
std::string LanguageOf(const std::string& locale) {
    return locale.substr(0, locale.find_first_of("_-.@"));
}

// The .dic file of the language: the exact one first, then any of the same language.
std::optional<std::filesystem::path> FindDictionary(
    const std::string& language, const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        const std::filesystem::path exact = folder / (language + ".dic");
        std::error_code error;
        if (std::filesystem::exists(exact, error)) return exact;
    }
    const std::string prefix = LanguageOf(language);
    for (const auto& folder : folders) {
        std::error_code error;
        // The error code makes a folder that cannot be opened yield no entries instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::filesystem::path path = entry.path();
            if (path.extension() != ".dic") continue;
            if (LanguageOf(path.stem().string()) == prefix) return path;
        }
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<SpellChecker> SpellChecker::ForLanguage(
    const std::string& language, const std::vector<std::filesystem::path>& folders) {
    const std::string wanted = language == "C" || language == "POSIX" ? "en_US" : language;
    const std::optional<std::filesystem::path> dictionary = FindDictionary(wanted, folders);
    if (!dictionary) return nullptr;
    std::filesystem::path affix = *dictionary;
    affix.replace_extension(".aff");
    std::error_code error;
    // Hunspell needs both files, so a .dic without its .aff counts as no dictionary.
    if (!std::filesystem::exists(affix, error)) return nullptr;
    auto engine = std::make_unique<Hunspell>(affix.c_str(), dictionary->c_str());
    // The constructor is private, which rules out make_unique here.
    return std::unique_ptr<SpellChecker>(
        new SpellChecker(std::move(engine), dictionary->stem().string()));
}

SpellChecker* SpellChecker::ForUser() {
    static std::once_flag once;
    static std::unique_ptr<SpellChecker> checker;
    // A null result is kept too, so a dictionary installed later is not noticed by this process.
    std::call_once(once, [] { checker = ForLanguage(QLocale::system().name().toStdString()); });
    return checker.get();
}

SpellChecker::SpellChecker(std::unique_ptr<Hunspell> engine, std::string language)
    : engine_(std::move(engine)), language_(std::move(language)) {}

// Defined here because the header only declares Hunspell, and unique_ptr needs the complete type
// to delete it.
SpellChecker::~SpellChecker() = default;

bool SpellChecker::IsCorrect(const std::string& word) const {
    return engine_->spell(word);
}

std::vector<std::string> SpellChecker::Suggestions(const std::string& word) const {
    return engine_->suggest(word);
}

}  // namespace platform
