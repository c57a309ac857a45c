// The application's devices: made from an element's document data on the
// simulation thread and read back into it, their names and MAC addresses.
#include <cstdio>

#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "app/c_devicesettings.h"
#include "base/texthelpers.h"
#include "devices/c_host.h"
#include "devices/c_hub.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_managedswitch.h"
#include "devices/c_router.h"
#include "devices/c_servicedhcpserver.h"
#include "devices/c_servicerip.h"
#include "devices/c_switch.h"
#include "document/c_macpool.h"
#include "net/c_connection.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpserver.h"

using namespace application_impl;

namespace {
constexpr int LAYER2_PORTS = LAYER2_PORT_COUNT;
// In a document without settings, a saved route is put back as static only if it has this metric,
// its interface exists and its network is not already that of an interface.
constexpr int STATIC_METRIC = 1;
const IpAddress DHCP_POOL_START(192, 168, 1, 50);
const IpAddress DHCP_POOL_MASK(255, 255, 255, 0);

// A host made as element 5 gets this same address from createElement, so the default name in a new
// DNS server leads to that host.
IpAddress defaultWebServerAddress()
{
    return IpAddress(192, 168, 1, 5);
}

// Simulation thread: one service of a host, unless it has it already.
void createService(C_Host& host, int bit)
{
    // The value must be one single service flag, since the cases compare for equality; a
    // combination of flags would match none of them.
    switch (bit) {
    case DHCP_CLIENT:
        if (!host.getDhcpClient())
            host.createDhcpClient();
        break;
    case DHCP_SERVER:
        // Starting and filling happen only after a successful creation, because the getter's
        // result is used unchecked. A server that exists already is left alone and keeps its own
        // pool.
        if (!host.getDhcpServer() && host.createDhcpServer() == ResultCode::Ok) {
            host.getDhcpServer()->start();
            host.getDhcpServer()->setPool(DHCP_POOL_START, DHCP_POOL_MASK);
        }
        break;
    case DNS_CLIENT:
        if (!host.getDnsClient())
            host.createDnsClient();
        break;
    case DNS_SERVER:
        if (!host.getDnsServer() && host.createDnsServer() == ResultCode::Ok) {
            host.getDnsServer()->start();
            host.getDnsServer()->addRecord(DEFAULT_WEB_SERVER, defaultWebServerAddress());
        }
        break;
    case HTTP_CLIENT:
        if (!host.getHttpClient())
            host.createHttpClient();
        break;
    case HTTP_SERVER:
        if (!host.getHttpServer() && host.createHttpServer() == ResultCode::Ok) {
            host.getHttpServer()->start();
            host.getHttpServer()->addPage(DEFAULT_PAGE_PATH, DEFAULT_PAGE_TEXT);
        }
        break;
    }
}
}  // namespace

namespace application_impl {
// The flags say which services are made, the list says in what order. A flag set but missing from
// the list is ignored, so a caller must list each service it wants to allow.
void createServices(C_Host& host, int flags, std::initializer_list<int> order)
{
    for (int bit : order)
        if (flags & bit)
            createService(host, bit);
}
}  // namespace application_impl

// KIND_MANAGED_SWITCH with number 7 gives "Managed_switch_7". A kind without a device gives an
// empty name.
std::string elementName(std::int32_t kind, std::uint32_t number)
{
    const char* format = nullptr;
    switch (kind) {
    case KIND_HOST:
        format = "Host_%d";
        break;
    case KIND_HUB:
        format = "Hub_%d";
        break;
    case KIND_SWITCH:
        format = "Switch_%d";
        break;
    case KIND_MANAGED_SWITCH:
        format = "Managed_switch_%d";
        break;
    case KIND_ROUTER:
        format = "Router_%d";
        break;
    default:
        return "";
    }
    char buf[64];
    // The longest result is 15 characters of prefix and at most 11 for the number, well within the
    // buffer.
    std::snprintf(buf, sizeof buf, format, int(number));
    return buf;
}

// For callers that have only the document data, as createElement does for a new element.
std::unique_ptr<C_Device> makeDevice(C_ModelEvents& events, std::int32_t kind, const DeviceData& data)
{
    return makeDevice(events, kind, data, DeviceSettings{});
}

// The caller owns the returned device until it hands it to the simulator with adopt, and must
// expect null for a kind that has no device. Console and slot are not touched here; each caller
// attaches them itself.
std::unique_ptr<C_Device> makeDevice(C_ModelEvents& events, std::int32_t kind, const DeviceData& data,
                                     const DeviceSettings& settings)
{
    switch (kind) {
    case KIND_HOST: {
        auto host = std::make_unique<C_Host>(events, data.name, modelMac(data.mac));
        host->getInterface(0)->setIpMask(data.ip, data.mask);
        host->setDefaultGateway(data.gateway);
        if (settings.known)
            restoreHostSettings(*host, settings.host);
        return host;
    }
    case KIND_ROUTER: {
        auto router = std::make_unique<C_Router>(events, data.name);
        // All interfaces are added first, in document order, so that index i below means the same
        // interface in the device and in the data.
        for (const InterfaceData& in : data.interfaces)
            router->addInterface(modelMac(in.mac));
        // A zero address means that the interface was never configured, so its address is not set.
        for (std::size_t i = 0; i < data.interfaces.size(); ++i)
            if (!data.interfaces[i].ip.isZero())
                router->getRouterInterface(int(i))->setIpMask(data.interfaces[i].ip, data.interfaces[i].mask);
        if (settings.known) {
            // Returning here keeps the defaults below from being laid over the restored settings;
            // they would bring up each interface that has an address, even one that was shut down.
            restoreRouterSettings(*router, settings.router);
            return router;
        }
        // A document without settings: every interface with an address is
        // up and in RIP.
        for (std::size_t i = 0; i < data.interfaces.size(); ++i) {
            const InterfaceData& in = data.interfaces[i];
            if (in.ip.isZero())
                continue;
            router->getRouterInterface(int(i))->setAdminShutdown(0);
            router->getRipService()->addNetwork(in.ip & in.mask);
        }
        // Saved static routes come back; connected routes come with the
        // links, learnt ones with RIP.
        for (const SavedRoute& r : data.routes)
            if (r.metric == STATIC_METRIC && router->getInterface(r.interfaceIndex) &&
                router->findInterfaceByNetwork(r.network) < 0)
                router->addStaticRoute(C_StaticRoute{r.network, r.mask, r.nextHop, r.interfaceIndex, 0});
        return router;
    }
    case KIND_HUB: {
        auto hub = std::make_unique<C_Hub>(events, data.name);
        // A hub or switch has one MAC address in its data for all its ports, where a router has
        // one for each interface.
        hub->addInterfaces(modelMac(data.mac), LAYER2_PORTS);
        return hub;
    }
    case KIND_SWITCH: {
        auto sw = std::make_unique<C_Switch>(events, data.name);
        sw->addInterfaces(modelMac(data.mac), LAYER2_PORTS);
        return sw;
    }
    case KIND_MANAGED_SWITCH: {
        auto sw = std::make_unique<C_ManagedSwitch>(events, data.name);
        sw->addInterfaces(modelMac(data.mac), LAYER2_PORTS);
        return sw;
    }
    default:
        return nullptr;
    }
}

// Simulation thread.
void C_Application::buildDevice(C_Simulator& sim, CWSElement& element)
{
    std::unique_ptr<C_Device> device = makeDevice(sim.events(), element.kind, element.data, element.settings);
    // Without a device the slot stays empty, and buildConnection then passes over the cables of
    // this element.
    if (!device)
        return;
    // The device keeps answering through this link, so its address must not change. It doesn't
    // when other consoles are added, as the map holds each record by pointer.
    if (element.kind == KIND_HOST || element.kind == KIND_ROUTER)
        sim.events().attachConsole(*device, &consoleRecord(element).link);
    // Ownership goes to the simulator; the slot only refers to the device and has to be cleared
    // when the device is destroyed, as deleteElement does.
    element.slot->setDevice(sim.adopt(std::move(device)));
}

// Simulation thread: a loaded cable on its stored ports.
void C_Application::buildConnection(C_Simulator& sim, CWSConnection& connection)
{
    // Both devices must have been built before their cable. If an end or its port is missing, the
    // cable stays in the document but gets no connection.
    CWSElement* a = doc.findElement(connection.firstNumber);
    CWSElement* b = doc.findElement(connection.secondNumber);
    if (!a || !b || !a->device() || !b->device())
        return;
    C_Interface* ia = a->device()->getInterface(connection.firstPort);
    C_Interface* ib = b->device()->getInterface(connection.secondPort);
    if (!ia || !ib)
        return;
    connection.slot->connection = sim.adopt(std::make_unique<C_Connection>(ia, ib, CONNECTION_SPEED, 0));
}

// Copies the state of the live device into the element's data and settings. It reads the device
// directly, so it has to run on the simulation thread, as saveElement arranges. Without a device
// or interfaces it changes nothing, and the earlier data stays valid for saving.
void C_Application::snapshot(CWSElement& element)
{
    C_Device* d = element.device();
    if (!d || d->getInterfaceCount() == 0)
        return;
    element.data.name = d->getName();
    C_Interface* first = d->getInterface(0);
    keepMacText(element.data.mac, first->getMac());
    if (element.kind == KIND_HOST) {
        element.data.ip = first->getIp();
        element.data.mask = first->getIpMask();
        static_cast<C_Host*>(d)->getDefaultGateway(element.data.gateway);
    }
    if (element.kind == KIND_ROUTER) {
        // The old list is set aside because keepMacText needs the earlier text of each port next
        // to its live address. A port added since then starts from an empty text.
        std::vector<InterfaceData> before = std::move(element.data.interfaces);
        // A vector that was moved from has unspecified contents, so it is emptied explicitly
        // before it is filled again.
        element.data.interfaces.clear();
        for (int i = 0; i < d->getInterfaceCount(); ++i) {
            C_Interface* in = d->getInterface(i);
            std::string text = std::size_t(i) < before.size() ? before[std::size_t(i)].mac : std::string();
            keepMacText(text, in->getMac());
            element.data.interfaces.push_back({in->getIp(), in->getIpMask(), text});
        }
        // The whole table is saved, with connected and learnt routes; the metric lets makeDevice
        // pick out the static ones later.
        element.data.routes.clear();
        for (const RouteEntry& r : d->getRouteTable().getEntries())
            element.data.routes.push_back({r.network, r.mask, r.nextHop, r.metric, r.interfaceIndex});
        // Static routes waiting for their interface are kept as well.
        const auto* router = static_cast<const C_Router*>(d);
        // Installed static routes came with the route table above. Only those not installed are
        // added here, so none is stored twice.
        for (const C_StaticRoute& s : router->staticRoutes())
            if (!router->isInstalled(s))
                element.data.routes.push_back({s.network, s.mask, s.nextHop, STATIC_ROUTE_METRIC, s.interfaceIndex});
        element.settings.router = readRouterSettings(*static_cast<C_Router*>(d));
    } else if (element.kind == KIND_HOST) {
        HostSettings fresh = readHostSettings(*static_cast<C_Host*>(d));
        // The earlier settings are needed for this step, so they are replaced only afterwards, and
        // they count only if a device was read or loaded before.
        if (element.settings.known)
            keepStoppedServers(fresh, element.settings.host);
        element.settings.host = std::move(fresh);
    }
    // Set last, because the host branch above asks for the old value. From now on makeDevice
    // restores the settings instead of applying its defaults.
    element.settings.known = true;
}

// Returns the reason for refusing the name, or an empty string if it can be used. The name is not
// changed here.
std::string C_Application::checkName(const CWSElement& element, const std::string& name) const
{
    if (name.empty())
        return "The device name is empty";
    if (hasControlCharacter(name))
        return "The device name holds a control character";
    const CWSElement* other = doc.findByName(name);
    // The element itself may be found under this name, so keeping the current name is no conflict.
    if (other && other != &element)
        return "A device named " + name + " exists already";
    return "";
}

// Returns an empty string if the new address is acceptable. The previous one has then been given
// up, and the new one is not reserved here.
std::string C_Application::checkNewMac(const std::string& previous, const std::string& mac)
{
    // The element's own address must be released before the check, or entering it again unchanged
    // would be reported as existing.
    releaseMac(previous);
    std::string error;
    if (!isExactMacText(mac))
        error = "Bad format of MAC address";
    else if (macInUse(mac))
        error = "Existing MAC address";
    // A refused change leaves the element with its old address, which therefore has to be taken
    // again.
    if (!error.empty())
        reserveMac(previous);
    return error;
}

// Gathers addresses from the document and from the running devices. One address can appear twice
// in the result, once from each source.
std::vector<std::string> C_Application::macsInUse()
{
    std::vector<std::string> macs;
    for (auto& e : doc.elements) {
        if (!e->isDevice())
            continue;
        if (!e->data.mac.empty())
            macs.push_back(e->data.mac);
        for (const InterfaceData& in : e->data.interfaces)
            macs.push_back(in.mac);
    }
    // The document alone is not enough: a new hub or switch draws its address when its device is
    // made, and the document learns it only with a snapshot.
    simulationCall([&] {
        for (auto& e : doc.elements)
            if (C_Device* d = e->device())
                for (int i = 0; i < d->getInterfaceCount(); ++i)
                    macs.push_back(d->getInterface(i)->getMac().text());
    });
    return macs;
}
