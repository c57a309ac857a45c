// Facilities, storages and queues: statistics, report blocks and the fatal
// misuses.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kernel/entity.h"
#include "kernel/resource_test_util.h"

using namespace resource_tests;

namespace {

// The titles are written out in full instead of being taken from the kernel, so a change of
// wording or spacing in a report fails the tests. Each expected block is one of these headers with
// a row appended.
const char* const FACILITY_HEADER =
    "\n                                    PERCENT\n"
    "FACILITY     MEAN BUSY PERIOD     UTILIZATION    REQUESTS\n";
const char* const STORAGE_HEADER =
    "\n                     AVERAGE      PERCENT         CONTENT\n"
    "STORAGE   CAPACITY  TIME/UNIT   UTILIZATION   AVERAGE   MAX.   ENTRIES\n";
const char* const QUEUE_HEADER =
    "\n               WAITING TIME       QUEUE LENGTH\n"
    " QUEUE      MEAN      STD. DEV.   MEAN    MAX.   ENTRIES-RELEASES\n";

// Captures one entity's report block.
std::string reportOf(TestSimulation& sim, CEntity& e)
{
    // The first take() throws away what was written earlier, so that the second returns this block
    // alone.
    sim.take();
    e.report();
    return sim.take();
}

// --- Queue ------------------------------------------------------------------

TEST(Queue, WaitStatisticsAndReportRow)
{
    TestSimulation sim(100.0);
    FifoQueue q(&sim, "buffer", -1);
    // Locals are destroyed in reverse order, so c, which is still queued at the end, goes before
    // the queue, whose destructor destroys the items it owns.
    Transaction a("A", 0.0), b("B", 0.0), c("C", 0.0);
    std::string row;
    runProcesses(sim, {{"P", [&](FnProcess&) {
                            q.insert(&a);
                            q.insert(&b);
                            EXPECT_EQ(q.remove(), &a);  // waited no time
                            hold(10.0);
                            EXPECT_EQ(q.remove(), &b);  // waited 10
                            q.insert(&c);
                            hold(10.0);
                            // The report divides by the current time, so it is taken here at 20
                            // and not after the run, when the clock has moved on.
                            row = reportOf(sim, q);
                        }}});
    EXPECT_EQ(q.attributeValue("transOut"), 2);
    EXPECT_EQ(q.attributeValue("noWait"), 1);
    // The wait of a is 0 and that of b is 10. A wait is added when the item leaves, so c is not in
    // the sum.
    EXPECT_EQ(q.attributeValue("accumTime"), 10.0);
    // The sum of the squared waits gives the deviation in the report: the square root of 100 / 2 -
    // 5 * 5 is 5.
    EXPECT_EQ(q.attributeValue("accumTime2"), 100.0);
    // From 0 to 10 the queue held b alone, which makes 1 * 10. The ten units that c has waited
    // since then are not yet counted.
    EXPECT_EQ(q.attributeValue("totalWaitTime"), 10.0);  // integral up to the last change
    EXPECT_EQ(q.attributeValue("lastChange"), 10.0);
    EXPECT_EQ(q.attributeValue("length"), 1);
    EXPECT_EQ(q.attributeValue("maxLength"), 2);
    EXPECT_EQ(q.attributeValue("size"), -1);
    // insert() stamps the item with the current time, from which its wait is worked out when it
    // leaves.
    EXPECT_EQ(c.entryTime, 10.0);
    EXPECT_EQ(q.first(), &c);
    // Mean wait 5, deviation 5, mean length 10 / 20.
    EXPECT_EQ(row, std::string(QUEUE_HEADER) + "buffer         5.0          5.0   0.500    2          3        2\n");
}

TEST(Queue, FifoOrderAndAccessors)
{
    TestSimulation sim;
    FifoQueue q(&sim, "fifo", -1);
    Transaction t[3];
    EXPECT_TRUE(q.empty());
    // An empty queue answers first() with null, whereas remove() on it is fatal, so a caller can
    // look before it removes.
    EXPECT_EQ(q.first(), nullptr);
    for (Transaction& x : t)
        q.insert(&x);
    EXPECT_EQ(q.getLength(), 3);
    EXPECT_EQ(q.first(), &t[0]);
    for (Transaction& x : t)
        EXPECT_EQ(q.remove(), &x);
    EXPECT_TRUE(q.empty());
    // remove() also unlinks the item, which then belongs to no list.
    EXPECT_FALSE(t[0].inList());
}

// A transaction that counts its living instances.
struct Counted : Transaction {
    // Shared by all tests in this program, so a test that uses it has to bring it back to 0.
    static inline int alive = 0;
    int tag;
    explicit Counted(int initTag) : tag(initTag) { ++alive; }
    ~Counted() override { --alive; }
};

TEST(Queue, OwnsWhatItHoldsAndHandsTheFirstItemOver)
{
    TestSimulation sim;
    {
        FifoQueue q(&sim, "owning", -1);
        // Passing a unique_ptr makes the queue the owner; take() passes the ownership back out.
        for (int tag = 1; tag <= 3; ++tag)
            q.insert(std::make_unique<Counted>(tag));
        EXPECT_EQ(q.getLength(), 3);
        std::unique_ptr<Counted> first = q.take<Counted>();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->tag, 1);
        EXPECT_FALSE(first->inList());
        EXPECT_EQ(q.getLength(), 2);
        // Taking an item counts as a release in the statistics, just as remove() does.
        EXPECT_EQ(q.transOut, 1);
        std::unique_ptr<Transaction> second = q.take();
        // The plain take() returns the base type. The cast is valid because this test inserts
        // nothing but Counted items.
        EXPECT_EQ(static_cast<Counted*>(second.get())->tag, 2);
        // All three still live: two are held by first and second, and the one with tag 3 by the
        // queue.
        EXPECT_EQ(Counted::alive, 3);
    }
    // The queue took the third with it; the two taken went with their owners.
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Queue, UnlimitedSizeNeverFull)
{
    TestSimulation sim;
    FifoQueue q(&sim, "unlimited", -1);
    // The vector gets its full size before the first insert. Growing it later would move the items
    // while the queue refers to them.
    std::vector<Transaction> items(1000);
    for (Transaction& x : items)
        q.insert(&x);
    EXPECT_EQ(q.getLength(), 1000);
    EXPECT_EQ(q.maxLength, 1000);
}

TEST(Queue, SetSizeAcceptsLengthAndUnlimited)
{
    TestSimulation sim;
    FifoQueue q(&sim, "q", 5);
    Transaction a, b;
    q.insert(&a);
    q.insert(&b);
    // A size equal to the current length is accepted and leaves the queue full; a smaller one is
    // fatal.
    q.setSize(2);
    EXPECT_EQ(q.getSize(), 2);
    // Lifts the limit, without which the third insert would be fatal at size 2.
    q.setSize(-1);
    Transaction c;
    q.insert(&c);
    EXPECT_EQ(q.getLength(), 3);
}

TEST(Queue, NotUsedRowCountsWaitingEntries)
{
    TestSimulation sim;
    FifoQueue q(&sim, "Transmit buffer", -1);
    Transaction a;
    q.insert(&a);
    // Nothing has left the queue, so there are no waits to average and the text takes their place.
    // The numbers are the greatest length 1, one entry and no release.
    EXPECT_EQ(reportOf(sim, q),
              std::string(QUEUE_HEADER) + "Transmit buffer   QUEUE NOT USED                1          1        0\n");
}

TEST(Queue, ReportAtTimeZeroPrintsZeroMeanLength)
{
    TestSimulation sim;
    FifoQueue q(&sim, "q0", -1);
    Transaction a;
    q.insert(&a);
    // With one release the queue counts as used, so the report has to work out its averages
    // although no time has passed.
    q.remove();
    // The mean length would be 0 / 0 at time zero; the row has to show 0.000 instead.
    EXPECT_EQ(reportOf(sim, q),
              std::string(QUEUE_HEADER) + "q0             0.0          0.0   0.000    1          1        1\n");
}

// --- Facility ---------------------------------------------------------------

TEST(Facility, ReleaseWithNullReleasesHolder)
{
    TestSimulation sim(100.0);
    Facility f(&sim, "CPU");
    Transaction a("A", 0.0), b("B", 0.0);
    std::string row;
    runProcesses(sim, {{"P", [&](FnProcess&) {
                            EXPECT_TRUE(f.isFree());
                            f.seize(&a);
                            EXPECT_EQ(f.getHolder(), &a);
                            EXPECT_FALSE(f.isFree());
                            hold(10.0);
                            // Null stands for whoever holds the facility. Naming a transaction, as
                            // below, also checks that it is the holder.
                            EXPECT_EQ(f.release(nullptr), &a);
                            f.seize(&b);
                            hold(5.0);
                            EXPECT_EQ(f.release(&b), &b);
                            hold(15.0);
                            row = reportOf(sim, f);
                        }}});
    EXPECT_TRUE(f.isFree());
    EXPECT_EQ(f.attributeValue("sumTime"), 15.0);
    EXPECT_EQ(f.attributeValue("numberOfReleases"), 2);
    // Busy for 10 and then 5 units: 15 over two releases is 7.5, and 15 of the 30 units elapsed is
    // 50 percent.
    EXPECT_EQ(row, std::string(FACILITY_HEADER) + "CPU                    7.5           50.00            2\n");
}

TEST(Facility, NeverSeizedReportsNotUsed)
{
    TestSimulation sim;
    Facility f(&sim, "Hub");
    // The mean busy period is an average over releases, so with none of them the row has text in
    // place of numbers.
    EXPECT_EQ(reportOf(sim, f), std::string(FACILITY_HEADER) + "Hub             FACILITY NOT USED-LEAVED \n");
}

TEST(Facility, ReportAtTimeZeroPrintsZeroUtilization)
{
    TestSimulation sim;
    Facility f(&sim, "Switch");
    Transaction a;
    f.seize(&a);
    f.release(&a);
    // No time has elapsed, so the utilization would be 0 / 0 and is printed as 0.00. The release
    // still counts as one request.
    EXPECT_EQ(reportOf(sim, f),
              std::string(FACILITY_HEADER) + "Switch                 0.0            0.00            1\n");
}

// --- Storage ----------------------------------------------------------------

TEST(Storage, OccupantsInEntryOrderAndReport)
{
    TestSimulation sim(100.0);
    Storage s(&sim, "Store", 2);
    Transaction a("A", 0.0), b("B", 0.0);
    std::string row;
    runProcesses(sim, {{"P", [&](FnProcess&) {
                            s.enter(&a);
                            s.enter(&b);
                            EXPECT_FALSE(s.hasRoom());
                            EXPECT_EQ(s.getStatus(0), &a);
                            EXPECT_EQ(s.getStatus(1), &b);
                            hold(4.0);
                            EXPECT_EQ(s.leave(&a), &a);
                            EXPECT_EQ(s.freeUnits(), 1);
                            // The occupants close up when one leaves, so b moves from index 1 to
                            // 0. An index within the capacity but without an occupant gives null.
                            EXPECT_EQ(s.getStatus(0), &b);
                            EXPECT_EQ(s.getStatus(1), nullptr);
                            hold(2.0);
                            s.leave(&b);
                            hold(4.0);
                            row = reportOf(sim, s);
                        }}});
    EXPECT_EQ(s.attributeValue("content"), 0);
    EXPECT_EQ(s.attributeValue("maxContent"), 2);
    EXPECT_EQ(s.attributeValue("capacity"), 2);
    // a stayed 4 units and b 6. Over two releases that is the 5.0 in the TIME/UNIT column.
    EXPECT_EQ(s.attributeValue("sumTime"), 10.0);
    EXPECT_EQ(s.attributeValue("numberOfReleases"), 2);
    // 10 units of stay over 10 time units and 2 units of capacity.
    EXPECT_EQ(row,
              std::string(STORAGE_HEADER) + "Store           2      5.0         50.00       1.00      2          2\n");
}

TEST(Storage, NeverLeftReportsNotUsed)
{
    TestSimulation sim;
    Storage s(&sim, "Pool", 3);
    EXPECT_EQ(reportOf(sim, s), std::string(STORAGE_HEADER) + "Pool         STORAGE NOT USED-LEAVED \n");
}

TEST(Storage, CapacityBelowOneIsRaisedToOne)
{
    TestSimulation sim;
    Storage s(&sim, "s", 0);
    Transaction a;
    // A capacity of 0 is raised without an error. A queue differs: with size 0 it keeps that size
    // and refuses its first item.
    EXPECT_EQ(s.capacity, 1);
    s.enter(&a);
    EXPECT_FALSE(s.hasRoom());
}

// --- Registration -----------------------------------------------------------

TEST(Entity, RegistersInOwnerAndLeavesOnDestruction)
{
    TestSimulation sim;
    {
        // Each constructor appends its entity to the simulation's list, and the destructor takes
        // it out again, so the list does not keep pointers to entities that are gone.
        Facility f(&sim, "F");
        FifoQueue q(&sim, "Q", -1);
        ASSERT_EQ(sim.cardinal(), 2);
        EXPECT_EQ(sim.first(), &f);
        EXPECT_EQ(sim.last(), &q);
    }
    EXPECT_TRUE(sim.empty());
}

TEST(Entity, SimulationReportHasEveryBlockInOrder)
{
    TestSimulation sim(0.0, "net");
    Facility f(&sim, "CPU");
    FifoQueue q(&sim, "PING queue", -1);
    // Called directly, without a run, so the clock is at 0 and no entity has been used.
    sim.report();
    // The blocks come in the order in which the entities were created, between the frame lines
    // that the simulation writes itself.
    EXPECT_EQ(sim.take(),
              std::string("                     \n----------------------SIMULATION REPORT---------------------------\n"
                          "Simulation name : net\nSimulation time :     0.00\n") +
                  FACILITY_HEADER + "CPU             FACILITY NOT USED-LEAVED \n" + QUEUE_HEADER +
                  "PING queue     QUEUE NOT USED                0          0        0\n"
                  "\n----------------------- END OF REPORT ----------------------------\n");
}

TEST(Entity, BaseReportWritesName)
{
    TestSimulation sim;
    CEntity e(&sim, "plain");
    // The base class prints a line and the name; Facility, Storage and the queue put their own
    // block in its place.
    EXPECT_EQ(reportOf(sim, e), "\n----------------------------------------------\nName : plain");
}

// --- Fatal misuse -------------------------------------------------------------

struct FatalCase {
    // Becomes part of the test name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Gets a fresh simulation and has to end in the fatal error; returning normally fails the
    // test.
    std::function<void(TestSimulation&)> act;
    // Written as plain text with its brackets unescaped; fatalPattern() builds the pattern to
    // match from it.
    const char* line;
};
// Found by the test library when it prints a parameter, so that a failure shows the name of the
// case and not the raw bytes of the struct.
void PrintTo(const FatalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResourceFatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(ResourceFatal, PrintsErrorAndShutsDown)
{
    const FatalCase& c = GetParam();
    // The misuse runs in a child process. Objects that a case creates with new and leaves behind
    // vanish with it, so the cases need no cleanup.
    EXPECT_EXIT(
        {
            TestSimulation sim(1e18, "test", true);
            c.act(sim);
        },
        ::testing::ExitedWithCode(99), fatalPattern(c.line));
}

Transaction* tr()
{
    // One static object serves all cases. Each case runs in its own child process, so none finds
    // it already queued or holding something because of another.
    static Transaction t;
    return &t;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceFatal,
    ::testing::Values(
        FatalCase{"QueueSizeZeroRefusesFirst", [](TestSimulation& s) { (new FifoQueue(&s, "q", 0))->insert(tr()); },
                  "Inserting into the full queue (length >= size)"},
        FatalCase{"QueueFull",
                  [](TestSimulation& s) {
                      auto* q = new FifoQueue(&s, "q", 1);
                      // Fills the single place, so that the next insert is the one refused.
                      q->insert(new Transaction);
                      q->insert(tr());
                  },
                  "Inserting into the full queue (length >= size)"},
        FatalCase{"QueueNullInsert", [](TestSimulation& s) { (new FifoQueue(&s, "q", -1))->insert(nullptr); },
                  "Phantom is entering queue (tr == NOTRANSACTION)"},
        FatalCase{"QueueRemoveEmpty", [](TestSimulation& s) { (new FifoQueue(&s, "q", -1))->remove(); },
                  "Removing empty queue (tr == NOTRANSACTION)"},
        FatalCase{"QueueSetSizeBelowLength",
                  [](TestSimulation& s) {
                      auto* q = new FifoQueue(&s, "q", -1);
                      q->insert(new Transaction);
                      q->insert(new Transaction);
                      // Two items are waiting, one more than the new size allows.
                      q->setSize(1);
                  },
                  "Queue::setSize - new size is too small (newSize < length)"},
        FatalCase{"FacilitySeizeNull", [](TestSimulation& s) { (new Facility(&s, "f"))->seize(nullptr); },
                  "Phantom is entering facility (tr == NOTRANSACTION)"},
        FatalCase{"FacilitySeizeBusy",
                  [](TestSimulation& s) {
                      auto* f = new Facility(&s, "f");
                      f->seize(new Transaction);
                      // A busy facility does not queue the newcomer: the caller has to test
                      // isFree() first.
                      f->seize(tr());
                  },
                  "Entering non-empty facility (transaction != NOTRANSACTION)"},
        FatalCase{"FacilityReleaseEmpty", [](TestSimulation& s) { (new Facility(&s, "f"))->release(nullptr); },
                  "Leaving empty facility (transaction == NOTRANSACTION)"},
        FatalCase{"FacilityReleaseWrong",
                  [](TestSimulation& s) {
                      auto* f = new Facility(&s, "f");
                      f->seize(new Transaction);
                      // The facility is held, so the check for an empty one passes and the
                      // mismatch with the holder is what ends the run.
                      f->release(tr());
                  },
                  "Wrong transaction attempted to leave facility (transaction != tr)"},
        FatalCase{"StorageEnterNull", [](TestSimulation& s) { (new Storage(&s, "s", 1))->enter(nullptr); },
                  "Phantom is entering storage (tr == NOTRANSACTION)"},
        FatalCase{"StorageEnterFull",
                  [](TestSimulation& s) {
                      auto* st = new Storage(&s, "s", 1);
                      st->enter(new Transaction);
                      // The only unit is taken. As with a facility, the caller has to ask first,
                      // here with hasRoom().
                      st->enter(tr());
                  },
                  "Entering full storage (content >= capacity)"},
        FatalCase{"StorageLeaveNull", [](TestSimulation& s) { (new Storage(&s, "s", 1))->leave(nullptr); },
                  "Phantom is leaving storage (tr == NOTRANSACTION)"},
        FatalCase{"StorageLeaveEmpty", [](TestSimulation& s) { (new Storage(&s, "s", 1))->leave(tr()); },
                  "Leaving empty storage (content == 0)"},
        FatalCase{"StorageLeaveStranger",
                  [](TestSimulation& s) {
                      auto* st = new Storage(&s, "s", 2);
                      // Occupies one unit, so that the storage is not empty and the search for the
                      // leaving transaction is what fails.
                      st->enter(new Transaction);
                      st->leave(tr());
                  },
                  "Wrong transaction attempted to leave storage (trOut == NOTRANSACTION)"},
        FatalCase{"StorageStatusOutOfRange", [](TestSimulation& s) { (new Storage(&s, "s", 2))->getStatus(2); },
                  "Storage::getStatus index out of range (n < 0 || n >= capacity)"},
        FatalCase{"StorageStatusNegative", [](TestSimulation& s) { (new Storage(&s, "s", 2))->getStatus(-1); },
                  "Storage::getStatus index out of range (n < 0 || n >= capacity)"},
        FatalCase{"DuplicateAttribute",
                  [](TestSimulation& s) {
                      static double other = 0.0;
                      // The facility has already registered "sumTime" for a variable of its own.
                      // The name alone decides, so a different variable does not help.
                      Attribute::add((new Facility(&s, "f"))->attributes(), &other, "sumTime");
                  },
                  "Attribute with this name already exists (GetAssoc(name)!=NULL)"},
        FatalCase{"UnknownAttribute", [](TestSimulation& s) { (new Facility(&s, "f"))->attributeValue("sumtime"); },
                  "Attribute with this name does not exists (item==NULL)"},
        FatalCase{"EntityEvent", [](TestSimulation& s) { (new CEntity(&s, "e"))->executeEvent(1, 2); },
                  "CEntity::executeEvent: Overload this method"}),
    [](const ::testing::TestParamInfo<FatalCase>& row) { return std::string(row.param.name); });

}  // namespace
