// The application's editing of the topology: elements and cables made,
// deleted, brought back (undo) and moved.
#include <map>
#include <set>

#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "app/c_devicesettings.h"
#include "devices/c_host.h"
#include "document/c_macpool.h"
#include "net/c_connection.h"
#include "net/writelog.h"

using namespace application_impl;

// Works in two stages: the element enters the document at once and is returned, while its device
// is made later by work posted to the simulation. Until that work has run, the slot has no device,
// and connectElements refuses the element with "has no device yet".
CWSElement& C_Application::createElement(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t serviceFlags)
{
    // A call from outside an input wraps itself in one and comes back here, where the test then
    // fails and the real work is done. The other editing methods follow the same pattern.
    if (!insideInput())
        return asInput([=, this]() -> CWSElement& { return createElement(kind, x, y, serviceFlags); });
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
    case KIND_HOST:
        ready = "Host";
        break;
    case KIND_HUB:
        ready = "Hub";
        break;
    case KIND_SWITCH:
        ready = "Switch";
        break;
    case KIND_MANAGED_SWITCH:
        ready = "Managed switch";
        break;
    case KIND_ROUTER:
        ready = "Router";
        break;
    default:
        // Other kinds have no device, so no work is posted for them.
        return element;
    }
    // The posted work holds the slot and a copy of the data, not the element, because the element
    // may be deleted before the work runs.
    std::shared_ptr<ElementSlot> slot = element.slot;
    DeviceData data = element.data;
    C_ConsoleLink* link = (kind == KIND_HOST || kind == KIND_ROUTER) ? &consoleRecord(element).link : nullptr;
    postRefresh([this, slot, data, kind, ready, link, serviceFlags](C_Simulator& sim) mutable {
        // Must come before any use of the link: deleteElement sets this flag first and then erases
        // the console record to which the link points.
        if (slot->cancelled)
            return;
        // The address goes into the work's own copy of the data, which is why the lambda is
        // mutable. A host got its address earlier, together with its element.
        if (kind == KIND_HUB || kind == KIND_SWITCH || kind == KIND_MANAGED_SWITCH)
            data.mac = newMac();
        std::unique_ptr<C_Device> device = makeDevice(sim.events(), kind, data);
        if (!device)
            return;
        sim.events().attachConsole(*device, link);
        // Only a host has services. The servers stand before the clients in the list, and that is
        // the order of their creation.
        if (auto* host = dynamic_cast<C_Host*>(device.get()))
            createServices(*host, serviceFlags,
                           {DHCP_SERVER, HTTP_SERVER, DNS_SERVER, DHCP_CLIENT, HTTP_CLIENT, DNS_CLIENT});
        // The plain pointer is kept for the event and the slot, since the unique_ptr is empty
        // after the move.
        C_Device* made = sim.adopt(std::move(device));
        sim.events().event(ModelEvent{EventKind::DeviceReady, made, {{"what", ready}}});
        slot->setDevice(made);
        repaint();
    });
    modified();
    return element;
}

bool C_Application::hasDevice(const CWSElement& element)
{
    return element.slot->isMade();
}

// Chooses a port at each end, enters the cable in the document and posts the making of the
// connection. A host ignores its port argument, a router needs a valid one, and for the other
// kinds a negative value means the first free port. Returns null on failure, with the reason in
// error if the caller gave one.
CWSConnection* C_Application::connectElements(std::uint32_t first, std::uint32_t second, int firstRouterPort,
                                              int secondRouterPort, std::string* error)
{
    if (!insideInput()) {
        // The input's function shares ownership of this string, so it does not depend on the
        // caller's error pointer staying valid. The reason is copied out afterwards.
        auto why = std::make_shared<std::string>();
        CWSConnection* made = asInput([=, this] {
            return connectElements(first, second, firstRouterPort, secondRouterPort, why.get());
        });
        if (error && !why->empty())
            *error = *why;
        return made;
    }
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
    // The value -1 means that no port was chosen. Both entries are set together at the very end of
    // the call below, so any early return leaves both at -1.
    int ports[2] = {-1, -1};
    std::string why;
    simulationCall([&] {
        C_Interface* chosen[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i) {
            C_Device* d = ends[i]->device();
            if (!d) {
                why = ends[i]->data.name + " has no device yet";
                // This leaves only the lambda; the failure is reported after the simulation call,
                // from the reason stored here.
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
                    // A named port skips the search, but still has to pass the common check for a
                    // free port below.
                    break;
                }
                // The search stops at the first port without a link: with ports 0 and 1 taken it
                // gives port 2. If all are taken, the choice stays null and is refused below.
                for (int k = 0; k < d->getInterfaceCount() && !chosen[i]; ++k)
                    if (!d->getInterface(k)->isLinked())
                        chosen[i] = d->getInterface(k);
                break;
            }
            if (!chosen[i] || chosen[i]->isLinked()) {
                why = ends[i]->data.name + " has no free interface";
                return;
            }
        }
        // A separate loop, so that no port is brought up before both ends have been accepted; a
        // refused second end leaves the first device unchanged.
        for (int i = 0; i < 2; ++i) {
            if (ends[i]->kind != KIND_HOST && ends[i]->kind != KIND_ROUTER)
                chosen[i]->linkUp();
            ports[i] = chosen[i]->getIndex();
        }
    });
    // Testing one port is enough, as both are set or neither. No port and no reason means that the
    // call did not run at all.
    if (ports[0] < 0)
        return fail(why.empty() ? "the simulation is not running" : why);
    // The document changes only after the ports are settled, so a refused cable leaves no trace in
    // it.
    CWSConnection& c = doc.addConnection(first, second);
    c.firstPort = ports[0];
    c.secondPort = ports[1];
    std::shared_ptr<ElementSlot> slot = c.slot, a = ends[0]->slot, b = ends[1]->slot;
    postRefresh([this, slot, a, b, ports](C_Simulator& sim) {
        // The cable or either end may have been deleted since the ports were chosen. That is also
        // why the interfaces are looked up again by index instead of being kept as pointers.
        if (slot->cancelled || a->cancelled || b->cancelled || !a->device || !b->device)
            return;
        slot->connection =
            sim.adopt(std::make_unique<C_Connection>(a->device->getInterface(ports[0]),
                                                     b->device->getInterface(ports[1]), CONNECTION_SPEED, 0));
        sim.events().event(ModelEvent{EventKind::ConnectionReady,
                                      nullptr,
                                      {{"from", std::string_view(a->device->getName())},
                                       {"to", std::string_view(b->device->getName())}}});
        repaint();
    });
    modified();
    return &c;
}

// Takes the cable out of the simulation first and then out of the document. A null pointer is
// accepted and does nothing.
void C_Application::deleteConnection(CWSConnection* connection)
{
    if (!connection)
        return;
    if (!insideInput()) {
        // The input keeps the cable's description, not its pointer, and looks it up when it runs.
        // If no such cable exists by then, nothing happens.
        asInput([this, saved = saveConnection(*connection)] {
            if (CWSConnection* c = findConnection(saved))
                deleteConnection(c);
        });
        return;
    }
    std::shared_ptr<ElementSlot> slot = connection->slot;
    simulationCall([slot] {
        // Needed when the connection has not been made yet: the work posted for it finds the flag
        // and gives up, instead of linking a cable that is gone.
        slot->cancelled = true;
        if (slot->connection)
            if (C_Simulator* sim = runningSimulator())
                sim->destroy(slot->connection);
        slot->connection = nullptr;
    });
    doc.removeConnection(connection);
    modified();
}

// Removes an element with everything that depends on it, in this order: its cables, its device,
// its console and last its entry in the document.
void C_Application::deleteElement(CWSElement* element)
{
    if (element && !insideInput()) {
        // The element is found again by its number when the input runs. If it is gone, the null
        // result ends the inner call at the next test.
        asInput([this, number = element->number] { deleteElement(doc.findElement(number)); });
        return;
    }
    if (!element || element->kind == KIND_PLACEHOLDER)
        return;
    // Collected beforehand, because deleteConnection removes entries from the very list that this
    // loop walks through.
    std::vector<CWSConnection*> cables;
    for (auto& c : doc.connections)
        if (c->firstNumber == element->number || c->secondNumber == element->number)
            cables.push_back(c.get());
    // Cables go before the device, because their connections refer to its interfaces.
    for (CWSConnection* c : cables)
        deleteConnection(c);
    std::shared_ptr<ElementSlot> slot = element->slot;
    simulationCall([slot] {
        slot->cancelled = true;
        if (C_Device* d = slot->device) {
            // The addresses can be read only while the device exists, so they are released before
            // it is destroyed.
            for (int i = 0; i < d->getInterfaceCount(); ++i)
                releaseMac(d->getInterface(i)->getMac().text());
            if (C_Simulator* sim = runningSimulator())
                sim->destroy(d);
        }
        slot->setDevice(nullptr);
    });
    // A host's address was drawn when the element was created. It has to be given back even if the
    // device was never made and the loop above released nothing.
    if (element->kind == KIND_HOST)
        releaseMac(element->data.mac);
    if (consoles.count(element->number)) {
        // Told before the record is erased, so the receiver can still reach the window through
        // consoleOf. The record itself must outlast the device, which answers through its link.
        if (onConsoleGone)
            onConsoleGone(element->number);
        consoles.erase(element->number);
    }
    doc.removeElement(element);
    modified();
}

// Takes the live state without altering the document: the snapshot goes into a temporary element
// that shares the slot and so sees the same device. If there is no device yet, the document's data
// is saved as it stands.
C_Application::SavedElement C_Application::saveElement(const CWSElement& element)
{
    CWSElement copy(element.number, element.kind, element.x, element.y);
    copy.data = element.data;
    copy.settings = element.settings;
    copy.slot = element.slot;
    simulationCall([&] { snapshot(copy); });
    return {element.number, element.kind, element.x, element.y, element.serviceFlags, copy.data, copy.settings};
}

C_Application::SavedConnection C_Application::saveConnection(const CWSConnection& c)
{
    return {c.firstNumber, c.secondNumber, c.firstPort, c.secondPort};
}

// Brings an element back under its old number, so that cables and console commands, which refer to
// elements by number, fit it again. It must therefore come before restoreConnection for its
// cables.
CWSElement* C_Application::restoreElement(const SavedElement& saved)
{
    if (!insideInput())
        return asInput([this, saved] { return restoreElement(saved); });
    // The range test relies on the device kinds lying between KIND_HOST and KIND_ROUTER.
    if (doc.findElement(saved.number) || saved.kind < KIND_HOST || saved.kind > KIND_ROUTER)
        return nullptr;
    doc.elements.push_back(std::make_unique<CWSElement>(saved.number, saved.kind, saved.x, saved.y));
    CWSElement& element = *doc.elements.back();
    element.data = saved.data;
    element.settings = saved.settings;
    element.serviceFlags = saved.serviceFlags;
    // The counter is only ever raised: with a counter of 9, restoring element 5 leaves 9, while
    // restoring element 12 makes it 12.
    if (std::int32_t(saved.number) > doc.elementCounter)
        doc.elementCounter = std::int32_t(saved.number);
    // Deleting the element released its addresses, so they are claimed again before newMac could
    // give them to another device.
    reserveMac(saved.data.mac);
    for (const InterfaceData& in : saved.data.interfaces)
        reserveMac(in.mac);
    std::shared_ptr<ElementSlot> slot = element.slot;
    const std::int32_t kind = saved.kind, flags = saved.serviceFlags;
    DeviceData data = saved.data;
    DeviceSettings settings = saved.settings;
    C_ConsoleLink* link = (kind == KIND_HOST || kind == KIND_ROUTER) ? &consoleRecord(element).link : nullptr;
    postRefresh([this, slot, data, settings, kind, flags, link](C_Simulator& sim) {
        if (slot->cancelled)
            return;
        // The device comes back as it was: its servers' tables and its
        // configuration with it.
        std::unique_ptr<C_Device> device = makeDevice(sim.events(), kind, data, settings);
        if (!device)
            return;
        sim.events().attachConsole(*device, link);
        // With known settings, makeDevice has already restored the services. The flags count only
        // for an element that was saved before any settings were read from its device.
        if (auto* host = dynamic_cast<C_Host*>(device.get()); host && !settings.known)
            createServices(*host, flags, {DHCP_SERVER, HTTP_SERVER, DNS_SERVER, DHCP_CLIENT, HTTP_CLIENT, DNS_CLIENT});
        slot->setDevice(sim.adopt(std::move(device)));
        repaint();
    });
    modified();
    return &element;
}

// Only prepares the copies; the document and its counter stay as they are, and elements appear
// only when the result is restored. With a counter of 9, elements 3 and 4 become 10 and 11, a
// cable between them becomes 10 to 11, and a cable from 3 to 8 is left out.
C_Application::Copies C_Application::makeCopies(const std::vector<SavedElement>& from,
                                               const std::vector<SavedConnection>& cables, std::int32_t dx,
                                               std::int32_t dy) const
{
    Copies copies;
    std::map<std::uint32_t, std::uint32_t> renumbered;
    std::set<std::string> names;
    std::int32_t counter = doc.elementCounter;
    for (SavedElement copy : from) {
        std::uint32_t number = std::uint32_t(++counter);
        // Passes over numbers that are in use in the document, since restoreElement would refuse
        // them.
        while (doc.findElement(number))
            number = std::uint32_t(++counter);
        renumbered[copy.number] = number;
        copy.number = number;
        const std::string base = elementName(copy.kind, number);
        std::string name = base;
        // If "Host_10" is taken, "Host_10_2" is tried, then "Host_10_3". The set is needed because
        // names given to earlier copies are not in the document yet.
        for (int n = 2; doc.findByName(name) || names.count(name); ++n)
            name = base + "_" + std::to_string(n);
        names.insert(name);
        copy.data.name = name;
        // A copy is a device of its own: new MAC addresses, the console's own prompt.
        if (!copy.data.mac.empty())
            copy.data.mac = newMac();
        for (InterfaceData& in : copy.data.interfaces)
            in.mac = newMac();
        copy.settings.router.hostname.clear();
        copy.x += dx;
        copy.y += dy;
        copies.elements.push_back(std::move(copy));
    }
    for (SavedConnection c : cables) {
        // Both ends must be among the copied elements. The port numbers are kept, as each copy has
        // the same ports as its source.
        if (!renumbered.count(c.first) || !renumbered.count(c.second))
            continue;
        c.first = renumbered[c.first];
        c.second = renumbered[c.second];
        copies.cables.push_back(c);
    }
    return copies;
}

// The match is exact in direction too: a cable stored from 4 to 3 is not found by a description
// from 3 to 4.
CWSConnection* C_Application::findConnection(const SavedConnection& saved) const
{
    for (const auto& c : doc.connections)
        if (c->firstNumber == saved.first && c->secondNumber == saved.second && c->firstPort == saved.firstPort &&
            c->secondPort == saved.secondPort)
            return c.get();
    return nullptr;
}

// Puts a cable back on the same ports and returns null if an end is missing or a port is occupied.
CWSConnection* C_Application::restoreConnection(const SavedConnection& saved)
{
    if (!insideInput())
        return asInput([this, saved] { return restoreConnection(saved); });
    CWSElement* a = doc.findElement(saved.first);
    CWSElement* b = doc.findElement(saved.second);
    if (!a || !b || a == b)
        return nullptr;
    // A port takes one cable, and a cable may name it at either end, so both saved ends are
    // compared with both ends of each cable.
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
        // Elements restored just before get their devices from posted work as well, so the devices
        // are looked for here and not when the cable enters the document.
        if (slot->cancelled || sa->cancelled || sb->cancelled || !sa->device || !sb->device)
            return;
        C_Interface* ia = sa->device->getInterface(ports[0]);
        C_Interface* ib = sb->device->getInterface(ports[1]);
        // The document was checked above, but the ports are checked again on the live devices,
        // whose state may differ by the time this runs.
        if (!ia || !ib || ia->isLinked() || ib->isLinked())
            return;
        slot->connection = sim.adopt(std::make_unique<C_Connection>(ia, ib, CONNECTION_SPEED, 0));
        repaint();
    });
    modified();
    return &c;
}

// The position exists only in the document, so no simulation work is needed. From outside an
// input, the element is handed in again as e when the input runs.
void C_Application::moveElement(CWSElement& element, std::int32_t x, std::int32_t y)
{
    if (!insideInput()) {
        asElementInput(element, [this, x, y](CWSElement& e) { moveElement(e, x, y); });
        return;
    }
    element.x = x;
    element.y = y;
    modified();
}
