/*
 * Keeps the display language in one atomic variable and converts between languages and their
 * two-letter codes, falling back to Slovak.
 */
#include "base/language.h"

#include <atomic>
#include <cctype>
#include <cstdlib>

namespace {
std::atomic<Language> current{Language::Slovak};
}

Language activeLanguage()
{
    return current.load(std::memory_order_relaxed);
}

void setActiveLanguage(Language language)
{
    current.store(language, std::memory_order_relaxed);
}

std::optional<Language> parseLanguage(std::string_view code)
{
    auto is = [&](const char* name) {
        // The length is tested first because a string_view need not end in a NUL: code[0] or
        // code[1] of a shorter text would be out of bounds.
        if (code.size() != 2)
            return false;
        return std::tolower(static_cast<unsigned char>(code[0])) == name[0] &&
               std::tolower(static_cast<unsigned char>(code[1])) == name[1];
    };
    if (is("sk"))
        return Language::Slovak;
    if (is("en"))
        return Language::English;
    return std::nullopt;
}

const char* languageCode(Language language)
{
    return language == Language::English ? "en" : "sk";
}

Language languageFromEnvironment()
{
    const char* value = std::getenv("KELVARAN_LANG");
    if (!value)
        return Language::Slovak;
    return parseLanguage(value).value_or(Language::Slovak);
}
