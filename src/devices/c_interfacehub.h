#pragma once
// Hub and switch interfaces: their process only wakes the device's
// forwarding process when a frame waits or the link changed.
#include "devices/c_interface.h"

class C_InterfaceRepeater : public C_Interface {
public:
    C_InterfaceRepeater(C_Device* device, int index, const std::string& mac, _process* forwarder)
        : C_Interface(device, index, mac), forwarder(forwarder)
    {
    }
    void processBody() override;

private:
    _process* forwarder;
};
