#pragma once
// The application core shared by the desktop and the command-line front
// ends: the document, the simulation thread, and every editing gesture as
// an operation. Runs on the front end's thread; everything that touches
// the model goes through the bridge to the simulation thread, so a front
// end needs nothing of the model itself.
//
// The operations come in groups by concern, each defined in a file of its
// own (named at the group); c_applicationparts.h holds what those files
// share.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/c_eventqueue.h"
#include "app/c_framestepper.h"
#include "app/c_memoryguard.h"
#include "app/c_simulationthread.h"
#include "base/consolecommand.h"
#include "console/c_treecommanddlg.h"
#include "document/ckelvarandoc.h"
#include "net/c_sniffer.h"

class C_Simulator;
class C_Device;
class C_ModelEvents;
class C_ConsoleDlg;
class C_ConsoleLink;
class CConsoleBox;

// The topology's name in captures before it is saved or opened.
inline constexpr const char* UNTITLED_TOPOLOGY = "Untitled";

class C_Application {
public:
    C_Application();
    ~C_Application();
    C_Application(const C_Application&) = delete;
    C_Application& operator=(const C_Application&) = delete;

    CKelvaranDoc& document() { return doc; }

    // --- the simulation of the document (c_application.cpp) ------------------
    // A new simulation for the document: every element's device and cable
    // is made at the first refresh pass (time 0). Waits until it is done;
    // the simulation then runs freely unless `gateAtZero` holds the clock
    // at 0.
    void startSimulation(bool gateAtZero = false);
    void stopSimulation();
    bool isRunning() const { return thread.isRunning(); }
    // Empties the document and restarts the simulation.
    void newDocument(bool gateAtZero = false);

    // Called on the front end's thread after every change to the topology
    // or to a device made through this object.
    std::function<void()> onModified;
    // ... and after configuration typed into a console, which no undo
    // history of the front end records (called after onModified).
    std::function<void()> onConsoleModified;

    // What the simulation thread has for the front end, in order: the front
    // end delivers it on its own thread (and may post its own closures).
    C_EventQueue& frontEndEvents() { return frontEnd; }

    // Front-end notifications, called on the front end's thread when it
    // delivers frontEndEvents().
    std::function<void(const std::string&)> onClock;
    std::function<void()> onRepaint;
    // The clock was paused because the program's memory passed the limit
    // (c_memoryguard.h); the text says so for the user.
    std::function<void(const std::string&)> onMemoryPaused;
    // True from such a pause until the clock is resumed.
    bool isMemoryHolding() const { return memoryGuard.holding(); }
    // The reason of the last such pause.
    std::string memoryPauseText() const;

    // Runs `f` on the simulation thread with the simulator; false when no
    // simulation runs.
    bool withSimulator(const std::function<void(C_Simulator&)>& f);

    // --- editing the topology (c_applicationedit.cpp) ------------------------
    // Creates the element as the editor does and posts the request for its
    // device (made at the next refresh pass).
    CWSElement& createElement(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t serviceFlags = 0);
    // True once the element's device exists (asks the simulation).
    bool hasDevice(const CWSElement& element);

    // Chooses the two interfaces and posts the request for the cable.
    // Router ends take the given interface index (the desktop asks the user);
    // hub and switch ends take it when one is given, else their first free
    // interface. The result is null when an end has no usable interface.
    CWSConnection* connectElements(std::uint32_t first, std::uint32_t second, int firstRouterPort = -1,
                                   int secondRouterPort = -1, std::string* error = nullptr);

    // Deletes an element with its cables, or one cable.
    void deleteElement(CWSElement* element);
    void deleteConnection(CWSConnection* connection);

    // An element as it is now (its device's present configuration) and a
    // cable, kept to bring them back after a delete (undo).
    struct SavedElement {
        std::uint32_t number = 0;
        std::int32_t kind = KIND_NONE;
        std::int32_t x = 0, y = 0;
        std::int32_t serviceFlags = 0;
        DeviceData data;
        // What the user configured (services with their tables, static routes,
        // RIP networks, console configuration): the device is made again from
        // this, never from what it learnt.
        DeviceSettings settings;
    };
    struct SavedConnection {
        std::uint32_t first = 0, second = 0;
        std::int32_t firstPort = -1, secondPort = -1;
    };
    SavedElement saveElement(const CWSElement& element);
    static SavedConnection saveConnection(const CWSConnection& connection);
    // Brings a saved element back under its own number; its device is made
    // at the next refresh pass. Null when the number is taken.
    CWSElement* restoreElement(const SavedElement& saved);
    // A saved cable on its stored ports, made at the next refresh pass.
    // Null when an end is missing or one of its ports is taken.
    CWSConnection* restoreConnection(const SavedConnection& saved);
    CWSConnection* findConnection(const SavedConnection& saved) const;
    // Copies of saved devices as devices of their own, ready for
    // restoreElement: the next free numbers, the names of their kind (a name
    // taken gets "_2", "_3" ...), new MAC addresses, no router hostname,
    // every other setting (addresses included) kept, moved by (dx, dy). The
    // cables among the copied devices are renumbered to join the copies.
    struct Copies {
        std::vector<SavedElement> elements;
        std::vector<SavedConnection> cables;
    };
    Copies makeCopies(const std::vector<SavedElement>& from, const std::vector<SavedConnection>& cables,
                      std::int32_t dx, std::int32_t dy) const;
    // Moves an element to (x, y).
    void moveElement(CWSElement& element, std::int32_t x, std::int32_t y);

    // --- configuring devices (c_applicationconfig.cpp) -----------------------
    // OK of the hub, switch and managed-switch properties dialog: interface 0
    // gets the MAC, the device the name. Empty on success, else the
    // dialog's message ("Bad format of MAC address", "Existing MAC address").
    std::string applyLayer2Properties(CWSElement& element, const std::string& name, const std::string& mac);
    // OK of the host properties dialog: MAC, name, address and mask of
    // interface 0, default gateway; then the service bits (command 2).
    std::string applyHostProperties(CWSElement& element, const std::string& name, const std::string& mac, IpAddress ip,
                                    IpAddress mask, IpAddress gateway, int serviceFlags);

    // Changes an existing router interface: its MAC, address and mask.
    // Empty on success, else the reason ("Bad format of MAC address",
    // "Existing MAC address" and the like).
    std::string configureRouterInterface(CWSElement& router, int index, const std::string& mac, IpAddress ip,
                                         IpAddress mask);

    // The router dialog's "Insert interface" (command 0): waits until the
    // router has the interface. Empty on success, else the reason (the MAC
    // checks of the dialogs). `offered` is an address newMac() handed to the
    // dialog for this interface: it may be taken although it is in the pool.
    std::string addRouterInterface(CWSElement& router, const std::string& mac, IpAddress ip, IpAddress mask,
                                   const std::string& offered = "");
    // Gives the device a new name; refused when another device has it.
    std::string rename(CWSElement& element, const std::string& name);
    // The router dialog's "Insert table item" (command 1): a static route;
    // an interface number the router does not have is refused.
    // `added` tells whether the route is new (an equal one may be there).
    std::string addStaticRoute(CWSElement& router, IpAddress network, IpAddress mask, IpAddress nextHop,
                               int interfaceIndex, bool* added = nullptr);
    // Takes back a route of addStaticRoute; refused when there is none.
    std::string removeStaticRoute(CWSElement& router, IpAddress network, IpAddress mask, IpAddress nextHop,
                                  int interfaceIndex);
    // Takes back the router's last interface (its MAC returns to the pool,
    // its routes go). Refused while a cable is plugged into it.
    std::string removeLastRouterInterface(CWSElement& router);
    // Command 2: the host services whose bits are set and that the host
    // does not have yet (1 DHCP client, 2 DHCP server, 4 DNS client, 8 DNS
    // server, 16 HTTP client, 32 HTTP server). Waits the moment it takes,
    // so that the services can be configured right after.
    void setHostServices(CWSElement& host, int serviceFlags);
    // The host runs exactly these services from now on. A missing one is
    // started as above; when one must go, the host is made anew from its
    // present configuration with that service set (a running service
    // cannot be taken out of a host): its cables and its console carry
    // over, what it learned (ARP entries, leases, sessions) starts afresh.
    void setHostServiceSet(CWSElement& host, int serviceFlags);
    // OK of the DHCP server dialog: pool start and mask, DNS server and
    // default gateway given to the host's DHCP server.
    std::string configureDhcpServer(CWSElement& host, IpAddress first, IpAddress mask, IpAddress dns,
                                    IpAddress gateway);

    // A record of the host's DNS server and a page of its web server, as
    // their configuration would hold them. Empty on success, else the reason.
    std::string addDnsRecord(CWSElement& host, const std::string& name, IpAddress address);
    std::string addWebPage(CWSElement& host, const std::string& path, const std::string& text);

    // --- documents (c_applicationfile.cpp) -----------------------------------
    // Saves the document with every device's present configuration; the
    // result is empty on success, else the reason.
    std::string save(const std::string& path);
    // Opens a document: on success the simulation restarts with it; on
    // failure the open topology and the simulation are left as they were.
    std::string open(const std::string& path, bool gateAtZero = false);

    // --- consoles (c_applicationconsole.cpp) ---------------------------------
    // The console window of a host or router element, opened (made on the
    // first call); null for other kinds or while the device does not exist.
    C_ConsoleDlg* openConsole(CWSElement& element);
    // The element's console if it was ever opened, else null.
    C_ConsoleDlg* consoleOf(const CWSElement& element);
    const C_TreeCommandDlg& commandTrees() const { return trees; }
    // Called (front end's thread) just before the console of that element
    // number is destroyed: with its device, or at a restart.
    std::function<void(std::uint32_t number)> onConsoleGone;

    // --- what the front ends show (c_applicationview.cpp) --------------------
    // What a router dialog lists: one row per interface and per route.
    struct RouterView {
        struct Interface {
            int index;
            bool connected;
            IpAddress ip, mask;
            std::string mac;
        };
        std::vector<Interface> interfaces;
        std::vector<SavedRoute> routes;
    };
    RouterView routerView(const CWSElement& router);

    // The interfaces of a device as a listing shows them, in order; empty
    // while the device does not exist.
    struct InterfaceView {
        IpAddress ip, mask;
        std::string mac;
    };
    std::vector<InterfaceView> interfacesOf(const CWSElement& element);

    // What the workspace draws beyond the document: the address of every
    // host's interface 0 and the spanning-tree state (c_portstate.h) of each
    // managed-switch end of a cable, by the end's index.
    struct DeviceStates {
        std::map<std::uint32_t, IpAddress> hostAddresses;
        std::map<const CWSConnection*, int> portStates[2];
        // The light at each end of every cable (LIGHT_UP, LIGHT_DOWN, LIGHT_SHUT).
        std::map<const CWSConnection*, int> lights[2];
    };
    // Reads them on the simulation thread; `done` gets them on the front
    // end's thread (with frontEndEvents()). False (never called) when no
    // simulation runs.
    bool requestDeviceStates(std::function<void(DeviceStates)> done);
    // After the next refresh pass has served what is posted now, `done`
    // tells on the front end's thread whether the slot's device or cable
    // exists. False (never called) when no simulation runs.
    bool afterRefresh(std::shared_ptr<ElementSlot> slot, std::function<void(bool made)> done);

    // The event log lines meant for a front end's list (the list
    // destination), process-wide.
    static void logToList();
    // Newest lines not taken yet, oldest first; how many the list keeps.
    static std::vector<std::string> drainLog();
    static std::size_t logCapacity();
    // True when a kept line contains the text.
    static bool logContains(const std::string& text);
    static void clearLog();
    // Lines written meanwhile are dropped while the list is held.
    static void holdLog(bool hold);
    // Called on the writer's thread after lines are added (null: none).
    static void notifyLog(std::function<void()> notify);
    // Every line as it is written, on the writer's thread (null: none).
    static void teeLog(std::function<void(std::string_view line)> tee);
    // Every line as its JSON Lines object (c_logjson.h), on the writer's
    // thread (null: none).
    static void teeLogJson(std::function<void(std::string_view json)> tee);
    // Writes every kept line as JSON Lines to the file (replaced). Empty on
    // success, else what went wrong.
    static std::string saveLogJson(const std::string& path);

    // --- state for grading and machine-readable listings (c_applicationstate.cpp)
    // One route of a device's table, with where it came from.
    struct RouteView {
        IpAddress network, mask, nextHop;
        int interfaceIndex = 0, metric = 0, distance = 0;
        bool valid = true;
        const char* source = "static";  // "connected", "static" or "rip"
    };
    // The device's route table in table order; empty while it does not exist.
    std::vector<RouteView> routesOf(const CWSElement& element);
    // Every word RouteView::source can hold, in order.
    static std::vector<const char*> routeSources();
    // One ARP cache entry: seconds of life left.
    struct ArpView {
        IpAddress ip;
        std::string mac;
        double expiresIn = 0;
    };
    std::vector<ArpView> arpOf(const CWSElement& element);
    // The packets dropped at the device so far: each reason that occurred
    // (dropReasonName) with its count, in the order of DropReason; empty
    // while it has no device.
    struct DropView {
        const char* reason;
        long count = 0;
    };
    std::vector<DropView> dropsOf(const CWSElement& element);
    // The service bits a host runs (ServiceBit); -1 while it has no device.
    int runningServices(const CWSElement& host);
    // A host's default gateway as its device has it (the document's while
    // it has no device).
    IpAddress gatewayOf(const CWSElement& host);
    // The names of the host services ("dhcp-client", "dhcp-server",
    // "dns-client", "dns-server", "web-client", "web-server") with their bits.
    static const std::vector<std::pair<std::string, int>>& serviceNames();

    // --- the web client (c_applicationweb.cpp) -------------------------------
    // GO in the web client of a host: fetches `address` (splitWebAddress:
    // by address without DNS, else by name through the host's DNS client).
    // Every status report of the HTTP client reaches
    // `onStatus` on the front end's thread (with frontEndEvents()), the
    // page text with code 0. False (nothing fetched) when the host has no
    // HTTP client or no device.
    bool webFetch(CWSElement& host, const std::string& address,
                  std::function<void(int code, const std::string& page)> onStatus);
    // The address the web client starts with.
    static std::string defaultWebAddress();

    // --- captures and sniffers (c_applicationcapture.cpp) --------------------
    // Captures in pcapng files (c_capturerecorder.h). Each returns empty on
    // success, else the reason; a refused request changes nothing.
    // Recording one cable, both directions:
    std::string recordCable(const CWSConnection& cable, const std::string& path);
    std::string stopRecording(const CWSConnection& cable, std::string* summary = nullptr);
    bool isRecorded(const CWSConnection& cable);
    // Recording every cable of the topology into one file:
    std::string recordAll(const std::string& path);
    std::string stopRecordingAll(std::string* summary = nullptr);
    // The frames the cable's sniffer holds, oldest first.
    std::string saveSniffer(const CWSConnection& cable, const std::string& path);
    // The interface name of a cable in captures: "A–B".
    std::string cableName(const CWSConnection& cable) const;

    // The sniffer of a cable, reached by the cable's slot (a window may
    // outlive its cable). False when the cable is not made or no simulation
    // runs.
    bool snifferState(const std::shared_ptr<ElementSlot>& cable, bool& capturing, int& count);
    // Starts or stops capturing. Empty on success, else the reason ("the
    // cable is not made yet", "already capturing", "not capturing").
    std::string setSnifferCapture(const std::shared_ptr<ElementSlot>& cable, bool on);
    // Record `index` (0 the oldest); false also when there is none.
    bool snifferRecord(const std::shared_ptr<ElementSlot>& cable, int index, CaptureRecord& record);
    // Every held record, oldest first, read at one moment.
    bool snifferRecords(const std::shared_ptr<ElementSlot>& cable, std::vector<CaptureRecord>& records);
    // From now on the sniffer's notifications (SnifferNotification) reach
    // `onChange` on the front end's thread (with frontEndEvents()), until
    // unwatchSniffer or the next watch of that cable.
    bool watchSniffer(const std::shared_ptr<ElementSlot>& cable, std::function<void(int code)> onChange);
    void unwatchSniffer(const std::shared_ptr<ElementSlot>& cable);

    // --- the clock and stepping (c_applicationstep.cpp) ----------------------
    // The clock, process-wide, from any thread: the speed factor of its
    // pacing (MAX_CLOCK_SPEED: no pacing) and the pause.
    static constexpr double MAX_CLOCK_SPEED = std::numeric_limits<double>::infinity();
    static bool setClockSpeed(double factor);
    static double clockSpeed();
    static void setClockPaused(bool on);
    static bool isClockPaused();
    // Removes the clock gate (a step may have left one behind): the clock
    // runs on freely. Returns at once unless `wait`.
    static void releaseClockGate(bool wait = false);
    // Lets the clock run `span` ns past the present time and waits until it
    // stands there; false when the simulation stopped first. While it waits,
    // whileWaiting (if set) runs on the caller's thread every few
    // milliseconds, and the wait gives up (false) once `giveUp` (if set)
    // returns true.
    static bool runClockFor(double span, const std::function<void()>& whileWaiting = {}, bool (*giveUp)() = nullptr);
    // Moves the gate `span` ns past the present time and lets the clock
    // run up to it, also while paused; returns at once.
    static void advanceClock(double span);
    // The simulated time (ns); 0 when no simulation runs.
    static double simulatedNow();

    // Stepping frame by frame (c_framestepper.h). The first step enters
    // stepping; a restart of the simulation leaves it.
    // The command line's step: returns when the step has ended and the
    // clock stands. A paused clock is released once the step's gate holds
    // it, so the step meets the first frame put after the pause.
    StepResult stepFrames(int count);
    // The command line's time passing while stepping: the clock runs `span`
    // ns and the result holds every frame put meanwhile (end HORIZON).
    StepResult stepFor(double span);
    // The desktop's: returns at once; `done` runs on the front end's thread
    // when it delivers frontEndEvents(). False when no simulation runs.
    bool requestStep(int count, std::function<void(StepResult)> done);
    // Frames of these protocols neither count nor stop a step.
    void setHiddenProtocols(std::set<std::string> protocols);
    // Ends stepping; a step in progress ends as STOPPED. The clock stays
    // at its gate unless `releaseClock`.
    void leaveStepping(bool releaseClock);
    bool isStepping() const { return stepping; }

    // --- a test packet (c_applicationping.cpp) ----------------------------
    // One echo request from a host or router to the address, as a ping of
    // its console would send it, without a console (the results go to the
    // device's console if one is open). Empty on success, else the reason.
    std::string sendPing(CWSElement& source, IpAddress target);
    // ... to the first address of the target device.
    std::string sendPing(CWSElement& source, const CWSElement& target);

    // --- the session since the document was opened (c_applicationsession.cpp)
    // Every input of a front end (a command, console typing, an edit, a
    // step) goes through runInput: it runs at once and is recorded with the
    // simulated instant it took effect, so that the session can be run
    // again. An input run from inside another is part of that one.
    void runInput(std::function<void()> input);
    // A change that no input recorded (the session can then only be reset).
    void noteUntracked();
    // Frames the steps have reported since the document was opened.
    std::size_t framesStepped() const { return framesSeen; }
    // The last of those (none before the first).
    const std::optional<FrameEvent>& lastFrame() const { return lastSeen; }
    // False after a change no input recorded: Back is refused, Reset works.
    bool isRerunnable() const { return !untracked; }
    // True while the session is being run again.
    bool isReplaying() const { return replaying; }
    // Back: the document as opened is run again with the same inputs up to
    // the frame `count` frames before the present one, and stands there
    // (stepping); the inputs after it are forgotten. Empty on success, else
    // the reason (nothing changes when there are not so many frames).
    std::string stepBack(int count);
    // The same, up to frame `frames` (1 the first frame stepped).
    std::string rerunTo(std::size_t frames);
    // Reset: the document as opened, its clock held at 0, no input yet.
    std::string resetSession();

private:
    // The simulation (c_application.cpp).
    void postRefresh(std::function<void(C_Simulator&)> request);
    void repaint();
    void modified();

    // Devices and their names (c_applicationdevices.cpp).
    void buildDevice(C_Simulator& sim, CWSElement& element);
    void buildConnection(C_Simulator& sim, CWSConnection& connection);
    // Simulation thread: the element's data from its device.
    static void snapshot(CWSElement& element);
    // The dialogs' MAC check; the previous MAC stays in use on failure.
    std::string checkNewMac(const std::string& previous, const std::string& mac);
    // A name no other device of the document has.
    std::string checkName(const CWSElement& element, const std::string& name) const;
    // Every MAC address of the document's elements and devices.
    std::vector<std::string> macsInUse();

    // The observers watchSniffer gave the sniffers, by cable slot.
    std::map<const ElementSlot*, std::unique_ptr<C_SnifferObserver>> snifferRelays;

    // Consoles (c_applicationconsole.cpp).
    struct ElementConsole;
    ElementConsole& consoleRecord(const CWSElement& element);
    // A command of the element's console (router or host) on its device.
    ConsoleReply runConsoleCommand(std::uint32_t number, bool router, const ConsoleCommand& command);

    // An edit as an input of the session (runInput), unless it is part of
    // one already; then it is done at once. `edit` finds what it acts on by
    // number, as the session runs it again on the document as opened.
    template <typename Edit>
    auto asInput(Edit edit) -> decltype(edit());
    // The same for an edit of one element: run again, it acts on the element
    // of that number (an edit of a device that is not there says so).
    template <typename Edit>
    auto asElementInput(const CWSElement& element, Edit edit) -> decltype(edit(std::declval<CWSElement&>()));
    bool insideInput() const { return replaying || inputDepth > 0; }
    void dropConsoles();

    // Simulation thread: the stepper, made when the simulation starts.
    C_FrameStepper& stepperOf(C_Simulator& sim);
    // Starts a step on the simulation thread and waits until it ends.
    StepResult runStep(const std::function<void(C_FrameStepper&, std::function<void(StepResult)>)>& start);
    // The session (c_applicationsession.cpp).
    struct SessionInput {
        double at = 0;             // simulated ns when it took effect
        std::size_t frames = 0;    // the frames its steps reported
        std::uint32_t random = 0;  // the random sequence's position before it
        std::function<void()> replay;
    };
    void noteOpened();
    std::string installOpened();
    // Stops the running simulation and makes `loaded` the document: its
    // elements, cables and counter, its MACs reserved in place of the old ones.
    void takeDocument(CKelvaranDoc& loaded);
    void countFrames(const StepResult& r);
    // The index of the step's record in the journal (NOT_RECORDED: none).
    static constexpr std::size_t NOT_RECORDED = std::size_t(-1);
    std::size_t recordStep(std::function<void()> replay);
    void forgetIdleStep(std::size_t index, const StepResult& r);
    std::vector<std::uint8_t> openedContents, openedSettings;
    std::string openedName = UNTITLED_TOPOLOGY;
    std::uint32_t openedRandom = 0;
    std::set<std::string> openedHidden;
    std::vector<SessionInput> journal;
    std::size_t framesSeen = 0;
    std::optional<FrameEvent> lastSeen;
    std::uint64_t sessionRun = 0;  // a new one at every open and run again
    int inputDepth = 0;
    bool replaying = false;
    bool untracked = false;

    std::unique_ptr<C_FrameStepper> stepper;
    std::set<std::string> hiddenProtocols;  // simulation thread's copy
    bool stepping = false;                  // front end's view

    // Before the thread: it outlives every post of the simulation.
    C_EventQueue frontEnd;
    C_TreeCommandDlg trees;
    CKelvaranDoc doc;
    std::map<std::uint32_t, std::unique_ptr<ElementConsole>> consoles;
    std::string docName = UNTITLED_TOPOLOGY;
    // The newest clock text; at most one clock event waits in the queue, so a
    // front end that delivers late (a long CLI wait) does not pile them up.
    std::mutex clockMutex;
    std::string clockText;
    bool clockPosted = false;
    C_SimulationThread thread;
    // After the thread: stopped before it, it may post to the simulation.
    C_MemoryGuard memoryGuard;
    mutable std::mutex memoryMutex;
    std::string memoryText;
};

// Devices and their names (c_applicationdevices.cpp).
// Creates the device of an element from its data (simulation thread).
// Kinds the build does not know yet give null. Known settings configure
// the device as saved; without them a router's addressed interfaces come
// up and join RIP, and its saved static routes come back.
// The device reports through `events`, the channel of its simulation.
std::unique_ptr<C_Device> makeDevice(C_ModelEvents& events, std::int32_t kind, const DeviceData& data);
std::unique_ptr<C_Device> makeDevice(C_ModelEvents& events, std::int32_t kind, const DeviceData& data,
                                     const DeviceSettings& settings);
// The element name for a kind: "Host_%d" and the others.
std::string elementName(std::int32_t kind, std::uint32_t number);

// The web client (c_applicationweb.cpp): its status texts.
std::string webStatusText(int code, const std::string& pageName = "");
// A web address: "[http://]SERVER[/PATH]". SERVER is a name, or an IPv4
// address in dotted form (byAddress); without a path the default page.
struct WebAddress {
    std::string server;
    std::string path;
    bool byAddress = false;
    IpAddress address;
};
WebAddress splitWebAddress(const std::string& address);
// The default DNS record of a new DNS server, and the page of a new web server.
inline constexpr const char* DEFAULT_WEB_SERVER = "www.kelvaran.sk";
inline constexpr const char* DEFAULT_WEB_SERVER_ADDRESS = "192.168.1.5";
inline constexpr const char* DEFAULT_PAGE_PATH = "/index.html";
inline constexpr const char* DEFAULT_PAGE_TEXT = "Welcome to the Kelvaran web server!";
