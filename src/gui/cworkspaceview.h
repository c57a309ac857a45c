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

#include "document/ckelvarandoc.h"
#include "global/ipaddress.h"

class CKelvaranApp;
class CConsoleWindow;
class QMenu;
class QPainter;
class SnifferDlg;
class WebClientDlg;

class CWorkspaceView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int DOCUMENT_SIZE = 1000;
    static constexpr int SCROLL_RANGE = 9999;
    static constexpr int SCROLL_PAGE = 25;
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

    explicit CWorkspaceView(CKelvaranApp& app, QWidget* parent = nullptr);
    ~CWorkspaceView() override;

    // Is (x, y) within NEAR_LINE of the cable from (x1, y1) to (x2, y2)? A
    // cable whose ends coincide is near the points around that end.
    static bool nearLine(int x, int y, int x1, int y1, int x2, int y2);

    // Commands.
    void deleteSelection();
    // A new, empty topology: consoles closed, log cleared, simulation restarted.
    void resetTopology(const std::function<void()>& clearLog);
    // After the document was replaced by an opened one.
    void rebuildTopology(const std::function<void()>& clearLog, const std::function<void()>& loadDocument);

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
    // Drawn over the topology, in document coordinates (null: nothing).
    void setOverlay(std::function<void(QPainter&)> paint)
    {
        overlay = std::move(paint);
        viewport()->update();
    }

signals:
    void statusMessage(const QString& text);
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct StateSnapshot {
        std::map<std::uint32_t, IpAddress> hostAddresses;
        std::map<const CWSConnection*, int> portStates[2];
    };

    void leftDown(QPoint p, bool control);
    void select(QPoint p, bool control);
    void finishCable(QPoint p);
    void abandonCable();
    void rightDown(QPoint p, const QPoint& globalPos);
    void openConsole(CWSElement& element);
    void closeConsoles();
    void renderConsoles();
    void clearTransientState();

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
    void connectionSettled(const CWSConnection* connection, bool made);

    CKelvaranApp& app;
    CKelvaranDoc& doc;
    QPoint lastPoint;
    // The cable being drawn: from this element to the placeholder.
    std::uint32_t drawingFrom = 0;
    bool drawing = false;
    std::set<const CWSElement*> selElements;
    std::set<const CWSConnection*> selConnections;
    std::set<std::uint32_t> pendingElements;
    std::set<const CWSConnection*> pendingConnections;
    std::map<std::uint32_t, std::unique_ptr<CConsoleWindow>> consoles;
    std::map<const CWSConnection*, std::unique_ptr<SnifferDlg>> sniffers;
    std::map<std::uint32_t, std::unique_ptr<WebClientDlg>> webClients;
    QPointer<QDialog> lastDialog;
    StateSnapshot state;
    bool stateRequested = false;
    bool stateAgain = false;
    QMenu* menu;
    std::function<void(QPainter&)> overlay;
    // Answers from the simulation find the view only while this lives.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
