// Recording cables into pcapng files, the frames a cable reports to its
// channel, and saving a sniffer.
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "capture/c_capturerecorder.h"
#include "capture/c_pcapng.h"
#include "capture/c_wireformat.h"
#include "capture/pcapngreader.h"
#include "support/networkbench.h"
#include "support/station.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The final octets, 0x0a and 0x0b, are what the tests look for in recorded frames to tell the two
// stations apart.
constexpr MacAddress MAC_A = "0a000000000a", MAC_B = "0a000000000b";
constexpr std::uint32_t EPB = pcapng::ENHANCED_PACKET;
// Option codes have a meaning only within their block type: 2 is the name in an interface
// description but the flags in a packet block.
constexpr std::uint16_t OPT_COMMENT = 1, SHB_USERAPPL = 4, IF_NAME = 2, IF_TSRESOL = 9, EPB_FLAGS = 2;

// The reader hands out option values as byte strings, so the number is turned into its four bytes
// in host order for the comparison.
std::string flags(std::uint32_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// Two stations joined by one cable, a recorder that follows the network's events, and a private
// folder for the files. A test starts a recording, sends frames, advances the simulated time,
// stops, and reads the file back with a separate reader.
class RecordingTest : public ::testing::Test {
protected:
    RecordingTest()
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("kelvaran-capture-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // The constructor body runs after all members are built, so the address of the recorder is
        // already that of a live object.
        bench.events().followers.push_back(&recorder);
    }
    ~RecordingTest() override { fs::remove_all(dir); }
    std::string file(const char* name) const { return (dir / name).string(); }
    // Builds the log line that must appear when a recording ends. why is the Slovak wording of the
    // reason, and frames the number written.
    std::string endLine(const std::string& path, const std::string& why, int frames) const
    {
        return "Zaznam do suboru '" + path + "' " + why + ", ramcov: " + std::to_string(frames);
    }

    fs::path dir;
    // The order of these members matters: the stations are created in the bench, the cable needs
    // both stations, and the recorder takes the bench's events. Destruction runs the other way, so
    // the recorder goes before the events it refers to.
    NetworkBench bench;
    Station& a = bench.add<Station>("A", MAC_A);
    Station& b = bench.add<Station>("B", MAC_B);
    // A is connected first, which makes frames from A direction 0, or outbound, and frames from B
    // direction 1, or inbound.
    C_Connection& cable = bench.connect(a.getInterface(0), b.getInterface(0));
    C_CaptureRecorder recorder{bench.events()};
};

TEST_F(RecordingTest, BothDirectionsWithTheirSimulatedTimesAndNames)
{
    const std::string path = file("ab.pcapng");
    // An empty string means success. Otherwise the returned text is the reason, which the
    // assertion then prints.
    ASSERT_EQ(recorder.startCable({&cable, pcapng::cableName("A", "B")}, path, "lab.ntw"), "");
    EXPECT_TRUE(recorder.isRecording(&cable));
    bench.runUntil(1000.0);
    a.send(MAC_B);
    // The fraction checks rounding: the stamp expected for this frame is the whole number
    // 2'000'000'000.
    bench.runUntil(2'000'000'000.25);
    b.send(MAC_A);
    bench.runUntil(3e9);
    std::string summary;
    ASSERT_EQ(recorder.stopCable(&cable, summary), "");
    EXPECT_EQ(summary, "2 frames written to " + path);
    EXPECT_FALSE(recorder.isRecording(&cable));
    EXPECT_TRUE(bench.logged(endLine(path, "ukonceny", 2)));

    const pcapng_test::File f = pcapng_test::read(path);
    ASSERT_TRUE(f.ok);
    // A section header, one interface description and the two packets, with nothing after them.
    ASSERT_EQ(f.blocks.size(), 4u);
    const pcapng_test::Block& shb = f.blocks[0];
    EXPECT_EQ(shb.options.find(SHB_USERAPPL)->second, "Kelvaran");
    EXPECT_EQ(shb.options.find(OPT_COMMENT)->second, "Kelvaran topology: lab.ntw");
    const pcapng_test::Block& idb = f.blocks[1];
    ASSERT_EQ(idb.type, pcapng::INTERFACE_DESCRIPTION);
    // In an interface description the link type is the first 16-bit field of the body.
    EXPECT_EQ(pcapng_test::u16(idb.body.data()), pcapng::LINKTYPE_ETHERNET);
    EXPECT_EQ(idb.options.find(IF_NAME)->second, "A\u2013B");
    // The value 9 sets the unit of the stamps to 10^-9 seconds, so 2'000'000'000 stands for two
    // seconds.
    EXPECT_EQ(idb.options.find(IF_TSRESOL)->second, std::string(1, '\x09'));

    // Time stamps are the times at which the far end received the frames.
    ASSERT_EQ(a.received().size(), 1u);
    ASSERT_EQ(b.received().size(), 1u);
    const auto packets = f.of(EPB);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0]->time, std::uint64_t(std::llround(b.received()[0].time)));
    EXPECT_EQ(packets[1]->time, std::uint64_t(std::llround(a.received()[0].time)));
    EXPECT_EQ(packets[1]->time, 2'000'000'000u);
    EXPECT_EQ(packets[0]->options.find(EPB_FLAGS)->second, flags(pcapng::FLAG_OUTBOUND));
    EXPECT_EQ(packets[1]->options.find(EPB_FLAGS)->second, flags(pcapng::FLAG_INBOUND));
    // The frames are the wire form, destination MAC first; 20 bytes are too
    // short for an IP header, so the frame goes out whole as raw bytes.
    ASSERT_EQ(packets[0]->frame.size(), std::size_t(14 + 60));
    // Byte 5 is the last octet of the destination MAC, so 0x0b is station B.
    EXPECT_EQ(packets[0]->frame[5], 0x0b);
    // Bytes 12 and 13 hold the EtherType with the high byte first, after two MAC addresses of six
    // bytes each.
    EXPECT_EQ(packets[0]->frame[12] << 8 | packets[0]->frame[13], WIRE_ETHERTYPE_RAW);
    EXPECT_EQ(packets[1]->frame[5], 0x0a);
}

TEST_F(RecordingTest, EveryFrameReachesTheFileAcrossManyWrites)
{
    const std::string path = file("many.pcapng");
    ASSERT_EQ(recorder.startCable({&cable, "A-B"}, path, "t"), "");
    // FRAMES has to be a multiple of PORT_BUFFER_FRAMES: the number of bursts is an integer
    // quotient, and any remainder would never be sent, failing the count below.
    constexpr int FRAMES = 20000;  // several times the write buffer
    // In bursts that fit the port's buffer.
    for (int burst = 0; burst < FRAMES / PORT_BUFFER_FRAMES; ++burst) {
        for (int i = 0; i < PORT_BUFFER_FRAMES; ++i)
            a.send(MAC_B, 100);
        // The simulated time moves on so that the port's buffer can empty before the next burst.
        bench.runUntil(bench.now() + 1e6);
    }
    for (int i = 0; i < 100; ++i)
        b.send(MAC_A, 100);
    bench.runUntil(1e9);
    // Shows first that the network itself lost nothing, so a shortfall in the file can only come
    // from the recording.
    ASSERT_EQ(b.received().size(), std::size_t(FRAMES));
    std::string summary;
    ASSERT_EQ(recorder.stopCable(&cable, summary), "");
    const pcapng_test::File f = pcapng_test::read(path);
    ASSERT_TRUE(f.ok);
    const auto packets = f.of(EPB);
    ASSERT_EQ(packets.size(), std::size_t(FRAMES + 100));
    // Stamps are rounded to whole units, so neighbours may be equal but must not go back.
    for (std::size_t i = 1; i < packets.size(); ++i)
        ASSERT_LE(packets[i - 1]->time, packets[i]->time) << i;
}

// While the recording runs, whole blocks reach the file within
// FLUSH_PERIOD of wall-clock time: the file can be opened during the lesson.
TEST_F(RecordingTest, TheFileIsReadableWhileTheRecordingRuns)
{
    const std::string path = file("live.pcapng");
    ASSERT_EQ(recorder.startCable({&cable, "A-B"}, path, "t"), "");
    a.send(MAC_B);
    bench.runUntil(1e6);
    b.send(MAC_A);
    bench.runUntil(2e6);
    // Two frames are far from a full chunk: only the time hands them over.
    std::size_t seen = 0;
    // Polls the file for at most 200 times 25 ms, five seconds of wall-clock time, and leaves as
    // soon as both frames are there. Simulated time stands still meanwhile.
    for (int i = 0; i < 200 && seen < 2; ++i) {
        usleep(25000);
        const pcapng_test::File f = pcapng_test::read(path);
        // A read that does not find a well-formed file is not counted, and the next round tries
        // again.
        if (f.ok)
            seen = f.of(EPB).size();
    }
    EXPECT_EQ(seen, 2u) << "within " << 200 * 25 << " ms, FLUSH_PERIOD is " << C_CaptureWriter::FLUSH_PERIOD.count()
                        << " ms";
    EXPECT_TRUE(recorder.isRecording(&cable));
    // Later frames follow, and the stop writes the rest.
    a.send(MAC_B);
    bench.runUntil(3e6);
    std::string summary;
    ASSERT_EQ(recorder.stopCable(&cable, summary), "");
    // The two frames seen during the run plus the later one.
    EXPECT_EQ(pcapng_test::read(path).of(EPB).size(), 3u);
}

TEST_F(RecordingTest, RemovingTheCableEndsItsRecordingCleanly)
{
    const std::string path = file("gone.pcapng");
    ASSERT_EQ(recorder.startCable({&cable, "A-B"}, path, "t"), "");
    a.send(MAC_B);
    bench.runUntil(1000.0);
    // The cable goes while its recording is still running, so the recorder has to close the file
    // itself and log why. The frame that had already crossed stays in it.
    bench.disconnect(cable);
    EXPECT_TRUE(bench.logged(endLine(path, "ukonceny, kabel bol odstraneny", 1)));
    EXPECT_FALSE(recorder.isRecording(&cable));
    std::string summary;
    // The recording no longer exists, so stopping it returns a reason instead of the empty string.
    EXPECT_NE(recorder.stopCable(&cable, summary), "");
    const pcapng_test::File f = pcapng_test::read(path);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.of(EPB).size(), 1u);
}

TEST_F(RecordingTest, OneFileForManyCablesOneInterfaceEach)
{
    Station& c = bench.add<Station>("C", MacAddress("0a000000000c"));
    Station& d = bench.add<Station>("D", MacAddress("0a000000000d"));
    C_Connection& second = bench.connect(c.getInterface(0), d.getInterface(0));
    const std::string path = file("all.pcapng");
    // Interfaces are numbered in the order of this list: A-B is 0 and C-D is 1.
    ASSERT_EQ(recorder.startAll({{&cable, "A-B"}, {&second, "C-D"}}, path, "t"), "");
    // A second recording of all cables is refused while the first one runs, even for another file.
    EXPECT_NE(recorder.startAll({{&cable, "A-B"}}, file("other.pcapng"), "t"), "");
    // D is the second end of its cable, so its frame is recorded as inbound, on interface 1.
    d.send("0a000000000c");
    bench.runUntil(1000.0);
    a.send(MAC_B);
    bench.runUntil(2000.0);
    // A cable that goes leaves the others recorded.
    bench.disconnect(second);
    // Sent after the other cable is gone. With the frame from D and the earlier one from A it
    // makes the three frames in the summary.
    a.send(MAC_B);
    bench.runUntil(3000.0);
    std::string summary;
    ASSERT_EQ(recorder.stopAll(summary), "");
    EXPECT_EQ(summary, "3 frames written to " + path);
    const pcapng_test::File f = pcapng_test::read(path);
    ASSERT_TRUE(f.ok);
    const auto interfaces = f.of(pcapng::INTERFACE_DESCRIPTION);
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[1]->options.find(IF_NAME)->second, "C-D");
    const auto packets = f.of(EPB);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0]->interfaceId, 1u);
    EXPECT_EQ(packets[0]->options.find(EPB_FLAGS)->second, flags(pcapng::FLAG_INBOUND));
    EXPECT_EQ(packets[1]->interfaceId, 0u);
    EXPECT_EQ(packets[2]->interfaceId, 0u);
}

TEST_F(RecordingTest, AFileThatCannotBeWrittenIsRefusedAndChangesNothing)
{
    const std::string busy = file("busy.pcapng");
    // This recording runs through all the refused attempts below, so that they can be shown to
    // leave it alone.
    ASSERT_EQ(recorder.startAll({{&cable, "A-B"}}, busy, "t"), "");
    // Each row must fail at the start and return its own reason. The device /dev/full can be
    // opened but fails every write, so the start has to write something to notice it. The last row
    // names the file that the running recording is using.
    const struct {
        const char* name;
        std::string path;
        const char* reason;
    } rows[] = {
        {"missing folder", file("no/such/folder.pcapng"), "No such file or directory"},
        {"a folder", dir.string(), "Is a directory"},
        {"a full device", "/dev/full", "No space left on device"},
        {"no name", "", "no file name"},
        {"recorded already", busy, "is being recorded already"},
    };
    for (const auto& row : rows) {
        const std::string error = recorder.startCable({&cable, "A-B"}, row.path, "t");
        EXPECT_NE(error.find(row.reason), std::string::npos) << row.name << ": " << error;
        // The cable is covered by the recording of all cables at this moment, yet the answer is
        // false: isRecording tells only of a recording started for the single cable.
        EXPECT_FALSE(recorder.isRecording(&cable)) << row.name;
    }
    // The refused path must not have had its missing folders created.
    EXPECT_FALSE(fs::exists(file("no")));
    a.send(MAC_B);
    bench.runUntil(1000.0);
    std::string summary;
    ASSERT_EQ(recorder.stopAll(summary), "");
    EXPECT_EQ(pcapng_test::read(busy).of(EPB).size(), 1u);  // the running recording went on
    // Once the recording has stopped, its path is free and can be used for a new one.
    EXPECT_EQ(recorder.startCable({&cable, "A-B"}, busy, "t"), "");
}

// A write that fails (here: the file size limit) stops the recording with
// its reason, while frames still cross, and leaves the blocks written
// before it whole.
TEST_F(RecordingTest, AWriteErrorStopsTheRecordingAndKeepsWhatWasWritten)
{
    const std::string path = file("limited.pcapng");
    ASSERT_EQ(recorder.startCable({&cable, "A-B"}, path, "t"), "");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error the recorder can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // One and a half times the flush size, so the limit falls inside a chunk and not at its edge.
    // Only the soft limit is lowered, which lets the process raise it again afterwards.
    limited.rlim_cur = 3 * C_PcapngFile::FLUSH_SIZE / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    int sent = 0;
    // The failure happens on another thread, so frames keep flowing until the recorder is seen to
    // have stopped. The bound of 400 rounds makes the test fail rather than run for ever.
    for (int round = 0; round < 400 && recorder.isRecording(&cable); ++round) {
        for (int i = 0; i < 1000; ++i)
            a.send(MAC_B, 100);
        sent += 1000;
        bench.runUntil(bench.now() + 1e6);
        ::usleep(2000);  // the writer thread meets the limit meanwhile
    }
    // Kept in a variable and asserted later: a failing ASSERT returns at once and would leave the
    // size limit and the ignored signal in force for the tests that follow.
    const bool stopped = !recorder.isRecording(&cable);
    std::string summary;
    const std::string late = recorder.stopCable(&cable, summary);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_TRUE(stopped);
    // The recording ended by itself, so a late stop is answered with a pointer to the log.
    EXPECT_EQ(late, "the recording has ended already (see the log)");
    const pcapng_test::File f = pcapng_test::read(path);
    ASSERT_TRUE(f.ok);
    EXPECT_LE(fs::file_size(path), limited.rlim_cur);
    // Every whole block that fitted is kept: what is missing is less than
    // one frame's block (100 bytes of payload and the block's fields).
    EXPECT_GT(fs::file_size(path) + 200, limited.rlim_cur);
    EXPECT_GT(f.of(EPB).size(), 0u);
    // The file must hold fewer frames than were sent, which proves that the limit really took
    // effect.
    EXPECT_LT(f.of(EPB).size(), std::size_t(sent));
    // The log tells how many frames the file holds, of those recorded.
    const std::string prefix = "Zaznam do suboru '" + path + "' zastaveny pre chybu zapisu (cannot write " + path +
                               ": File too large), ramcov v subore: " + std::to_string(f.of(EPB).size()) + " z ";
    int logged = 0;
    for (const std::string& m : bench.messages())
        logged += m.rfind(prefix, 0) == 0;
    EXPECT_EQ(logged, 1) << prefix;
}

// What the cable tells its channel, in order: put (P), carried (C), gone (G),
// each with its direction and simulated time.
struct TestFollower : C_FrameFollower {
    // Keeps a reference to the bench for its clock, so the bench must outlive the follower.
    explicit TestFollower(NetworkBench& initBench) : bench(initBench) {}
    void framePut(C_Connection& c, int direction, const C_Packet&) override { note(c, 'P', direction); }
    void frameCarried(C_Connection& c, int direction, const C_Packet&) override { note(c, 'C', direction); }
    // A cable that goes has no direction, so -1 is noted, which no frame event uses.
    void cableGone(C_Connection& c) override { note(c, 'G', -1); }
    // All three callbacks end here, so events holds them in the order in which they arrived,
    // stamped with the simulated time of the call.
    void note(const C_Connection& c, char what, int direction) { events.push_back({&c, what, direction, bench.now()}); }
    struct Event {
        const C_Connection* cable;
        char what;
        int direction;
        double time;
    };
    NetworkBench& bench;
    std::vector<Event> events;
};

TEST_F(RecordingTest, TheChannelHearsEveryFramePutAndCarriedAndTheCableGoing)
{
    TestFollower o(bench);
    bench.events().followers.push_back(&o);
    a.send(MAC_B);
    bench.runUntil(1000.0);
    b.send(MAC_A);
    bench.runUntil(2000.0);
    // The size is asserted before the four events are read by index.
    ASSERT_EQ(o.events.size(), 4u);
    // The first frame is let across before the second is sent, so each put is followed at once by
    // its own carried event.
    const std::string order{o.events[0].what, o.events[1].what, o.events[2].what, o.events[3].what};
    EXPECT_EQ(order, "PCPC");
    for (const auto& e : o.events)
        EXPECT_EQ(e.cable, &cable);
    EXPECT_EQ(o.events[0].direction, 0);
    EXPECT_EQ(o.events[1].direction, 0);
    EXPECT_LT(o.events[0].time, o.events[1].time);  // put before it crossed
    // The carried event comes at the moment the far station receives the frame, which is also the
    // time a recording stores.
    EXPECT_DOUBLE_EQ(o.events[1].time, b.received()[0].time);
    EXPECT_EQ(o.events[2].direction, 1);
    EXPECT_EQ(o.events[3].direction, 1);

    bench.disconnect(cable);
    ASSERT_EQ(o.events.size(), 5u);
    EXPECT_EQ(o.events[4].what, 'G');
    // Only the address is compared, so the check does not touch the cable after it has been
    // disconnected.
    EXPECT_EQ(o.events[4].cable, &cable);
}

TEST_F(RecordingTest, SavingTheSnifferWritesItsFramesOldestFirst)
{
    C_Sniffer& sniffer = cable.getSniffer();
    // Frames are held only from here on, so the capture has to start before the first send.
    sniffer.startCapture();
    // Even indexes go from A to B and odd ones from B to A, each delivered before the next is
    // sent.
    for (int i = 0; i < 70; ++i) {
        (i % 2 ? b : a).send(i % 2 ? MAC_A : MAC_B);
        bench.runUntil(bench.now() + 1000.0);
    }
    const std::string path = file("sniffer.pcapng");
    ASSERT_EQ(saveSnifferPcapng(sniffer, "A-B", "lab.ntw", path), "");
    const pcapng_test::File f = pcapng_test::read(path);
    ASSERT_TRUE(f.ok);
    const auto packets = f.of(EPB);
    // Of 70 frames the sniffer keeps the latest 64, so indexes 0 to 5 have been dropped.
    ASSERT_EQ(packets.size(), 64u);
    // The oldest held frame is the seventh sent (index 6, from A).
    EXPECT_EQ(packets[0]->time, std::uint64_t(std::llround(b.received()[3].time)));
    EXPECT_EQ(packets[0]->options.find(EPB_FLAGS)->second, flags(pcapng::FLAG_OUTBOUND));
    // The newest frame is index 69, sent by B. It is the 35th odd index and so A's received()[34].
    EXPECT_EQ(packets[63]->time, std::uint64_t(std::llround(a.received()[34].time)));
    // The sends lie 1000 units apart, so the stamps must strictly rise. A wrong starting point in
    // the sniffer's store would show as a step back.
    for (std::size_t i = 1; i < packets.size(); ++i)
        ASSERT_LT(packets[i - 1]->time, packets[i]->time);
    // A missing folder is reported through the returned text, as with the recorder.
    EXPECT_NE(saveSnifferPcapng(sniffer, "A-B", "lab.ntw", file("no/folder.pcapng")), "");
}

}  // namespace
