// Grading with kelvaran-cli: every kind of check passing and failing, the
// renamed host that must not pass on another console, the reports as their
// readers parse them, the batch table, and the machine-readable listings.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/c_cli.h"
#include "kernel/pacer.h"

namespace fs = std::filesystem;

namespace {

const std::string EXAMPLES = KELVARAN_SOURCE_DIR "/examples";

// Runs commands in an interpreter inside the test process, while ProgramTest further down starts
// the real program. Check results and failures add up over a test and begin at zero in the next,
// since each test has its own interpreter.
class GradingTest : public ::testing::Test {
protected:
    GradingTest() { pacer().setSpeed(Pacer::MAX_SPEED); }
    ~GradingTest() override { pacer().setSpeed(Pacer::REAL_TIME); }
    // Returns what these lines printed and clears the buffer, so that the next call starts empty.
    // A failing line does not stop the ones after it.
    std::string run(const std::vector<std::string>& lines)
    {
        for (const std::string& l : lines)
            cli.execute(l);
        std::string s = out.str();
        out.str("");
        return s;
    }
    // Declared before cli, which is given it on construction.
    std::ostringstream out;
    C_Cli cli{out, true};
};

// Two LANs joined by Router_1: Host_4 192.168.1.4, Host_5 192.168.2.5.
TEST_F(GradingTest, EveryKindOfCheckPassesAndFails)
{
    // With 32 Host_5 runs the web-server but not the dns-server, which the service rows below rely
    // on.
    ASSERT_EQ(run({"open " + EXAMPLES + "/router.ntw", "services Host_5 32"}), "");
    struct Case {
        std::string line, printed;
    };
    const Case cases[] = {
        {"check a address Host_4 192.168.1.4", "PASS a\n"},
        {"check a address Host_4 192.168.1.4 255.255.255.0", "PASS a\n"},
        {"check a address Host_4 192.168.1.4 255.255.0.0",
         "FAIL a: Host_4 has 192.168.1.4 255.255.255.0, not 192.168.1.4 255.255.0.0\n"},
        {"check a address Router_1 192.168.2.100", "PASS a\n"},
        {"check a address Nobody 192.168.1.4", "FAIL a: no host or router named Nobody\n"},
        {"check r route Router_1 192.168.2.0/24", "PASS r\n"},
        {"check r route Router_1 192.168.2.0/255.255.255.0 connected", "PASS r\n"},
        {"check r route Router_1 192.168.2.0/24 static",
         "FAIL r: Router_1 has a connected route to 192.168.2.0/24, not a static one\n"},
        {"check r route Router_1 192.168.2.0/16", "FAIL r: Router_1 has no route to 192.168.2.0/16\n"},
        {"check r route Router_1 10.0.0.0/8", "FAIL r: Router_1 has no route to 10.0.0.0/8\n"},
        {"check s service Host_5 web-server", "PASS s\n"},
        {"check s service Host_5 dns-server", "FAIL s: Host_5 does not run the dns-server\n"},
        {"check s service Host_4 web-server", "FAIL s: Host_4 does not run the web-server\n"},
        {"check p reach Host_4 192.168.2.5", "PASS p\n"},
        {"check p reach Router_1 192.168.1.4", "PASS p\n"},
        {"check p reach Host_4 192.168.3.9", "FAIL p: no reply from 192.168.3.9 to a ping from Host_4\n"},
        {"check l log ziskana MAC", "PASS l\n"},
        {"check l log no line says this", "FAIL l: no log line contains \"no line says this\"\n"},
        {"check c console Odpoved", "FAIL c: no console selected\n"},
    };
    // Kept so that the difference below covers the table alone.
    int failedBefore = cli.failures();
    int fails = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(run({c.line}), c.printed) << c.line;
        // Adds 1 for a line that begins with FAIL, so the expected totals follow the table when
        // rows are added.
        fails += c.printed.rfind("FAIL", 0) == 0;
    }
    // A failed check counts among the command failures as well, and that is what reaches the exit
    // status of a script.
    EXPECT_EQ(cli.failures() - failedBefore, fails);
    // An assertion, because the entries are indexed next.
    ASSERT_EQ(cli.checkResults().size(), std::size(cases));
    EXPECT_EQ(cli.failedChecks(), fails);
    // The bare file name is kept, although the document was opened by its full path.
    EXPECT_EQ(cli.checkResults()[0].document, "router.ntw");
    EXPECT_EQ(cli.checkResults()[5].kind, "route");

    // The console check looks only at what came after the last command typed.
    EXPECT_EQ(run({"console Host_4", "enter ping 192.168.2.5", "idle", "check c console Odpoved od 192.168.2.5"}),
              "PASS c\n");
    // The ping's reply came before this command, so it no longer counts even if it is still on the
    // screen.
    EXPECT_EQ(run({"enter arp -a", "idle", "check c console Odpoved od 192.168.2.5"}),
              "FAIL c: the console shows no \"Odpoved od 192.168.2.5\" after the last command typed\n");
    EXPECT_EQ(run({"check c console 192.168.1.100"}), "PASS c\n");
}

// A check that cannot be understood is an error of the script, not a FAIL of the student's
// network, and leaves no entry in the results.
TEST_F(GradingTest, MalformedChecksAreCommandErrors)
{
    run({"open " + EXAMPLES + "/router.ntw"});
    // Among them are a prefix longer than 32 bits, a mask whose ones are not contiguous, a route
    // without a mask and an address of three octets.
    for (const char* line : {"check", "check x", "check x reach Host_4", "check x reach Host_4 1.2.3",
                             "check x route Router_1 192.168.2.0", "check x route Router_1 192.168.2.0/33",
                             "check x route Router_1 192.168.2.0/255.0.255.0", "check x route Router_1 1.0.0.0/8 ospf",
                             "check x service Host_5 ftp-server", "check x log", "check x wobble Host_4"}) {
        const std::string printed = run({line});
        // Compares the beginning of the message, leaving the rest of the usage text free.
        EXPECT_EQ(printed.rfind("error: usage: check", 0), 0u) << line << ": " << printed;
    }
    EXPECT_TRUE(cli.checkResults().empty());
}

// A renamed host: its console cannot be selected, so nothing runs on the
// console selected before, and the checks after it fail.
TEST_F(GradingTest, ARenamedHostCannotPassOnTheRouterConsole)
{
    // Router_1's console is selected and used first, so that there is a wrong console for the
    // later lines to fall back on.
    run({"open " + EXAMPLES + "/router.ntw", "rename Host_4 PC1", "console Router_1", "enter show version"});
    const std::string printed = run(
        {"console Host_4", "enter ping 192.168.2.5", "idle", "check ping console Odpoved od 192.168.2.5", "screen"});
    // One line for each of the five commands: enter, idle and screen report an error without a
    // console, while the check is recorded as a failure.
    EXPECT_EQ(printed,
              "error: no element named Host_4\n"
              "error: no console selected: use console D\n"
              "error: no console selected: use console D\n"
              "FAIL ping: no console selected\n"
              "error: no console selected: use console D\n");
    EXPECT_FALSE(cli.consoleSelected());
    // A console of a device that has none leaves none selected as well.
    run({"console Router_1", "add switch", "console Switch_4"});
    EXPECT_FALSE(cli.consoleSelected());
}

TEST_F(GradingTest, ADashKeepsEveryValueOfAHost)
{
    // Sets values other than the document's, so a dash that brought back the stored value or a
    // zero would be noticed.
    run({"open " + EXAMPLES + "/router.ntw", "host Host_5 Server - 192.168.2.7 255.255.0.0 192.168.2.99 40"});
    EXPECT_EQ(run({"host Server - - - - - -", "check a address Server 192.168.2.7 255.255.0.0",
                   "check s service Server web-server", "check d service Server dns-server"}),
              "PASS a\nPASS s\nPASS d\n");
    const nlohmann::json devices = nlohmann::json::parse(run({"devices --json"}));
    // Without this flag a listing that lacks Server would skip the expectations inside the loop
    // and pass.
    bool seen = false;
    for (const auto& d : devices)
        if (d["name"] == "Server") {
            seen = true;
            EXPECT_EQ(d["gateway"], "192.168.2.99");
            // An array of two names, compared in this order.
            EXPECT_EQ(d["services"], nlohmann::json({"dns-server", "web-server"}));
        }
    EXPECT_TRUE(seen);
}

TEST_F(GradingTest, CommentsMayEndALine)
{
    // A '#' begins a comment at the start of a word, so Core#1 keeps its own. The log check passes
    // because "# ready" is cut off before the text is searched for.
    EXPECT_EQ(run({"add switch   # the core", "rename Switch_1 Core#1 # a '#' inside a word stays",
                   "check l log Switch ready! # ready"}),
              "Switch_1\nPASS l\n");
    EXPECT_NE(run({"devices"}).find(" Core#1 "), std::string::npos);
    EXPECT_EQ(cli.failures(), 0);
}

TEST_F(GradingTest, ListingsInJson)
{
    run({"open " + EXAMPLES + "/router.ntw", "route Router_1 10.0.0.0 255.0.0.0 192.168.2.5 1"});
    const nlohmann::json routes = nlohmann::json::parse(run({"routes Router_1 --json"}));
    ASSERT_TRUE(routes.is_array());
    std::vector<std::string> seen;
    for (const auto& r : routes) {
        for (const char* key : {"network", "mask", "nextHop", "interface", "source", "metric"})
            EXPECT_TRUE(r.contains(key)) << key;
        seen.push_back(r["network"].get<std::string>() + "/" + r["mask"].get<std::string>() + " " +
                       r["source"].get<std::string>() + " if" + std::to_string(r["interface"].get<int>()));
    }
    // The order is compared too, with the static route after the connected ones.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"192.168.2.0/255.255.255.0 connected if1",
                                        "192.168.1.0/255.255.255.0 connected if0", "10.0.0.0/255.0.0.0 static if1"}));

    // Fills the ARP table: reaching a neighbour on the same LAN leaves the one entry expected
    // below.
    run({"check p reach Host_4 192.168.1.100"});
    const nlohmann::json arp = nlohmann::json::parse(run({"arp Host_4 --json"}));
    ASSERT_EQ(arp.size(), 1u);
    EXPECT_EQ(arp[0]["ip"], "192.168.1.100");
    // Six bytes as two hex digits each, without separators.
    EXPECT_EQ(arp[0]["mac"].get<std::string>().size(), 12u);
    EXPECT_GT(arp[0]["expiresIn"].get<double>(), 0);

    const nlohmann::json devices = nlohmann::json::parse(run({"devices --json"}));
    ASSERT_EQ(devices.size(), 5u);
    EXPECT_EQ(devices[0]["kind"], "router");
    EXPECT_EQ(devices[0]["interfaces"].size(), 2u);
    EXPECT_EQ(devices[0]["interfaces"][1]["ip"], "192.168.2.100");
    // The error stays plain text even with --json, so it must not be handed to the parser.
    EXPECT_EQ(run({"routes Switch_2 --json"}), "error: Switch_2 has no route table\n");
}

TEST_F(GradingTest, RipRoutesAreListedAsRip)
{
    // RIP routers announce their tables every 30 seconds, so 40 simulated seconds leave room for a
    // regular round.
    run({"open " + EXAMPLES + "/rip.ntw", "wait 40"});
    const nlohmann::json devices = nlohmann::json::parse(run({"devices --json"}));
    // Counts the routes that carry both the source and the distance. How many there are depends on
    // the lab, so at least one is enough.
    int rip = 0;
    for (const auto& d : devices)
        if (d["kind"] == "router")
            for (const auto& r : nlohmann::json::parse(run({"routes " + d["name"].get<std::string>() + " --json"})))
                rip += r["source"] == "rip" && r["distance"] == 120;
    EXPECT_GT(rip, 0);
}

// --- the program --------------------------------------------------------------

std::string output(const std::string& command, int* status)
{
    std::string text;
    // The pipe carries standard output alone; a caller that wants the errors redirects them in the
    // command.
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return text;
    std::array<char, 4096> buf;
    // Read to the end before pclose, which waits for the program to finish and gives the raw
    // status for exitCode().
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;)
        text.append(buf.data(), n);
    *status = ::pclose(p);
    return text;
}

// A program ended by a signal gives -1, which cannot be mistaken for the statuses 0, 1 and 2 that
// the tests expect.
int exitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing report gives an empty text, which then fails in the parsing or the comparison.
std::string fileText(const fs::path& p)
{
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// CSV rows with quoted fields.
std::vector<std::vector<std::string>> csvRows(const std::string& text)
{
    // Begins with one row of one empty field, so there is always a field to append to. The line
    // a,"x""y" gives the fields a and x"y.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Has to come before the plain quote: inside quotes two of them stand for one character,
        // and the second is skipped so that it does not end the field.
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
            rows.back().back() += '"';
            ++i;
        } else if (c == '"') {
            // Opens or closes a quoted stretch; the quote itself is not stored. Commas and line
            // ends in between are data.
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            rows.back().emplace_back();
        } else if (!quoted && c == '\n') {
            // The new row starts with one empty field, like the first.
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    // The line end after the last record has opened a row that holds nothing.
    if (rows.back().size() == 1 && rows.back()[0].empty())
        rows.pop_back();
    return rows;
}

// Runs the real program through the shell in a scratch folder. The folder holds a copy of lan.ntw,
// so scripts can open and save there without touching the examples.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("kelvaran-grading-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        fs::copy_file(EXAMPLES + "/lan.ntw", dir / "lan.ntw");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs kelvaran-cli with these arguments in the scratch folder.
    std::string cli(const std::string& arguments, int& status, bool withErrors = true)
    {
        // Errors are either mixed into the returned text or dropped, which lets a test ask that
        // standard output stay empty.
        return output("cd '" + dir.string() + "' && '" KELVARAN_CLI_PATH "' " + arguments +
                          (withErrors ? " 2>&1" : " 2>/dev/null"),
                      &status);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
};

const char* const LAN_CHECKS =
    "check one address Host_1 192.168.1.1\n"
    "check two address Host_1 192.168.1.9\n"
    "check three reach Host_1 192.168.1.2\n";

// The status is 0 when everything succeeds and 1 after a failed check or a failed command, even if
// the remaining checks pass.
TEST_F(ProgramTest, ExitStatusFollowsChecksAndCommands)
{
    int status = 0;
    write("pass.cli", "open lan.ntw\ncheck one address Host_1 192.168.1.1\n");
    EXPECT_EQ(cli("--speed max --script pass.cli", status), "PASS one\n");
    EXPECT_EQ(exitCode(status), 0);
    write("fail.cli", std::string("open lan.ntw\n") + LAN_CHECKS);
    EXPECT_EQ(cli("--speed max --script fail.cli", status),
              "PASS one\nFAIL two: Host_1 has 192.168.1.1 255.255.255.0, not 192.168.1.9\nPASS three\n");
    EXPECT_EQ(exitCode(status), 1);
    write("error.cli", "open lan.ntw\n\n# a comment\nwait x\ncheck one address Host_1 192.168.1.1\n");
    EXPECT_EQ(cli("--speed=max --script=error.cli", status),
              "error.cli:4: error: SECONDS must be a number from 0 to 315576000\nPASS one\n");
    EXPECT_EQ(exitCode(status), 1);
}

// The document that cannot be opened: one line, and nothing after it runs.
TEST_F(ProgramTest, ADocumentThatCannotBeOpenedStopsTheRun)
{
    int status = 0;
    // The console, ping and check lines would each print something if the run went on, so a single
    // line end proves that it stopped.
    write("lab.cli", std::string("open missing.ntw\nconsole Host_1\nenter ping 192.168.1.2\n") + LAN_CHECKS);
    std::string printed = cli("--speed max --script lab.cli", status);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(printed.rfind("lab.cli:1: error: ", 0), 0u) << printed;
    EXPECT_EQ(exitCode(status), 1);
    // The same holds for a document named on the command line before the script begins.
    printed = cli("--speed max --script lab.cli missing.ntw", status);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(exitCode(status), 1);
}

TEST_F(ProgramTest, OptionsTakeEqualsAndDoubleDash)
{
    int status = 0;
    // A name that begins with a dash: after "--" it is a document, without it an unknown option,
    // refused with status 2.
    fs::copy_file(dir / "lan.ntw", dir / "-lab.ntw");
    write("s.cli", "check one address Host_1 192.168.1.1\n");
    EXPECT_EQ(cli("--speed=max --script=s.cli -- -lab.ntw", status), "PASS one\n");
    EXPECT_EQ(exitCode(status), 0);
    EXPECT_EQ(cli("--speed max --script s.cli -lab.ntw", status, false), "");
    EXPECT_EQ(exitCode(status), 2);
    EXPECT_EQ(cli("--version", status), "kelvaran-cli " KELVARAN_VERSION "\n");
    // A value for an option that takes none is refused, as is the unknown report format below.
    EXPECT_EQ(cli("--version=3", status, false), "");
    EXPECT_EQ(exitCode(status), 2);
    EXPECT_EQ(cli("--report xml out.txt --script s.cli", status, false), "");
    EXPECT_EQ(exitCode(status), 2);
}

// A script's relative paths are its folder's, wherever it is run from.
TEST_F(ProgramTest, AScriptFindsItsFilesBesideIt)
{
    int status = 0;
    fs::create_directories(dir / "lab");
    // Moved rather than copied, so a script that looked in the caller's folder would not find the
    // document.
    fs::rename(dir / "lan.ntw", dir / "lab" / "lan.ntw");
    write("lab/s.cli", "open lan.ntw\nsave copy.ntw\ncheck one address Host_1 192.168.1.1\n");
    EXPECT_EQ(cli("--speed max --script lab/s.cli", status), "PASS one\n");
    EXPECT_TRUE(fs::exists(dir / "lab" / "copy.ntw"));
    EXPECT_FALSE(fs::exists(dir / "copy.ntw"));
}

TEST_F(ProgramTest, ReportsInJsonCsvAndTap)
{
    int status = 0;
    write("lab.cli", std::string("open lan.ntw\n") + LAN_CHECKS);
    // Three runs of the same script, one per format. Each overwrites the status, so the
    // expectation below is about the last.
    cli("--speed max --script lab.cli --report json r.json", status);
    cli("--speed max --script lab.cli --report=csv r.csv", status);
    cli("--speed max --script lab.cli --report tap r.tap", status);
    EXPECT_EQ(exitCode(status), 1);

    const nlohmann::json report = nlohmann::json::parse(fileText(dir / "r.json"));
    ASSERT_EQ(report["documents"].size(), 1u);
    const nlohmann::json& doc = report["documents"][0];
    EXPECT_EQ(doc["document"], "lan.ntw");
    EXPECT_EQ(doc["passed"], 2);
    EXPECT_EQ(doc["failed"], 1);
    // Two of three is 66.7 percent, rounded to 67 rather than cut to 66.
    EXPECT_EQ(doc["score"], 67);
    ASSERT_EQ(doc["checks"].size(), 3u);
    EXPECT_EQ(doc["checks"][1]["name"], "two");
    EXPECT_EQ(doc["checks"][1]["kind"], "address");
    EXPECT_EQ(doc["checks"][1]["passed"], false);
    // Taken from the JSON and compared with the CSV below, so the two reports must agree on the
    // wording.
    const std::string reason = doc["checks"][1]["reason"];

    const auto rows = csvRows(fileText(dir / "r.csv"));
    // The heading and one row for each of the three checks.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"document", "check", "kind", "result", "reason"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"lan.ntw", "two", "address", "fail", reason}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"lan.ntw", "three", "reach", "pass", ""}));

    std::istringstream tap(fileText(dir / "r.tap"));
    std::string line;
    std::getline(tap, line);
    EXPECT_EQ(line, "TAP version 13");
    std::getline(tap, line);
    EXPECT_EQ(line, "1..3");
    std::vector<std::string> points;
    // After the plan a line is either a test point or an indented comment; anything else fails the
    // test.
    while (std::getline(tap, line))
        if (line.rfind("ok ", 0) == 0 || line.rfind("not ok ", 0) == 0)
            points.push_back(line);
        else
            EXPECT_EQ(line.rfind("  # ", 0), 0u) << line;
    EXPECT_EQ(points,
              (std::vector<std::string>{"ok 1 - lan.ntw: one", "not ok 2 - lan.ntw: two", "ok 3 - lan.ntw: three"}));
}

// The grading kit: its table as expected, and a report of every document.
TEST_F(ProgramTest, GradesTheKitInABatch)
{
    int status = 0;
    const std::string kit = EXAMPLES + "/grading";
    // Run from the kit's folder, so the table shows bare file names. The report gets an absolute
    // path into the scratch folder and leaves the kit as it was.
    const std::string table = output("cd '" + kit +
                                         "' && '" KELVARAN_CLI_PATH
                                         "' --grade checks.cli lab.ntw student1.ntw "
                                         "student2.ntw student3.ntw --report json '" +
                                         (dir / "g.json").string() + "' 2>/dev/null",
                                     &status);
    EXPECT_EQ(table, fileText(kit + "/expected.txt"));
    EXPECT_EQ(exitCode(status), 1);
    const nlohmann::json report = nlohmann::json::parse(fileText(dir / "g.json"));
    // The reports keep the order of the command line, so index 2 below is student2.ntw.
    ASSERT_EQ(report["documents"].size(), 4u);
    for (const auto& d : report["documents"])
        EXPECT_EQ(d["checks"].size(), 9u) << d["document"];
    // The renamed host's console check fails instead of passing on the router.
    for (const auto& c : report["documents"][2]["checks"]) {
        if (c["name"] == "ping-on-console") {
            EXPECT_EQ(c["passed"], false);
        }
    }

    // A document that cannot be opened: a row, one error line, no cascade.
    const std::string both =
        output("cd '" + kit + "' && '" KELVARAN_CLI_PATH "' --grade checks.cli nothing.ntw lab.ntw 2>&1", &status);
    // The two rows looked for below, the error line and one more line of the table. Nine separate
    // complaints about a document that did not open would raise the count.
    EXPECT_EQ(std::count(both.begin(), both.end(), '\n'), 4) << both;
    // A document that cannot be opened is charged with all nine checks of the kit, so it scores 0
    // percent instead of dropping out of the table.
    EXPECT_NE(both.find("nothing.ntw       0       9     0%\n"), std::string::npos) << both;
    EXPECT_NE(both.find("lab.ntw           9       0   100%\n"), std::string::npos) << both;
    EXPECT_EQ(exitCode(status), 1);
    // Without usable checks there is no table at all, and the status is 2 rather than the 1 given
    // for a document that does not open.
    EXPECT_EQ(output("'" KELVARAN_CLI_PATH "' --grade nochecks.cli x.ntw 2>/dev/null", &status), "");
    EXPECT_EQ(exitCode(status), 2);
}

}  // namespace
