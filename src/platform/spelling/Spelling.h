// Stands in for the system's spelling service: the installed hunspell dictionary of the user's
// language checks words and suggests corrections.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Hunspell;

namespace platform {

class SpellChecker {
public:
    // The checker for a language such as "en_US" (the C locale counts as "en_US"): its own
    // dictionary, else one of the same language ("en_GB" for "en"); none when no dictionary of
    // that language is installed in the folders.
    static std::unique_ptr<SpellChecker> ForLanguage(
        const std::string& language, const std::vector<std::filesystem::path>& folders = {
                                         "/usr/share/hunspell", "/usr/share/myspell/dicts"});
    // The checker for the user's language, made once; none without a dictionary.
    static SpellChecker* ForUser();

    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Words are UTF-8.
    bool IsCorrect(const std::string& word) const;
    std::vector<std::string> Suggestions(const std::string& word) const;
    const std::string& Language() const { return language_; }

private:
    SpellChecker(std::unique_ptr<Hunspell> engine, std::string language);

    std::unique_ptr<Hunspell> engine_;
    std::string language_;
};

}  // namespace platform
