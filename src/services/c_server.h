#pragma once
// What the DHCP, DNS and HTTP servers share: a configuration kept in a
// binary file and a running flag. It is their first base.
#include <cassert>
#include <string>

class C_Server {
public:
    virtual ~C_Server() = default;

    // Replace the configuration from a file, or write it to one; 0 on
    // success, a negative code when the file cannot be used.
    virtual int loadConfiguration(const std::string& fileName) = 0;
    virtual int saveConfiguration(const std::string& fileName) = 0;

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
