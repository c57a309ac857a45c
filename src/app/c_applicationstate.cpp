// The running devices' state as checks and machine-readable listings read it.
#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "devices/c_host.h"
#include "devices/c_router.h"
#include "devices/c_servicerip.h"
#include "net/c_arpcache.h"

using application_impl::runningSimulator;

// Copies state out of the running devices into plain values that a caller can list or compare. The
// device queries share one pattern: they keep the element's slot alive with a shared pointer, read
// the device inside simulationCall and return a local filled there. Without a device the local
// keeps its starting value, such as an empty list. The tables of route source and service words
// need no device.
std::vector<C_Application::RouteView> C_Application::routesOf(const CWSElement& element)
{
    std::vector<RouteView> view;
    std::shared_ptr<ElementSlot> slot = element.slot;
    simulationCall([&] {
        if (C_Device* d = slot->device)
            for (const RouteEntry& r : d->getRouteTable().getEntries())
                view.push_back({r.network, r.mask, r.nextHop, r.interfaceIndex, r.metric, r.distance, r.valid != 0,
                                routeSourceName(r.source)});
    });
    return view;
}

std::vector<const char*> C_Application::routeSources()
{
    std::vector<const char*> words;
    for (RouteSource s : ROUTE_SOURCES)
        words.push_back(routeSourceName(s));
    return words;
}

std::vector<C_Application::ArpView> C_Application::arpOf(const CWSElement& element)
{
    std::vector<ArpView> view;
    std::shared_ptr<ElementSlot> slot = element.slot;
    simulationCall([&] {
        C_Simulator* sim = runningSimulator();
        // The simulator is needed too, because the remaining lifetime is measured against its
        // clock.
        if (C_Device* d = slot->device; d && sim)
            for (const ArpEntry& a : d->getArpCache().getEntries())
                if (a.used)
                    view.push_back({a.ip, a.mac.text(), (a.expiresAt - sim->time()) * 1e-9});
    });
    return view;
}

std::vector<C_Application::DropView> C_Application::dropsOf(const CWSElement& element)
{
    std::vector<DropView> view;
    std::shared_ptr<ElementSlot> slot = element.slot;
    simulationCall([&] {
        C_Simulator* sim = runningSimulator();
        if (C_Device* d = slot->device; d && sim) {
            const C_SimulatorEvents::DropCounts counts = sim->events().dropsAt(*d);
            // The position in counts is the value of the DropReason, so the two must stay in step.
            // Counts of 0, 3, 0 give one row, for reason 1.
            for (std::size_t r = 0; r < counts.size(); ++r)
                if (counts[r] != 0)
                    view.push_back({dropReasonName(DropReason(r)), counts[r]});
        }
    });
    return view;
}

int C_Application::runningServices(const CWSElement& host)
{
    // Stays -1 when the device is not made or is no host, which keeps that case apart from a set
    // of service bits.
    int bits = -1;
    std::shared_ptr<ElementSlot> slot = host.slot;
    simulationCall([&] {
        if (const auto* h = dynamic_cast<const C_Host*>(slot->device))
            bits = h->serviceBits();
    });
    return bits;
}

IpAddress C_Application::gatewayOf(const CWSElement& host)
{
    // The document's gateway is the answer until a host is made; a made host gets this variable to
    // fill in.
    IpAddress gateway = host.data.gateway;
    std::shared_ptr<ElementSlot> slot = host.slot;
    simulationCall([&] {
        if (const auto* h = dynamic_cast<const C_Host*>(slot->device))
            h->getDefaultGateway(gateway);
    });
    return gateway;
}

const std::vector<std::pair<std::string, int>>& C_Application::serviceNames()
{
    // Static, so the returned reference stays valid after the call.
    static const std::vector<std::pair<std::string, int>> names = {
        {"dhcp-client", DHCP_CLIENT}, {"dhcp-server", DHCP_SERVER}, {"dns-client", DNS_CLIENT},
        {"dns-server", DNS_SERVER},   {"web-client", HTTP_CLIENT},  {"web-server", HTTP_SERVER},
    };
    return names;
}
