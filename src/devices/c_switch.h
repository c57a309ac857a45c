#pragma once
// A learning switch: remembers the interface on which each source MAC was
// last seen, forwards known destinations there and floods the rest.
#include <memory>
#include <string>

#include "devices/c_interfacehub.h"
#include "net/c_device.h"
#include "net/c_mactable.h"

class C_Switch;

inline constexpr double SWITCH_COST = 1.0;

class C_SwitchProcess : public _process {
public:
    explicit C_SwitchProcess(C_Switch* sw);
    void body() override;

    C_Switch* sw;
    Facility facility;
};

class C_InterfaceSwitch : public C_InterfaceRepeater {
public:
    C_InterfaceSwitch(C_Device* device, int index, MacAddress mac);
};

class C_Switch : public C_Device {
public:
    C_Switch(C_ModelEvents& events, const std::string& name);
    ~C_Switch() override;

    int addInterface(MacAddress mac) override;
    bool isOwnAddress(IpAddress) const override { return false; }
    void getInterfaceAddress(IpAddress&, int) const override {}
    void addInterfaces(MacAddress mac, int count);

    const MacTableEntry* lookupMac(MacAddress mac) const { return macTable.lookup(mac); }
    // Learns or refreshes an entry; a full table first loses its oldest one.
    void learnMac(int interfaceIndex, MacAddress mac) { macTable.learn(interfaceIndex, mac); }
    // Forgets the addresses learned on interfaces whose cable went.
    void forgetUnlinked();
    const C_MacTable::Map& getMacTable() const { return macTable.getEntries(); }

    int lastServed = 0;
    std::unique_ptr<C_SwitchProcess> switchProcess;

private:
    C_MacTable macTable;
};
