#pragma once
// Named model objects that belong to a simulation, carry named attributes
// and write a block of the simulation report; and the resources built on
// them: Facility, Storage, Queue and FifoQueue.
//
// Transactions pass through the resources by their own links, so one
// transaction is in at most one queue or storage at a time. Every misuse is
// fatal: the entity prints "**ERROR** <message> (<condition>)" and the
// program shuts down.
#include <memory>
#include <string>

#include "kernel/attributes.h"
#include "kernel/linkage.h"
#include "kernel/simulation.h"
#include "kernel/transaction.h"

inline constexpr Transaction* NOTRANSACTION = nullptr;

class CEntity : public Link {
public:
    // Registers the entity at the end of the owner's entity list.
    CEntity(CSimulation* owner, const char* name);
    ~CEntity() override;

    virtual void executeEvent(int a, int b);
    virtual const char* getName() const { return name.c_str(); }
    virtual void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void report();

    // The value of one of the entity's attributes; an unknown name is fatal.
    double attributeValue(const char* attrName) const { return Attribute::value(attributes(), attrName); }
    // The entity's named attributes. The list is made on the first request:
    // a lab has many thousands of queues and facilities, and few are ever
    // asked for theirs.
    Head& attributes() const;

    CSimulation* owner;
    std::string name;

protected:
    // Publishes the entity's fields with addAttribute; called once, on the
    // first request for the list.
    virtual void publishAttributes() {}
    // Publishes a field under a name.
    template <class T>
    void addAttribute(const T* field, const char* attrName)
    {
        Attribute::add(attributeList, field, attrName);
    }
    // "**ERROR** message (condition)", then shutdown.
    [[noreturn]] void fatal(const char* message, const char* condition);
    // The report time as a divisor: a report at time 0 prints 0 instead of
    // dividing by zero.
    static double ratio(double x, double t) { return t != 0.0 ? x / t : 0.0; }

private:
    mutable Head attributeList;
    mutable bool published = false;
};

// A single server, held by one transaction at a time.
class Facility : public CEntity {
public:
    Facility(CSimulation* owner, const char* name);

    void report() override;
    void publishAttributes() override;
    virtual void seize(Transaction* tr);
    // A null tr releases whichever transaction holds the facility.
    virtual Transaction* release(Transaction* tr);
    virtual Transaction* getHolder() const { return holder; }
    virtual bool isFree() const { return holder == NOTRANSACTION; }

    Transaction* holder = NOTRANSACTION;
    long numberOfReleases = 0;
    double sumTime = 0.0;
};

// A server with room for several transactions at once.
class Storage : public CEntity {
public:
    // A capacity below 1 is raised to 1.
    Storage(CSimulation* owner, const char* name, int capacity);

    void report() override;
    void publishAttributes() override;
    virtual void enter(Transaction* tr);
    virtual Transaction* leave(Transaction* tr);
    virtual int freeUnits() const { return capacity - content; }
    virtual bool hasRoom() const { return freeUnits() != 0; }
    // The n-th occupant in order of entry, or null when fewer are inside.
    virtual Transaction* getStatus(int n);

    int capacity;
    Head occupants;
    int content = 0;
    int maxContent = 0;
    long numberOfReleases = 0;
    double sumTime = 0.0;
};

// A waiting line with time statistics. insert and remove are constant-time;
// a negative size means unlimited.
class Queue : public CEntity {
public:
    Queue(CSimulation* owner, const char* name, int size);

    void report() override;
    void publishAttributes() override;

    void insert(Transaction* tr)
    {
        if (!tr)
            fatal("Phantom is entering queue", "tr == NOTRANSACTION");
        if (size >= 0 && length >= size)
            fatal("Inserting into the full queue", "length >= size");
        const double now = owner->time();
        totalWaitTime += length * (now - lastChange);
        if (++length > maxLength)
            maxLength = length;
        lastChange = now;
        tr->entryTime = now;
        place(tr);
    }

    // Takes out and returns the first item.
    Transaction* remove()
    {
        auto* tr = static_cast<Transaction*>(items.first());
        if (!tr)
            fatal("Removing empty queue", "tr == NOTRANSACTION");
        const double now = owner->time();
        const double w = now - tr->entryTime;
        accumTime += w;
        accumTime2 += w * w;
        totalWaitTime += length * (now - lastChange);
        --length;
        lastChange = now;
        ++transOut;
        if (w == 0.0)
            ++noWait;
        tr->out();
        return tr;
    }

    // The owning forms: a queue owns what it holds (destroying the queue
    // destroys its items). take<T> hands the first item over as the type its
    // users put in.
    void insert(std::unique_ptr<Transaction> tr) { insert(tr.release()); }
    template <class T = Transaction>
    std::unique_ptr<T> take()
    {
        return std::unique_ptr<T>(static_cast<T*>(remove()));
    }

    // A size below the present length is fatal; a negative one is unlimited.
    void setSize(int newSize);

    // The first item without taking it out, or null.
    Transaction* first() const { return static_cast<Transaction*>(items.first()); }
    int getLength() const { return length; }
    bool empty() const { return length == 0; }
    int getSize() const { return size; }

    Head items;
    int length = 0;
    int maxLength = 0;
    int size;
    long transOut = 0;
    long noWait = 0;
    double accumTime = 0.0;
    double accumTime2 = 0.0;
    double totalWaitTime = 0.0;
    double lastChange = 0.0;

protected:
    // Puts an item into the items list.
    virtual void place(Transaction* tr) = 0;
};

// First in, first out.
class FifoQueue : public Queue {
public:
    FifoQueue(CSimulation* initOwner, const char* initName, int initSize) : Queue(initOwner, initName, initSize) {}

protected:
    void place(Transaction* tr) override { tr->into(&items); }
};
