/*
 * Follows a log line from a plain text or a model event to its destination: the log file, the
 * trace on stderr or the list kept in memory. Destination, stop flag, list hold, active language
 * and the list's sink are shared state, so the tests that touch them run on GlobalState or a
 * fixture built on it. Tests of the list choose LOG_TO_LIST first, write, and then drain the sink,
 * which hands out each line once. The LogSinkTail tests use sinks of their own with small bounds,
 * so that lines fall out after a few appends.
 */
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>

#include "base/language.h"
#include "net/c_modelevents.h"
#include "net/writelog.h"
#include "support/globalfixture.h"

namespace {

using ::testing::ElementsAre;

using WriteLog = GlobalState;

// A line written where no simulation exists (the application's own lines).
void writeLog(std::string_view text)
{
    // The null simulation is what gives the line its "[ none ]" stamp in place of a time.
    writeLogLine(nullptr, {text});
}

// The model's channel as its implementations write: to the writer, with the
// clock of their simulation.
class WriterChannel : public C_ModelEvents {
public:
    explicit WriterChannel(CSimulation& clock) : C_ModelEvents(clock) {}

protected:
    // Passing the channel's own simulation makes the stamp show that clock's time, even where a
    // test has no running model.
    void logEvent(const ModelEvent& e) override { writeEventLine(&simulation(), e); }
};

std::vector<std::string> listLines()
{
    // Draining consumes the lines: a second call returns just what was written in between.
    return logSink().drain();
}

TEST_F(WriteLog, StampIsNoneWithoutASimulation)
{
    setLogDestination(LOG_TO_LIST);
    writeLog("Start Simulator!");
    {
        // The clock is destroyed before the list is read, so the line has to carry its time with
        // it. 1.5e9 ns is printed as 00:00:01.500000000.
        FixedClock sim(1.5e9);
        WriterChannel(sim).event(ModelEvent{EventKind::LoadStarted});
    }
    writeLog("after");
    EXPECT_THAT(listLines(), ElementsAre("[ none ] Start Simulator!", "[00:00:01.500000000] Load process STARTED!",
                                         "[ none ] after"));
}

// Each kind of field in its text form, in both languages.
TEST_F(WriteLog, EventFieldsAreRenderedInTheirTextForm)
{
    setLogDestination(LOG_TO_LIST);
    FixedClock sim;
    WriterChannel channel(sim);
    const std::string text = "PC1 text object";
    channel.event(ModelEvent{EventKind::Untyped, nullptr, {{"text", text}}});
    channel.event(ModelEvent{EventKind::ArpEntryExpired, nullptr, {{"mac", MacAddress("0a1b2c3d4e5f")}}});
    channel.event(ModelEvent{EventKind::MemoryPaused, nullptr, {{"used", 2048}, {"limit", 1024}}});
    // This kind's text has no place for the ip field, so the address does not appear in the line;
    // a field without a place is no error.
    channel.event(ModelEvent{EventKind::IpWithoutMask, nullptr, {{"ip", IpAddress(192, 168, 1, 254)}}});
    EXPECT_THAT(
        listLines(),
        ElementsAre("[00:00:00.000000000] PC1 text object",
                    "[00:00:00.000000000]  ARP zaznam s mac: [0a1b2c3d4e5f] zmazany ",
                    "[00:00:00.000000000] Simulacia pozastavena: pamat programu 2048 MB prekrocila limit 1024 MB",
                    "[00:00:00.000000000] IP Address was set without network mask"));
    // A line kept by the list is rendered when it is read, in the language
    // active then.
    channel.event(ModelEvent{EventKind::ArpEntryExpired, nullptr, {{"mac", MacAddress("0a1b2c3d4e5f")}}});
    channel.event(ModelEvent{EventKind::MemoryPaused, nullptr, {{"used", 2048}, {"limit", 1024}}});
    // The switch comes after both events were written and before the drain, so English output
    // proves that the list stores events and not finished text. The language is shared, so it is
    // set back as soon as the lines are read.
    setActiveLanguage(Language::English);
    const std::vector<std::string> english = listLines();
    setActiveLanguage(Language::Slovak);
    EXPECT_THAT(english,
                ElementsAre("[00:00:00.000000000] The ARP entry of MAC address 0a1b2c3d4e5f has expired",
                            "[00:00:00.000000000] The simulation pauses: the program uses 2048 MB, over its limit of "
                            "1024 MB"));
}

TEST_F(WriteLog, LongLinesAreKeptWhole)
{
    setLogDestination(LOG_TO_LIST);
    const std::string text(1000, 'x');
    writeLog(text);
    EXPECT_THAT(listLines(), ElementsAre("[ none ] " + text));
}

TEST_F(WriteLog, ListHoldDropsListLines)
{
    setLogDestination(LOG_TO_LIST);
    // A hold discards lines and does not queue them: after the release the first text never turns
    // up.
    setLogListHold(1);
    writeLog("dropped");
    setLogListHold(0);
    writeLog("kept");
    EXPECT_THAT(listLines(), ElementsAre("[ none ] kept"));
}

// Runs each test in a fresh temporary working directory.
class LogFile : public GlobalState {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so its state is valid while this
        // class changes directory.
        GlobalState::SetUp();
        previous = std::filesystem::current_path();
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/kelvaran-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        std::filesystem::current_path(directory);
    }
    void TearDown() override
    {
        // The process has to leave the temporary directory before it is removed, or the next test
        // would start in a directory that no longer exists.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
        GlobalState::TearDown();
    }
    static std::string fileText()
    {
        // The name is relative and resolves in the temporary directory. A file that cannot be
        // opened gives an empty string.
        std::ifstream in(LOG_FILE_NAME);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path previous;
    std::filesystem::path directory;
};

TEST_F(LogFile, AppendsOneLinePerCall)
{
    // No destination is chosen here: the fixture starts with the file as the destination, and the
    // file is created by the first line.
    writeLog("first");
    writeLog("second");
    EXPECT_EQ(fileText(), "[ none ] first\n[ none ] second\n");
}

TEST_F(LogFile, UnopenableFileIsIgnored)
{
    // A directory under the log's name makes opening for writing fail whatever the user's rights
    // are, which a permission bit would not do for root.
    std::filesystem::create_directory(LOG_FILE_NAME);
    writeLog("lost");
    EXPECT_TRUE(std::filesystem::is_directory(LOG_FILE_NAME));
}

TEST_F(LogFile, StopFlagBlocksEveryDestination)
{
    // While the stop is requested, a line is dropped before it reaches any destination. The checks
    // below therefore expect no stderr text, no created file and an empty sink.
    pacer().requestStop();
    for (int destination : {LOG_TO_FILE, LOG_TO_TRACE, LOG_TO_LIST}) {
        setLogDestination(destination);
        ::testing::internal::CaptureStderr();
        writeLog("nothing");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << destination;
    }
    EXPECT_FALSE(std::filesystem::exists(LOG_FILE_NAME));
    EXPECT_TRUE(logSink().empty());

    // The same call writes again once the flag is cleared, so the stop is a state that is looked
    // up per line and not a one-way switch.
    pacer().clearStop();
    setLogDestination(LOG_TO_TRACE);
    ::testing::internal::CaptureStderr();
    writeLog("again");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[ none ] again\n");
}

TEST_F(LogFile, LinesOfTwoThreadsAreNeverMixed)
{
    constexpr int LINES = 200;
    // Each line is one marker and 300 equal letters, so a piece of the other thread's line inside
    // it makes it equal to neither expected text.
    const std::string a = "A" + std::string(300, 'a');
    const std::string b = "B" + std::string(300, 'b');
    std::thread other([&] {
        for (int i = 0; i < LINES; ++i)
            writeLog(b);
    });
    for (int i = 0; i < LINES; ++i)
        writeLog(a);
    other.join();

    // Reading starts after the join, when no thread writes any more. The two counts find lost or
    // doubled lines, the failure branch finds mixed ones.
    std::istringstream in(fileText());
    int as = 0, bs = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == "[ none ] " + a)
            ++as;
        else if (line == "[ none ] " + b)
            ++bs;
        else
            ADD_FAILURE() << "mixed line: " << line.substr(0, 40);
    }
    EXPECT_EQ(as, LINES);
    EXPECT_EQ(bs, LINES);
}

// Two writers and a consumer that drains while they write: every line
// arrives whole and each writer's lines keep their order.
TEST_F(WriteLog, SinkKeepsOrderWithTwoWriters)
{
    constexpr int LINES = 500;
    setLogDestination(LOG_TO_LIST);
    // Atomic because the callback can run in both writer threads at once. Relaxed order is enough:
    // the total is read after both joins, which make the increments visible.
    std::atomic<int> notified{0};
    logSink().setNotify([&] { notified.fetch_add(1, std::memory_order_relaxed); });

    std::atomic<int> writersDone{0};
    auto writer = [&](char who) {
        for (int i = 0; i < LINES; ++i)
            writeLog(std::string(1, who) + " " + std::to_string(i));
        writersDone.fetch_add(1);
    };
    std::thread t1(writer, 'A');
    std::thread t2(writer, 'B');

    std::vector<std::string> received;
    // This loop competes with the writers on purpose. It can end with lines appended after its
    // last drain, so one more drain follows the joins.
    while (writersDone.load() < 2) {
        for (auto& line : logSink().drain())
            received.push_back(std::move(line));
    }
    t1.join();
    t2.join();
    for (auto& line : logSink().drain())
        received.push_back(std::move(line));

    // The sink keeps a bounded number of undrained lines. If LINES is raised, a consumer that
    // falls behind by more than LOG_TAIL_LINES would lose the oldest ones and fail here.
    ASSERT_EQ(received.size(), 2u * LINES);
    int next[2] = {0, 0};
    for (const std::string& line : received) {
        ASSERT_TRUE(line.rfind("[ none ] A ", 0) == 0 || line.rfind("[ none ] B ", 0) == 0) << line;
        // "[ none ] " takes places 0 to 8, so the writer's letter is at 9 and its number starts at
        // 11. The two writers may interleave freely, but each one's numbers must count up from 0.
        const int who = line[9] == 'A' ? 0 : 1;
        EXPECT_EQ(line.substr(11), std::to_string(next[who])) << line;
        ++next[who];
    }
    // The callback runs once per line, not once per batch, however the drains fall.
    EXPECT_EQ(notified.load(), 2 * LINES);
}

TEST_F(WriteLog, NoNotifyAfterItIsRemoved)
{
    setLogDestination(LOG_TO_LIST);
    int calls = 0;
    logSink().setNotify([&] { ++calls; });
    writeLog("one");
    // An empty callback ends the notices but not the storing: both lines are still in the drain.
    logSink().setNotify(nullptr);
    writeLog("two");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(logSink().drain().size(), 2u);
}

// A small tail shows the bounds: the oldest lines fall out, a drain after
// an overflow gives only what is kept, the tee sees every line.
TEST(LogSinkTail, KeepsTheNewestLinesAndTeesEveryLine)
{
    LogSink sink(3);
    std::vector<std::string> teed;
    sink.setTee([&](std::string_view line) { teed.emplace_back(line); });
    for (const char* l : {"a", "b"})
        sink.append(l);
    EXPECT_THAT(sink.drain(), ElementsAre("a", "b"));
    EXPECT_TRUE(sink.empty());
    // Five lines go into a sink bounded to three, so "c" and "d" are lost before anyone reads
    // them; the tee has seen them by then.
    for (const char* l : {"c", "d", "e", "f", "g"})
        sink.append(l);
    EXPECT_THAT(sink.tail(), ElementsAre("e", "f", "g"));
    EXPECT_THAT(sink.drain(), ElementsAre("e", "f", "g"));
    // A drain moves the reading position and leaves the tail as it was, so the same three lines
    // can still be shown and searched.
    EXPECT_THAT(sink.tail(), ElementsAre("e", "f", "g"));
    EXPECT_TRUE(sink.contains("f"));
    EXPECT_FALSE(sink.contains("d"));
    sink.append("h");
    EXPECT_THAT(sink.drain(), ElementsAre("h"));
    EXPECT_THAT(teed, ElementsAre("a", "b", "c", "d", "e", "f", "g", "h"));
    sink.clear();
    EXPECT_TRUE(sink.tail().empty());
    // Clearing empties the tail but leaves the sink usable.
    sink.append("i");
    EXPECT_THAT(sink.tail(), ElementsAre("i"));
}

// Lines of every length, long ones among short ones, through the byte
// ring's wrap and its growth: the tail always holds exactly the newest lines.
TEST(LogSinkTail, LinesOfAnyLengthSurviveTheRingsWrapAndGrowth)
{
    LogSink sink(7);
    std::vector<std::string> all;
    for (int i = 0; i < 3000; ++i) {
        const std::size_t length = std::size_t(i * 37 % 701) * (i % 97 == 0 ? 300 : 1);
        all.push_back(std::to_string(i) + std::string(length, char('a' + i % 26)));
        sink.append(all.back());
        if (i % 5 == 0) {
            const std::vector<std::string> tail = sink.tail();
            ASSERT_EQ(tail.size(), std::min<std::size_t>(all.size(), 7)) << "after line " << i;
            // Comparing inside ASSERT_TRUE keeps a failure from printing two lines of many
            // thousand characters.
            for (std::size_t k = 0; k < tail.size(); ++k)
                ASSERT_TRUE(tail[k] == all[all.size() - tail.size() + k]) << "line " << k << " after line " << i;
        }
    }
    // The vector starts with three used entries to show that drainInto() overwrites them and adds
    // what is lacking.
    std::vector<std::string> kept(3, "reused");
    ASSERT_EQ(sink.drainInto(kept), 7u);
    EXPECT_EQ(kept.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(kept.begin(), kept.end()), std::vector<std::string>(all.end() - 7, all.end()));
    sink.append("x");
    // The returned count, not the vector's size, says how many entries belong to this drain. The
    // entries behind it must not be read as new lines.
    EXPECT_EQ(sink.drainInto(kept), 1u);
    EXPECT_EQ(kept[0], "x");
    EXPECT_EQ(kept.size(), 7u);  // never shrinks
}

// A stamped line reads back whole wherever it is read: drained, in the tail,
// searched across its stamp, teed; plain lines keep their bytes beside it.
TEST(LogSinkTail, StampedLinesReadBackWhole)
{
    LogSink sink(2);
    std::vector<std::string> teed;
    sink.setTee([&](std::string_view line) { teed.emplace_back(line); });
    // 3723 s is 1 h, 2 min and 3 s, and the 5 ns appear as the last digit of the nine.
    sink.appendStamped(3723e9 + 5, "Host_1 x");
    sink.append("plain");
    EXPECT_THAT(sink.tail(), ElementsAre("[01:02:03.000000005] Host_1 x", "plain"));
    // The searched text starts in the stamp and ends in the message, so a search of the message
    // alone would miss it.
    EXPECT_TRUE(sink.contains(".000000005] Host"));
    EXPECT_THAT(sink.drain(), ElementsAre("[01:02:03.000000005] Host_1 x", "plain"));
    // The third line pushes the first out of a sink bounded to two.
    sink.appendStamped(0, "y");
    EXPECT_THAT(sink.tail(), ElementsAre("plain", "[00:00:00.000000000] y"));
    EXPECT_THAT(teed, ElementsAre("[01:02:03.000000005] Host_1 x", "plain", "[00:00:00.000000000] y"));
}

// The process-wide sink behind destination 2 holds LOG_TAIL_LINES lines.
TEST_F(WriteLog, ListKeepsTheNewestTailOfTheLog)
{
    setLogDestination(LOG_TO_LIST);
    const std::size_t extra = 7;
    // The pieces are joined without a separator, hence the " " between them. Numbers 0 to 6 fall
    // out, so the oldest line kept is number 7.
    for (std::size_t i = 0; i < LOG_TAIL_LINES + extra; ++i)
        writeLogLine(nullptr, {"Host_1 neodpovedam na ARP request", " ", std::to_string(i)});
    const std::vector<std::string> lines = logSink().drain();
    ASSERT_EQ(lines.size(), LOG_TAIL_LINES);
    EXPECT_EQ(lines.front(), "[ none ] Host_1 neodpovedam na ARP request " + std::to_string(extra));
    EXPECT_EQ(lines.back(), "[ none ] Host_1 neodpovedam na ARP request " + std::to_string(LOG_TAIL_LINES + extra - 1));
}

TEST_F(WriteLog, EventsMakeOneLineEach)
{
    setLogDestination(LOG_TO_LIST);
    // The time is half a nanosecond short of one hour. It is rounded before it is split into
    // hours, minutes and seconds, so the carry reaches the hour and no 60 or ten-digit fraction
    // appears.
    FixedClock sim(59 * 6e10 + 59e9 + 999999999.5);
    WriterChannel channel(sim);
    channel.event(ModelEvent{EventKind::NameNotResolved, nullptr, {{"name", "www.example"}}});
    channel.event(ModelEvent{EventKind::ConnectionReady});
    EXPECT_THAT(listLines(), ElementsAre("[01:00:00.000000000] Error resolving HOST NAME: www.example",
                                         "[01:00:00.000000000] Connection ready!"));
}

// The file and trace destinations render the line at once.
TEST_F(WriteLog, EventsReachTheTraceAsLines)
{
    setLogDestination(LOG_TO_TRACE);
    FixedClock sim(1e9);
    WriterChannel channel(sim);
    // The capture must start before the event, because the trace writes immediately and nothing is
    // kept to be read later.
    testing::internal::CaptureStderr();
    channel.event(ModelEvent{EventKind::ArpEntryExpired, nullptr, {{"mac", MacAddress("0a1b2c3d4e5f")}}});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[00:00:01.000000000]  ARP zaznam s mac: [0a1b2c3d4e5f] zmazany \n");
}

}  // namespace
