#pragma once
#include <cstring>
#include <memory>
#include <string>

#include "kernel/linkage.h"

// Anything that can wait in a queue, storage or facility: processes and
// packets. The value and the four integers are carried and copied but mean
// nothing to the kernel.
class Transaction : public Link {
public:
    explicit Transaction(double initValue = 0.0) : value(initValue) {}
    Transaction(const char* initName, double initValue) : value(initValue) { setName(initName); }

    virtual void copyFrom(const Transaction& other);
    virtual void hook(void*) {}
    virtual const char* getName() const { return name ? name.get() : "UNKNOWN"; }

    // A null name keeps "UNKNOWN".
    void setName(const char* n)
    {
        if (n)
            name = copyName(n);
    }

    // One pointer rather than a string: packets are transactions too, and a
    // large lab holds millions of them in its port buffers.
    std::unique_ptr<char[]> name;
    double value;
    double entryTime = 0.0;
    int ints[4] = {0, 0, -1, 0};

private:
    static std::unique_ptr<char[]> copyName(const char* n)
    {
        const std::size_t size = std::strlen(n) + 1;
        auto copy = std::make_unique_for_overwrite<char[]>(size);
        std::memcpy(copy.get(), n, size);
        return copy;
    }
};

inline void Transaction::copyFrom(const Transaction& other)
{
    name = other.name ? copyName(other.name.get()) : nullptr;
    value = other.value;
    entryTime = other.entryTime;
    for (int i = 0; i < 4; ++i)
        ints[i] = other.ints[i];
}
