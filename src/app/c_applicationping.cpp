// A test packet without a console: one echo request from a host or router.
#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "devices/c_host.h"
#include "devices/c_router.h"
#include "services/c_ping.h"

namespace {
// Starts a single echo from a host or router and returns the reason as text when that is refused,
// or an empty text. The overload that takes a target element only picks an address and passes it
// to the other one, which checks its arguments, then goes through runInput and simulationCall to
// reach the C_Ping of the device.
std::string dotted(IpAddress a)
{
    return std::to_string(a.octet(0)) + '.' + std::to_string(a.octet(1)) + '.' + std::to_string(a.octet(2)) + '.' +
           std::to_string(a.octet(3));
}
}  // namespace

std::string C_Application::sendPing(CWSElement& source, IpAddress target)
{
    if (source.kind != KIND_HOST && source.kind != KIND_ROUTER)
        return source.data.name + " cannot ping: only hosts and routers send echoes";
    // Refused before runInput, so a ping that cannot be sent leaves no entry in the journal.
    if (target.isZero() || target == IP_BROADCAST)
        return "cannot ping " + dotted(target) + ": not the address of a device";
    std::string error;
    const std::uint32_t number = source.number;
    runInput([this, number, target, &error] {
        // Looked up by number because a run again replaces the elements of the document; a pointer
        // to source would no longer hold.
        CWSElement* e = doc.findElement(number);
        if (!e) {
            error = "the device is gone";
            return;
        }
        std::shared_ptr<ElementSlot> slot = e->slot;
        const std::string name = e->data.name;
        simulationCall([&] {
            C_Ping* ping = nullptr;
            if (auto* h = dynamic_cast<C_Host*>(slot->device))
                ping = &h->getPing();
            else if (auto* r = dynamic_cast<C_Router*>(slot->device))
                ping = &r->getPing();
            if (!ping) {
                error = name + " is not made yet";
                return;
            }
            // The order matters: a ping already running is not given the new target.
            if (ping->isRunning() || !ping->setTargetIp(target)) {
                error = name + " is already pinging";
                return;
            }
            // One echo; the ping returns to its usual count when it ends.
            ping->setCount(1);
            if (!ping->start())
                error = name + " cannot ping now";
        });
    });
    return error;
}

std::string C_Application::sendPing(CWSElement& source, const CWSElement& target)
{
    for (const InterfaceView& i : interfacesOf(target))
        if (!i.ip.isZero())
            return sendPing(source, i.ip);
    return target.data.name + " has no IP address to ping";
}
