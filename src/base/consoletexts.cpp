/*
 * Holds the console texts in both languages and translates Slovak text that has already been
 * filled in with values. A printed line no longer matches its printf format, so inLanguage() cuts
 * both forms of each text into the fixed stretches around their conversions and pairs them by
 * position. It then replaces each Slovak stretch found in the text, longest first. This works only
 * while both forms have the same conversions and line breaks in the same order.
 */
#include "base/consoletexts.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace {
struct Forms {
    const char* slovak;
    const char* english;
};

// In the order of ConsoleText.
constexpr Forms TEXTS[] = {
    {"!! Neznamy prikaz resp.nie je implementovany v aplikacii!!!",
     "!! Unknown command or not implemented in the application!!!"},
    {"Odpoved od %d.%d.%d.%d: cas %.1f ms ", "Reply from %d.%d.%d.%d: time %.1f ms "},
    {"Odpoved od ", "Reply from "},
    {"Cas na odpoved od %d.%d.%d.%d vyprsal ! ", "Request to %d.%d.%d.%d timed out ! "},
    {"Hostitel %d.%d.%d.%d nedosiahnutelny!", "Host %d.%d.%d.%d unreachable!"},
    {"Hostitel %d.%d.%d.%d nedosiahnutelny! ", "Host %d.%d.%d.%d unreachable! "},
    {"\r\nTrasovanie cesty k %d.%d.%d.%d s maximalnou dlzkou cesty %d.\r\n",
     "\r\nTracing route to %d.%d.%d.%d with a maximum path length of %d.\r\n"},
    {"\r\n\tZadanu adresu nie je mozne trasovat!!! (broadcast IP)\r\n\tCheck address and try again!\r\n",
     "\r\n\tThe address given cannot be traced!!! (broadcast IP)\r\n\tCheck address and try again!\r\n"},
    {"\tVyprsal casovy limit ziadosti\r\n", "\tRequest timed out\r\n"},
    {"\tTrasovanie ukoncene\r\n", "\tTrace complete\r\n"},
};
// Guards the number of entries only; a new text must also be put at the same position here as in
// ConsoleText.
static_assert(std::size(TEXTS) == std::size_t(ConsoleText::Count), "one entry per console text");
}  // namespace

const char* consoleText(ConsoleText id, Language language)
{
    const Forms& forms = TEXTS[std::size_t(id)];
    return language == Language::English ? forms.english : forms.slovak;
}

const char* consoleText(ConsoleText id)
{
    return consoleText(id, activeLanguage());
}

namespace {
// A form cut at its conversions and line breaks, each stretch without the
// blanks at its ends.
std::vector<std::string_view> stretches(std::string_view form)
{
    std::vector<std::string_view> out;
    auto add = [&](std::string_view piece) {
        const std::size_t from = piece.find_first_not_of(" \t\r\n");
        const std::size_t to = piece.find_last_not_of(" \t\r\n");
        // A blank piece is kept as an empty stretch, so that positions still match between the two
        // languages.
        out.push_back(from == std::string_view::npos ? std::string_view() : piece.substr(from, to - from + 1));
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < form.size();) {
        if (form[i] == '%') {
            add(form.substr(start, i - start));
            ++i;
            // A conversion ends at its first letter, so "%.1f" is skipped whole. The Slovak
            // PingReply gives six stretches: "Odpoved od", three times ".", ": cas" and "ms".
            while (i < form.size() && !std::isalpha(static_cast<unsigned char>(form[i])))
                ++i;
            start = ++i;
        } else if (form.compare(i, 2, "\r\n") == 0) {
            add(form.substr(start, i - start));
            start = i += 2;
        } else {
            ++i;
        }
    }
    // A conversion with no letter leaves start one past the end, where substr() would throw; min()
    // holds it at the end.
    add(form.substr(std::min(start, form.size())));
    return out;
}

bool wordCharacter(char c)
{
    // The cast is needed because isalnum() is undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

// Empty stretches count as well: TracertComplete ends in a line break, so it has two, the words
// and an empty one after them.
std::size_t consoleTextStretches(ConsoleText id, Language language)
{
    return stretches(consoleText(id, language)).size();
}

std::string inLanguage(std::string_view text, Language language)
{
    std::string out(text);
    if (language == Language::Slovak)
        return out;
    // The longest stretches first: a short one may lie inside a longer one.
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    for (std::size_t id = 0; id < std::size_t(ConsoleText::Count); ++id) {
        // The stretches are views into the static literals, so pairs may keep them after these
        // vectors are gone.
        const auto from = stretches(TEXTS[id].slovak);
        const auto to = stretches(consoleText(ConsoleText(id), language));
        // Without equal counts the positions would pair unrelated words, so such a text is left
        // out altogether.
        if (from.size() != to.size())
            continue;
        // Stretches of words only: punctuation between two numbers stays.
        for (std::size_t k = 0; k < from.size(); ++k)
            if (std::any_of(from[k].begin(), from[k].end(), wordCharacter) && from[k] != to[k])
                pairs.emplace_back(from[k], to[k]);
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [from, to] : pairs) {
        for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at)) {
            const std::size_t end = at + from.size();
            const bool whole = (at == 0 || !wordCharacter(out[at - 1]) || !wordCharacter(from.front())) &&
                               (end == out.size() || !wordCharacter(out[end]) || !wordCharacter(from.back()));
            if (!whole) {
                ++at;
                continue;
            }
            out.replace(at, from.size(), to);
            // Continues after the inserted text, so a replacement that contains its own Slovak
            // stretch is not replaced again without end.
            at += to.size();
        }
    }
    return out;
}
