#pragma once
// The topology editor: device icons and cables drawn on a scrolling
// surface, with the current tool's gestures (place, connect, select, drag,
// delete, open a console) and the context menu.
//
// The view only holds the document's elements by reference and draws them.
// Everything that needs the simulation goes through the application core
// or the bridge: device and cable requests are posted and the view waits for
// their answer without blocking, showing a pending device faded and a
// pending cable dashed; while anything is pending, input is ignored.
// What the view draws of the devices (host addresses, spanning-tree port
// states) is read on the simulation thread and delivered back as a snapshot.
#include <QAbstractScrollArea>
#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/c_application.h"
#include "base/ipaddress.h"
#include "document/ckelvarandoc.h"

class CKelvaranApp;
class CConsoleWindow;
class QMenu;
class QRubberBand;
class CRouterPropertiesDlg;
class QUndoStack;
struct DeviceProperties;
class QPainter;
class SnifferDlg;
class WebClientDlg;

// The frame around a window (estimated before it is decorated), and the
// window moved so that it lies wholly within `area`, frame included.
QMargins windowFrameMargins(const QWidget& window);
void keepOnScreen(QWidget& window, const QRect& area);

class CWorkspaceView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The surface is at least this large and grows to hold every device
    // with MARGIN around it.
    static constexpr int DOCUMENT_SIZE = 1000;
    static constexpr int MARGIN = 40;
    static constexpr double MIN_ZOOM = 0.25;
    static constexpr double MAX_ZOOM = 4.0;
    // Hit square around an element's position: |dx| < HIT and |dy| < HIT.
    static constexpr int HIT = 30;
    static constexpr int NEAR_LINE = 10;
    // Distance of a port number from its element's centre, along the cable.
    static constexpr int PORT_LABEL_DISTANCE = 60;
    // Edge margins of the client area where the tool preview is hidden.
    static constexpr int EDGE_TOP_LEFT = 3;
    static constexpr int EDGE_BOTTOM_RIGHT = 2;
    static constexpr int HIDDEN = -100;
    // Colour states of a cable.
    static constexpr int COLOUR_PLAIN = 4;
    // The pen of a cable in a colour state (spanning-tree port states).
    static QColor cableColour(int colourState);
    // The spanning-tree legend: colour state and its text, in drawing order.
    static const std::vector<std::pair<int, const char*>>& legendEntries();

    explicit CWorkspaceView(CKelvaranApp& app, QWidget* parent = nullptr);
    ~CWorkspaceView() override;

    // Is (x, y) within NEAR_LINE of the cable from (x1, y1) to (x2, y2)? A
    // cable whose ends coincide is near the points around that end.
    static bool nearLine(int x, int y, int x1, int y1, int x2, int y2);

    // Commands.
    void deleteSelection();
    // The selected devices with the cables among them, kept with their
    // settings; Cut deletes them as well. Paste brings a copy in beside the
    // originals: new names and MAC addresses, the same addresses.
    void copySelection();
    void cutSelection();
    void paste();
    bool canCopy() const { return !selElements.empty(); }
    bool canPaste() const { return !clipboard.empty(); }
    // Back to the arrow tool; a cable being drawn is dropped.
    void cancelTool();
    // Zoom: the scale of the drawing (1 = 100 %), kept within MIN_ZOOM..MAX_ZOOM.
    double zoom() const { return zoomFactor; }
    void setZoom(double factor);
    // ... keeping the document point under the viewport point `anchor` in place.
    void setZoom(double factor, QPoint anchor);
    void zoomIn();
    void zoomOut();
    // The whole topology in view, at most at 100 %.
    void fitToWindow();
    // The document rectangle the surface covers: every device with margins.
    QRect sceneRect() const;
    // True when every device's icon and label are within the visible part of the surface.
    bool devicesInView() const;
    // Scrolls so that the devices are in view.
    void scrollToDevices();
    // The cables of every element, by element number: one pass over the
    // document for the passes that look at every element's cables.
    using CableIndex = std::unordered_map<std::uint32_t, std::vector<const CWSConnection*>>;
    CableIndex cableIndex() const;
    // The rectangle of an element's name (and address) label: clear of its
    // cables, and of other icons, labels and cables where there is room.
    QRect labelRect(const CWSElement& element) const;
    // Every device's label rectangle, by element number.
    using LabelLayout = std::unordered_map<std::uint32_t, QRect>;
    LabelLayout labelLayout() const;
    LabelLayout labelLayout(const CableIndex& cables) const;
    QFont labelFont() const;
    // Where a port number is drawn for the cable end at `element`.
    QRectF portLabelRect(const CWSElement& element, const CWSConnection& connection) const;
    // The tooltip text of the device or cable at a document point (empty: none).
    QString toolTipAt(QPoint documentPoint);
    // The spanning-tree legend in a corner of the surface.
    void setLegendVisible(bool on);
    // Shown when asked for, and always in a lab with a managed switch.
    bool legendVisible() const;
    bool legendAsked() const { return legendShown; }
    bool legendAlways() const;
    // The lights at the cable ends: the app core's link lights and, on
    // managed-switch ports that are up, the spanning-tree states.
    static constexpr int LIGHT_BLOCKING = 10;
    static constexpr int LIGHT_LISTENING = 11;
    static constexpr int LIGHT_LEARNING = 12;
    static QColor lightColour(int light);
    static const std::vector<std::pair<int, const char*>>& lightEntries();
    // The light at end 0 (first element) or 1 of a cable, as drawn.
    int lightAt(const CWSConnection& connection, int end) const;
    QRect legendRect() const;
    // The edit history (add, move, delete, connect, rename, properties).
    QUndoStack* undoStack() const { return undo; }
    // What the current tool does next, for the status bar.
    QString toolHint() const;
    // True while a cable started with a click waits for its second end.
    bool drawingCable() const { return drawing; }
    QMenu* canvasMenu() const { return emptyMenu; }
    // A new, empty topology: consoles closed, log cleared, simulation restarted.
    void resetTopology(const std::function<void()>& clearLog);
    // After the document was replaced by an opened one.
    void rebuildTopology(const std::function<void()>& clearLog, const std::function<void()>& loadDocument);

    // Why the simulated clock stands still, when it does (empty: it runs).
    // A device or cable waits for the clock's next refresh pass, so while
    // the clock stands still the status bar says what the edit waits for.
    std::function<QString()> clockHeld;
    // The status text of a pending edit (empty: nothing waits or the clock runs).
    QString waitText() const;
    // True while a device or cable request has not been answered.
    bool requestPending() const { return !pendingElements.empty() || !pendingConnections.empty(); }
    bool isPending(const CWSElement& element) const { return pendingElements.count(element.number) != 0; }
    const std::set<const CWSElement*>& selectedElements() const { return selElements; }
    const std::set<const CWSConnection*>& selectedConnections() const { return selConnections; }
    int selectionCount() const { return int(selElements.size() + selConnections.size()); }
    CConsoleWindow* consoleOf(std::uint32_t number) const;
    QMenu* contextMenu() const { return menu; }
    // The open sniffer window of a cable, the web client of a host element.
    SnifferDlg* snifferOf(const CWSConnection* connection) const;
    WebClientDlg* webClientOf(std::uint32_t number) const;
    // The dialog opened last by a command or a cable to a router, while it is open.
    QDialog* currentDialog() const;

    // Context commands on the single selection.
    void properties();
    void configureInterface();
    void webClient();
    void configureDhcpServer();
    void sniffer();
    // "Record to file..." and "Stop recording" of a cable.
    void recordCable();
    void stopRecording();

    // Asks the simulation for what the drawing shows of the devices.
    void refreshState();
    // Document point of a viewport point and back.
    QPoint toDocument(QPoint viewportPoint) const;
    QPoint toViewport(QPoint documentPoint) const;
    // The host address drawn under a host's icon.
    IpAddress hostAddress(const CWSElement& element) const;
    // Colour state of a cable as drawn.
    int colourState(const CWSConnection& connection) const;
    // While set, a left click only tells it the element under the mouse
    // (null: none); editing waits (null: clicks edit again).
    void setPicker(std::function<void(CWSElement*)> pick) { picker = std::move(pick); }
    // Drawn over the topology, in document coordinates (null: nothing).
    void setOverlay(std::function<void(QPainter&)> paint)
    {
        overlay = std::move(paint);
        viewport()->update();
    }

signals:
    void statusMessage(const QString& text);
    void selectionChanged();
    // The workspace changed the tool (right click, Escape, a new document).
    void toolChanged(int tool);
    // A change of the document that the undo history does not hold.
    void changedWithoutHistory();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void leftDown(QPoint p, bool control);
    void select(QPoint p, bool control);
    void finishCable(QPoint p);
    void abandonCable();
    void rightDown(QPoint p, const QPoint& globalPos);
    void openConsole(CWSElement& element);
    void closeConsoles();
    void renderConsoles();
    void clearTransientState();
    void updateScrollBars();
    void setTool(int tool);
    void showHint();
    void addAt(int kind, QPoint p);
    // Where a new device goes for a click at p: there, or the nearest place
    // clear of every other device.
    QPoint freeSpot(QPoint p) const;
    void finishRubberBand(QPoint p, bool control);
    // Undo support: the element's present state, restored with its cables.
    friend class WorkspaceCommand;
    friend class AddCommand;
    friend class DeleteCommand;
    friend class PasteCommand;
    friend class ConnectCommand;
    friend class MoveCommand;
    friend class PropertiesCommand;
    friend class InsertInterfaceCommand;
    friend class ConfigureInterfaceCommand;
    friend class InsertRouteCommand;
    // A router properties dialog whose changes go on the undo stack.
    CRouterPropertiesDlg* routerDialog(CWSElement& router);
    void restore(const std::vector<C_Application::SavedElement>& elements,
                 const std::vector<C_Application::SavedConnection>& cables);
    void removeNumbers(const std::vector<std::uint32_t>& numbers,
                       const std::vector<C_Application::SavedConnection>& cables);
    void placeConsole(CConsoleWindow& window, const CWSElement& element);
    // The screen's area free for windows.
    QRect screenArea() const;
    // After a properties dialog's OK: the undo step (rename or properties).
    void pushProperties(std::uint32_t number, const DeviceProperties& before, const DeviceProperties& after);
    void renameConsole(const CWSElement& element);

    CWSElement* elementAt(QPoint p, bool skipPlaceholder = true) const;
    CWSConnection* connectionNear(QPoint p) const;
    void setSelected(const CWSElement* element, bool on);
    void setSelected(const CWSConnection* connection, bool on);
    void deselectAll();
    void movePlaceholder(int x, int y, int kind);

    // Router ends: asks for the interface of each router end in turn
    // (end i onwards), then posts the cable.
    void askRouterPorts(std::uint32_t first, std::uint32_t second, std::array<int, 2> ports, int i);
    void makeCable(std::uint32_t first, std::uint32_t second, std::array<int, 2> ports);
    CWSElement* singleElement() const;
    void dialogOpened(QDialog* dialog);
    // The sniffer and web client windows of deleted objects go first.
    void closeWindowsOf(const CWSElement* element);
    void closeAllWindows();
    // Waits for a posted request: `done` runs on this thread once the
    // refresh pass that serves the requests posted so far has run.
    void awaitRefresh(std::shared_ptr<ElementSlot> slot, std::function<void(bool made)> done);
    void elementSettled(std::uint32_t number, bool made);
    // Says in the status bar what a pending edit waits for, if it waits.
    void explainWait();
    void connectionSettled(const CWSConnection* connection, bool made);

    CKelvaranApp& app;
    CKelvaranDoc& doc;
    QPoint lastPoint;
    // The cable being drawn: from this element to the placeholder.
    std::uint32_t drawingFrom = 0;
    int previewKind = KIND_PLACEHOLDER;  // device kind of the tool preview
    bool drawing = false;
    std::set<const CWSElement*> selElements;
    std::set<const CWSConnection*> selConnections;
    std::set<std::uint32_t> pendingElements;
    std::set<const CWSConnection*> pendingConnections;
    std::map<std::uint32_t, std::unique_ptr<CConsoleWindow>> consoles;
    std::map<const CWSConnection*, std::unique_ptr<SnifferDlg>> sniffers;
    std::map<std::uint32_t, std::unique_ptr<WebClientDlg>> webClients;
    QPointer<QDialog> lastDialog;
    C_Application::DeviceStates state;
    bool stateRequested = false;
    bool stateAgain = false;
    QMenu* menu;
    QMenu* emptyMenu;
    QUndoStack* undo;
    double zoomFactor = 1.0;
    bool legendShown = false;
    // A cable started with a click (the button went up on its first end).
    bool clickCable = false;
    // The selection being dragged: where each element started.
    std::map<std::uint32_t, QPoint> dragStart;
    QRubberBand* band = nullptr;
    QPoint bandOrigin;
    std::function<void(QPainter&)> overlay;
    std::function<void(CWSElement*)> picker;
    // What Copy and Cut keep, and how often it was pasted.
    std::vector<C_Application::SavedElement> clipboard;
    std::vector<C_Application::SavedConnection> clipboardCables;
    int pastes = 0;
    // Answers from the simulation find the view only while this lives.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
