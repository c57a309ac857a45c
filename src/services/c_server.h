#pragma once
// What the DHCP, DNS and HTTP servers share: a configuration kept in a
// binary file and a running flag. It is their first base.
#include <cassert>
#include <string>

#include "base/resultcode.h"

// Table capacities: the initial one, and the largest a file may state.
inline constexpr int SERVER_TABLE_CAPACITY = 128;
inline constexpr int SERVER_TABLE_CAPACITY_LIMIT = 1 << 20;

class C_Server {
public:
    virtual ~C_Server() = default;

    // Replace the configuration from a file, or write it to one; Ok on
    // success, FileNotOpened or FileMalformed otherwise. A
    // refused load leaves the running configuration as it was.
    virtual ResultCode loadConfiguration(const std::string& fileName) = 0;
    virtual ResultCode saveConfiguration(const std::string& fileName) = 0;

    void start()
    {
        assert(!running);
        running = 1;
    }
    void stop()
    {
        assert(running);
        running = 0;
    }
    bool isRunning() const { return running != 0; }

protected:
    int running = 0;
};
