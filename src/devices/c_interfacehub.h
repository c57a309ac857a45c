#pragma once
// Hub and switch interfaces: their process only wakes the device's
// forwarding process when a frame waits or the link changed.
#include "net/c_interface.h"

class C_InterfaceRepeater : public C_Interface {
public:
    // How the forwarding process is called: woken right after the interface
    // process (hubs, switches) or scheduled in 0 ns behind every process
    // already due (managed switches).
    enum class Call { Wake, ScheduleNow };

    C_InterfaceRepeater(C_Device* initDevice, int initIndex, MacAddress mac, _process* initForwarder,
                        Call initCall = Call::Wake)
        : C_Interface(initDevice, initIndex, mac), forwarder(initForwarder), call(initCall)
    {
    }
    void processBody() override;
    void frameArrived() override;

private:
    // Calls the forwarding process when a frame waits or the link changed.
    void callForwarder();

    _process* forwarder;
    Call call;
};
