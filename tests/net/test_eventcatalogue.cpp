// The catalogue of event kinds: a name and a line in each language for every
// log kind, and the lines' fields.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "net/c_event.h"

namespace {

// Every log kind can be found by its name again, has a line in both
// languages, and its fields are closed.
TEST(EventCatalogue, EveryLogKindHasANameAndBothLines)
{
    std::set<std::string> names;
    for (int k = 0; k < int(EventKind::FirstDecision); ++k) {
        const EventKind kind = EventKind(k);
        const std::string name = eventKindName(kind);
        EXPECT_TRUE(names.insert(name).second) << "two kinds named " << name;
        EXPECT_EQ(eventKindNamed(name), kind) << name;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string::npos) << name;
        for (Language language : {Language::Slovak, Language::English}) {
            std::string line;
            appendEventText(line, kind, "D", {}, language);
            // Untyped is its text field and nothing else.
            if (kind != EventKind::Untyped) {
                EXPECT_FALSE(line.empty()) << name;
            }
            EXPECT_EQ(line.find_first_of("{}"), std::string::npos) << name << ": " << line;
        }
    }
    EXPECT_FALSE(eventKindNamed("no-such-kind"));
}

TEST(EventCatalogue, FieldsAndChoicesFillTheLine)
{
    const EventField fields[] = {{"port", 3}, {"transmit", true}, {"dropped", 7}, {"total", 9}};
    const struct {
        EventField transmit;
        Language language;
        const char* line;
    } rows[] = {
        {{"transmit", true},
         Language::Slovak,
         "<S> port 3 zahadzuje ramce, plny vystupny buffer: zahodenych 7 ramcov (spolu 9)"},
        {{"transmit", false},
         Language::Slovak,
         "<S> port 3 zahadzuje ramce, plny vstupny buffer: zahodenych 7 ramcov (spolu 9)"},
        {{"transmit", false},
         Language::English,
         "S port 3 drops frames, its input buffer is full: 7 frames dropped (9 in all)"},
    };
    for (const auto& row : rows) {
        EventField given[] = {fields[0], row.transmit, fields[2], fields[3]};
        std::string line;
        appendEventText(line, EventKind::QueueFull, "S", given, row.language);
        EXPECT_EQ(line, row.line);
    }
    // A field not given leaves its place empty, a choice its second text.
    std::string line;
    appendEventText(line, EventKind::QueueFull, "S", {}, Language::Slovak);
    EXPECT_EQ(line, "<S> port  zahadzuje ramce, plny vstupny buffer: zahodenych  ramcov (spolu )");
}

}  // namespace
