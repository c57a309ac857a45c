// The event list against the plain walk from the end: random schedules must
// give the same order.
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/eventlist.h"

namespace {

// Carries an id so that two lists can be compared by their sequence of ids, which also tells apart
// notices of equal time and kind.
struct TestNotice : EventNotice {
    TestNotice(double t, int initKind, int initId) : EventNotice(t, initKind), id(initId) {}
    bool matches(const EventNotice& o) const override { return o.kind == kind; }
    std::string& describe(std::string& text) const override { return text = std::to_string(id); }
    int id;
};

// The model's copy of a notice. Index 0 of the vector is the notice due first.
struct Ref {
    double time;
    int kind;
    int id;
};

// The list walk exactly as the ordering rule states it.
void referenceInsert(std::vector<Ref>& list, Ref n, bool prior)
{
    if (list.empty()) {
        list.push_back(n);
        return;
    }
    const Ref& f = list.front();
    // This is more than a shortcut for the walk below. putAfter can leave kinds out of order, say
    // 560 before 550 at one time; a new 555 then goes to the front here, while the walk would stop
    // at 550 and put it last.
    if (f.time > n.time || (f.time == n.time && (prior || f.kind > n.kind))) {
        list.insert(list.begin(), n);
        return;
    }
    int q = int(list.size()) - 1;
    while (q >= 0 && list[q].time > n.time)
        --q;
    // A prior notice passes all others of its time. Any other passes only higher kinds, so equal
    // kinds stay first come, first served: with 550 and 560 waiting, a new 555 passes 560 and
    // stops behind 550.
    if (prior)
        while (q >= 0 && list[q].time == n.time)
            --q;
    else
        while (q >= 0 && list[q].time == n.time && list[q].kind > n.kind)
            --q;
    list.insert(list.begin() + (q + 1), n);
}

// The cast holds because the tests put nothing but TestNotice objects into the list.
std::vector<int> order(const EventList& l)
{
    std::vector<int> ids;
    for (EventNotice* n : l.snapshot())
        ids.push_back(static_cast<TestNotice*>(n)->id);
    return ids;
}

// The same order, one successor at a time.
std::vector<int> walk(const EventList& l)
{
    std::vector<int> ids;
    for (EventNotice* n = l.firstNotice(); n; n = n->next())
        ids.push_back(static_cast<TestNotice*>(n)->id);
    return ids;
}

std::vector<int> order(const std::vector<Ref>& l)
{
    std::vector<int> ids;
    for (const Ref& r : l)
        ids.push_back(r.id);
    return ids;
}

TEST(EventListTest, RandomSchedulesMatchTheListWalk)
{
    for (unsigned seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(seed);
        EventList list;
        std::vector<Ref> ref;
        std::map<int, TestNotice*> byId;
        const bool mixedKinds = seed % 2 == 0;
        int nextId = 0;
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        auto node = [&](int id) { return byId.at(id); };
        auto made = [&](TestNotice* n) {
            byId[n->id] = n;
            return n;
        };
        for (int step = 0; step < 2000; ++step) {
            const int op = ref.empty() ? 0 : pick(12);
            const double base = ref.empty() ? 0.0 : ref.front().time;
            const int kind = mixedKinds ? 550 + pick(4) * 5 : 555;
            if (op <= 4) {
                // Now and then due before the present notices (a wake-up
                // while the clock is between two times).
                const double t = pick(8) == 0 ? base - 1 - pick(50) : base + pick(seed % 3 == 0 ? 4 : 400);
                const bool prior = pick(5) == 0;
                auto* n = made(new TestNotice(t, kind, nextId));
                list.insert(n, prior);
                referenceInsert(ref, {t, kind, nextId}, prior);
                ++nextId;
            } else if (op == 5) {
                const double t = pick(3) == 0 ? base - 1 - pick(5) : base;
                auto* n = made(new TestNotice(t, kind, nextId));
                list.putFirst(n);
                ref.insert(ref.begin(), {t, kind, nextId});
                ++nextId;
            } else if (op == 6) {
                const int at = pick(int(ref.size()));
                const bool after = pick(2) == 0;
                TestNotice* other = node(ref[at].id);
                auto* n = made(new TestNotice(other->time, kind, nextId));
                if (after)
                    list.putAfter(n, other);
                else
                    list.putBefore(n, other);
                ref.insert(ref.begin() + at + (after ? 1 : 0), {other->time, kind, nextId});
                ++nextId;
            } else if (op >= 10) {
                // A hold of the first notice: where a fresh insert would go.
                const double t = base + (pick(3) == 0 ? 0 : pick(seed % 3 == 0 ? 4 : 400));
                Ref first = ref.front();
                ref.erase(ref.begin());
                first.time = t;
                referenceInsert(ref, first, false);
                list.holdFirst(list.firstNotice(), t);
            } else if (op == 7) {
                byId.erase(ref.front().id);
                delete list.firstNotice();
                ref.erase(ref.begin());
            } else {
                const int at = pick(int(ref.size()));
                TestNotice* victim = node(ref[at].id);
                byId.erase(victim->id);
                if (pick(2) == 0) {
                    list.remove(victim);
                    delete victim;
                } else {
                    delete victim;  // destruction takes it out of the list
                }
                ref.erase(ref.begin() + at);
            }
            ASSERT_EQ(order(list), order(ref)) << "seed " << seed << " step " << step;
            ASSERT_EQ(list.cardinal(), int(ref.size())) << "seed " << seed << " step " << step;
            if (step % 200 == 0) {
                ASSERT_EQ(walk(list), order(ref)) << "seed " << seed << " step " << step;
            }
        }
    }
}

TEST(EventListTest, RetimeFirstKeepsOrder)
{
    EventList list;
    auto* a = new TestNotice(1.0, 555, 1);
    auto* b = new TestNotice(5.0, 555, 2);
    list.insert(a, false);
    list.insert(b, false);
    // 4.0 is still before the second notice at 5.0, so the first keeps its place. The notice at
    // 4.5 must then land between the two.
    list.retimeFirst(4.0);
    list.insert(new TestNotice(4.5, 555, 3), false);
    EXPECT_EQ(order(list), (std::vector<int>{1, 3, 2}));
}

}  // namespace

namespace {
TEST(EventListTest, ManyPlacementsNextToOnePendingNotice)
{
    // Each placement goes right after `anchor`, ahead of the ones before
    // it, among notices of one later time.
    EventList list;
    list.insert(new TestNotice(0.0, 555, -1), false);
    auto* anchor = new TestNotice(5.0, 555, 0);
    list.insert(anchor, false);
    list.insert(new TestNotice(5.0, 555, 1000), false);
    // Ids in expected order. The anchor sits at index 1, so each later placement enters at index 2
    // and pushes the earlier ones back: the run after the anchor reads 200, 199, down to 1, and
    // 1000 closes the list.
    std::vector<int> expected{-1, 0};
    for (int i = 1; i <= 200; ++i) {
        list.putAfter(new TestNotice(0.0, 555, i), anchor);
        expected.insert(expected.begin() + 2, i);
    }
    list.putBefore(new TestNotice(0.0, 555, 2000), anchor);
    expected.insert(expected.begin() + 1, 2000);
    expected.push_back(1000);
    EXPECT_EQ(order(list), expected);
    EXPECT_EQ(walk(list), expected);
}
}  // namespace

namespace {
// Most later notices taken out again, as cancelled time-outs are: the rest
// and new ones at the freed times keep their order.
TEST(EventListTest, RemovingMostLaterNoticesKeepsOrder)
{
    EventList list;
    list.insert(new TestNotice(0.0, 555, -1), false);
    std::vector<TestNotice*> later;
    for (int i = 1; i <= 1000; ++i) {
        later.push_back(new TestNotice(double(i), 555, i));
        list.insert(later.back(), false);
    }
    std::vector<int> expected{-1};
    for (TestNotice* n : later) {
        if (n->id % 10 == 0) {
            expected.push_back(n->id);
        } else {
            list.remove(n);
            delete n;
        }
    }
    ASSERT_EQ(order(list), expected);
    // New notices at freed and at kept times.
    list.insert(new TestNotice(15.0, 555, 2015), false);
    list.insert(new TestNotice(20.0, 555, 2020), true);
    list.insert(new TestNotice(20.0, 555, 3020), false);
    expected.insert(expected.begin() + 2, {2015, 2020});
    expected.insert(expected.begin() + 5, 3020);
    EXPECT_EQ(order(list), expected);
    EXPECT_EQ(walk(list), expected);
    EXPECT_EQ(list.cardinal(), int(expected.size()));
}
}  // namespace

namespace {
// Many distinct later times, each reached again in later rounds: a time's
// notices then lie in several buckets (its newest is no longer found), and
// prior ones in buckets of their own. Their order must hold while the
// first notices are taken off and while they are held past one another.
TEST(EventListTest, OneTimeInSeveralBucketsKeepsItsOrder)
{
    EventList list;
    std::vector<Ref> ref;
    auto add = [&](double t, int id, bool prior) {
        list.insert(new TestNotice(t, 555, id), prior);
        referenceInsert(ref, {t, 555, id}, prior);
    };
    add(0.0, -1, false);
    int id = 0;
    for (int round = 0; round < 3; ++round)
        for (int i = 1; i <= 1000; ++i, ++id)
            add(double(i), id, round == 2 && i % 3 == 0);
    ASSERT_EQ(order(list), order(ref));
    ASSERT_EQ(walk(list), order(ref));
    for (int step = 0; step < 1500; ++step) {
        if (step % 2 == 0) {
            delete list.firstNotice();
            ref.erase(ref.begin());
        } else {
            const double t = ref.front().time + double(step % 7);
            Ref first = ref.front();
            ref.erase(ref.begin());
            first.time = t;
            referenceInsert(ref, first, false);
            list.holdFirst(list.firstNotice(), t);
        }
        ASSERT_EQ(order(list), order(ref)) << "step " << step;
    }
    EXPECT_EQ(walk(list), order(ref));
    EXPECT_EQ(list.cardinal(), int(ref.size()));
}
}  // namespace
