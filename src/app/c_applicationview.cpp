// The application's views of the running devices for the front ends (the
// listings, what the workspace draws) and the event log they show.
#include <fstream>
#include <string>
#include <vector>

#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "app/c_eventqueue.h"
#include "app/c_logjson.h"
#include "app/c_portstate.h"
#include "devices/c_router.h"
#include "net/logsink.h"
#include "net/writelog.h"

using application_impl::runningSimulator;

// Gives the front ends copies of what the running devices hold, and access to the event log.
// routerView and interfacesOf wait in simulationCall while they copy; requestDeviceStates and
// afterRefresh post their work instead and send the answer back through the front end's queue, so
// the caller is not held up. The log methods hand over to the log sink, with records turned into
// JSON lines where asked for.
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
            view.interfaces.push_back({i, in->isLinked(), in->getIp(), in->getIpMask(), in->getMac().text()});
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

std::vector<C_Application::InterfaceView> C_Application::interfacesOf(const CWSElement& element)
{
    std::vector<InterfaceView> view;
    std::shared_ptr<ElementSlot> slot = element.slot;
    simulationCall([&] {
        // Interfaces are added in index order, so a position in the result is the interface index.
        // A device not made yet gives an empty list.
        if (C_Device* d = slot->device)
            for (int i = 0; i < d->getInterfaceCount(); ++i) {
                C_Interface* in = d->getInterface(i);
                view.push_back({in->getIp(), in->getIpMask(), in->getMac().text()});
            }
    });
    return view;
}

bool C_Application::requestDeviceStates(std::function<void(DeviceStates)> done)
{
    struct HostProbe {
        std::uint32_t number;
        std::shared_ptr<ElementSlot> slot;
    };
    struct CableProbe {
        // Serves only as the key of the result maps and is not dereferenced on the simulation's
        // side, where the cable may have been deleted meanwhile.
        const CWSConnection* key;
        std::shared_ptr<ElementSlot> ends[2];
        int ports[2];
        bool managed[2];
    };
    // The document is read here, before the post, so that the simulation's side works on numbers
    // and slots alone. The shared slots stay alive even if an element is removed before the
    // request is served.
    std::vector<HostProbe> hosts;
    std::vector<CableProbe> cables;
    for (const auto& e : doc.elements)
        if (e->kind == KIND_HOST)
            hosts.push_back({e->number, e->slot});
    for (const auto& c : doc.connections) {
        const CWSElement* a = doc.findElement(c->firstNumber);
        const CWSElement* b = doc.findElement(c->secondNumber);
        // A cable with an end that is not in the document has no pair of slots to look at.
        if (!a || !b)
            continue;
        cables.push_back({c.get(),
                          {a->slot, b->slot},
                          {c->firstPort, c->secondPort},
                          {a->kind == KIND_MANAGED_SWITCH, b->kind == KIND_MANAGED_SWITCH}});
    }
    C_EventQueue* queue = &frontEndEvents();
    return simulationPost([queue, hosts = std::move(hosts), cables = std::move(cables), done = std::move(done)] {
        auto states = std::make_shared<DeviceStates>();
        for (const HostProbe& h : hosts)
            if (C_Device* d = h.slot->device) {
                IpAddress address;
                d->getInterfaceAddress(address, 0);
                states->hostAddresses[h.number] = address;
            }
        // Index 0 is the first end of the cable and 1 the second. For a cable from a managed
        // switch to a host, both made, lights gets an entry for each end but portStates only for
        // end 0.
        for (const CableProbe& c : cables)
            for (int i = 0; i < 2; ++i)
                if (c.ends[i] && c.ends[i]->device) {
                    if (c.managed[i])
                        states->portStates[i][c.key] = spanningTreeState(*c.ends[i]->device, c.ports[i]);
                    states->lights[i][c.key] = linkLight(*c.ends[i]->device, c.ports[i]);
                }
        // The front end runs done, so the callback may touch its own data; the states are moved
        // because nobody reads them afterwards.
        queue->post([done, states] { done(std::move(*states)); });
    });
}

// Tells whether the slot holds a device or a cable once the refresh requests ahead of this one are
// served. The request goes first to the simulation, then into its refresh queue, and the answer
// returns to the front end's queue. Without a simulator the answer is false.
bool C_Application::afterRefresh(std::shared_ptr<ElementSlot> slot, std::function<void(bool)> done)
{
    C_EventQueue* queue = &frontEndEvents();
    auto answer = [queue, done = std::move(done)](bool made) { queue->post([done, made] { done(made); }); };
    // Bridge requests and refresh requests keep their order, so this one is
    // served right after a request just posted.
    return simulationPost([slot = std::move(slot), answer = std::move(answer)] {
        C_Simulator* sim = runningSimulator();
        if (!sim) {
            answer(false);
            return;
        }
        sim->getRefresh().post([slot, answer] { answer(slot->device != nullptr || slot->connection != nullptr); });
    });
}

void C_Application::logToList()
{
    setLogDestination(LOG_TO_LIST);
}

std::vector<std::string> C_Application::drainLog()
{
    return logSink().drain();
}

std::size_t C_Application::logCapacity()
{
    return logSink().capacity();
}

bool C_Application::logContains(const std::string& text)
{
    return logSink().contains(text);
}

void C_Application::clearLog()
{
    logSink().clear();
}

void C_Application::holdLog(bool hold)
{
    setLogListHold(hold ? 1 : 0);
}

void C_Application::notifyLog(std::function<void()> notify)
{
    logSink().setNotify(std::move(notify));
}

void C_Application::teeLog(std::function<void(std::string_view)> tee)
{
    logSink().setTee(std::move(tee));
}

void C_Application::teeLogJson(std::function<void(std::string_view)> tee)
{
    // An empty function must be passed on as null. Wrapped in the lambda below it would count as a
    // set tee and throw at the first record.
    if (!tee) {
        logSink().setRecordTee(nullptr);
        return;
    }
    logSink().setRecordTee([tee = std::move(tee)](const LogRecord& record) { tee(logRecordJson(record)); });
}

std::string C_Application::saveLogJson(const std::string& path)
{
    // Truncating discards the former contents as soon as the file opens, even if a later write
    // fails. Binary mode keeps each line end a single byte on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return "cannot write " + path;
    // Taken under the sink's lock, written after it, so the writers of the
    // log wait only for the copy.
    std::vector<std::string> lines;
    logSink().visitKept([&lines](const LogRecord& record) { lines.push_back(logRecordJson(record)); });
    for (const std::string& line : lines)
        file << line << '\n';
    // Closed before the test, since buffered lines are written out only now and a full disk may
    // show up no earlier.
    file.close();
    if (!file)
        return "cannot write " + path;
    return {};
}
