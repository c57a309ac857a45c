// History, editing limits, busy, paste, Ctrl+C and Ctrl+Z, output operations.
#include <algorithm>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "consoletest.h"

namespace {

using Call = TestBox::Call;

// The text after the prompt on the last line, and whether it is selected.
struct Shown {
    std::string line;
    bool selected;
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << '"' << s.line << '"' << (s.selected ? " selected" : "");
}

// The typed line counts as selected when the selection ends at the end of the text and is exactly
// as long as that line. With just "C:\>c" in the box that means offsets 4 to 5. An empty typed
// line is excluded, since an empty selection would match its length of 0.
Shown shown(const TestBox& box)
{
    const std::string typed = box.typedLine();
    const bool selected = box.selectionEnd() == box.text().size() &&
                          box.selectionEnd() - box.selectionStart() == typed.size() && !typed.empty();
    return {typed, selected};
}

// --- History -------------------------------------------------------------------

TEST(History, UpAndDownWalkTheRing)
{
    auto box = hostConsole();
    for (const char* line : {"a", "b", "c"})
        box->type(std::string(line) + "\r");

    // Up shows the slot at the browse index and then steps the index back; Down steps it forward
    // first and shows the slot it lands on. After three entries the index is 2, so the first Up
    // shows slot 2, "c", and leaves 1. The second leaves 0, so the next Down goes to 1 and shows
    // "b" again. Each row starts from the index the one before it left, so the rows cannot be
    // reordered.
    const struct {
        ConsoleKey key;
        Shown expected;
        int browseAfter;
    } steps[] = {
        {ConsoleKey::up, {"c", true}, 1},    // first Up shows the line just entered
        {ConsoleKey::up, {"b", true}, 0},    //
        {ConsoleKey::down, {"b", true}, 1},  // Down after Up shows the same line again
        {ConsoleKey::down, {"c", true}, 2},  //
        {ConsoleKey::down, {"a", true}, 0},  // wraps to the oldest
        {ConsoleKey::up, {"a", true}, 2},    // below 0 wraps to the newest
        {ConsoleKey::up, {"c", true}, 1},
    };
    int i = 0;
    for (const auto& s : steps) {
        box->pressKey(s.key);
        EXPECT_EQ(shown(*box), s.expected) << "step " << i;
        EXPECT_EQ(box->historyBrowse(), s.browseAfter) << "step " << i;
        ++i;
    }
}

TEST(History, RecalledLineIsReplacedByTypingOrExecuted)
{
    auto box = routerConsole();
    box->type("sh ver\r");
    box->pressKey(ConsoleKey::up);
    box->type("x");
    EXPECT_EQ(box->typedLine(), "x");

    // With one entry in the ring the index wraps back to it, so Up brings "sh ver" again. Enter
    // must run the selected line rather than replace it, which gives the second call with code 4.
    box->pressKey(ConsoleKey::up);
    box->type("\r");
    EXPECT_EQ(box->calls, (std::vector<Call>{{4, {}}, {4, {}}}));
}

TEST(History, WithoutEntriesOnlyTheBrowseSlotMoves)
{
    // The index moves even with an empty ring: Up takes it to -1 without a wrap, Down brings it
    // back to 0, and the half-typed "ip" must stay as it is.
    auto box = hostConsole();
    box->type("ip");
    box->pressKey(ConsoleKey::up);
    EXPECT_EQ(box->text(), "C:\\>ip");
    EXPECT_EQ(box->historyBrowse(), -1);
    box->pressKey(ConsoleKey::down);
    EXPECT_EQ(box->text(), "C:\\>ip");
    EXPECT_EQ(box->historyBrowse(), 0);
}

TEST(History, The301stLineOverwritesTheOldest)
{
    auto box = hostConsole();
    // The loop enters 301 lines, line0 to line300, into 300 slots. The last one lands in slot 0
    // over line0, which makes line1 in slot 1 the oldest. The count stays at 300, the ring index
    // names the next slot to write, and the browse index the slot just written.
    for (int i = 0; i <= 300; ++i)
        box->type("line" + std::to_string(i) + "\r");
    EXPECT_EQ(box->historyCount(), 300);
    EXPECT_EQ(box->history()[0], "line300");
    EXPECT_EQ(box->history()[1], "line1");
    EXPECT_EQ(box->historyRing(), 1);
    EXPECT_EQ(box->historyBrowse(), 0);

    box->pressKey(ConsoleKey::up);
    EXPECT_EQ(box->typedLine(), "line300");
    box->pressKey(ConsoleKey::up);
    EXPECT_EQ(box->typedLine(), "line299");
}

TEST(History, RingWrapsAfterTheLastSlot)
{
    auto box = hostConsole();
    for (int i = 0; i < 300 + 300; ++i)
        box->type("x\r");
    EXPECT_EQ(box->historyRing(), 0);
    EXPECT_EQ(box->historyBrowse(), 299);
}

// --- Busy, Ctrl+C ------------------------------------------------------------------

TEST(Busy, EveryKeyButCtrlCIsIgnored)
{
    auto box = hostConsole();
    // This command runs before the box is busy and is the single call the count below may find:
    // neither the typed Enter nor the pasted "exit" may add another.
    box->type("ping 1.2.3.4\r");
    box->type("ip");
    box->setBusy(true);
    const std::string before = box->text();

    box->type("x\r\t?\b");
    box->type(std::string(1, CConsoleBox::KEY_CTRL_Z));
    box->pressKey(ConsoleKey::up);
    box->pressKey(ConsoleKey::down);
    box->pressKey(ConsoleKey::deleteKey);
    box->paste("exit\r\n");
    EXPECT_EQ(box->cut(), "");
    EXPECT_EQ(box->text(), before);
    EXPECT_EQ(box->calls.size(), 1u);

    EXPECT_FALSE(box->typeChar(CConsoleBox::KEY_CTRL_C));  // the text field still copies
    EXPECT_EQ(box->interrupts, 1);

    // Busy is ended from another thread here. The join orders that before the next key, so the
    // test does not depend on timing.
    std::thread finisher([&] { box->setBusy(false); });
    finisher.join();
    box->type("x");
    EXPECT_EQ(box->typedLine(), "ipx");
}

// --- Ctrl+Z ------------------------------------------------------------------------

TEST(CtrlZ, LeavesConfigurationModesForPrivilegedMode)
{
    // The last row has parentheses in the router's own name: "R(1)(config)#" must become "R(1)#".
    // Cutting from the first parenthesis would leave "R#", so the mode part has to be found from
    // the end.
    const struct {
        ConsoleMode mode;
        const char* prompt;
        const char* after;
    } cases[] = {
        {ConsoleMode::globalMode, "Router(config)#", "Router#"},
        {ConsoleMode::globalifMode, "Router(config-if)#", "Router#"},
        {ConsoleMode::routerMode, "Router(config-router)#", "Router#"},
        {ConsoleMode::globalifMode, "R1(config-if)#", "R1#"},
        {ConsoleMode::globalMode, "R(1)(config)#", "R(1)#"},
    };
    for (const auto& c : cases) {
        auto box = routerConsole(c.mode, c.prompt);
        box->type("ip ad");
        EXPECT_TRUE(box->typeChar(CConsoleBox::KEY_CTRL_Z));
        // rfind picks the last place where the old prompt stands, the line typed on. The
        // half-typed "ip ad" stays visible there, the message follows on its own line, and the new
        // prompt ends the text.
        EXPECT_EQ(box->text().substr(box->text().rfind(c.prompt)),
                  std::string(c.prompt) + "ip ad\r\n\t%SYS-5-CONFIG-I: Configured from console by console\r\n" +
                      c.after)
            << c.prompt;
        EXPECT_EQ(box->prompt(), c.after);
        EXPECT_EQ(box->mode(), ConsoleMode::privilegMode);
        EXPECT_EQ(box->tree(), C_TreeCommandDlg::TREE_PRIVILEG_MODE);
        EXPECT_EQ(box->root(), commandTrees().treeOf(C_TreeCommandDlg::TREE_PRIVILEG_MODE));
    }
}

TEST(CtrlZ, DoesNothingOutsideARoutersConfigurationModes)
{
    auto privileged = routerConsole(ConsoleMode::privilegMode, "Router#");
    auto host = hostConsole();
    for (TestBox* box : {privileged.get(), host.get()}) {
        const std::string before = box->text();
        EXPECT_FALSE(box->typeChar(CConsoleBox::KEY_CTRL_Z));
        EXPECT_EQ(box->text(), before);
    }
    EXPECT_EQ(privileged->mode(), ConsoleMode::privilegMode);
}

// --- Paste -------------------------------------------------------------------------

TEST(Paste, TypesEveryLineAsIfEnteredWithEnter)
{
    auto box = routerConsole();
    // Both "\r\n" and a bare "\n" end a line and run it, giving codes 4 and 2. The "en" after the
    // last line end is typed but not run.
    box->paste("sh ver\r\nsh hist\nen");
    EXPECT_EQ(box->calls, (std::vector<Call>{{4, {}}, {2, {}}}));
    EXPECT_EQ(box->typedLine(), "en");
    EXPECT_EQ(box->text(), "Router>sh ver\r\nRouter>sh hist\r\nRouter>en");
}

// --- Editing limits ------------------------------------------------------------------

TEST(Editing, BackspaceAndDeleteActOnlyPastThePromptColumn)
{
    auto box = hostConsole();  // "C:\>" is 4 characters
    box->type("abc");
    const std::size_t promptEnd = 4;

    // Columns 0 to 3 hold the prompt and "abc" stands at 4 to 6. Backspace at 4 would eat the ">",
    // so it is refused. Delete at 4 is refused too, although the character there is the typed "a".
    // At 5 Delete removes the "b" and leaves "ac".
    const struct {
        const char* name;
        std::size_t caret;
        bool backspace;
        const char* after;
    } cases[] = {
        {"BackspaceAtEnd", promptEnd + 3, true, "C:\\>ab"},  {"BackspaceAtPromptEnd", promptEnd, true, "C:\\>abc"},
        {"BackspaceInPrompt", 2, true, "C:\\>abc"},          {"DeleteMidLine", promptEnd + 1, false, "C:\\>ac"},
        {"DeleteAtPromptEnd", promptEnd, false, "C:\\>abc"}, {"DeleteAtEnd", promptEnd + 3, false, "C:\\>abc"},
    };
    for (const auto& c : cases) {
        auto b = hostConsole();
        b->type("abc");
        b->setSelection(c.caret, c.caret);
        if (c.backspace)
            b->typeChar(CConsoleBox::KEY_BACKSPACE);
        else
            b->pressKey(ConsoleKey::deleteKey);
        EXPECT_EQ(b->text(), c.after) << c.name;
    }
}

TEST(Editing, BackspaceOnAnEarlierLineDoesNothing)
{
    auto box = hostConsole();
    box->type("abc\r");
    const std::string before = box->text();
    // Offset 6 lies past the prompt column but on the first line, between "b" and "c", so it is
    // the check for the last line that has to stop both keys.
    box->setSelection(6, 6);
    box->typeChar(CConsoleBox::KEY_BACKSPACE);
    box->pressKey(ConsoleKey::deleteKey);
    EXPECT_EQ(box->text(), before);
}

TEST(Editing, TypingOnAnEarlierLineGoesToTheEnd)
{
    auto box = hostConsole();
    box->type("abc\r");
    box->setSelection(1, 3);
    box->type("x");
    EXPECT_TRUE(box->text().starts_with("C:\\>abc\r\n"));
    EXPECT_EQ(box->typedLine(), "x");
}

TEST(Editing, TypingReplacesTheSelection)
{
    auto box = hostConsole();
    box->type("abcd");
    box->selectByKey(5, 7);
    box->type("X");
    EXPECT_EQ(box->typedLine(), "aXd");
}

TEST(Editing, NavigationKeepsCaretAndSelectionOutOfThePrompt)
{
    // Each end of the selection is moved to offset 4 on its own if it lies before it. With anchor
    // 6 and caret 1 the caret goes to 4; with anchor 0 and caret 6 the anchor moves and the caret
    // stays, so the direction of the selection survives.
    const struct {
        const char* name;
        std::size_t anchor, caret;
        std::size_t start, end, at;
    } cases[] = {
        {"CaretInPrompt", 2, 2, 4, 4, 4},
        {"SelectionIntoPrompt", 6, 1, 4, 6, 4},
        {"SelectionFromPrompt", 0, 6, 4, 6, 6},
        {"PastPromptUntouched", 5, 6, 5, 6, 6},
    };
    for (const auto& c : cases) {
        auto box = hostConsole();
        box->type("abc");
        box->selectByKey(c.anchor, c.caret);
        EXPECT_EQ(box->selectionStart(), c.start) << c.name;
        EXPECT_EQ(box->selectionEnd(), c.end) << c.name;
        EXPECT_EQ(box->caret(), c.at) << c.name;
    }
}

TEST(Editing, SelectionFromAnEarlierLineIsCutBackToThePromptEnd)
{
    auto box = hostConsole();
    box->type("abc\r");
    const std::size_t line = box->lastLineStart();
    // The anchor is on the finished line and the caret at column 2, inside the current prompt.
    // Both move to the prompt's end, so the selection ends up empty.
    box->selectByKey(0, line + 2);
    EXPECT_EQ(box->selectionStart(), line + 4);
    EXPECT_EQ(box->selectionEnd(), line + 4);
}

// Where the caret stands decides whether cut acts at all, and the start of the selection is then
// cut back to the prompt's end. The same "de" is therefore kept when the caret is at column 4, and
// cut when the selection runs from column 0 to a caret at column 6.
TEST(Editing, CutOnlyOnTheLastLineOutsideThePrompt)
{
    auto box = hostConsole();
    box->type("abc\r");
    box->type("def");
    const std::size_t line = box->lastLineStart();

    box->setSelection(0, 3);  // earlier line
    EXPECT_EQ(box->cut(), "");
    box->setSelection(line + 6, line + 4);  // caret at the prompt's end
    EXPECT_EQ(box->cut(), "");
    box->setSelection(line, line + 6);  // selection from inside the prompt
    EXPECT_EQ(box->cut(), "de");
    EXPECT_EQ(box->lastLine(), "C:\\>f");
    EXPECT_TRUE(box->text().starts_with("C:\\>abc\r\n"));
    box->setSelection(line + 4, line + 5);
    box->clear();
    EXPECT_EQ(box->lastLine(), "C:\\>");
}

// --- Output operations -----------------------------------------------------------------

TEST(Output, PrintTurnsNewlinesIntoLineEnds)
{
    auto box = hostConsole();
    box->setSelection(1, 1);
    box->print("%d-%s\n", 5, "x");
    EXPECT_EQ(box->text(), "C:\\>5-x\r\n");
    const std::string longText(200, 'z');
    box->print("%s|\n", longText.c_str());
    EXPECT_EQ(box->text(), "C:\\>5-x\r\n" + longText + "|\r\n");
    EXPECT_EQ(box->caret(), box->text().size());
}

TEST(Output, PrintRequestStartsANewLine)
{
    auto box = hostConsole();
    box->setSelection(0, 2);
    // printRequest puts a line end before its text and none after it, so each reply starts its own
    // line and the prompt appended later follows the "b" directly.
    box->printRequest("Odpoved od 1.2.3.4: cas 0.1 ms ");
    box->printRequest("a\nb");
    EXPECT_EQ(box->text(), "C:\\>\r\nOdpoved od 1.2.3.4: cas 0.1 ms \r\na\r\nb");
    box->appendPrompt();
    EXPECT_TRUE(
        box->text().ends_with("b"
                              "C:\\>"));
}

TEST(Output, SetPromptStoresAndAppends)
{
    TestBox box(CConsoleBox::ROUTER_CONSOLE);
    box.appendText("x\r\n");
    box.setPrompt("R1>");
    EXPECT_EQ(box.prompt(), "R1>");
    EXPECT_EQ(box.text(), "x\r\nR1>");
}

TEST(Output, CaretPlacement)
{
    auto box = hostConsole();
    box->type("abc\r");
    box->type("de");
    const std::size_t line = box->lastLineStart();

    // The argument -1 means the end of the text; the others are columns on the last line, and one
    // past its end, like 100 on "C:\>de", stops at the end. Column 4, just behind the ">", still
    // counts as in the prompt; 5 is the first that does not.
    box->caretToEnd(-1);
    EXPECT_EQ(box->caret(), box->text().size());
    box->caretToEnd(2);
    EXPECT_EQ(box->caret(), line + 2);
    EXPECT_TRUE(box->caretOnLastLine());
    EXPECT_TRUE(box->caretInPrompt());
    box->caretToEnd(4);
    EXPECT_TRUE(box->caretInPrompt());
    box->caretToEnd(5);
    EXPECT_FALSE(box->caretInPrompt());
    box->caretToEnd(100);
    EXPECT_EQ(box->caret(), box->text().size());
    box->setSelection(3, 3);
    EXPECT_FALSE(box->caretOnLastLine());
    EXPECT_FALSE(box->caretInPrompt());
}

TEST(Output, ReplaceLineSelectsTheNewText)
{
    auto box = hostConsole();
    box->type("old text");
    box->replaceLine("new");
    EXPECT_EQ(box->lastLine(), "C:\\>new");
    EXPECT_EQ(box->selectedText(), "new");
}

// --- Opening state -------------------------------------------------------------------

TEST(Opening, PromptTreeAndModeOfEachKind)
{
    auto router = routerConsole();
    auto host = hostConsole();
    EXPECT_EQ(router->text(), "Router>");
    EXPECT_EQ(router->consoleKind(), 1);
    EXPECT_EQ(router->tree(), C_TreeCommandDlg::TREE_USER_MODE);
    EXPECT_EQ(host->text(), "C:\\>");
    EXPECT_EQ(host->consoleKind(), 3);
    EXPECT_EQ(host->tree(), C_TreeCommandDlg::TREE_HOST_MODE);
    EXPECT_EQ(host->root()->text(), "hostMode");
    for (TestBox* box : {router.get(), host.get()}) {
        EXPECT_EQ(box->mode(), ConsoleMode::userMode);
        EXPECT_TRUE(box->attached());
        EXPECT_FALSE(box->isBusy());
        EXPECT_EQ(box->history().size(), CConsoleBox::HISTORY_CAPACITY);
    }
}

}  // namespace

// Random key presses, pastes, output and selections: the box's idea of the
// last line agrees with the text, and the change it reports rebuilds the
// text from what a front end showed before.
TEST(Edits, TheLastLineAndTheReportedChangeFollowEveryEdit)
{
    auto box = routerConsole();
    std::uint32_t seed = 12345;
    // Returns a number from 0 to n - 1, so n must not be 0. The unsigned arithmetic wraps at 32
    // bits, and the shift drops the lowest bits, which repeat after few steps in such a generator.
    auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Stands for the text a front end has on screen. The first takeChange discards the change left
    // by opening the box, so later changes count from this copy.
    std::string shown = box->text();
    std::size_t prefix = 0, suffix = 0;
    box->takeChange(prefix, suffix);
    for (int step = 0; step < 3000; ++step) {
        switch (next(9)) {
        case 0:
            box->typeChar(CConsoleBox::KEY_BACKSPACE);
            break;
        case 1:
            box->pressKey(ConsoleKey::deleteKey);
            break;
        case 2:
            box->typeChar(next(4) == 0 ? CConsoleBox::KEY_ENTER : CConsoleBox::KEY_TAB);
            break;
        case 3:
            box->pressKey(next(2) ? ConsoleKey::up : ConsoleKey::down);
            break;
        case 4:
            box->paste(next(2) ? "sh ver\r\nen" : "xy\nz");
            break;
        case 5:
            box->print("out %d\n", step);
            break;
        case 6:
            box->setSelection(next(std::uint32_t(box->text().size() + 1)), next(std::uint32_t(box->text().size() + 1)));
            break;
        case 7:
            (void)box->cut();
            break;
        default:
            box->typeChar(char('a' + next(26)));
            break;
        }
        const std::string& t = box->text();
        const std::size_t newline = t.rfind('\n');
        ASSERT_EQ(box->lastLine(), t.substr(newline == std::string::npos ? 0 : newline + 1)) << "step " << step;
        if (next(3) == 0 && box->takeChange(prefix, suffix)) {
            // Prefix and suffix may not overlap in either text; if they did, the unsigned length
            // below would wrap around.
            ASSERT_LE(prefix + suffix, std::min(shown.size(), t.size())) << "step " << step;
            // Keeps the unchanged ends of the old text and takes the middle from the new one. From
            // "Router>a" to "Router>ab", with prefix 8 and suffix 0, the middle is "b".
            const std::string rebuilt = shown.substr(0, prefix) + t.substr(prefix, t.size() - suffix - prefix) +
                                        shown.substr(shown.size() - suffix);
            ASSERT_EQ(rebuilt, t) << "step " << step;
            shown = t;
        }
    }
}

// A paste is typed as one run per line: the same text as typing it.
TEST(Paste, ALongPasteGivesWhatTypingGives)
{
    std::string clip;
    for (int i = 0; i < 2000; ++i)
        clip += "abc? def\tghi";
    clip += "\r\nshow version\n";
    auto pasted = routerConsole();
    auto typed = routerConsole();
    pasted->paste(clip);
    // A "\n" stands for Enter and the "\r" before it is sent as a null character, so "\r\n" does
    // not count as two Enters.
    for (std::size_t i = 0; i < clip.size(); ++i)
        typed->typeChar(clip[i] == '\n' ? CConsoleBox::KEY_ENTER : clip[i] == '\r' ? '\0' : clip[i]);
    EXPECT_EQ(pasted->text(), typed->text());
    EXPECT_EQ(pasted->calls, typed->calls);
}

namespace {

std::size_t lineCount(const std::string& text)
{
    return std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
}

// Hours of a running ping: the box keeps the newest lines, at least
// CONSOLE_KEPT_LINES, and stays usable.
TEST(Output, TheTextKeepsTheNewestLines)
{
    auto box = hostConsole();
    std::size_t most = 0;
    for (int i = 0; i < 5 * int(CONSOLE_TRIM_AT); ++i) {
        box->printRequest("Odpoved od 10.0.0.2: cas 0.9 ms " + std::to_string(i));
        if (i % 97 != 0)
            continue;
        const std::size_t lines = lineCount(box->text());
        most = std::max(most, lines);
        if (i >= int(CONSOLE_KEPT_LINES)) {
            ASSERT_GE(lines, CONSOLE_KEPT_LINES) << i;
        }
    }
    EXPECT_LE(most, CONSOLE_TRIM_AT);
    const std::string last = "Odpoved od 10.0.0.2: cas 0.9 ms " + std::to_string(5 * CONSOLE_TRIM_AT - 1);
    EXPECT_TRUE(box->text().ends_with("\r\n" + last)) << box->lastLine();
    // Whole lines went: the text starts with one.
    EXPECT_EQ(box->text().rfind("Odpoved od", 0), 0u);
    // A trimmed box reads its typed line and the field redraws it whole.
    box->appendPrompt();
    // Starting from 9, a prefix of 0 afterwards can come from takeChange alone.
    std::size_t prefix = 9, suffix = 0;
    ASSERT_TRUE(box->takeChange(prefix, suffix));
    EXPECT_EQ(prefix, 0u);
    EXPECT_LE(suffix, box->text().size());
    // Enough lines to make the box drop its oldest ones again. If its idea of where the last line
    // starts did not move with the text, the typed "ipconfig" would be read wrongly and code 8
    // would not arrive.
    for (int i = 0; i < int(CONSOLE_TRIM_AT); ++i)
        box->appendText("x\r\n");
    box->appendPrompt();
    box->type("ipconfig\r");
    ASSERT_FALSE(box->calls.empty());
    EXPECT_EQ(box->calls.back().code, 8);
    EXPECT_EQ(box->lastLine(), "C:\\>");
    EXPECT_EQ(box->caret(), box->text().size());
}

}  // namespace
