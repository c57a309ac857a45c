#pragma once
#include <string>

#include "kernel/linkage.h"

// Anything that can wait in a queue, storage or facility: processes and
// packets. The spare double and the four integers are carried and copied but
// mean nothing to the kernel.
class Transaction : public Link {
public:
    explicit Transaction(double initValue = 0.0) : value(initValue) {}
    Transaction(const char* initName, double initValue) : value(initValue) { setName(initName); }

    virtual void copyFrom(const Transaction& other);
    virtual void hook(void*) {}
    virtual const char* getName() const { return name.c_str(); }

    // A null name keeps "UNKNOWN".
    void setName(const char* n)
    {
        if (n)
            name = n;
    }

    std::string name = "UNKNOWN";
    double value;
    double entryTime = 0.0;
    double spare = 0.0;
    int ints[4] = {0, 0, -1, 0};
};

inline void Transaction::copyFrom(const Transaction& other)
{
    name = other.name;
    value = other.value;
    entryTime = other.entryTime;
    spare = other.spare;
    for (int i = 0; i < 4; ++i)
        ints[i] = other.ints[i];
}
