#pragma once
// The language of the texts the system shows: the log, console output and
// the windows. Slovak is the default; a front end sets English from
// `--lang en`, KELVARAN_LANG or its menu before (or between) runs. Read
// from any thread; set it only while no simulation writes texts.
#include <optional>
#include <string_view>

enum class Language { Slovak, English };

Language activeLanguage();
void setActiveLanguage(Language language);

// "sk" or "en" (any case); nothing for anything else.
std::optional<Language> parseLanguage(std::string_view code);
// "sk" or "en".
const char* languageCode(Language language);
// The language KELVARAN_LANG names, or Slovak when it is unset or unknown.
Language languageFromEnvironment();
