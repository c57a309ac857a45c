#include "app/c_application.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "app/c_bridge.h"
#include "app/c_completion.h"
#include "app/c_consolelink.h"
#include "app/c_devicesettings.h"
#include "app/c_eventqueue.h"
#include "console/c_consolebox.h"
#include "console/c_consoledlg.h"
#include "app/c_consolefactory.h"
#include "console/c_routerconsole.h"
#include "devices/c_host.h"
#include "devices/c_hub.h"
#include "devices/c_interfacerouter.h"
#include "devices/c_router.h"
#include "services/c_httpresultlistener.h"
#include "devices/c_servicedhcpclient.h"
#include "devices/c_servicedhcpserver.h"
#include "services/c_servicednsserver.h"
#include "services/c_servicehttpclient.h"
#include "services/c_servicehttpserver.h"
#include "devices/c_servicerip.h"
#include "devices/c_managedswitch.h"
#include "devices/c_switch.h"
#include "document/c_macpool.h"
#include "document/documentfile.h"
#include "kernel/simulationstate.h"
#include "net/c_connection.h"
#include "app/c_simulator.h"

namespace {
constexpr int LAYER2_PORTS = LAYER2_PORT_COUNT;
constexpr int STATIC_METRIC = 1;
const IpAddress DHCP_POOL_START(192, 168, 1, 50);
const IpAddress DHCP_POOL_MASK(255, 255, 255, 0);

IpAddress defaultWebServerAddress()
{
    return IpAddress(192, 168, 1, 5);
}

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
    return C_Simulator::running();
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

std::unique_ptr<C_Device> makeDevice(C_ModelEvents& events, std::int32_t kind, const DeviceData& data)
{
    return makeDevice(events, kind, data, DeviceSettings{});
}

std::unique_ptr<C_Device> makeDevice(C_ModelEvents& events, std::int32_t kind, const DeviceData& data,
                                     const DeviceSettings& settings)
{
    switch (kind) {
    case KIND_HOST: {
        auto host = std::make_unique<C_Host>(events, data.name, data.mac);
        host->getInterface(0)->setIpMask(data.ip, data.mask);
        host->setDefaultGateway(data.gateway);
        if (settings.known)
            restoreHostSettings(*host, settings.host);
        return host;
    }
    case KIND_ROUTER: {
        auto router = std::make_unique<C_Router>(events, data.name);
        for (const InterfaceData& in : data.interfaces)
            router->addInterface(in.mac);
        for (std::size_t i = 0; i < data.interfaces.size(); ++i)
            if (!data.interfaces[i].ip.isZero())
                router->getRouterInterface(int(i))->setIpMask(data.interfaces[i].ip, data.interfaces[i].mask);
        if (settings.known) {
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
        hub->addInterfaces(data.mac, LAYER2_PORTS);
        return hub;
    }
    case KIND_SWITCH: {
        auto sw = std::make_unique<C_Switch>(events, data.name);
        sw->addInterfaces(data.mac, LAYER2_PORTS);
        return sw;
    }
    case KIND_MANAGED_SWITCH: {
        auto sw = std::make_unique<C_ManagedSwitch>(events, data.name);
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
    explicit ElementConsole(C_EventQueue& frontEnd) : link(frontEnd) {}
    std::unique_ptr<C_ConsoleDlg> dlg;
    C_ConsoleLink link;
};

C_Application::C_Application()
{
    trees.buildCommandTrees();
}

C_Application::~C_Application()
{
    stopSimulation();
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
    frontEnd.post([this] {
        if (onRepaint)
            onRepaint();
    });
}

void C_Application::modified()
{
    if (onModified)
        onModified();
}

void C_Application::startSimulation(bool gateAtZero)
{
    auto rebuilt = std::make_shared<C_Completion>();
    thread.start([this, gateAtZero, rebuilt](C_Simulator& sim) {
        if (gateAtZero)
            sim.getBridge().setGate(0.0);
        sim.events().onRepaint = [this] { repaint(); };
        sim.getRefresh().clockChanged = [this](const std::string& text) {
            {
                std::lock_guard lock(clockMutex);
                clockText = text;
                if (clockPosted)
                    return;
                clockPosted = true;
            }
            frontEnd.post([this] {
                std::string latest;
                {
                    std::lock_guard lock(clockMutex);
                    latest = clockText;
                    clockPosted = false;
                }
                if (onClock)
                    onClock(latest);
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
    std::unique_ptr<C_Device> device = makeDevice(sim.events(), element.kind, element.data, element.settings);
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
        record = std::make_unique<ElementConsole>(frontEnd);
        const C_TreeCommandDlg* t = &trees;
        const int kind = element.kind == KIND_ROUTER ? C_ConsoleDlg::ROUTER_KIND : C_ConsoleDlg::HOST_KIND;
        const std::uint32_t number = element.number;
        record->dlg = std::make_unique<C_ConsoleDlg>(kind, [this, t, number](int k) {
            std::unique_ptr<CConsoleBox> box = makeConsoleBox(k, *t);
            // A router opened from a document greets with its saved hostname.
            const CWSElement* e = doc.findElement(number);
            if (box && e && e->kind == KIND_ROUTER && !e->settings.router.hostname.empty())
                box->setOpeningPrompt(e->settings.router.hostname + ">");
            // Configuration typed into the console is a change of the document;
            // its handlers reach the model on the simulation thread.
            if (box) {
                box->onConfigChanged = [this] { modified(); };
                box->setModelRunner([](const std::function<void()>& work) { simulationCall(work); });
            }
            return box;
        });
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
        std::unique_ptr<C_Device> device = makeDevice(sim.events(), kind, data);
        if (!device)
            return;
        device->setConsole(link);
        if (auto* host = dynamic_cast<C_Host*>(device.get()))
            createServices(*host, serviceFlags,
                           {DHCP_SERVER, HTTP_SERVER, DNS_SERVER, DHCP_CLIENT, HTTP_CLIENT, DNS_CLIENT});
        slot->device = sim.adopt(std::move(device));
        sim.events().writeLog(ready);
        repaint();
    });
    modified();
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
                // A named port, or the first free one.
                if (routerPorts[i] >= 0) {
                    chosen[i] = d->getInterface(routerPorts[i]);
                    if (!chosen[i]) {
                        why = ends[i]->data.name + " has no interface " + std::to_string(routerPorts[i]);
                        return;
                    }
                    break;
                }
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
        sim.events().writeLog("Connection ready!");
        repaint();
    });
    modified();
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
    modified();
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
    modified();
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
        // Static routes waiting for their interface are kept as well.
        const auto* router = static_cast<const C_Router*>(d);
        for (const C_StaticRoute& s : router->staticRoutes())
            if (!router->isInstalled(s))
                element.data.routes.push_back({s.network, s.mask, s.nextHop, STATIC_ROUTE_METRIC, s.interfaceIndex});
        element.settings.router = readRouterSettings(*static_cast<C_Router*>(d));
    } else if (element.kind == KIND_HOST) {
        element.settings.host = readHostSettings(*static_cast<C_Host*>(d));
    }
    element.settings.known = true;
}

C_Application::SavedElement C_Application::saveElement(const CWSElement& element)
{
    CWSElement copy(element.number, element.kind, element.x, element.y);
    copy.data = element.data;
    copy.slot = element.slot;
    simulationCall([&] { snapshot(copy); });
    return {element.number, element.kind, element.x, element.y, element.serviceFlags, copy.data};
}

C_Application::SavedConnection C_Application::saveConnection(const CWSConnection& c)
{
    return {c.firstNumber, c.secondNumber, c.firstPort, c.secondPort};
}

CWSElement* C_Application::restoreElement(const SavedElement& saved)
{
    if (doc.findElement(saved.number) || saved.kind < KIND_HOST || saved.kind > KIND_ROUTER)
        return nullptr;
    doc.elements.push_back(std::make_unique<CWSElement>(saved.number, saved.kind, saved.x, saved.y));
    CWSElement& element = *doc.elements.back();
    element.data = saved.data;
    element.serviceFlags = saved.serviceFlags;
    if (std::int32_t(saved.number) > doc.elementCounter)
        doc.elementCounter = std::int32_t(saved.number);
    reserveMac(saved.data.mac);
    for (const InterfaceData& in : saved.data.interfaces)
        reserveMac(in.mac);
    std::shared_ptr<ElementSlot> slot = element.slot;
    const std::int32_t kind = saved.kind, flags = saved.serviceFlags;
    DeviceData data = saved.data;
    C_ConsoleLink* link = (kind == KIND_HOST || kind == KIND_ROUTER) ? &consoleRecord(element).link : nullptr;
    postRefresh([this, slot, data, kind, flags, link](C_Simulator& sim) {
        if (slot->cancelled)
            return;
        std::unique_ptr<C_Device> device = makeDevice(sim.events(), kind, data);
        if (!device)
            return;
        device->setConsole(link);
        if (auto* host = dynamic_cast<C_Host*>(device.get()))
            createServices(*host, flags, {DHCP_SERVER, HTTP_SERVER, DNS_SERVER, DHCP_CLIENT, HTTP_CLIENT, DNS_CLIENT});
        slot->device = sim.adopt(std::move(device));
        repaint();
    });
    modified();
    return &element;
}

CWSConnection* C_Application::findConnection(const SavedConnection& saved) const
{
    for (const auto& c : doc.connections)
        if (c->firstNumber == saved.first && c->secondNumber == saved.second && c->firstPort == saved.firstPort &&
            c->secondPort == saved.secondPort)
            return c.get();
    return nullptr;
}

CWSConnection* C_Application::restoreConnection(const SavedConnection& saved)
{
    CWSElement* a = doc.findElement(saved.first);
    CWSElement* b = doc.findElement(saved.second);
    if (!a || !b || a == b)
        return nullptr;
    for (const auto& c : doc.connections)
        if ((c->firstNumber == saved.first && c->firstPort == saved.firstPort) ||
            (c->secondNumber == saved.first && c->secondPort == saved.firstPort) ||
            (c->firstNumber == saved.second && c->firstPort == saved.secondPort) ||
            (c->secondNumber == saved.second && c->secondPort == saved.secondPort))
            return nullptr;
    CWSConnection& c = doc.addConnection(saved.first, saved.second);
    c.firstPort = saved.firstPort;
    c.secondPort = saved.secondPort;
    std::shared_ptr<ElementSlot> slot = c.slot, sa = a->slot, sb = b->slot;
    const int ports[2] = {saved.firstPort, saved.secondPort};
    postRefresh([slot, sa, sb, ports, this](C_Simulator& sim) {
        if (slot->cancelled || sa->cancelled || sb->cancelled || !sa->device || !sb->device)
            return;
        C_Interface* ia = sa->device->getInterface(ports[0]);
        C_Interface* ib = sb->device->getInterface(ports[1]);
        if (!ia || !ib || ia->linkState == LINK_UP || ib->linkState == LINK_UP)
            return;
        slot->connection = sim.adopt(std::make_unique<C_Connection>(ia, ib, CONNECTION_SPEED, 0));
        repaint();
    });
    modified();
    return &c;
}

void C_Application::moveElement(CWSElement& element, std::int32_t x, std::int32_t y)
{
    element.x = x;
    element.y = y;
    modified();
}

std::string C_Application::configureRouterInterface(CWSElement& router, int index, const std::string& mac,
                                                    IpAddress ip, IpAddress mask)
{
    if (router.kind != KIND_ROUTER)
        return "not a router";
    std::shared_ptr<ElementSlot> slot = router.slot;
    std::string previous;
    bool found = false;
    simulationCall([&] {
        if (auto* r = dynamic_cast<C_Router*>(slot->device))
            if (C_Interface* in = r->getInterface(index)) {
                previous = in->getMac();
                found = true;
            }
    });
    if (!found)
        return router.data.name + " has no interface " + std::to_string(index);
    if (mac != previous) {
        if (std::string error = checkNewMac(previous, mac); !error.empty())
            return error;
        reserveMac(mac);
    }
    simulationCall([&] {
        if (auto* r = dynamic_cast<C_Router*>(slot->device))
            if (C_InterfaceRouter* in = r->getRouterInterface(index)) {
                in->setMac(mac);
                // A linked interface's connected route follows its address.
                if (ip.isZero())
                    in->clearAddress();
                else
                    in->setAddress(ip, mask);
            }
    });
    if (mac != previous)
        releaseMac(previous);
    modified();
    return "";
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
    simulationCall([&] {
        for (auto& e : doc.elements)
            if (C_Device* d = e->device())
                for (int i = 0; i < d->getInterfaceCount(); ++i)
                    macs.push_back(d->getInterface(i)->getMac());
    });
    return macs;
}

std::string C_Application::open(const std::string& path, bool gateAtZero)
{
    CKelvaranDoc loaded;
    if (std::string error = loadDocument(path, loaded); !error.empty())
        return error;
    for (const std::string& mac : macsInUse())
        releaseMac(mac);
    stopSimulation();
    doc.elements = std::move(loaded.elements);
    doc.connections = std::move(loaded.connections);
    // Every address of the document is taken, router interfaces included.
    for (const std::string& mac : macsInUse())
        reserveMac(mac);
    // The host dialog starts from the services the host runs.
    for (auto& e : doc.elements)
        if (e->kind == KIND_HOST && e->settings.known)
            e->serviceFlags = e->settings.host.services;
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
    if (!isExactMacText(mac))
        error = "Bad format of MAC address";
    else if (macInUse(mac))
        error = "Existing MAC address";
    if (!error.empty())
        reserveMac(previous);
    return error;
}

std::string C_Application::checkName(const CWSElement& element, const std::string& name) const
{
    if (name.empty())
        return "The device name is empty";
    const CWSElement* other = doc.findByName(name);
    if (other && other != &element)
        return "A device named " + name + " exists already";
    return "";
}

std::string C_Application::rename(CWSElement& element, const std::string& name)
{
    if (!element.isDevice())
        return "not a device";
    if (std::string error = checkName(element, name); !error.empty())
        return error;
    std::shared_ptr<ElementSlot> slot = element.slot;
    simulationCall([&] {
        if (C_Device* d = slot->device)
            d->setName(name);
    });
    element.data.name = name;
    return "";
}

std::string C_Application::applyLayer2Properties(CWSElement& element, const std::string& name,
                                                 const std::string& mac)
{
    if (std::string error = checkName(element, name); !error.empty())
        return error;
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
            // The bridge identity follows, as it does when the lab is opened.
            if (auto* bridge = dynamic_cast<C_ManagedSwitch*>(d))
                bridge->setBridgeMac(mac);
            d->setName(name);
        }
    });
    element.data.name = name;
    element.data.mac = mac;
    modified();
    return "";
}

std::string C_Application::applyHostProperties(CWSElement& element, const std::string& name, const std::string& mac,
                                               IpAddress ip, IpAddress mask, IpAddress gateway, int serviceFlags)
{
    if (std::string error = checkName(element, name); !error.empty())
        return error;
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
    modified();
    return "";
}

namespace {
// Posts a command to the load process and, when asked, waits for it.
bool runCommand(std::function<void()> command, bool wait)
{
    auto done = std::make_shared<C_Completion>();
    const bool posted = simulationPost([command = std::move(command), done, wait] {
        if (auto* sim = C_Simulator::running())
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
                                              IpAddress mask, const std::string& offered)
{
    if (router.kind != KIND_ROUTER)
        return "not a router";
    // The offered address waits in the pool for this interface.
    if (std::string error = checkNewMac(mac == offered ? offered : std::string(), mac); !error.empty())
        return error;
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
    reserveMac(mac);
    if (!made)
        return router.data.name + " has no device yet";
    modified();
    return "";
}

std::string C_Application::addStaticRoute(CWSElement& router, IpAddress network, IpAddress mask, IpAddress nextHop,
                                          int interfaceIndex, bool* added)
{
    if (added)
        *added = false;
    if (router.kind != KIND_ROUTER)
        return "not a router";
    std::shared_ptr<ElementSlot> slot = router.slot;
    std::string error;
    if (!runCommand(
            [&] {
                auto* r = dynamic_cast<C_Router*>(slot->device);
                const C_Interface* in = r ? r->getInterface(interfaceIndex) : nullptr;
                if (!r) {
                    error = router.data.name + " has no device yet";
                } else if (!in) {
                    error = "The router has no interface " + std::to_string(interfaceIndex) + " (interfaces 0 to " +
                            std::to_string(r->getInterfaceCount() - 1) + ")";
                } else if (!nextHop.isZero() && (nextHop == in->getIp() || (nextHop & in->getIpMask()) !=
                                                                                (in->getIp() & in->getIpMask()))) {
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

std::string C_Application::removeStaticRoute(CWSElement& router, IpAddress network, IpAddress mask,
                                             IpAddress nextHop, int interfaceIndex)
{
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
    if (router.kind != KIND_ROUTER)
        return "not a router";
    std::shared_ptr<ElementSlot> slot = router.slot;
    int last = -1;
    simulationCall([&] {
        if (slot->device)
            last = slot->device->getInterfaceCount() - 1;
    });
    if (last < 0)
        return router.data.name + " has no interface";
    for (const auto& c : doc.connections)
        if ((c->firstNumber == router.number && c->firstPort == last) ||
            (c->secondNumber == router.number && c->secondPort == last))
            return "Interface " + std::to_string(last) + " of " + router.data.name + " has a cable";
    std::string mac;
    bool removed = false;
    simulationCall([&] {
        auto* r = dynamic_cast<C_Router*>(slot->device);
        if (!r || r->getInterfaceCount() != last + 1)
            return;
        mac = r->getInterface(last)->getMac();
        removed = r->removeLastInterface();
    });
    if (!removed)
        return "Interface " + std::to_string(last) + " of " + router.data.name + " has a cable";
    releaseMac(mac);
    repaint();
    modified();
    return "";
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
    modified();
}

void C_Application::setHostServiceSet(CWSElement& host, int serviceFlags)
{
    if (host.kind != KIND_HOST)
        return;
    std::shared_ptr<ElementSlot> slot = host.slot;
    int running = 0;
    simulationCall([&] {
        if (auto* h = dynamic_cast<C_Host*>(slot->device))
            running = readHostSettings(*h).services;
    });
    if ((running & ~serviceFlags) == 0) {
        setHostServices(host, serviceFlags);
        return;
    }
    C_Device* made = nullptr;
    simulationCall([&] {
        C_Simulator* sim = runningSimulator();
        if (!sim || !slot->device)
            return;
        snapshot(host);
        host.settings.host.services = serviceFlags;
        std::vector<CWSConnection*> cables;
        for (auto& c : doc.connections)
            if (c->firstNumber == host.number || c->secondNumber == host.number) {
                cables.push_back(c.get());
                if (c->slot->connection)
                    sim->destroy(c->slot->connection);
                c->slot->connection = nullptr;
            }
        sim->destroy(slot->device);
        slot->device = nullptr;
        buildDevice(*sim, host);
        for (CWSConnection* c : cables)
            buildConnection(*sim, *c);
        made = slot->device;
    });
    host.serviceFlags = serviceFlags;
    // The console goes on with the new device.
    if (auto it = consoles.find(host.number); it != consoles.end())
        if (CConsoleBox* box = it->second->dlg->box()) {
            box->setDevice(made);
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
    // Refused as a whole: nothing of the server changes.
    if (!isPoolHostAddress(first, mask))
        return "The first address " + CConsoleBox::formatIp(first) + " is not a host address of the network " +
               CConsoleBox::formatIp(first & mask) + " with mask " + CConsoleBox::formatIp(mask);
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
    if (error.empty())
        modified();
    return error;
}

namespace {
std::string tableError(int code, const char* what)
{
    switch (code) {
    case 0: return "";
    case -11: return std::string("The ") + what + " exists already";
    case -101: return "The broadcast address cannot be a record";
    case SERVER_TEXT_TOO_LONG: return std::string("The ") + what + " is too long";
    default: return std::string("The ") + what + " is refused (" + std::to_string(code) + ")";
    }
}
}  // namespace

std::string C_Application::addDnsRecord(CWSElement& host, const std::string& name, IpAddress address)
{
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

std::string C_Application::addWebPage(CWSElement& host, const std::string& path, const std::string& text)
{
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
        // Static routes waiting for their interface are listed as well.
        if (const auto* r = dynamic_cast<const C_Router*>(d))
            for (const C_StaticRoute& s : r->staticRoutes())
                if (!r->isInstalled(s))
                    view.routes.push_back({s.network, s.mask, s.nextHop, STATIC_ROUTE_METRIC, s.interfaceIndex});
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
    case -1104: return "Error resolving server name, DNS client does not exist on this device.";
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
    WebListener(C_EventQueue& frontEnd, std::function<void(int, const std::string&)> onStatus)
        : frontEnd(frontEnd), onStatus(std::move(onStatus))
    {
    }
    void onHttpStatus(int code) override
    {
        frontEnd.post([f = onStatus, code, page = pageContent] { f(code, page); });
    }
    C_EventQueue& frontEnd;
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
        listener = std::make_unique<WebListener>(frontEnd, onStatus);
        client->fetchByName(server, path, listener.get());
        started = true;
    });
    return started;
}
