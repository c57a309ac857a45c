#include "gui/cworkspaceview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "app/c_bridge.h"
#include "app/c_consolefactory.h"
#include "app/c_eventqueue.h"
#include "app/c_portstate.h"
#include "console/c_consoledlg.h"
#include "devices/c_device.h"
#include "global/simulationstate.h"
#include "gui/ccapturefile.h"
#include "gui/cconsolewindow.h"
#include "gui/cdeviceicons.h"
#include "gui/ckelvaranapp.h"
#include "gui/cipaddressedit.h"
#include "gui/cpropertydlgs.h"
#include "gui/crouterpropertiesdlg.h"
#include "gui/snifferdlg.h"
#include "gui/webclientdlg.h"
#include "simulator/c_simulator.h"

namespace {
C_Simulator* runningSimulator()
{
    return static_cast<C_Simulator*>(simulatorInstance.load());
}

QString ipText(IpAddress a)
{
    return QString("%1.%2.%3.%4").arg(a.octet(0)).arg(a.octet(1)).arg(a.octet(2)).arg(a.octet(3));
}

QPen cablePen(int colourState, bool selected, bool pending)
{
    if (selected)
        return QPen(QColor(128, 128, 128), 4);
    QColor colour;
    switch (colourState) {
    case PORT_BLOCKING: colour = QColor(255, 196, 196); break;
    case PORT_LISTENING: colour = QColor(255, 255, 0); break;
    case PORT_LEARNING: colour = QColor(0, 0, 255); break;
    default: colour = Qt::black; break;
    }
    QPen pen(colour, 2);
    if (pending)
        pen.setStyle(Qt::DashLine);
    return pen;
}

constexpr int LABEL_WIDTH = 120;
constexpr int LABEL_HEIGHT = 14;
constexpr double PREVIEW_OPACITY = 0.6;
}  // namespace

CWorkspaceView::CWorkspaceView(CKelvaranApp& app, QWidget* parent)
    : QAbstractScrollArea(parent), app(app), doc(app.document()), menu(new QMenu(this))
{
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setRange(0, SCROLL_RANGE);
    verticalScrollBar()->setRange(0, SCROLL_RANGE);
    horizontalScrollBar()->setPageStep(SCROLL_PAGE);
    verticalScrollBar()->setPageStep(SCROLL_PAGE);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    doc.currentTool = KIND_NONE;
    // Console output arrives with the front-end events; a console that the
    // core destroys takes its window with it.
    connect(&app, &CKelvaranApp::eventsDelivered, this, &CWorkspaceView::renderConsoles);
    app.application().onConsoleGone = [this](std::uint32_t number) { consoles.erase(number); };
}

CWorkspaceView::~CWorkspaceView()
{
    app.application().onConsoleGone = nullptr;
    closeAllWindows();
    closeConsoles();
}

bool CWorkspaceView::nearLine(int x, int y, int x1, int y1, int x2, int y2)
{
    const bool inX = (x1 - NEAR_LINE < x && x < x2 + NEAR_LINE) || (x2 - NEAR_LINE < x && x < x1 + NEAR_LINE);
    const bool inY = (y1 - NEAR_LINE < y && y < y2 + NEAR_LINE) || (y2 - NEAR_LINE < y && y < y1 + NEAR_LINE);
    if (!inX || !inY)
        return false;
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    // Both ends at one point: the widened box around it is the whole test.
    if (dx == 0 && dy == 0)
        return true;
    if (std::abs(dy) < std::abs(dx))
        return std::abs(y1 + dy * (x - x1) / dx - y) < NEAR_LINE;
    return std::abs(x1 + dx * (y - y1) / dy - x) < NEAR_LINE;
}

QPoint CWorkspaceView::toDocument(QPoint p) const
{
    return p + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint CWorkspaceView::toViewport(QPoint p) const
{
    return p - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CWorkspaceView::scrollContentsBy(int, int)
{
    viewport()->update();
}

CConsoleWindow* CWorkspaceView::consoleOf(std::uint32_t number) const
{
    auto it = consoles.find(number);
    return it == consoles.end() ? nullptr : it->second.get();
}

// --- hit tests and selection ----------------------------------------------

CWSElement* CWorkspaceView::elementAt(QPoint p, bool skipPlaceholder) const
{
    for (const auto& e : doc.elements) {
        if (skipPlaceholder && e->kind == KIND_PLACEHOLDER)
            continue;
        if (std::abs(e->x - p.x()) < HIT && std::abs(e->y - p.y()) < HIT)
            return e.get();
    }
    return nullptr;
}

CWSConnection* CWorkspaceView::connectionNear(QPoint p) const
{
    for (const auto& c : doc.connections) {
        const CWSElement* a = doc.findElement(c->firstNumber);
        const CWSElement* b = doc.findElement(c->secondNumber);
        if (a && b && nearLine(p.x(), p.y(), a->x, a->y, b->x, b->y))
            return c.get();
    }
    return nullptr;
}

void CWorkspaceView::setSelected(const CWSElement* element, bool on)
{
    if (on)
        selElements.insert(element);
    else
        selElements.erase(element);
}

void CWorkspaceView::setSelected(const CWSConnection* connection, bool on)
{
    if (on)
        selConnections.insert(connection);
    else
        selConnections.erase(connection);
}

void CWorkspaceView::deselectAll()
{
    selElements.clear();
    selConnections.clear();
}

void CWorkspaceView::movePlaceholder(int x, int y, int kind)
{
    CWSElement& ph = doc.placeholder();
    if (ph.x == x && ph.y == y && ph.kind == kind)
        return;
    ph.x = x;
    ph.y = y;
    ph.kind = kind;
    viewport()->update();
}

void CWorkspaceView::select(QPoint p, bool control)
{
    lastPoint = p;
    if (control) {
        if (CWSElement* e = elementAt(p)) {
            setSelected(e, true);
            lastPoint = QPoint(e->x, e->y);
        } else if (CWSConnection* c = connectionNear(p)) {
            setSelected(c, true);
        }
    } else {
        CWSElement* e = elementAt(p);
        if (e && selElements.count(e))
            return;  // a drag of the selection starts
        deselectAll();
        if (e)
            setSelected(e, true);
        else if (CWSConnection* c = connectionNear(p))
            setSelected(c, true);
    }
    doc.selected = selElements.size() == 1 && selConnections.empty() ? const_cast<CWSElement*>(*selElements.begin())
                                                                      : nullptr;
    viewport()->update();
    emit selectionChanged();
}

// --- mouse ----------------------------------------------------------------

void CWorkspaceView::mousePressEvent(QMouseEvent* event)
{
    if (requestPending())
        return;
    const QPoint p = toDocument(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        leftDown(p, event->modifiers() & Qt::ControlModifier);
    else if (event->button() == Qt::RightButton)
        rightDown(p, event->globalPosition().toPoint());
}

void CWorkspaceView::leftDown(QPoint p, bool control)
{
    const int tool = doc.currentTool;
    if (tool >= KIND_HOST && tool <= KIND_ROUTER) {
        CWSElement& e = app.application().createElement(tool, p.x(), p.y());
        if (tool == KIND_HOST)
            e.serviceFlags = app.serviceFlags;
        pendingElements.insert(e.number);
        awaitRefresh(e.slot, [this, n = e.number](bool made) { elementSettled(n, made); });
        viewport()->update();
    } else if (tool == KIND_CONNECTION) {
        if (CWSElement* e = elementAt(p)) {
            drawing = true;
            drawingFrom = e->number;
            movePlaceholder(p.x(), p.y(), KIND_PLACEHOLDER);
        }
    } else if (tool == KIND_NONE) {
        select(p, control);
    }
}

void CWorkspaceView::mouseMoveEvent(QMouseEvent* event)
{
    if (requestPending())
        return;
    const QPoint vp = event->position().toPoint();
    const QPoint p = toDocument(vp);
    const int tool = doc.currentTool;
    if (event->buttons() & Qt::LeftButton) {
        if (tool == KIND_CONNECTION && drawing) {
            movePlaceholder(p.x(), p.y(), KIND_PLACEHOLDER);
        } else if (tool == KIND_NONE) {
            const QPoint d = p - lastPoint;
            for (const CWSElement* e : selElements) {
                auto* m = const_cast<CWSElement*>(e);
                m->x += d.x();
                m->y += d.y();
            }
            lastPoint = p;
            viewport()->update();
        }
        return;
    }
    if (drawing) {
        finishCable(p);
        return;
    }
    const QRect client = viewport()->rect();
    const bool atEdge = vp.x() < EDGE_TOP_LEFT || vp.y() < EDGE_TOP_LEFT ||
                        vp.x() > client.width() - 1 - EDGE_BOTTOM_RIGHT ||
                        vp.y() > client.height() - 1 - EDGE_BOTTOM_RIGHT;
    if (tool >= KIND_HOST && tool <= KIND_ROUTER && !atEdge)
        movePlaceholder(p.x(), p.y(), tool);
    else
        movePlaceholder(HIDDEN, HIDDEN, doc.placeholder().kind);
}

void CWorkspaceView::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    if (!requestPending() && !drawing)
        movePlaceholder(HIDDEN, HIDDEN, doc.placeholder().kind);
}

void CWorkspaceView::mouseReleaseEvent(QMouseEvent* event)
{
    if (requestPending() || event->button() != Qt::LeftButton)
        return;
    if (doc.currentTool == KIND_CONNECTION)
        finishCable(toDocument(event->position().toPoint()));
}

void CWorkspaceView::abandonCable()
{
    drawing = false;
    drawingFrom = 0;
    movePlaceholder(HIDDEN, HIDDEN, KIND_PLACEHOLDER);
    viewport()->update();
}

void CWorkspaceView::finishCable(QPoint p)
{
    CWSElement* target = elementAt(p);
    const std::uint32_t first = drawing ? drawingFrom : 0;
    const std::uint32_t second = target ? target->number : 0;
    abandonCable();
    if (first == 0 || second == 0 || first == second)
        return;
    CWSElement* ends[2] = {doc.findElement(first), target};
    if (!ends[0])
        return;
    askRouterPorts(first, second, {-1, -1}, 0);
}

void CWorkspaceView::askRouterPorts(std::uint32_t first, std::uint32_t second, std::array<int, 2> ports, int i)
{
    for (; i < 2; ++i) {
        CWSElement* end = doc.findElement(i == 0 ? first : second);
        if (!end)
            return;
        if (end->kind != KIND_ROUTER)
            continue;
        // Only a close with "Connect" chooses the interface.
        auto* dlg = new CRouterPropertiesDlg(app.application(), *end, this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        connect(dlg, &QDialog::finished, this, [this, dlg, first, second, ports, i](int result) mutable {
            if (result != CRouterPropertiesDlg::CONNECT_RESULT)
                return;
            ports[std::size_t(i)] = dlg->chosenPort();
            askRouterPorts(first, second, ports, i + 1);
        });
        dialogOpened(dlg);
        return;
    }
    makeCable(first, second, ports);
}

void CWorkspaceView::makeCable(std::uint32_t first, std::uint32_t second, std::array<int, 2> ports)
{
    std::string error;
    CWSConnection* c = app.application().connectElements(first, second, ports[0], ports[1], &error);
    if (!c) {
        emit statusMessage(QString::fromStdString(error));
        return;
    }
    pendingConnections.insert(c);
    awaitRefresh(c->slot, [this, c](bool made) { connectionSettled(c, made); });
    viewport()->update();
}

void CWorkspaceView::rightDown(QPoint p, const QPoint& globalPos)
{
    doc.currentTool = KIND_NONE;
    movePlaceholder(HIDDEN, HIDDEN, KIND_PLACEHOLDER);
    select(p, false);
    menu->clear();
    if (selectionCount() > 1) {
        menu->addAction("Delete", this, &CWorkspaceView::deleteSelection);
    } else if (selectionCount() == 1) {
        if (!selConnections.empty()) {
            menu->addAction("Sniffer", this, &CWorkspaceView::sniffer);
            if (app.application().isRecorded(**selConnections.begin()))
                menu->addAction("Stop recording", this, &CWorkspaceView::stopRecording);
            else
                menu->addAction(QString::fromUtf8("Record to file\u2026"), this, &CWorkspaceView::recordCable);
        } else {
            const int kind = (*selElements.begin())->kind;
            if (kind == KIND_HOST) {
                menu->addAction("Web client", this, &CWorkspaceView::webClient);
                menu->addAction("Configure DHCP server", this, &CWorkspaceView::configureDhcpServer);
            } else if (kind == KIND_ROUTER) {
                menu->addAction("Configure interface", this, &CWorkspaceView::configureInterface);
            }
        }
        menu->addAction("Delete", this, &CWorkspaceView::deleteSelection);
        menu->addAction("Properties", this, &CWorkspaceView::properties);
    }
    if (!menu->isEmpty())
        menu->popup(globalPos);
}

void CWorkspaceView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (requestPending() || event->button() != Qt::LeftButton ||
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return;
    select(toDocument(event->position().toPoint()), false);
    if (doc.selected && (doc.selected->kind == KIND_HOST || doc.selected->kind == KIND_ROUTER))
        openConsole(*doc.selected);
}

// --- requests to the simulation -------------------------------------------

void CWorkspaceView::awaitRefresh(std::shared_ptr<ElementSlot> slot, std::function<void(bool)> done)
{
    std::weak_ptr<int> token = alive;
    auto answer = [token, done](bool made) {
        frontEndEvents().post([token, done, made] {
            if (token.lock())
                done(made);
        });
    };
    // Bridge requests and refresh requests keep their order, so this one is
    // served right after the request just posted.
    const bool posted = simulationPost([slot, answer] {
        C_Simulator* sim = runningSimulator();
        if (!sim) {
            answer(false);
            return;
        }
        sim->getRefresh().post([slot, answer] { answer(slot->device != nullptr || slot->connection != nullptr); });
    });
    if (!posted)
        done(false);
}

void CWorkspaceView::elementSettled(std::uint32_t number, bool made)
{
    pendingElements.erase(number);
    if (!made)
        if (CWSElement* e = doc.findElement(number)) {
            emit statusMessage(QString::fromStdString(e->data.name) +
                               ": this kind of device cannot be simulated in this build");
            selElements.erase(e);
            app.application().deleteElement(e);
        }
    refreshState();
    viewport()->update();
}

void CWorkspaceView::connectionSettled(const CWSConnection* connection, bool made)
{
    pendingConnections.erase(connection);
    if (!made)
        for (const auto& c : doc.connections)
            if (c.get() == connection) {
                emit statusMessage("The connection could not be made");
                selConnections.erase(connection);
                app.application().deleteConnection(c.get());
                break;
            }
    refreshState();
    viewport()->update();
}

void CWorkspaceView::refreshState()
{
    if (stateRequested) {
        stateAgain = true;
        return;
    }
    struct HostProbe {
        std::uint32_t number;
        std::shared_ptr<ElementSlot> slot;
    };
    struct CableProbe {
        const CWSConnection* key;
        std::shared_ptr<ElementSlot> ends[2];
        int ports[2];
    };
    std::vector<HostProbe> hosts;
    std::vector<CableProbe> cables;
    for (const auto& e : doc.elements)
        if (e->kind == KIND_HOST)
            hosts.push_back({e->number, e->slot});
    for (const auto& c : doc.connections) {
        const CWSElement* a = doc.findElement(c->firstNumber);
        const CWSElement* b = doc.findElement(c->secondNumber);
        if (!a || !b || (a->kind != KIND_MANAGED_SWITCH && b->kind != KIND_MANAGED_SWITCH))
            continue;
        CableProbe probe{c.get(), {}, {c->firstPort, c->secondPort}};
        if (a->kind == KIND_MANAGED_SWITCH)
            probe.ends[0] = a->slot;
        if (b->kind == KIND_MANAGED_SWITCH)
            probe.ends[1] = b->slot;
        cables.push_back(probe);
    }
    std::weak_ptr<int> token = alive;
    stateRequested = true;
    const bool posted = simulationPost([this, token, hosts = std::move(hosts), cables = std::move(cables)] {
        auto snapshot = std::make_shared<StateSnapshot>();
        for (const HostProbe& h : hosts)
            if (C_Device* d = h.slot->device) {
                IpAddress address;
                d->getInterfaceAddress(address, 0);
                snapshot->hostAddresses[h.number] = address;
            }
        for (const CableProbe& c : cables)
            for (int i = 0; i < 2; ++i)
                if (c.ends[i] && c.ends[i]->device)
                    snapshot->portStates[i][c.key] = spanningTreeState(*c.ends[i]->device, c.ports[i]);
        frontEndEvents().post([this, token, snapshot] {
            if (!token.lock())
                return;
            state = std::move(*snapshot);
            stateRequested = false;
            viewport()->update();
            if (stateAgain) {
                stateAgain = false;
                refreshState();
            }
        });
    });
    if (!posted)
        stateRequested = false;
}

IpAddress CWorkspaceView::hostAddress(const CWSElement& element) const
{
    auto it = state.hostAddresses.find(element.number);
    return it == state.hostAddresses.end() ? element.data.ip : it->second;
}

int CWorkspaceView::colourState(const CWSConnection& c) const
{
    int colour = COLOUR_PLAIN;
    const CWSElement* a = doc.findElement(c.firstNumber);
    const CWSElement* b = doc.findElement(c.secondNumber);
    if (a && a->kind == KIND_MANAGED_SWITCH)
        if (auto it = state.portStates[0].find(&c); it != state.portStates[0].end())
            colour = it->second;
    if (b && b->kind == KIND_MANAGED_SWITCH)
        if (auto it = state.portStates[1].find(&c); it != state.portStates[1].end() && it->second < colour)
            colour = it->second;
    return colour;
}

// --- consoles ---------------------------------------------------------------

void CWorkspaceView::openConsole(CWSElement& element)
{
    const std::string name = element.data.name;
    C_ConsoleDlg* dlg = app.application().openConsole(element);
    if (!dlg) {
        emit statusMessage("The console of " + QString::fromStdString(name) + " cannot be opened now");
        return;
    }
    std::unique_ptr<CConsoleWindow>& window = consoles[element.number];
    if (!window)
        window = std::make_unique<CConsoleWindow>(*dlg);
    window->open();
    window->setProperty("element", element.number);
}

void CWorkspaceView::renderConsoles()
{
    for (auto& [number, window] : consoles)
        if (window->isVisible())
            window->render();
}

// The windows go; the consoles themselves stay with the application core.
void CWorkspaceView::closeConsoles()
{
    consoles.clear();
}

// --- commands -------------------------------------------------------------

void CWorkspaceView::deleteSelection()
{
    if (requestPending())
        return;
    std::vector<CWSElement*> elements;
    for (const auto& e : doc.elements)
        if (selElements.count(e.get()))
            elements.push_back(e.get());
    for (CWSElement* e : elements)
        closeWindowsOf(e);
    for (const CWSConnection* c : selConnections)
        sniffers.erase(c);
    for (CWSElement* e : elements) {
        // Its cables go with it.
        for (const auto& c : doc.connections)
            if (c->firstNumber == e->number || c->secondNumber == e->number)
                selConnections.erase(c.get());
        const std::uint32_t number = e->number;
        app.application().deleteElement(e);
        consoles.erase(number);
    }
    std::vector<CWSConnection*> cables;
    for (const auto& c : doc.connections)
        if (selConnections.count(c.get()))
            cables.push_back(c.get());
    for (CWSConnection* c : cables)
        app.application().deleteConnection(c);
    deselectAll();
    doc.selected = nullptr;
    state.portStates[0].clear();
    state.portStates[1].clear();
    refreshState();
    viewport()->update();
    emit selectionChanged();
}

void CWorkspaceView::clearTransientState()
{
    deselectAll();
    pendingElements.clear();
    pendingConnections.clear();
    drawing = false;
    drawingFrom = 0;
    state = StateSnapshot{};
    stateRequested = false;
    stateAgain = false;
    doc.currentTool = KIND_NONE;
    doc.selected = nullptr;
}

void CWorkspaceView::resetTopology(const std::function<void()>& clearLog)
{
    C_Application& a = app.application();
    closeAllWindows();
    a.stopSimulation();
    closeConsoles();
    clearLog();
    clearTransientState();
    a.newDocument();
    viewport()->update();
    emit selectionChanged();
}

void CWorkspaceView::rebuildTopology(const std::function<void()>& clearLog, const std::function<void()>& loadDocument)
{
    C_Application& a = app.application();
    closeAllWindows();
    a.stopSimulation();
    closeConsoles();
    clearLog();
    clearTransientState();
    // The loader restarts the simulation with the document it opened.
    loadDocument();
    if (!a.isRunning())
        a.startSimulation();
    CWSElement& ph = doc.placeholder();
    ph.x = HIDDEN;
    ph.y = HIDDEN;
    ph.kind = KIND_PLACEHOLDER;
    refreshState();
    viewport()->update();
    emit selectionChanged();
}

// --- dialogs and windows ---------------------------------------------------

SnifferDlg* CWorkspaceView::snifferOf(const CWSConnection* connection) const
{
    auto it = sniffers.find(connection);
    return it == sniffers.end() ? nullptr : it->second.get();
}

WebClientDlg* CWorkspaceView::webClientOf(std::uint32_t number) const
{
    auto it = webClients.find(number);
    return it == webClients.end() ? nullptr : it->second.get();
}

QDialog* CWorkspaceView::currentDialog() const
{
    return lastDialog && lastDialog->isVisible() ? lastDialog.data() : nullptr;
}

void CWorkspaceView::dialogOpened(QDialog* dialog)
{
    lastDialog = dialog;
    dialog->open();
}

CWSElement* CWorkspaceView::singleElement() const
{
    if (requestPending() || selElements.size() != 1 || !selConnections.empty())
        return nullptr;
    return const_cast<CWSElement*>(*selElements.begin());
}

void CWorkspaceView::closeWindowsOf(const CWSElement* element)
{
    for (auto it = sniffers.begin(); it != sniffers.end();)
        if (it->first->firstNumber == element->number || it->first->secondNumber == element->number)
            it = sniffers.erase(it);
        else
            ++it;
    webClients.erase(element->number);
}

void CWorkspaceView::closeAllWindows()
{
    if (lastDialog)
        lastDialog->reject();
    sniffers.clear();
    webClients.clear();
}

void CWorkspaceView::properties()
{
    if (requestPending())
        return;
    C_Application& a = app.application();
    if (selElements.empty() && selConnections.size() == 1) {
        auto* dlg = new CConnectionDlg(this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dialogOpened(dlg);
        return;
    }
    CWSElement* e = singleElement();
    if (!e)
        return;
    const std::uint32_t number = e->number;
    if (e->kind == KIND_HOST) {
        auto* dlg = new CHostPropertiesDlg(this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->setValues(QString::fromStdString(e->data.name), QString::fromStdString(e->data.mac), hostAddress(*e),
                       e->data.mask, e->data.gateway, e->serviceFlags);
        dlg->apply = [this, dlg, number, &a] {
            CWSElement* host = doc.findElement(number);
            if (!host)
                return QString();
            const std::string error =
                a.applyHostProperties(*host, dlg->name().toStdString(), dlg->mac().toStdString(), dlg->ip(),
                                      dlg->mask(), dlg->gateway(), dlg->serviceFlags());
            if (!error.empty())
                return QString::fromStdString(error);
            a.setHostServices(*host, dlg->serviceFlags());
            refreshState();
            viewport()->update();
            return QString();
        };
        dialogOpened(dlg);
    } else if (e->kind == KIND_HUB || e->kind == KIND_SWITCH || e->kind == KIND_MANAGED_SWITCH) {
        auto* dlg = new CLayer2PropertiesDlg(e->kind == KIND_HUB, this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        const C_Application::RouterView device = a.routerView(*e);
        dlg->setValues(QString::fromStdString(e->data.name),
                       device.interfaces.empty() ? QString() : QString::fromStdString(device.interfaces[0].mac));
        dlg->apply = [this, dlg, number, &a] {
            CWSElement* element = doc.findElement(number);
            if (!element)
                return QString();
            const std::string error =
                a.applyLayer2Properties(*element, dlg->name().toStdString(), dlg->mac().toStdString());
            viewport()->update();
            return QString::fromStdString(error);
        };
        dialogOpened(dlg);
    } else if (e->kind == KIND_ROUTER) {
        auto* dlg = new CRouterPropertiesDlg(a, *e, this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dialogOpened(dlg);
    }
}

void CWorkspaceView::configureInterface()
{
    CWSElement* e = singleElement();
    if (!e || e->kind != KIND_ROUTER)
        return;
    lastDialog = openRouterInterfaceDlg(app.application(), *e, this);
}

void CWorkspaceView::configureDhcpServer()
{
    CWSElement* e = singleElement();
    if (!e || e->kind != KIND_HOST)
        return;
    auto* dlg = new CDhcpServerDlg(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog starts from the host's own network.
    dlg->firstEdit->setAddress(hostAddress(*e));
    dlg->maskEdit->setAddress(e->data.mask);
    dlg->dnsEdit->setAddress(hostAddress(*e));
    dlg->gatewayEdit->setAddress(e->data.gateway);
    const std::uint32_t number = e->number;
    C_Application& a = app.application();
    dlg->apply = [this, dlg, number, &a] {
        CWSElement* host = doc.findElement(number);
        if (!host)
            return QString();
        return QString::fromStdString(a.configureDhcpServer(*host, dlg->firstEdit->address(),
                                                            dlg->maskEdit->address(), dlg->dnsEdit->address(),
                                                            dlg->gatewayEdit->address()));
    };
    dialogOpened(dlg);
}

void CWorkspaceView::webClient()
{
    CWSElement* e = singleElement();
    if (!e || e->kind != KIND_HOST)
        return;
    std::unique_ptr<WebClientDlg>& dlg = webClients[e->number];
    if (!dlg)
        dlg = std::make_unique<WebClientDlg>(app.application(), *e, this);
    dialogOpened(dlg.get());
}

void CWorkspaceView::sniffer()
{
    if (requestPending() || selConnections.size() != 1 || !selElements.empty())
        return;
    const CWSConnection* c = *selConnections.begin();
    std::unique_ptr<SnifferDlg>& dlg = sniffers[c];
    if (!dlg) {
        dlg = std::make_unique<SnifferDlg>(c->slot, this);
        const CWSConnection* cable = c;
        dlg->saveFrames = [this, cable](const std::string& path) { return app.application().saveSniffer(*cable, path); };
    }
    dlg->show();
    dlg->raise();
}

void CWorkspaceView::recordCable()
{
    if (requestPending() || selConnections.size() != 1 || !selElements.empty())
        return;
    const CWSConnection* c = *selConnections.begin();
    const QString path = askCaptureFile(this, QString::fromUtf8("Record to file\u2026"));
    if (path.isEmpty())
        return;
    const std::string error = app.application().recordCable(*c, path.toStdString());
    if (!error.empty())
        showCaptureError(this, QString::fromStdString(error));
    else
        emit statusMessage("Recording " + QString::fromStdString(app.application().cableName(*c)) + " to " + path);
}

void CWorkspaceView::stopRecording()
{
    if (requestPending() || selConnections.size() != 1 || !selElements.empty())
        return;
    std::string summary;
    const std::string error = app.application().stopRecording(**selConnections.begin(), &summary);
    if (!error.empty())
        showCaptureError(this, QString::fromStdString(error));
    else
        emit statusMessage(QString::fromStdString(summary));
}

// --- drawing --------------------------------------------------------------

void CWorkspaceView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);

    // Cables under the icons.
    for (const auto& c : doc.connections) {
        const CWSElement* a = doc.findElement(c->firstNumber);
        const CWSElement* b = doc.findElement(c->secondNumber);
        if (!a || !b || b->x < 0)
            continue;
        p.setPen(cablePen(colourState(*c), selConnections.count(c.get()) != 0, pendingConnections.count(c.get()) != 0));
        p.drawLine(a->x, a->y, b->x, b->y);
    }
    const CWSElement& ph = doc.placeholder();
    if (drawing)
        if (const CWSElement* from = doc.findElement(drawingFrom); from && ph.x >= 0) {
            QPen pen(Qt::black, 2, Qt::DashLine);
            p.setPen(pen);
            p.drawLine(from->x, from->y, ph.x, ph.y);
        }

    for (const auto& e : doc.elements) {
        if (e->kind == KIND_PLACEHOLDER || !e->isDevice())
            continue;
        const QRect square(e->x - ICON_SIZE / 2, e->y - ICON_SIZE / 2, ICON_SIZE, ICON_SIZE);
        if (selElements.count(e.get())) {
            p.setPen(QPen(QColor(0, 90, 200), 2, Qt::DashLine));
            p.setBrush(QColor(0, 120, 255, 50));
            p.drawRoundedRect(square.adjusted(-3, -3, 3, 3), 6, 6);
            p.setBrush(Qt::NoBrush);
        }
        p.drawPixmap(square.topLeft(), deviceIcon(e->kind, isPending(*e)));
        p.setPen(Qt::black);
        const QRect nameBox(e->x - LABEL_WIDTH / 2, square.bottom() + 1, LABEL_WIDTH, LABEL_HEIGHT);
        p.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(e->data.name));
        if (e->kind == KIND_HOST) {
            p.drawText(nameBox.translated(0, LABEL_HEIGHT), Qt::AlignHCenter | Qt::AlignTop, ipText(hostAddress(*e)));
            continue;
        }
        // Port numbers along the cables, PORT_LABEL_DISTANCE from the centre.
        p.setPen(QColor(150, 0, 0));
        for (const auto& c : doc.connections) {
            const bool isFirst = c->firstNumber == e->number;
            const bool isSecond = c->secondNumber == e->number;
            const int port = isFirst ? c->firstPort : isSecond ? c->secondPort : -1;
            if (port < 0)
                continue;
            const CWSElement* other = doc.findElement(isFirst ? c->secondNumber : c->firstNumber);
            if (!other)
                continue;
            const QLineF line(e->x, e->y, other->x, other->y);
            if (line.length() <= 0)
                continue;
            const QPointF at = line.pointAt(PORT_LABEL_DISTANCE / line.length());
            p.drawText(QRectF(at.x() - 15, at.y() - 8, 30, 16), Qt::AlignCenter, QString::number(port));
        }
    }

    if (overlay)
        overlay(p);

    // The tool preview.
    if (!drawing && ph.x >= 0 && ph.kind >= KIND_HOST && ph.kind <= KIND_ROUTER) {
        p.setOpacity(PREVIEW_OPACITY);
        p.drawPixmap(ph.x - ICON_SIZE / 2, ph.y - ICON_SIZE / 2, deviceIcon(ph.kind));
        p.setOpacity(1.0);
    }
}
