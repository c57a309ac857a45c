#pragma once
// The simulated cable between two interfaces: two independent direction
// processes, each holding its line for 8 x length / speed ns per frame, and
// one packet capture for both directions. It belongs to the simulation of
// its first end's device and reports the frames it carries through that
// device's channel.
#include <memory>
#include <vector>

#include "kernel/entity.h"
#include "kernel/process.h"
#include "net/c_modelevents.h"
#include "net/c_sniffer.h"

class C_Connection;
class C_Interface;
class C_Port;

inline constexpr double CONNECTION_SPEED = 10000.0;

class C_ConnectionProcess : public _process {
public:
    C_ConnectionProcess(C_Connection* connection, C_Interface* source, C_Interface* destination, const char* lineName,
                        int direction);
    ~C_ConnectionProcess() override;
    void body() override;

    C_Connection* connection;
    C_Interface* sourceInterface;
    C_Port* sourcePort;
    Facility line;
    C_Interface* destinationInterface;
    C_ConnectionProcess* peer = nullptr;
    C_Sniffer* sniffer;
    int direction;
};

class C_Connection {
public:
    // `unused` is accepted for the callers' sake and ignored.
    C_Connection(C_Interface* first, C_Interface* second, double speed = CONNECTION_SPEED, int unused = 0);
    ~C_Connection();
    C_Connection(const C_Connection&) = delete;
    C_Connection& operator=(const C_Connection&) = delete;

    C_Sniffer& getSniffer() { return *sniffer; }
    double getSpeed() const { return speed; }
    C_Interface* getFirst() const { return toLeft->destinationInterface; }
    C_Interface* getSecond() const { return toRight->destinationInterface; }

    // An interface at one end is being destroyed.
    void interfaceGone(C_Interface* interface);

    C_ModelEvents& getEvents() const { return events; }

private:
    friend class C_ConnectionProcess;
    C_ModelEvents& events;
    std::unique_ptr<C_Sniffer> sniffer;
    std::unique_ptr<C_ConnectionProcess> toRight;
    std::unique_ptr<C_ConnectionProcess> toLeft;
    double speed;
};
