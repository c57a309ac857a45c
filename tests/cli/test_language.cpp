// The language switch of kelvaran-cli: the option, the environment, and
// the consoles of each kind of lab in both languages.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "base/consoletexts.h"

namespace {

// Runs kelvaran-cli through the shell and checks that its Slovak and English outputs say the same
// things. runCli builds the command line and collects output and exit status in a CliRun;
// writeScript makes the temporary scripts that some tests pass with --script and remove again
// after their runs. The strongest checks translate a complete Slovak output with inLanguage and
// require it to equal the English run exactly, so both runs must produce the same addresses, times
// and order of lines.
struct CliRun {
    std::string out;
    int status = -1;
};

// kelvaran-cli with the arguments (and its environment prefix), standard
// error joined to the output.
CliRun runCli(const std::string& environment, const std::string& arguments)
{
    // The change of directory lets callers pass paths relative to the source folder, such as
    // 'examples/...'. The environment text stands right before the program, so the shell applies
    // KELVARAN_LANG=en to that one command. The arguments go in unquoted and are split into words,
    // hence callers put their own quotes around script paths.
    const std::string command =
        "cd '" KELVARAN_SOURCE_DIR "' && " + environment + " '" KELVARAN_CLI_PATH "' " + arguments + " 2>&1";
    CliRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    // Reads until fread returns 0, so the child cannot block on a full pipe while pclose waits for
    // it.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.out.append(buffer, n);
    // pclose gives a wait status, not an exit code: an exit with 2 must be unpacked to 2, and an
    // abnormal end is reported as -1.
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A script in the test's scratch folder.
std::string writeScript(const std::string& name, const std::string& text)
{
    // The process id keeps test programs running side by side apart; within one process a repeated
    // name overwrites the earlier script.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("kelvaran-language-" + std::to_string(::getpid()) + "-" + name + ".cli");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program reads it.
    std::ofstream(path) << text;
    return path.string();
}

// Host and router consoles of the router lab: every command whose answer
// has a text of the catalogue, and some whose answer reads alike.
const char* const ROUTER_LAB = R"(console Host_4
enter ipconfig /all
enter arp -a
enter ping 192.168.2.5
idle
expect Odpoved od 192.168.2.5
enter ping 192.168.9.9
idle
enter tracert 192.168.2.5
idle
expect Trasovanie ukoncene
enter tracert -h 2 192.168.2.99
idle
check lan-reply reach Host_4 192.168.2.5
console Router_1
enter enable
enter show ip route
enter show running-config
enter show arp
enter ping 192.168.2.5
idle
screen
console Host_4
screen
)";

TEST(CliLanguage, EachConsoleOfTheRouterLabSpeaksTheLanguageChosen)
{
    // The lab has to be opened first, because the commands that follow address its Host_4 and
    // Router_1.
    const std::string script =
        writeScript("router", "open \"" KELVARAN_SOURCE_DIR "/examples/router.ntw\"\n" + std::string(ROUTER_LAB));
    const CliRun slovak = runCli("", "--speed max --script '" + script + "'");
    const CliRun english = runCli("", "--lang en --speed max --script '" + script + "'");
    // Removed before the assertions, since a failing ASSERT leaves the test at once.
    std::filesystem::remove(script);
    ASSERT_EQ(slovak.status, 0) << slovak.out;
    ASSERT_EQ(english.status, 0) << english.out;
    // The Slovak forms as they stand, each with its English form; the rest
    // of the screens (addresses, times, routes, configuration) alike.
    for (const char* slovakText :
         {"Odpoved od 192.168.2.5: cas", "Trasovanie ukoncene", "Vyprsal casovy limit ziadosti",
          "Trasovanie cesty k 192.168.2.5 s maximalnou dlzkou cesty 30.", "Cas na odpoved od 192.168.9.9 vyprsal !"}) {
        EXPECT_NE(slovak.out.find(slovakText), std::string::npos) << slovakText;
        EXPECT_EQ(english.out.find(slovakText), std::string::npos) << slovakText;
        EXPECT_NE(english.out.find(inLanguage(slovakText, Language::English)), std::string::npos) << slovakText;
    }
    for (const char* alike : {"Ethernet adapter local( 0 ):", "Codes: C - connected",
                              "Current configuration:", "Net Address\tPhysical Address"}) {
        EXPECT_NE(slovak.out.find(alike), std::string::npos) << alike;
        EXPECT_NE(english.out.find(alike), std::string::npos) << alike;
    }
    // Covers what the lists above do not name: a single line that differs beyond its translation
    // fails here.
    EXPECT_EQ(inLanguage(slovak.out, Language::English), english.out);
}

TEST(CliLanguage, EveryLabScriptSucceedsInEnglish)
{
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(fs::path(KELVARAN_SOURCE_DIR) / "examples")) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 matches only at the start, so this skips names beginning with
        // "make-".
        if (entry.path().extension() != ".cli" || name.rfind("make-", 0) == 0)
            continue;
        const CliRun slovak = runCli("", "--speed max --script 'examples/" + name + "'");
        const CliRun english = runCli("", "--lang en --speed max --script 'examples/" + name + "'");
        EXPECT_EQ(english.status, 0) << name << "\n" << english.out;
        EXPECT_EQ(inLanguage(slovak.out, Language::English), english.out) << name;
    }
}

TEST(CliLanguage, TheOptionWinsOverTheEnvironment)
{
    const std::string script = writeScript("choice", "open \"" KELVARAN_SOURCE_DIR
                                                     "/examples/lan.ntw\"\nconsole Host_1\nenter ping "
                                                     "192.168.1.2\nidle\nscreen\n");
    // An unknown language in the environment falls back to Slovak, whereas an unknown one in the
    // option is an error. In the fourth row the environment says en and the option sk, and the
    // reply must be Slovak.
    const struct {
        const char* environment;
        const char* option;
        const char* shown;
    } cases[] = {
        {"", "", "Odpoved od"},
        {"KELVARAN_LANG=en", "", "Reply from"},
        {"KELVARAN_LANG=EN", "", "Reply from"},
        {"KELVARAN_LANG=en", "--lang sk", "Odpoved od"},
        {"KELVARAN_LANG=sk", "--lang=en", "Reply from"},
        {"KELVARAN_LANG=de", "", "Odpoved od"},
    };
    for (const auto& c : cases) {
        const CliRun r = runCli(c.environment, std::string(c.option) + " --speed max --script '" + script + "'");
        EXPECT_EQ(r.status, 0) << c.environment << " " << c.option << "\n" << r.out;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << c.environment << " " << c.option << "\n" << r.out;
    }
    std::filesystem::remove(script);
}

TEST(CliLanguage, AnUnknownLanguageIsABadArgument)
{
    // An unknown value, an empty value, and no value before the next option; --version must not
    // turn any of them into a success.
    for (const char* option : {"--lang xx", "--lang=", "--lang"}) {
        const CliRun r = runCli("", std::string(option) + " --version");
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_NE(r.out.find("usage: kelvaran-cli"), std::string::npos) << option;
    }
    const CliRun r = runCli("", "--lang xx --version");
    EXPECT_NE(r.out.find("unknown language 'xx' (use sk or en)"), std::string::npos) << r.out;
}

}  // namespace
