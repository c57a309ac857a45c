// Enter, Tab and "?" on the command line.
#include <optional>

#include <gtest/gtest.h>

#include "consoletest.h"

namespace {

using Call = TestBox::Call;
using Mode = ConsoleMode;

// Starting point of a table row. open() passes mode and prompt on for a router only; a host row
// relies on hostConsole() to show the same prompt that its expected text contains.
struct Console {
    bool router;
    Mode mode;
    const char* prompt;
};
const Console HOST{false, Mode::userMode, "C:\\>"};
const Console USER{true, Mode::userMode, "Router>"};
const Console PRIV{true, Mode::privilegMode, "Router#"};
const Console GLOBAL{true, Mode::globalMode, "Router(config)#"};
const Console IFACE{true, Mode::globalifMode, "Router(config-if)#"};

// Hands each parameterized test a console that it owns through the returned pointer, so calls and
// history of one row do not reach the next.
std::unique_ptr<TestBox> open(const Console& c)
{
    return c.router ? routerConsole(c.mode, c.prompt) : hostConsole();
}

// --- Enter -------------------------------------------------------------------

struct EnterCase {
    const char* name;
    Console console;
    // Typed without its final key; the test body appends the \r itself, so a row must not end in
    // one.
    const char* line;
    // The last line before Enter and everything after it.
    std::string shown;
    // The code and the parameters the parser must hand over, or nullopt when the line may not lead
    // to a call at all.
    std::optional<Call> call;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const EnterCase& c, std::ostream* os)
{
    *os << c.name;
}

const EnterCase ENTER_CASES[] = {
    {"LastWordAmbiguous", PRIV, "show interface",
     "Router#show interface\r\n% Ambigous command  \"show interface\"\r\n\r\nRouter#", std::nullopt},
    {"EarlierAmbiguityTakesFirstMatch", PRIV, "show interface ethernet 0",
     "Router#show interface ethernet 0\r\nRouter#", Call{30, {"0"}}},
    {"Abbreviations", USER, "sh ver", "Router>sh ver\r\nRouter>", Call{4, {}}},
    {"CoTIsConfigureTerminal", PRIV, "co t", "Router#co t\r\nRouter#", Call{39, {}}},
    {"CoAloneIsAmbiguous", PRIV, "co", "Router#co\r\n% Ambigous command  \"co\"\r\n\r\nRouter#", std::nullopt},
    {"EmptyLine", USER, "", "Router>\r\nRouter>", std::nullopt},
    {"LeadingBlank", USER, " show version", "Router> show version\r\nRouter>", std::nullopt},
    {"TwoBlanksEndTheLine", HOST, "ping  1.2.3.4", "C:\\>ping  1.2.3.4\r\n% Incopleted command\r\n\r\nC:\\>",
     std::nullopt},
    {"UnknownWord", USER, "show bogus", "Router>show bogus\r\n% Unknow command\r\n\r\nRouter>", std::nullopt},
    {"CaseIgnored", USER, "SHOW VERSION", "Router>SHOW VERSION\r\nRouter>", Call{4, {}}},
    {"ParameterAndKeywordAfterIt", HOST, "ping 1.2.3.4 -t", "C:\\>ping 1.2.3.4 -t\r\nC:\\>", Call{14, {"1.2.3.4"}}},
    {"PrefixOfPlaceholderIsNoValue", HOST, "ping a", "C:\\>ping a\r\nC:\\>", Call{7, {}}},
    {"FourParameters", GLOBAL, "ip route 10.0.0.0 255.0.0.0 192.168.1.1 5",
     "Router(config)#ip route 10.0.0.0 255.0.0.0 192.168.1.1 5\r\nRouter(config)#",
     Call{109, {"10.0.0.0", "255.0.0.0", "192.168.1.1", "5"}}},
    {"FirstParameterChildTakesTheValue", GLOBAL, "ip default-gateway 1.2.3.4",
     "Router(config)#ip default-gateway 1.2.3.4\r\nRouter(config)#", Call{104, {"1.2.3.4"}}},
    {"KeywordThatLooksLikeAPlaceholder", GLOBAL, "no ip default-gateway 1.2.3.4",
     "Router(config)#no ip default-gateway 1.2.3.4\r\n% Unknow command\r\n\r\nRouter(config)#", std::nullopt},
    {"KeywordPlaceholderByPrefix", GLOBAL, "no ip default-gateway a",
     "Router(config)#no ip default-gateway a\r\nRouter(config)#", Call{114, {}}},
    {"NoAloneInInterfaceMode", IFACE, "no", "Router(config-if)#no\r\nRouter(config-if)#", Call{22, {}}},
    {"LeafWithCodeZero", PRIV, "show ip interface ethernet 0",
     "Router#show ip interface ethernet 0\r\n% Incopleted command\r\n\r\nRouter#", std::nullopt},
    {"SwitchOnlyNodeStillExecutes", PRIV, "show spanning-tree", "Router#show spanning-tree\r\nRouter#", Call{38, {}}},
    {"WordAfterALeaf", USER, "show version now", "Router>show version now\r\n% Unknow command\r\n\r\nRouter>",
     std::nullopt},
};

class Enter : public testing::TestWithParam<EnterCase> {};

TEST_P(Enter, ParsesTheLine)
{
    const EnterCase& c = GetParam();
    auto box = open(c.console);
    EXPECT_EQ(box->type(std::string(c.line) + "\r"), c.shown);
    // Comparing the whole vector also catches a second call made for the same line.
    if (c.call)
        EXPECT_EQ(box->calls, (std::vector<Call>{*c.call}));
    else
        EXPECT_TRUE(box->calls.empty());
}

// The row name becomes part of the test name, so it must be unique within the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, Enter, testing::ValuesIn(ENTER_CASES),
                         [](const testing::TestParamInfo<EnterCase>& i) { return i.param.name; });

// Of four lines two are kept. "bogus" fails but is stored; the empty line and " show" are not, as
// a leading blank makes the line count as empty; "sh  ver" is stored just as typed, double blank
// included.
TEST(EnterHistory, FailingLinesAreStoredBlankLinesAreNot)
{
    auto box = routerConsole();
    box->type("bogus\r");
    box->type("\r");
    box->type(" show\r");
    box->type("sh  ver\r");
    EXPECT_EQ(box->historyCount(), 2);
    EXPECT_EQ(box->history()[0], "bogus");
    EXPECT_EQ(box->history()[1], "sh  ver");
}

TEST(EnterDetached, GoesToTheTextFieldUntilTheWindowBinds)
{
    // Built directly instead of through hostConsole() or routerConsole(), so nothing has bound the
    // box yet. Keys then only go into the text, and neither a call nor a history entry follows.
    TestBox box(CConsoleBox::HOST_CONSOLE);
    box.type("exit\r");
    EXPECT_EQ(box.text(), "exit\r\n");
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(box.historyCount(), 0);
}

// --- Tab ---------------------------------------------------------------------

struct TabCase {
    const char* name;
    Console console;
    const char* line;
    std::string shown;
};
void PrintTo(const TabCase& c, std::ostream* os)
{
    *os << c.name;
}

const TabCase TAB_CASES[] = {
    {"CompletesWord", PRIV, "sh", "Router#show "},
    {"CompletesLastWordOnly", USER, "sh ver", "Router>sh version "},
    {"InterfaceDespiteInterfaces", PRIV, "show interface", "Router#show interface "},
    {"AfterInterface", PRIV, "show interface eth", "Router#show interface ethernet "},
    {"HostKeyword", HOST, "ipconfig /r", "C:\\>ipconfig /renew "},
    {"UpperCase", PRIV, "SH", "Router#show "},
    {"DoubleBlankKeepsTheRest", HOST, "pi  1.2.3.4", "C:\\>ping  1.2.3.4"},
    {"Ambiguous", PRIV, "co", "Router#co\r\nRouter#co"},
    {"EarlierWordAmbiguous", PRIV, "co t", "Router#co t\r\nRouter#co t"},
    {"EmptyLine", PRIV, "", "Router#\r\nRouter#"},
    {"EndsInBlank", PRIV, "show ", "Router#show \r\nRouter#show "},
    {"Unknown", PRIV, "shox", "Router#shox\r\nRouter#shox"},
    {"ParameterNode", HOST, "ping 1.2.3.4", "C:\\>ping 1.2.3.4\r\nC:\\>ping 1.2.3.4"},
    {"PlaceholderTextIsAParameterNodeToo", HOST, "ping a", "C:\\>ping a\r\nC:\\>ping a"},
    {"SwitchOnlyHiddenOnRouter", USER, "show mac", "Router>show mac\r\nRouter>show mac"},
};

class Tab : public testing::TestWithParam<TabCase> {};

TEST_P(Tab, CompletesOrShowsTheLineAgain)
{
    const TabCase& c = GetParam();
    auto box = open(c.console);
    EXPECT_EQ(box->type(std::string(c.line) + "\t"), c.shown);
    EXPECT_TRUE(box->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, Tab, testing::ValuesIn(TAB_CASES),
                         [](const testing::TestParamInfo<TabCase>& i) { return i.param.name; });

TEST(TabCompletion, TypingGoesOnAfterTheCompletedWord)
{
    auto box = routerConsole(Mode::privilegMode, "Router#");
    // The first Tab makes "show ", the second "show version ", and Enter then runs code 4. The
    // blank added by the completion does not disturb parsing and stays in the stored line.
    box->type("sh\tver\t\r");
    EXPECT_EQ(box->calls, (std::vector<Call>{Call{4, {}}}));
    EXPECT_EQ(box->history()[0], "show version ");
}

// --- Help --------------------------------------------------------------------

struct HelpCase {
    const char* name;
    Console console;
    const char* line;
    std::string shown;
};
void PrintTo(const HelpCase& c, std::ostream* os)
{
    *os << c.name;
}

// A blank before the ? asks for the next word and lists the children with their descriptions;
// without it the last word's candidates appear as bare names, so "show i" gives interface,
// interfaces and ip. The line is then shown again without the ?, ready for more keys. The row with
// a leading blank differs: it lists the root and comes back with the prompt alone.
const HelpCase HELP_CASES[] = {
    {"EmptyLineListsRoot", USER, "",
     "Router>?\r\n"
     "enable\tTurn on privileg commands\r\n"
     "help\tDescription of the interactive help system\r\n"
     "ping\tSend echo messages\r\n"
     "show\tShow running system information\r\n"
     "tracert\tTrace route to destination\r\n"
     "\r\nRouter>"},
    {"PrivilegedShowHidesSwitchOnly", PRIV, "show ",
     "Router#show ?\r\n"
     "access-list\tList access list\r\n"
     "arp\tARP table\r\n"
     "interface\tInterface status and configuration\r\n"
     "interfaces\tInterface status and configuration\r\n"
     "ip\tIP configuration information\r\n"
     "protocols\tActive network routing protocols\r\n"
     "running-config\tCurrent operating information\r\n"
     "starup-config\tContens of startup configuration\r\n"
     "version\tSystem HW and SW status\r\n"
     "\r\nRouter#show "},
    {"UserShowEndsWithTheFullLine", USER, "show ",
     "Router>show ?\r\n"
     "history\tShow command history buffer\r\n"
     "ip\tIP information\r\n"
     "version\tSystem HW and SW status\r\n"
     "\r\nRouter>show "},
    {"LeafListsCr", USER, "show version ", "Router>show version ?\r\n<cr>\r\n\r\nRouter>show version "},
    {"WordCandidates", PRIV, "show i", "Router#show i?\r\ninterface\tinterfaces\tip\t\r\n\r\nRouter#show i"},
    {"WordCandidatesSkipHidden", PRIV, "show s", "Router#show s?\r\nstarup-config\t\r\n\r\nRouter#show s"},
    {"AfterParameterFinalNodeAndLaterSiblings", HOST, "ping 1.2.3.4",
     "C:\\>ping 1.2.3.4?\r\nA.B.C.D\t\r\n\r\nC:\\>ping 1.2.3.4"},
    {"ChildrenOfParameter", HOST, "ping 1.2.3.4 ",
     "C:\\>ping 1.2.3.4 ?\r\n-t\tping to infinity\r\n\r\nC:\\>ping 1.2.3.4 "},
    {"ChildrenInOrder", GLOBAL, "ip route 1.1.1.1 2.2.2.2 ",
     "Router(config)#ip route 1.1.1.1 2.2.2.2 ?\r\n"
     "ethernet\tInterface type\r\n"
     "Gateway\tGateway Ip address\r\n"
     "\r\nRouter(config)#ip route 1.1.1.1 2.2.2.2 "},
    {"NextWordAmbiguous", PRIV, "co ", "Router#co ?\r\n% Ambigous command\r\nRouter#co "},
    {"Unknown", PRIV, "xyz", "Router#xyz?\r\n% Unknow command\r\n\r\nRouter#xyz"},
    {"LeadingBlankListsRoot", HOST, " x",
     "C:\\> x?\r\n"
     "arp\tdisplay arp table\r\n"
     "exit\tClose console\r\n"
     "ipconfig\tDisplay ip configuration\r\n"
     "ping\tSend echo messages\r\n"
     "tracert\tTrace route to destination\r\n"
     "\r\nC:\\>"},
};

class Help : public testing::TestWithParam<HelpCase> {};

TEST_P(Help, ListsWhatMayFollow)
{
    const HelpCase& c = GetParam();
    auto box = open(c.console);
    EXPECT_EQ(box->type(std::string(c.line) + "?"), c.shown);
    EXPECT_TRUE(box->calls.empty());
    EXPECT_EQ(box->historyCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, Help, testing::ValuesIn(HELP_CASES),
                         [](const testing::TestParamInfo<HelpCase>& i) { return i.param.name; });

TEST(HelpThenEnter, TheShownLineIsTheNewCommandLine)
{
    auto box = routerConsole();
    // The ? is consumed by the help and leaves "show " as the line; "version" continues it, and
    // Enter parses "show version", code 4.
    box->type("show ?version\r");
    EXPECT_EQ(box->calls, (std::vector<Call>{Call{4, {}}}));
}

}  // namespace
