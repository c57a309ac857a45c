// The application's configuration of devices, as the property dialogs and
// the router dialog change them: names, MAC and IP addresses, router
// interfaces and routes, host services and their servers' tables.
#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "app/c_completion.h"
#include "app/c_devicesettings.h"
#include "devices/c_host.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_managedswitch.h"
#include "devices/c_router.h"
#include "devices/c_servicedhcpserver.h"
#include "document/c_macpool.h"
#include "net/c_connection.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpserver.h"

using namespace application_impl;

// Sets MAC, IP and mask of one existing interface in two visits to the simulation thread: the
// first reads the present MAC and proves that the interface exists, the second applies the values.
// The checks and the bookkeeping of MAC addresses happen between and after them, on the calling
// side.
std::string C_Application::configureRouterInterface(CWSElement& router, int index, const std::string& mac, IpAddress ip,
                                                    IpAddress mask)
{
    // A call from outside an input is wrapped by asElementInput and comes back here with the
    // element it is handed. The methods below start the same way, so their bodies may assume that
    // they run inside an input.
    if (!insideInput())
        return asElementInput(router,
                              [=, this](CWSElement& e) { return configureRouterInterface(e, index, mac, ip, mask); });
    if (router.kind != KIND_ROUTER)
        return "not a router";
    std::shared_ptr<ElementSlot> slot = router.slot;
    std::string previous;
    bool found = false;
    simulationCall([&] {
        if (auto* r = dynamic_cast<C_Router*>(slot->device))
            if (C_Interface* in = r->getInterface(index)) {
                previous = in->getMac().text();
                found = true;
            }
    });
    if (!found)
        return router.data.name + " has no interface " + std::to_string(index);
    // An unchanged address skips the check and the pool, since this interface holds it already. A
    // new one is reserved before the device gets it, so a refusal leaves both pool and device
    // untouched.
    if (mac != previous) {
        if (std::string error = checkNewMac(previous, mac); !error.empty())
            return error;
        reserveMac(mac);
    }
    simulationCall([&] {
        if (auto* r = dynamic_cast<C_Router*>(slot->device))
            if (C_InterfaceRouter* in = r->getRouterInterface(index)) {
                in->setMac(modelMac(mac));
                // A linked interface's connected route follows its address.
                if (ip.isZero())
                    in->clearAddress();
                else
                    in->setAddress(ip, mask);
            }
    });
    // The old address is given back only after the interface has stopped using it.
    if (mac != previous)
        releaseMac(previous);
    modified();
    return "";
}

std::string C_Application::rename(CWSElement& element, const std::string& name)
{
    if (!insideInput())
        return asElementInput(element, [=, this](CWSElement& e) { return rename(e, name); });
    if (!element.isDevice())
        return "not a device";
    // The name is checked before either copy changes. The device and the document each hold the
    // name, and both have to be set for them to agree.
    if (std::string error = checkName(element, name); !error.empty())
        return error;
    std::shared_ptr<ElementSlot> slot = element.slot;
    // A device that is not made yet is no error here: the name then goes into the document alone.
    simulationCall([&] {
        if (C_Device* d = slot->device)
            d->setName(name);
    });
    element.data.name = name;
    return "";
}

// Sets the name and the MAC of interface 0. Both are checked before the first change, so a refused
// value leaves the device and the document as they were.
std::string C_Application::applyLayer2Properties(CWSElement& element, const std::string& name, const std::string& mac)
{
    if (!insideInput())
        return asElementInput(element, [=, this](CWSElement& e) { return applyLayer2Properties(e, name, mac); });
    if (std::string error = checkName(element, name); !error.empty())
        return error;
    // Stays empty when there is no device or it has no interface; checkNewMac then gets an empty
    // previous address.
    std::string previous;
    std::shared_ptr<ElementSlot> slot = element.slot;
    simulationCall([&] {
        if (slot->device && slot->device->getInterfaceCount() > 0)
            previous = slot->device->getInterface(0)->getMac().text();
    });
    if (std::string error = checkNewMac(previous, mac); !error.empty())
        return error;
    // Unlike the dialog, the new address joins the pool, so that no other
    // device can take it later.
    reserveMac(mac);
    simulationCall([&] {
        if (C_Device* d = slot->device) {
            if (d->getInterfaceCount() > 0)
                d->getInterface(0)->setMac(modelMac(mac));
            // The bridge identity follows, as it does when the lab is opened.
            if (auto* bridge = dynamic_cast<C_ManagedSwitch*>(d))
                bridge->setBridgeMac(modelMac(mac));
            d->setName(name);
        }
    });
    // The document's copy is updated after the device, so that the element carries the same name
    // and address as the running device.
    element.data.name = name;
    element.data.mac = mac;
    modified();
    return "";
}

// Applies the host dialog's values to interface 0 and then to the element's data. The service
// flags are merely noted in the element here; starting and stopping services is the work of
// setHostServices and setHostServiceSet.
std::string C_Application::applyHostProperties(CWSElement& element, const std::string& name, const std::string& mac,
                                               IpAddress ip, IpAddress mask, IpAddress gateway, int serviceFlags)
{
    if (!insideInput())
        return asElementInput(element, [=, this](CWSElement& e) {
            return applyHostProperties(e, name, mac, ip, mask, gateway, serviceFlags);
        });
    if (std::string error = checkName(element, name); !error.empty())
        return error;
    // The previous address comes from the document here, not from the device as in
    // applyLayer2Properties.
    if (std::string error = checkNewMac(element.data.mac, mac); !error.empty())
        return error;
    reserveMac(mac);
    std::shared_ptr<ElementSlot> slot = element.slot;
    // All values are set within one call on the simulation thread, so no other work on that thread
    // sees the new address together with the old mask or gateway.
    simulationCall([&] {
        auto* host = dynamic_cast<C_Host*>(slot->device);
        if (!host)
            return;
        host->getInterface(0)->setMac(modelMac(mac));
        host->setName(name);
        host->getInterface(0)->setIpMask(ip, mask);
        host->setDefaultGateway(gateway);
    });
    element.data.name = name;
    element.data.mac = mac;
    element.data.ip = ip;
    element.data.mask = mask;
    element.data.gateway = gateway;
    element.serviceFlags = serviceFlags;
    modified();
    return "";
}

namespace {
// Posts a command to the load process and, when asked, waits for it.
bool runCommand(std::function<void()> command, bool wait)
{
    // The completion is shared between this function and the posted lambda, so neither side
    // depends on the other's lifetime. Callers that pass wait as true may let their command
    // capture locals by reference, because this function does not return before the completion is
    // signalled.
    auto done = std::make_shared<C_Completion>();
    const bool posted = simulationPost([command = std::move(command), done, wait] {
        if (auto* sim = C_Simulator::running())
            sim->getLoad().post(command, wait ? done : nullptr);
    });
    if (!posted)
        return false;
    // Without wait, true means just that the command was posted, not that it has run.
    if (wait)
        done->wait();
    return true;
}
}  // namespace

// Adds an interface through runCommand, not simulationCall, so the work is done by the load
// process. `offered` is the address that was proposed to the user: if it is kept, it is passed to
// checkNewMac as the previous address, so that its place in the pool does not count against it.
// Any other address is checked as a new one.
std::string C_Application::addRouterInterface(CWSElement& router, const std::string& mac, IpAddress ip, IpAddress mask,
                                              const std::string& offered)
{
    if (!insideInput())
        return asElementInput(router,
                              [=, this](CWSElement& e) { return addRouterInterface(e, mac, ip, mask, offered); });
    if (router.kind != KIND_ROUTER)
        return "not a router";
    // The offered address waits in the pool for this interface.
    if (std::string error = checkNewMac(mac == offered ? offered : std::string(), mac); !error.empty())
        return error;
    std::shared_ptr<ElementSlot> slot = router.slot;
    // Tells a command that ran but found no router in the slot from one that added the interface;
    // runCommand's own result cannot show this.
    bool made = false;
    if (!runCommand(
            [slot, mac, ip, mask, &made] {
                auto* r = dynamic_cast<C_Router*>(slot->device);
                if (!r)
                    return;
                // addInterface returns the new count, so the new interface has index n - 1: on a
                // router with interfaces 0 and 1 it returns 3 and the new one is 2.
                const int n = r->addInterface(modelMac(mac));
                // A zero address means that the interface is left without one.
                if (!ip.isZero())
                    r->getInterface(n - 1)->setIpMask(ip, mask);
                made = true;
            },
            true))
        return "the simulation is not running";
    reserveMac(mac);
    if (!made)
        return router.data.name + " has no device yet";
    modified();
    return "";
}

// Adds a route by way of the load process. The return value is the error text; `added` tells
// separately whether the router took the route as a new one, so an empty error with `added` false
// is a possible outcome.
std::string C_Application::addStaticRoute(CWSElement& router, IpAddress network, IpAddress mask, IpAddress nextHop,
                                          int interfaceIndex, bool* added)
{
    if (!insideInput()) {
        // The flag is held in shared memory that the lambda owns jointly, instead of handing the
        // caller's pointer to the input. It is copied to the caller once the input has answered.
        auto isNew = std::make_shared<bool>(false);
        std::string why = asElementInput(router, [=, this](CWSElement& e) {
            return addStaticRoute(e, network, mask, nextHop, interfaceIndex, isNew.get());
        });
        if (added)
            *added = *isNew;
        return why;
    }
    // Cleared before the first check, so each refusal below leaves it false.
    if (added)
        *added = false;
    if (router.kind != KIND_ROUTER)
        return "not a router";
    std::shared_ptr<ElementSlot> slot = router.slot;
    std::string error;
    if (!runCommand(
            [&] {
                auto* r = dynamic_cast<C_Router*>(slot->device);
                // A missing device and a missing interface are told apart below, since the message
                // for the second needs the router's interface count. With three interfaces it
                // names the range 0 to 2.
                const C_Interface* in = r ? r->getInterface(interfaceIndex) : nullptr;
                if (!r) {
                    error = router.data.name + " has no device yet";
                } else if (!in) {
                    error = "The router has no interface " + std::to_string(interfaceIndex) + " (interfaces 0 to " +
                            std::to_string(r->getInterfaceCount() - 1) + ")";
                } else if (!nextHop.isZero() &&
                           (nextHop == in->getIp() || (nextHop & in->getIpMask()) != (in->getIp() & in->getIpMask()))) {
                    // The next hop must be a neighbour on that interface's network.
                    error = "% Invalid next hope address, no local port included in such subnet";
                } else {
                    const bool isNew = r->addStaticRoute(C_StaticRoute{network, mask, nextHop, interfaceIndex, 0});
                    if (added)
                        *added = isNew;
                }
            },
            true))
        return "the simulation is not running";
    if (error.empty())
        modified();
    return error;
}

// The route is looked up by the same five values that addStaticRoute stores, the last of them 0.
// If the router is not there or removes nothing, the document is not marked as modified.
std::string C_Application::removeStaticRoute(CWSElement& router, IpAddress network, IpAddress mask, IpAddress nextHop,
                                             int interfaceIndex)
{
    if (!insideInput())
        return asElementInput(router, [=, this](CWSElement& e) {
            return removeStaticRoute(e, network, mask, nextHop, interfaceIndex);
        });
    if (router.kind != KIND_ROUTER)
        return "not a router";
    std::shared_ptr<ElementSlot> slot = router.slot;
    bool removed = false;
    simulationCall([&] {
        if (auto* r = dynamic_cast<C_Router*>(slot->device))
            removed = r->removeStaticRoute(C_StaticRoute{network, mask, nextHop, interfaceIndex, 0});
    });
    if (!removed)
        return router.data.name + " has no such route";
    modified();
    return "";
}

std::string C_Application::removeLastRouterInterface(CWSElement& router)
{
    if (!insideInput())
        return asElementInput(router, [=, this](CWSElement& e) { return removeLastRouterInterface(e); });
    if (router.kind != KIND_ROUTER)
        return "not a router";
    std::shared_ptr<ElementSlot> slot = router.slot;
    // Holds the index of the last interface; -1 covers both a missing device and a device with no
    // interfaces, where the count 0 gives 0 - 1.
    int last = -1;
    simulationCall([&] {
        if (slot->device)
            last = slot->device->getInterfaceCount() - 1;
    });
    if (last < 0)
        return router.data.name + " has no interface";
    // The document's cables are checked as well as the device, so a cable that is drawn but has no
    // connection yet also blocks the removal. Either end may be the router.
    for (const auto& c : doc.connections)
        if ((c->firstNumber == router.number && c->firstPort == last) ||
            (c->secondNumber == router.number && c->secondPort == last))
            return "Interface " + std::to_string(last) + " of " + router.data.name + " has a cable";
    std::string mac;
    bool removed = false;
    simulationCall([&] {
        auto* r = dynamic_cast<C_Router*>(slot->device);
        // The count was read in an earlier call and may have changed since. With last = 2 there
        // must still be three interfaces, otherwise a different interface from the one checked for
        // cables would go.
        if (!r || r->getInterfaceCount() != last + 1)
            return;
        // The address has to be read before the removal, since the interface is gone afterwards;
        // it is returned to the pool once the removal has succeeded.
        mac = r->getInterface(last)->getMac().text();
        removed = r->removeLastInterface();
    });
    if (!removed)
        return "Interface " + std::to_string(last) + " of " + router.data.name + " has a cable";
    releaseMac(mac);
    repaint();
    modified();
    return "";
}

// Starts services on the existing device without rebuilding it. Servers with kept settings go
// through restoreHostSettings, the remaining requested services through createServices. Services
// that have to stop are handled by setHostServiceSet.
void C_Application::setHostServices(CWSElement& host, int serviceFlags)
{
    if (!insideInput()) {
        asElementInput(host, [this, serviceFlags](CWSElement& e) { setHostServices(e, serviceFlags); });
        return;
    }
    host.serviceFlags = serviceFlags;
    std::shared_ptr<ElementSlot> slot = host.slot;
    // A server started again comes back with the settings it was stopped
    // with; the others start with the defaults.
    HostSettings kept = host.settings.known ? host.settings.host : HostSettings{};
    // Narrows the copy to the servers that are both kept and wanted now. With DNS and DHCP kept
    // and DNS and HTTP asked for, DNS alone is restored, and createServices gets HTTP.
    kept.services = kept.keptServers & serviceFlags;
    kept.keptServers = 0;
    runCommand(
        [slot, serviceFlags, kept] {
            if (auto* h = dynamic_cast<C_Host*>(slot->device)) {
                restoreHostSettings(*h, kept);
                createServices(*h, serviceFlags & ~kept.services,
                               {DHCP_CLIENT, DHCP_SERVER, DNS_CLIENT, DNS_SERVER, HTTP_CLIENT, HTTP_SERVER});
            }
        },
        true);
    // A server that was just started no longer counts as kept, as its settings now live in the
    // device. In the example above DHCP stays kept for a later start.
    host.settings.host.keptServers &= ~serviceFlags;
    modified();
}

// Makes the host run exactly the given set. If nothing has to stop, setHostServices is enough;
// otherwise the device is destroyed and built again from the element's settings, along with its
// cables.
void C_Application::setHostServiceSet(CWSElement& host, int serviceFlags)
{
    if (!insideInput()) {
        asElementInput(host, [this, serviceFlags](CWSElement& e) { setHostServiceSet(e, serviceFlags); });
        return;
    }
    if (host.kind != KIND_HOST)
        return;
    std::shared_ptr<ElementSlot> slot = host.slot;
    int running = 0;
    simulationCall([&] {
        if (auto* h = dynamic_cast<C_Host*>(slot->device))
            running = readHostSettings(*h).services;
    });
    // Tests for services that run but are not wanted. Running DNS with DNS and HTTP asked for
    // gives 0 and takes the short way; running DHCP and DNS with DNS asked for leaves DHCP and
    // leads to the rebuild. With no host device `running` is 0, which also takes the short way.
    if ((running & ~serviceFlags) == 0) {
        setHostServices(host, serviceFlags);
        return;
    }
    simulationCall([&] {
        C_Simulator* sim = runningSimulator();
        if (!sim || !slot->device)
            return;
        // The snapshot has to come before the device is destroyed, because the settings used below
        // are taken from it.
        snapshot(host);
        // What stops keeps its settings; what runs has them in the device.
        HostSettings& settings = host.settings.host;
        // Worked out while settings.services still lists what ran before. With HTTP kept earlier,
        // DHCP and DNS running and DNS wanted, the stopped part is DHCP, so DHCP and HTTP are
        // kept. The masks drop the clients and whatever is about to run.
        settings.keptServers = (settings.keptServers | (settings.services & ~serviceFlags)) &
                               (DHCP_SERVER | DNS_SERVER | HTTP_SERVER) & ~serviceFlags;
        settings.services = serviceFlags;
        // The host's DNS servers (from DHCP) stay with it.
        const IpAddress preferredDns = slot->device->getPreferredDns();
        const IpAddress alternateDns = slot->device->getAlternateDns();
        // Lists every cable at this host, made or not, because buildConnection is called for all
        // of them once the new device stands. The connections are destroyed before the device they
        // are attached to, and the pointers are cleared so that no slot refers to a destroyed
        // object.
        std::vector<CWSConnection*> cables;
        for (auto& c : doc.connections)
            if (c->firstNumber == host.number || c->secondNumber == host.number) {
                cables.push_back(c.get());
                if (c->slot->connection)
                    sim->destroy(c->slot->connection);
                c->slot->connection = nullptr;
            }
        sim->destroy(slot->device);
        slot->setDevice(nullptr);
        buildDevice(*sim, host);
        // The new device starts without the DNS addresses read from the old one, so they are put
        // back here, if a device was built at all.
        if (C_Device* d = slot->device) {
            d->setPreferredDns(preferredDns);
            d->setAlternateDns(alternateDns);
        }
        for (CWSConnection* c : cables)
            buildConnection(*sim, *c);
    });
    host.serviceFlags = serviceFlags;
    // The console goes on with the new device (its commands find the
    // device in the element's slot); a probe of the old one has ended.
    if (auto it = consoles.find(host.number); it != consoles.end())
        if (CConsoleBox* box = it->second->dlg->box()) {
            // A command that was waiting for the old device would leave the console busy for good,
            // so both busy marks are cleared and a fresh prompt is shown. An idle console is left
            // as it is, which avoids a second prompt.
            if (it->second->link.isBusy() || box->isBusy()) {
                it->second->link.setBusy(false);
                box->setBusy(false);
                box->appendPrompt();
            }
        }
    repaint();
    modified();
}

std::string C_Application::configureDhcpServer(CWSElement& host, IpAddress first, IpAddress mask, IpAddress dns,
                                               IpAddress gateway)
{
    if (!insideInput())
        return asElementInput(host,
                              [=, this](CWSElement& e) { return configureDhcpServer(e, first, mask, dns, gateway); });
    // Refused as a whole: nothing of the server changes.
    if (!isPoolHostAddress(first, mask))
        return "The first address " + CConsoleBox::formatIp(first) + " is not a host address of the network " +
               CConsoleBox::formatIp(first & mask) + " with mask " + CConsoleBox::formatIp(mask);
    std::string error;
    std::shared_ptr<ElementSlot> slot = host.slot;
    simulationCall([&] {
        auto* h = dynamic_cast<C_Host*>(slot->device);
        // Null covers a slot without a host device as well as a host without this server; both
        // give the same message.
        C_ServiceDhcpServer* server = h ? h->getDhcpServer() : nullptr;
        if (!server) {
            error = "DHCP server service is not running on this machine";
            return;
        }
        if (server->setPool(first, mask) != ResultCode::Ok)
            error = "The first address of the pool is leased already";
        server->setPreferredDnsServer(dns);
        server->setGateway(gateway);
    });
    if (error.empty())
        modified();
    return error;
}

namespace {
// Turns a table's result into the text that the callers return, with `what` as the noun: Exists
// with "page" gives "The page exists already". Ok gives an empty text, which means success, and
// codes without a sentence of their own are shown by number.
std::string tableError(ResultCode code, const char* what)
{
    switch (code) {
    case ResultCode::Ok:
        return "";
    case ResultCode::Exists:
        return std::string("The ") + what + " exists already";
    case ResultCode::RefusedAddress:
        return "The broadcast address cannot be a record";
    case ResultCode::TextTooLong:
        return std::string("The ") + what + " is too long";
    default:
        return std::string("The ") + what + " is refused (" + std::to_string(resultNumber(code)) + ")";
    }
}
}  // namespace

// The record goes straight into the running server's table on the simulation thread; a refusal by
// the table comes back as text from tableError.
std::string C_Application::addDnsRecord(CWSElement& host, const std::string& name, IpAddress address)
{
    if (!insideInput())
        return asElementInput(host, [=, this](CWSElement& e) { return addDnsRecord(e, name, address); });
    std::string error;
    std::shared_ptr<ElementSlot> slot = host.slot;
    simulationCall([&] {
        auto* h = dynamic_cast<C_Host*>(slot->device);
        C_ServiceDnsServer* server = h ? h->getDnsServer() : nullptr;
        error = server ? tableError(server->addRecord(name, address), "record")
                       : "DNS server service is not running on this machine";
    });
    return error;
}

// Works like addDnsRecord, with the path as the key and the HTTP server's pages as the table.
// Without a running server nothing is stored and the reason is returned.
std::string C_Application::addWebPage(CWSElement& host, const std::string& path, const std::string& text)
{
    if (!insideInput())
        return asElementInput(host, [=, this](CWSElement& e) { return addWebPage(e, path, text); });
    std::string error;
    std::shared_ptr<ElementSlot> slot = host.slot;
    simulationCall([&] {
        auto* h = dynamic_cast<C_Host*>(slot->device);
        C_ServiceHttpServer* server = h ? h->getHttpServer() : nullptr;
        error = server ? tableError(server->addPage(path, text), "page")
                       : "HTTP server service is not running on this machine";
    });
    return error;
}
