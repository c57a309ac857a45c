#pragma once
// A hub repeats every frame from one linked interface to all the others.
// One process per hub does the forwarding; interfaces are served
// round-robin, one frame per round.
#include <memory>

#include "devices/c_interfacehub.h"
#include "net/c_device.h"

class C_Hub;
struct MacTableEntry;

inline constexpr double REPEAT_COST = 1.0;

class C_HubProcess : public _process {
public:
    explicit C_HubProcess(C_Hub* hub);
    void body() override;

    C_Hub* hub;
    Facility facility;
};

class C_InterfaceHub : public C_InterfaceRepeater {
public:
    C_InterfaceHub(C_Device* device, int index, MacAddress mac);
};

class C_Hub : public C_Device {
public:
    C_Hub(C_ModelEvents& events, const std::string& name);
    ~C_Hub() override;

    int addInterface(MacAddress mac) override;
    bool isOwnAddress(IpAddress) const override { return false; }
    void getInterfaceAddress(IpAddress&, int) const override {}
    void addInterfaces(MacAddress mac, int count);

    int lastServed = 0;
    std::unique_ptr<C_HubProcess> hubProcess;
};

// Counts the linked interfaces and clears every linkChanged flag.
int countLinkedInterfaces(C_Device& device);
// Round-robin from lastServed + 1: the first linked interface with a frame
// waiting, or null after a full round.
C_Interface* chooseInput(C_Device& device, int& lastServed);
// Reports a switch's decision on a frame for `dst` that came in at
// `input` (c_event.h): forwards to the port it knows, or floods to the
// ports that are up (and pass `floods`, if given).
void explainSwitching(const C_Device& sw, const C_Interface* input, MacAddress dst, const MacTableEntry* known,
                      bool (*floods)(const C_Interface&) = nullptr);
