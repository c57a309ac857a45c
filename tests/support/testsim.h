#pragma once
// Test bench for kernel-level tests: a process simulation whose text output
// is captured (and echoed to standard error when asked, for death tests),
// whose console input comes from a string, and processes made from lambdas.
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kernel/simulation.h"

namespace testing_support {

class TestSimulation : public CProcessSimulation {
public:
    explicit TestSimulation(double initEndTime = 1e18, const char* initName = "test", bool initEcho = false)
        : CProcessSimulation(initEndTime, initName), echo(initEcho)
    {
    }

    void initSimulation() override
    {
        if (init)
            init();
    }
    void vprint(const char* format, va_list args) override
    {
        va_list copy;
        va_copy(copy, args);
        char buf[4096];
        std::vsnprintf(buf, sizeof buf, format, args);
        out += buf;
        if (echo)
            std::vfprintf(stderr, format, copy);
        va_end(copy);
    }
    int readChar() override
    {
        if (input.empty())
            return EOF;
        const int ch = static_cast<unsigned char>(input.front());
        input.erase(0, 1);
        return ch;
    }
    char* readLine(char* buffer, int size) override
    {
        if (input.empty())
            return nullptr;
        int n = 0;
        while (n < size - 1 && !input.empty()) {
            const char ch = input.front();
            input.erase(0, 1);
            buffer[n++] = ch;
            if (ch == '\n')
                break;
        }
        buffer[n] = '\0';
        return buffer;
    }

    // Takes and clears the captured output.
    std::string take()
    {
        std::string s;
        s.swap(out);
        return s;
    }

    std::function<void()> init;
    std::string out;
    std::string input;
    bool echo;
};

// A process whose body is a lambda.
class FnProcess : public _process {
public:
    FnProcess(const char* initName, CSimulation* initOwner, std::function<void(FnProcess&)> initFn)
        : _process(initName, initOwner), fn(std::move(initFn))
    {
    }
    void body() override { fn(*this); }
    std::function<void(FnProcess&)> fn;
};

// Records (process name, simulated time) pairs.
struct Trace {
    std::vector<std::pair<std::string, double>> rows;
    void mark(const char* who, double t) { rows.emplace_back(who, t); }
};

}  // namespace testing_support
