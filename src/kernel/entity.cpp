/*
 * Keeps the books for resources that transactions pass through, and prints them as blocks of the
 * simulation report. Entering a facility or storage stamps the transaction with the owner's clock;
 * leaving adds the elapsed time to a running sum, from which report() derives means and
 * utilization. Reports therefore cover finished stays, not the time of transactions still inside.
 * Checks run before any state changes and end in fatal(), which does not return, so the code after
 * them can rely on the condition.
 */
#include "kernel/entity.h"

#include <cmath>
#include <cstdarg>

// --- CEntity --------------------------------------------------------------

CEntity::CEntity(CSimulation* initOwner, const char* initName) : owner(initOwner), name(initName ? initName : "")
{
    // The owner itself serves as the list that the entity joins, so it must be a live simulation
    // here; print() and the clock readings use it later too.
    into(initOwner);
}

CEntity::~CEntity() = default;

Head& CEntity::attributes() const
{
    // The flag is set before the call, so an override that asks for attributes() while publishing
    // gets the list as it stands instead of publishing a second time. The list is a cache, which
    // is why a const method may fill it.
    if (!published) {
        published = true;
        const_cast<CEntity*>(this)->publishAttributes();
    }
    return attributeList;
}

// The default is fatal: an entity that is sent events must override this.
void CEntity::executeEvent(int, int)
{
    kernelPrint("**ERROR** %s\n", "CEntity::executeEvent: Overload this method");
    shutdown();
}

void CEntity::print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    owner->vprint(format, args);
    va_end(args);
}

void CEntity::report()
{
    print("\n----------------------------------------------\nName : %s", getName());
}

void CEntity::fatal(const char* message, const char* condition)
{
    print("**ERROR** %s (%s)\n", message, condition);
    shutdown();
}

// --- Facility -------------------------------------------------------------

Facility::Facility(CSimulation* initOwner, const char* initName) : CEntity(initOwner, initName) {}

void Facility::publishAttributes()
{
    addAttribute(&sumTime, "sumTime");
    addAttribute(&numberOfReleases, "numberOfReleases");
}

void Facility::seize(Transaction* tr)
{
    if (tr == NOTRANSACTION)
        fatal("Phantom is entering facility", "tr == NOTRANSACTION");
    if (holder != NOTRANSACTION)
        fatal("Entering non-empty facility", "transaction != NOTRANSACTION");
    // The start of the busy period is kept in the transaction, not here. Storages and queues write
    // the same entryTime field.
    holder = tr;
    tr->entryTime = owner->time();
}

Transaction* Facility::release(Transaction* tr)
{
    if (holder == NOTRANSACTION)
        fatal("Leaving empty facility", "transaction == NOTRANSACTION");
    // A null tr skips this check and releases the present holder; any other tr must be that
    // holder.
    if (tr != NOTRANSACTION && tr != holder)
        fatal("Wrong transaction attempted to leave facility", "transaction != tr");
    Transaction* released = holder;
    holder = NOTRANSACTION;
    sumTime += owner->time() - released->entryTime;
    ++numberOfReleases;
    return released;
}

void Facility::report()
{
    print(
        "\n                                    PERCENT\n"
        "FACILITY     MEAN BUSY PERIOD     UTILIZATION    REQUESTS\n");
    if (numberOfReleases == 0) {
        print("%-12s    FACILITY NOT USED-LEAVED \n", getName());
        return;
    }
    // With sumTime 30 after 4 releases at time 60, the mean busy period is 7.5 and the utilization
    // 50 percent.
    const double t = owner->time();
    print("%-12s  %12.1lf          %6.2lf     %8ld\n", getName(), sumTime / numberOfReleases, 100.0 * ratio(sumTime, t),
          numberOfReleases);
}

// --- Storage --------------------------------------------------------------

Storage::Storage(CSimulation* initOwner, const char* initName, int initCapacity)
    : CEntity(initOwner, initName), capacity(initCapacity < 1 ? 1 : initCapacity)
{
}

void Storage::publishAttributes()
{
    addAttribute(&this->capacity, "capacity");
    addAttribute(&content, "content");
    addAttribute(&maxContent, "maxContent");
    addAttribute(&sumTime, "sumTime");
    addAttribute(&numberOfReleases, "numberOfReleases");
}

void Storage::enter(Transaction* tr)
{
    if (tr == NOTRANSACTION)
        fatal("Phantom is entering storage", "tr == NOTRANSACTION");
    if (content >= capacity)
        fatal("Entering full storage", "content >= capacity");
    tr->entryTime = owner->time();
    tr->into(&occupants);
    if (++content > maxContent)
        maxContent = content;
}

Transaction* Storage::leave(Transaction* tr)
{
    if (tr == NOTRANSACTION)
        fatal("Phantom is leaving storage", "tr == NOTRANSACTION");
    if (content == 0)
        fatal("Leaving empty storage", "content == 0");
    Transaction* trOut = NOTRANSACTION;
    for (Link* l = occupants.first(); l; l = l->suc()) {
        // Membership is proved by finding the very same object in the list. This costs a walk over
        // the occupants, but a transaction held elsewhere is caught before the sums and the count
        // change.
        if (l == tr) {
            trOut = tr;
            break;
        }
    }
    if (trOut == NOTRANSACTION)
        fatal("Wrong transaction attempted to leave storage", "trOut == NOTRANSACTION");
    sumTime += owner->time() - trOut->entryTime;
    ++numberOfReleases;
    --content;
    trOut->out();
    return trOut;
}

Transaction* Storage::getStatus(int n)
{
    // The bound is the capacity, not the content. With capacity 5 and 2 inside, index 1 gives the
    // second occupant, 3 gives null and 5 is fatal.
    if (n < 0 || n >= capacity)
        fatal("Storage::getStatus index out of range", "n < 0 || n >= capacity");
    if (n >= content)
        return NOTRANSACTION;
    Link* l = occupants.first();
    for (int i = 0; i < n; ++i)
        l = l->suc();
    return static_cast<Transaction*>(l);
}

void Storage::report()
{
    print(
        "\n                     AVERAGE      PERCENT         CONTENT\n"
        "STORAGE   CAPACITY  TIME/UNIT   UTILIZATION   AVERAGE   MAX.   ENTRIES\n");
    if (numberOfReleases == 0) {
        print("%-12s STORAGE NOT USED-LEAVED \n", getName());
        return;
    }
    // With capacity 4, sumTime 120 and 10 releases at time 60, the average stay is 12, the average
    // content 120 / 60 = 2 and the utilization 120 / 240 = 50 percent.
    const double t = owner->time();
    print("%-12s %4d %8.1lf        %6.2lf     %6.2lf   %4d   %8ld\n", getName(), capacity, sumTime / numberOfReleases,
          100.0 * ratio(sumTime, t * capacity), ratio(sumTime, t), maxContent, numberOfReleases);
}

// --- Queue ----------------------------------------------------------------

Queue::Queue(CSimulation* initOwner, const char* initName, int initSize) : CEntity(initOwner, initName), size(initSize)
{
}

void Queue::publishAttributes()
{
    addAttribute(&totalWaitTime, "totalWaitTime");
    addAttribute(&accumTime, "accumTime");
    addAttribute(&accumTime2, "accumTime2");
    addAttribute(&lastChange, "lastChange");
    addAttribute(&noWait, "noWait");
    addAttribute(&transOut, "transOut");
    addAttribute(&length, "length");
    addAttribute(&maxLength, "maxLength");
    addAttribute(&this->size, "size");
}

void Queue::setSize(int newSize)
{
    // Making a queue unlimited is always possible.
    if (newSize >= 0 && newSize < length)
        fatal("Queue::setSize - new size is too small", "newSize < length");
    // A size equal to the present length is accepted and leaves the queue full: with 3 waiting,
    // size 3 works, but the next insert is fatal until one is removed.
    size = newSize;
}

void Queue::report()
{
    print(
        "\n               WAITING TIME       QUEUE LENGTH\n"
        " QUEUE      MEAN      STD. DEV.   MEAN    MAX.   ENTRIES-RELEASES\n");
    if (transOut == 0) {
        print("%-12s   QUEUE NOT USED  %15d   %8ld %8ld\n", getName(), maxLength, transOut + length, transOut);
        return;
    }
    // The variance is the mean of the squares less the square of the mean. Waits of 2 and 4 give
    // sums 6 and 20, so the mean is 3 and the variance 10 - 9 = 1. totalWaitTime is a different
    // sum: queue length times duration, which divided by the clock gives the mean length.
    const double mean = accumTime / transOut;
    const double variance = accumTime2 / transOut - mean * mean;
    // Rounding can make the variance of equal waits slightly negative.
    const double stdDev = variance > 0.0 ? std::sqrt(variance) : 0.0;
    print("%-12s %5.1lf   %10.1lf  %6.3lf  %3d   %8ld %8ld\n", getName(), mean, stdDev,
          ratio(totalWaitTime, owner->time()), maxLength, transOut + length, transOut);
}
