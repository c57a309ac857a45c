/*
 * Checks the two-language table of console texts from three sides. Each entry must take the same
 * printf arguments and break into the same stretches in Slovak and English, the active language
 * must select the form, and finished Slovak output must turn into English with its numbers kept.
 * The active language is shared state that the second test changes and leaves set to Slovak.
 */
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/consoletexts.h"

namespace {

// The printf conversions of a format, in order ("%d%d%.1f").
std::string conversions(std::string_view format)
{
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        // For "%.1f" this remembers the percent sign, walks to the letter f and copies all four
        // characters. If no letter follows, substr stops at the end of the text.
        const std::size_t from = i++;
        while (i < format.size() && !std::isalpha(static_cast<unsigned char>(format[i])))
            ++i;
        out += format.substr(from, i - from + 1);
    }
    return out;
}

TEST(ConsoleTexts, BothFormsOfEveryTextTakeTheSameArgumentsAndCutAlike)
{
    for (std::size_t id = 0; id < std::size_t(ConsoleText::Count); ++id) {
        const auto text = ConsoleText(id);
        const std::string slovak = consoleText(text, Language::Slovak);
        const std::string english = consoleText(text, Language::English);
        // A differing order or type would make printf read its arguments wrongly in one of the
        // languages.
        EXPECT_EQ(conversions(slovak), conversions(english)) << slovak;
        EXPECT_EQ(consoleTextStretches(text, Language::Slovak), consoleTextStretches(text, Language::English))
            << slovak;
        EXPECT_NE(slovak, english) << "a text that reads the same in both needs no entry";
    }
}

TEST(ConsoleTexts, TheActiveLanguageChoosesTheForm)
{
    // Slovak comes last on purpose: the check after the loop reads the text without naming a
    // language and expects the Slovak form.
    for (const Language language : {Language::English, Language::Slovak}) {
        setActiveLanguage(language);
        EXPECT_STREQ(consoleText(ConsoleText::TracertComplete), consoleText(ConsoleText::TracertComplete, language));
    }
    EXPECT_STREQ(consoleText(ConsoleText::TracertComplete), "\tTrasovanie ukoncene\r\n");
    // What a check looks for is where a reply line starts.
    for (const Language language : {Language::English, Language::Slovak})
        EXPECT_EQ(std::string_view(consoleText(ConsoleText::PingReply, language))
                      .rfind(consoleText(ConsoleText::PingReplyFrom, language), 0),
                  0u);
}

TEST(ConsoleTexts, SlovakTextsOfAScriptReadInEnglish)
{
    const struct {
        const char* text;
        const char* english;
    } cases[] = {
        {"Odpoved od 192.168.3.10", "Reply from 192.168.3.10"},
        {"Odpoved od 10.0.0.1: cas 1.1 ms", "Reply from 10.0.0.1: time 1.1 ms"},
        {"Trasovanie ukoncene", "Trace complete"},
        {"Vyprsal casovy limit ziadosti", "Request timed out"},
        {"Hostitel 10.0.0.9 nedosiahnutelny!", "Host 10.0.0.9 unreachable!"},
        {"Trasovanie cesty k 10.0.0.9 s maximalnou dlzkou cesty 5.",
         "Tracing route to 10.0.0.9 with a maximum path length of 5."},
        // Punctuation between numbers, other words and parts of words stay.
        {"192.168.1.2", "192.168.1.2"},
        {"Reply from 192.168.1.2", "Reply from 192.168.1.2"},
        {"Hostitelka Host_1 cascade", "Hostitelka Host_1 cascade"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inLanguage(c.text, Language::English), c.english) << c.text;
        // Asking for Slovak gives the text back unchanged, including those that are already
        // English.
        EXPECT_EQ(inLanguage(c.text, Language::Slovak), c.text);
    }
}

}  // namespace
