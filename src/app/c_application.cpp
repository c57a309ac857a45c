#include "app/c_application.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "app/c_bridge.h"
#include "app/c_completion.h"
#include "app/c_consolelink.h"
#include "app/c_eventqueue.h"
#include "console/c_consoledlg.h"
#include "app/c_consolefactory.h"
#include "console/c_modelrunner.h"
#include "devices/c_host.h"
#include "devices/c_hub.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "services/c_httpresultlistener.h"
#include "services/c_servicedhcpclient.h"
#include "services/c_servicedhcpserver.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpclient.h"
#include "services/c_servicehttpserver.h"
#include "services/c_servicerip.h"
#include "devices/c_managedswitch.h"
#include "devices/repaintnotifier.h"
#include "devices/c_switch.h"
#include "document/c_macpool.h"
#include "document/documentfile.h"
#include "global/simulationstate.h"
#include "global/writelog.h"
#include "other/c_connection.h"
#include "simulator/c_simulator.h"

namespace {
constexpr int LAYER2_PORTS = 8;
constexpr int STATIC_METRIC = 1;
const IpAddress DHCP_POOL_START(192, 168, 1, 50);
const IpAddress DHCP_POOL_MASK(255, 255, 255, 0);

IpAddress defaultWebServerAddress()
{
    return IpAddress(192, 168, 1, 5);
}

enum ServiceBit {
    DHCP_CLIENT = 1,
    DHCP_SERVER = 2,
    DNS_CLIENT = 4,
    DNS_SERVER = 8,
    HTTP_CLIENT = 16,
    HTTP_SERVER = 32,
};

// Simulation thread: one service of a host, unless it has it already.
void createService(C_Host& host, int bit)
{
    switch (bit) {
    case DHCP_CLIENT:
        if (!host.getDhcpClient())
            host.createDhcpClient();
        break;
    case DHCP_SERVER:
        if (!host.getDhcpServer() && host.createDhcpServer() == 0) {
            host.getDhcpServer()->start();
            host.getDhcpServer()->setPool(DHCP_POOL_START, DHCP_POOL_MASK);
        }
        break;
    case DNS_CLIENT:
        if (!host.getDnsClient())
            host.createDnsClient();
        break;
    case DNS_SERVER:
        if (!host.getDnsServer() && host.createDnsServer() == 0) {
            host.getDnsServer()->start();
            host.getDnsServer()->addRecord(DEFAULT_WEB_SERVER, defaultWebServerAddress());
        }
        break;
    case HTTP_CLIENT:
        if (!host.getHttpClient())
            host.createHttpClient();
        break;
    case HTTP_SERVER:
        if (!host.getHttpServer() && host.createHttpServer() == 0) {
            host.getHttpServer()->start();
            host.getHttpServer()->addPage(DEFAULT_PAGE_PATH, DEFAULT_PAGE_TEXT);
        }
        break;
    }
}

// The services whose bits are set, in the given order.
void createServices(C_Host& host, int flags, std::initializer_list<int> order)
{
    for (int bit : order)
        if (flags & bit)
            createService(host, bit);
}

C_Simulator* runningSimulator()
{
    return static_cast<C_Simulator*>(simulatorInstance.load());
}
}  // namespace


std::string elementName(std::int32_t kind, std::uint32_t number)
{
    const char* format = nullptr;
    switch (kind) {
    case KIND_HOST: format = "Host_%d"; break;
    case KIND_HUB: format = "Hub_%d"; break;
    case KIND_SWITCH: format = "Switch_%d"; break;
    case KIND_MANAGED_SWITCH: format = "Managed_switch_%d"; break;
    case KIND_ROUTER: format = "Router_%d"; break;
    default: return "";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, format, int(number));
    return buf;
}

std::unique_ptr<C_Device> makeDevice(std::int32_t kind, const DeviceData& data)
{
    switch (kind) {
    case KIND_HOST: {
        auto host = std::make_unique<C_Host>(data.name, data.mac);
        host->getInterface(0)->setIpMask(data.ip, data.mask);
        host->setDefaultGateway(data.gateway);
        return host;
    }
    case KIND_ROUTER: {
        auto router = std::make_unique<C_Router>(data.name);
        for (const InterfaceData& in : data.interfaces)
            router->addInterface(in.mac);
        for (std::size_t i = 0; i < data.interfaces.size(); ++i) {
            const InterfaceData& in = data.interfaces[i];
            if (in.ip.isZero())
                continue;
            C_InterfaceRouter* ri = router->getRouterInterface(int(i));
            ri->setIpMask(in.ip, in.mask);
            ri->setAdminShutdown(0);
            router->getRipService()->addNetwork(in.ip & in.mask);
        }
        // Saved static routes come back; connected routes come with the
        // links, learnt ones with RIP.
        for (const SavedRoute& r : data.routes)
            if (r.metric == STATIC_METRIC && router->getInterface(r.interfaceIndex) &&
                router->findInterfaceByNetwork(r.network) < 0)
                router->getRouteTable().addRoute(r.network, r.mask, r.nextHop, r.interfaceIndex, 0, STATIC_METRIC);
        return router;
    }
    case KIND_HUB: {
        auto hub = std::make_unique<C_Hub>(data.name);
        hub->addInterfaces(data.mac, LAYER2_PORTS);
        return hub;
    }
    case KIND_SWITCH: {
        auto sw = std::make_unique<C_Switch>(data.name);
        sw->addInterfaces(data.mac, LAYER2_PORTS);
        return sw;
    }
    case KIND_MANAGED_SWITCH: {
        auto sw = std::make_unique<C_ManagedSwitch>(data.name);
        sw->addInterfaces(data.mac, LAYER2_PORTS);
        return sw;
    }
    default:
        return nullptr;
    }
}

// A host's or router's console: the window holder (front end) and the
// link through which the device prints into it (simulation).
struct C_Application::ElementConsole {
    std::unique_ptr<C_ConsoleDlg> dlg;
    C_ConsoleLink link;
};

C_Application::C_Application()
{
    trees.buildCommandTrees();
    setModelRunner([](const std::function<void()>& work) { simulationCall(work); });
    setRepaintNotifier([this](int, long, long) { repaint(); });
}

C_Application::~C_Application()
{
    stopSimulation();
    setRepaintNotifier(nullptr);
    setModelRunner(nullptr);
}

bool C_Application::withSimulator(const std::function<void(C_Simulator&)>& f)
{
    return simulationCall([&] {
        if (C_Simulator* sim = runningSimulator())
            f(*sim);
    });
}

void C_Application::postRefresh(std::function<void(C_Simulator&)> request)
{
    simulationPost([request = std::move(request)]() mutable {
        if (C_Simulator* sim = runningSimulator())
            sim->getRefresh().post([sim, request = std::move(request)] { request(*sim); });
    });
}

void C_Application::repaint()
{
    repaintRequested = 1;
    frontEndEvents().post([this] {
        repaintRequested = 0;
        if (onRepaint)
            onRepaint();
    });
}

void C_Application::startSimulation(bool gateAtZero)
{
    auto rebuilt = std::make_shared<C_Completion>();
    thread.start([this, gateAtZero, rebuilt](C_Simulator& sim) {
        if (gateAtZero)
            sim.getBridge().setGate(0.0);
        sim.getRefresh().clockChanged = [this](const std::string& text) {
            frontEndEvents().post([this, text] {
                if (onClock)
                    onClock(text);
            });
        };
        // The whole document is rebuilt at the first pass.
        sim.getRefresh().post([this, &sim, rebuilt] {
            for (auto& e : doc.elements)
                if (e->isDevice())
                    buildDevice(sim, *e);
            for (auto& c : doc.connections)
                buildConnection(sim, *c);
            rebuilt->signal();
        });
    });
    rebuilt->wait();
}

void C_Application::stopSimulation()
{
    // The stepper goes on the simulation thread, before its simulator.
    if (!simulationCall([this] { stepper.reset(); }))
        (void)stepper.release();  // the simulator it refers to is gone already
    stepping = false;
    thread.stop();
    // New devices get new consoles.
    dropConsoles();
    for (auto& e : doc.elements)
        e->slot = std::make_shared<ElementSlot>();
    for (auto& c : doc.connections)
        c->slot = std::make_shared<ElementSlot>();
}

void C_Application::newDocument(bool gateAtZero)
{
    stopSimulation();
    doc.reset();
    docName = UNTITLED_TOPOLOGY;
    startSimulation(gateAtZero);
}

// Simulation thread.
void C_Application::buildDevice(C_Simulator& sim, CWSElement& element)
{
    std::unique_ptr<C_Device> device = makeDevice(element.kind, element.data);
    if (!device)
        return;
    if (element.kind == KIND_HOST || element.kind == KIND_ROUTER)
        device->setConsole(&consoleRecord(element).link);
    element.slot->device = sim.adopt(std::move(device));
}

C_Application::ElementConsole& C_Application::consoleRecord(const CWSElement& element)
{
    std::unique_ptr<ElementConsole>& record = consoles[element.number];
    if (!record) {
        record = std::make_unique<ElementConsole>();
        const C_TreeCommandDlg* t = &trees;
        const int kind = element.kind == KIND_ROUTER ? C_ConsoleDlg::ROUTER_KIND : C_ConsoleDlg::HOST_KIND;
        record->dlg = std::make_unique<C_ConsoleDlg>(kind, [t](int k) { return makeConsoleBox(k, *t); });
    }
    return *record;
}

C_ConsoleDlg* C_Application::openConsole(CWSElement& element)
{
    if (element.kind != KIND_HOST && element.kind != KIND_ROUTER)
        return nullptr;
    C_Device* device = nullptr;
    std::shared_ptr<ElementSlot> slot = element.slot;
    simulationCall([&] { device = slot->device; });
    if (!device)
        return nullptr;
    ElementConsole& record = consoleRecord(element);
    if (!record.dlg->windowCreated() && !makeConsoleBox(record.dlg->consoleKind(), trees))
        return nullptr;  // no console handler for this kind
    record.dlg->open(device, element.data.name);
    record.link.attach(record.dlg->box());
    return record.dlg.get();
}

void C_Application::dropConsoles()
{
    if (onConsoleGone)
        for (auto& [number, record] : consoles)
            onConsoleGone(number);
    consoles.clear();
}

C_ConsoleDlg* C_Application::consoleOf(const CWSElement& element)
{
    auto it = consoles.find(element.number);
    return it == consoles.end() ? nullptr : it->second->dlg.get();
}

// Simulation thread: a loaded cable on its stored ports.
void C_Application::buildConnection(C_Simulator& sim, CWSConnection& connection)
{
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

CWSElement& C_Application::createElement(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t serviceFlags)
{
    CWSElement& element = doc.addElement(kind, x, y);
    element.serviceFlags = serviceFlags;
    element.data.name = elementName(kind, element.number);
    if (kind == KIND_HOST) {
        element.data.mac = newMac();
        element.data.ip = IpAddress(192, 168, 1, std::uint8_t(element.number & 0xFF));
        element.data.mask = IpAddress(255, 255, 255, 0);
        element.data.gateway = IpAddress(192, 168, 1, 100);
    }
    const char* ready = nullptr;
    switch (kind) {
    case KIND_HOST: ready = "Host ready!"; break;
    case KIND_HUB: ready = "Hub ready!"; break;
    case KIND_SWITCH: ready = "Switch ready!"; break;
    case KIND_MANAGED_SWITCH: ready = "Managed switch ready!"; break;
    case KIND_ROUTER: ready = "Router ready!"; break;
    default: return element;
    }
    std::shared_ptr<ElementSlot> slot = element.slot;
    DeviceData data = element.data;
    C_ConsoleLink* link = (kind == KIND_HOST || kind == KIND_ROUTER) ? &consoleRecord(element).link : nullptr;
    postRefresh([this, slot, data, kind, ready, link, serviceFlags](C_Simulator& sim) mutable {
        if (slot->cancelled)
            return;
        if (kind == KIND_HUB || kind == KIND_SWITCH || kind == KIND_MANAGED_SWITCH)
            data.mac = newMac();
        std::unique_ptr<C_Device> device = makeDevice(kind, data);
        if (!device)
            return;
        device->setConsole(link);
        if (auto* host = dynamic_cast<C_Host*>(device.get()))
            createServices(*host, serviceFlags,
                           {DHCP_SERVER, HTTP_SERVER, DNS_SERVER, DHCP_CLIENT, HTTP_CLIENT, DNS_CLIENT});
        slot->device = sim.adopt(std::move(device));
        writeLog(ready);
        repaint();
    });
    return element;
}

bool C_Application::hasDevice(const CWSElement& element)
{
    bool exists = false;
    std::shared_ptr<ElementSlot> slot = element.slot;
    simulationCall([&] { exists = slot->device != nullptr; });
    return exists;
}

CWSConnection* C_Application::connectElements(std::uint32_t first, std::uint32_t second, int firstRouterPort,
                                              int secondRouterPort, std::string* error)
{
    CWSElement* ends[2] = {doc.findElement(first), doc.findElement(second)};
    const int routerPorts[2] = {firstRouterPort, secondRouterPort};
    auto fail = [&](const std::string& why) -> CWSConnection* {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!ends[0] || !ends[1])
        return fail("no such element");
    if (ends[0] == ends[1])
        return fail("an element cannot be connected to itself");
    int ports[2] = {-1, -1};
    std::string why;
    simulationCall([&] {
        C_Interface* chosen[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i) {
            C_Device* d = ends[i]->device();
            if (!d) {
                why = ends[i]->data.name + " has no device yet";
                return;
            }
            switch (ends[i]->kind) {
            case KIND_HOST:
                chosen[i] = d->getInterface(0);
                break;
            case KIND_ROUTER:
                chosen[i] = d->getInterface(routerPorts[i]);
                if (!chosen[i]) {
                    why = ends[i]->data.name + " has no interface " + std::to_string(routerPorts[i]);
                    return;
                }
                break;
            default:
                for (int k = 0; k < d->getInterfaceCount() && !chosen[i]; ++k)
                    if (d->getInterface(k)->linkState != LINK_UP)
                        chosen[i] = d->getInterface(k);
                break;
            }
            if (!chosen[i] || chosen[i]->linkState == LINK_UP) {
                why = ends[i]->data.name + " has no free interface";
                return;
            }
        }
        for (int i = 0; i < 2; ++i) {
            if (ends[i]->kind != KIND_HOST && ends[i]->kind != KIND_ROUTER)
                chosen[i]->linkUp();
            ports[i] = chosen[i]->getIndex();
        }
    });
    if (ports[0] < 0)
        return fail(why.empty() ? "the simulation is not running" : why);
    CWSConnection& c = doc.addConnection(first, second);
    c.firstPort = ports[0];
    c.secondPort = ports[1];
    std::shared_ptr<ElementSlot> slot = c.slot, a = ends[0]->slot, b = ends[1]->slot;
    postRefresh([this, slot, a, b, ports](C_Simulator& sim) {
        if (slot->cancelled || a->cancelled || b->cancelled || !a->device || !b->device)
            return;
        slot->connection = sim.adopt(std::make_unique<C_Connection>(
            a->device->getInterface(ports[0]), b->device->getInterface(ports[1]), CONNECTION_SPEED, 0));
        writeLog("Connection ready!");
        repaint();
    });
    return &c;
}

void C_Application::deleteConnection(CWSConnection* connection)
{
    std::shared_ptr<ElementSlot> slot = connection->slot;
    simulationCall([slot] {
        slot->cancelled = true;
        if (slot->connection)
            if (C_Simulator* sim = runningSimulator())
                sim->destroy(slot->connection);
        slot->connection = nullptr;
    });
    doc.removeConnection(connection);
}

void C_Application::deleteElement(CWSElement* element)
{
    if (!element || element->kind == KIND_PLACEHOLDER)
        return;
    std::vector<CWSConnection*> cables;
    for (auto& c : doc.connections)
        if (c->firstNumber == element->number || c->secondNumber == element->number)
            cables.push_back(c.get());
    for (CWSConnection* c : cables)
        deleteConnection(c);
    std::shared_ptr<ElementSlot> slot = element->slot;
    simulationCall([slot] {
        slot->cancelled = true;
        if (C_Device* d = slot->device) {
            for (int i = 0; i < d->getInterfaceCount(); ++i)
                releaseMac(d->getInterface(i)->getMac());
            if (C_Simulator* sim = runningSimulator())
                sim->destroy(d);
        }
        slot->device = nullptr;
    });
    if (element->kind == KIND_HOST)
        releaseMac(element->data.mac);
    if (consoles.count(element->number)) {
        if (onConsoleGone)
            onConsoleGone(element->number);
        consoles.erase(element->number);
    }
    doc.removeElement(element);
}

void C_Application::snapshot(CWSElement& element)
{
    C_Device* d = element.device();
    if (!d || d->getInterfaceCount() == 0)
        return;
    element.data.name = d->getName();
    C_Interface* first = d->getInterface(0);
    element.data.mac = first->getMac();
    if (element.kind == KIND_HOST) {
        element.data.ip = first->getIp();
        element.data.mask = first->getIpMask();
        static_cast<C_Host*>(d)->getDefaultGateway(element.data.gateway);
    }
    if (element.kind == KIND_ROUTER) {
        element.data.interfaces.clear();
        for (int i = 0; i < d->getInterfaceCount(); ++i) {
            C_Interface* in = d->getInterface(i);
            element.data.interfaces.push_back({in->getIp(), in->getIpMask(), in->getMac()});
        }
        element.data.routes.clear();
        for (const RouteEntry& r : d->getRouteTable().getEntries())
            element.data.routes.push_back({r.network, r.mask, r.nextHop, r.metric, r.interfaceIndex});
    }
}

std::string C_Application::save(const std::string& path)
{
    simulationCall([this] {
        for (auto& e : doc.elements)
            if (e->isDevice())
                snapshot(*e);
    });
    std::string error = saveDocument(doc, path);
    if (error.empty())
        docName = std::filesystem::path(path).filename().string();
    return error;
}

std::string C_Application::open(const std::string& path, bool gateAtZero)
{
    CKelvaranDoc loaded;
    if (std::string error = loadDocument(path, loaded); !error.empty())
        return error;
    stopSimulation();
    for (auto& e : doc.elements)
        if (e->kind == KIND_HOST)
            releaseMac(e->data.mac);
    doc.elements = std::move(loaded.elements);
    doc.connections = std::move(loaded.connections);
    for (auto& e : doc.elements)
        if (e->isDevice())
            reserveMac(e->data.mac);
    doc.elementCounter = loaded.elementCounter;
    doc.selected = nullptr;
    docName = std::filesystem::path(path).filename().string();
    startSimulation(gateAtZero);
    return "";
}

std::string C_Application::checkNewMac(const std::string& previous, const std::string& mac)
{
    releaseMac(previous);
    std::string error;
    if (!isValidMacText(mac))
        error = "Bad format of MAC address";
    else if (macInUse(mac))
        error = "Existing MAC address";
    if (!error.empty())
        reserveMac(previous);
    return error;
}

std::string C_Application::applyLayer2Properties(CWSElement& element, const std::string& name,
                                                 const std::string& mac)
{
    std::string previous;
    std::shared_ptr<ElementSlot> slot = element.slot;
    simulationCall([&] {
        if (slot->device && slot->device->getInterfaceCount() > 0)
            previous = slot->device->getInterface(0)->getMac();
    });
    if (std::string error = checkNewMac(previous, mac); !error.empty())
        return error;
    // Unlike the dialog, the new address joins the pool, so that no other
    // device can take it later.
    reserveMac(mac);
    simulationCall([&] {
        if (C_Device* d = slot->device) {
            if (d->getInterfaceCount() > 0)
                d->getInterface(0)->setMac(mac);
            d->setName(name);
        }
    });
    element.data.name = name;
    element.data.mac = mac;
    return "";
}

std::string C_Application::applyHostProperties(CWSElement& element, const std::string& name, const std::string& mac,
                                               IpAddress ip, IpAddress mask, IpAddress gateway, int serviceFlags)
{
    if (std::string error = checkNewMac(element.data.mac, mac); !error.empty())
        return error;
    reserveMac(mac);
    std::shared_ptr<ElementSlot> slot = element.slot;
    simulationCall([&] {
        auto* host = dynamic_cast<C_Host*>(slot->device);
        if (!host)
            return;
        host->getInterface(0)->setMac(mac);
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
    return "";
}

namespace {
// Posts a command to the load process and, when asked, waits for it.
bool runCommand(std::function<void()> command, bool wait)
{
    auto done = std::make_shared<C_Completion>();
    const bool posted = simulationPost([command = std::move(command), done, wait] {
        if (auto* sim = static_cast<C_Simulator*>(simulatorInstance.load()))
            sim->getLoad().post(command, wait ? done : nullptr);
    });
    if (!posted)
        return false;
    if (wait)
        done->wait();
    return true;
}
}  // namespace

std::string C_Application::addRouterInterface(CWSElement& router, const std::string& mac, IpAddress ip,
                                              IpAddress mask)
{
    if (router.kind != KIND_ROUTER)
        return "not a router";
    std::shared_ptr<ElementSlot> slot = router.slot;
    bool made = false;
    if (!runCommand(
            [slot, mac, ip, mask, &made] {
                auto* r = dynamic_cast<C_Router*>(slot->device);
                if (!r)
                    return;
                const int n = r->addInterface(mac);
                if (!ip.isZero())
                    r->getInterface(n - 1)->setIpMask(ip, mask);
                made = true;
            },
            true))
        return "the simulation is not running";
    if (!made)
        return router.data.name + " has no device yet";
    reserveMac(mac);
    return "";
}

std::string C_Application::addStaticRoute(CWSElement& router, IpAddress network, IpAddress mask, IpAddress nextHop,
                                          int interfaceIndex)
{
    if (router.kind != KIND_ROUTER)
        return "not a router";
    std::shared_ptr<ElementSlot> slot = router.slot;
    std::string error;
    if (!runCommand(
            [&] {
                auto* r = dynamic_cast<C_Router*>(slot->device);
                if (!r) {
                    error = router.data.name + " has no device yet";
                } else if (!r->getInterface(interfaceIndex)) {
                    error = "The router has no interface " + std::to_string(interfaceIndex) + " (interfaces 0 to " +
                            std::to_string(r->getInterfaceCount() - 1) + ")";
                } else {
                    r->getRouteTable().addRoute(network, mask, nextHop, interfaceIndex, 0, STATIC_METRIC);
                }
            },
            true))
        return "the simulation is not running";
    return error;
}

void C_Application::setHostServices(CWSElement& host, int serviceFlags)
{
    host.serviceFlags = serviceFlags;
    std::shared_ptr<ElementSlot> slot = host.slot;
    runCommand(
        [slot, serviceFlags] {
            if (auto* h = dynamic_cast<C_Host*>(slot->device))
                createServices(*h, serviceFlags,
                               {DHCP_CLIENT, DHCP_SERVER, DNS_CLIENT, DNS_SERVER, HTTP_CLIENT, HTTP_SERVER});
        },
        true);
}

std::string C_Application::configureDhcpServer(CWSElement& host, IpAddress first, IpAddress mask, IpAddress dns,
                                               IpAddress gateway)
{
    std::string error;
    std::shared_ptr<ElementSlot> slot = host.slot;
    simulationCall([&] {
        auto* h = dynamic_cast<C_Host*>(slot->device);
        C_ServiceDhcpServer* server = h ? h->getDhcpServer() : nullptr;
        if (!server) {
            error = "DHCP server service is not running on this machine";
            return;
        }
        if (server->setPool(first, mask) != 0)
            error = "The first address of the pool is leased already";
        server->setPreferredDnsServer(dns);
        server->setGateway(gateway);
    });
    return error;
}

C_Application::RouterView C_Application::routerView(const CWSElement& router)
{
    RouterView view;
    std::shared_ptr<ElementSlot> slot = router.slot;
    simulationCall([&] {
        C_Device* d = slot->device;
        if (!d)
            return;
        for (int i = 0; i < d->getInterfaceCount(); ++i) {
            C_Interface* in = d->getInterface(i);
            view.interfaces.push_back({i, in->linkState == LINK_UP, in->getIp(), in->getIpMask(), in->getMac()});
        }
        for (const RouteEntry& r : d->getRouteTable().getEntries())
            view.routes.push_back({r.network, r.mask, r.nextHop, r.metric, r.interfaceIndex});
    });
    return view;
}

std::string C_Application::defaultWebAddress()
{
    return std::string(DEFAULT_WEB_SERVER) + DEFAULT_PAGE_PATH;
}

std::string webStatusText(int code, const std::string& pageName)
{
    switch (code) {
    case 0: return "OK";
    case 5: return "Server found, connecting...";
    case 8: return "Connected success, getting data...";
    case -1001: return "Timeout to get page reached!";
    case -1201: return "File on server not exist!";
    case -1103: return "Error resolving server name with DNS client.";
    default: {
        char buf[256];
        std::snprintf(buf, sizeof buf, "Error '%d' in HTTP protocol, while loading page '%s'.", code,
                      pageName.c_str());
        return buf;
    }
    }
}

namespace {
// Carries the HTTP client's reports (simulation thread) to the front end.
class WebListener : public C_HttpResultListener {
public:
    explicit WebListener(std::function<void(int, const std::string&)> onStatus) : onStatus(std::move(onStatus)) {}
    void onHttpStatus(int code) override
    {
        frontEndEvents().post([f = onStatus, code, page = pageContent] { f(code, page); });
    }
    std::function<void(int, const std::string&)> onStatus;
};

// One listener per host, alive as long as its fetches can report.
std::map<const void*, std::unique_ptr<WebListener>>& webListeners()
{
    static std::map<const void*, std::unique_ptr<WebListener>> listeners;
    return listeners;
}
}  // namespace

bool C_Application::webFetch(CWSElement& host, const std::string& address,
                             std::function<void(int, const std::string&)> onStatus)
{
    // The server name ends at the first "/"; the path is the address
    // without the leading characters that occur in the server name.
    std::string server, path = address;
    if (const auto slash = address.find('/'); slash != std::string::npos) {
        server = address.substr(0, slash);
        std::size_t start = 0;
        while (start < address.size() && server.find(address[start]) != std::string::npos)
            ++start;
        path = address.substr(start);
    }
    bool started = false;
    std::shared_ptr<ElementSlot> slot = host.slot;
    simulationCall([&] {
        auto* h = dynamic_cast<C_Host*>(slot->device);
        C_ServiceHttpClient* client = h ? h->getHttpClient() : nullptr;
        if (!client)
            return;
        std::unique_ptr<WebListener>& listener = webListeners()[client];
        listener = std::make_unique<WebListener>(onStatus);
        client->fetchByName(server, path, listener.get());
        started = true;
    });
    return started;
}
