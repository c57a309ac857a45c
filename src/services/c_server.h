#pragma once
// What the DHCP, DNS and HTTP servers share: a configuration kept in a
// binary file and a running flag. It is their first base.
#include <cassert>
#include <string>

// Results of the configuration files and of the table operations, beside
// 0 (done), -11 (exists) and -101 (refused address).
inline constexpr int SERVER_FILE_NOT_OPENED = -21;  // cannot be opened, read or written
inline constexpr int SERVER_FILE_MALFORMED = -22;   // a count or length does not match the data
inline constexpr int SERVER_TEXT_TOO_LONG = -23;    // the text would not fit into one message

// Table capacities: the initial one, and the largest a file may state.
inline constexpr int SERVER_TABLE_CAPACITY = 128;
inline constexpr int SERVER_TABLE_CAPACITY_LIMIT = 1 << 20;

class C_Server {
public:
    virtual ~C_Server() = default;

    // Replace the configuration from a file, or write it to one; 0 on
    // success, SERVER_FILE_NOT_OPENED or SERVER_FILE_MALFORMED otherwise. A
    // refused load leaves the running configuration as it was.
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
