#include "gui/cworkspaceview.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "app/c_portstate.h"
#include "console/c_consoledlg.h"
#include "document/c_macpool.h"
#include "gui/ccapturefile.h"
#include "gui/cconsolewindow.h"
#include "gui/cdeviceicons.h"
#include "gui/cipaddressedit.h"
#include "gui/ckelvaranapp.h"
#include "gui/cpropertydlgs.h"
#include "gui/crouterpropertiesdlg.h"
#include "gui/ctranslation.h"
#include "gui/cworkspacecommands.h"
#include "gui/snifferdlg.h"
#include "gui/webclientdlg.h"

namespace {
QString ipText(IpAddress a)
{
    return QString("%1.%2.%3.%4").arg(a.octet(0)).arg(a.octet(1)).arg(a.octet(2)).arg(a.octet(3));
}

// The order of the tests sets the priority: a selected cable is solid grey whatever its state, and
// a pending one is dashed even when it blocks, though it keeps the colour and the width of 3 of a
// blocking cable.
QPen cablePen(int colourState, bool selected, bool pending)
{
    if (selected)
        return QPen(QColor(128, 128, 128), 4);
    QPen pen(CWorkspaceView::cableColour(colourState), colourState == PORT_BLOCKING ? 3 : 2);
    if (pending)
        pen.setStyle(Qt::DashLine);
    else if (colourState == PORT_BLOCKING)
        pen.setStyle(Qt::DashDotLine);
    return pen;
}

constexpr int LABEL_WIDTH = 120;  // the widest a label reaches, for drawing
constexpr int LABEL_PIXELS = 11;
constexpr int LABEL_HEIGHT = 14;
// Gap between an icon and its label beside it.
constexpr int LABEL_GAP = 3;
// Port numbers sit this far beside their cable.
constexpr int PORT_LABEL_OFFSET = 14;
constexpr int PORT_LABEL_WIDTH = 24;
constexpr double PREVIEW_OPACITY = 0.6;
// The lights at the cable ends: how far from the device's centre, how large.
constexpr double LIGHT_DISTANCE = 38;
constexpr double LIGHT_RADIUS = 4;
constexpr double ZOOM_STEP = 1.25;

// Returns the untranslated source text; the macro only marks it for the translation tools. Callers
// put it through tr(), so the name follows a change of language. Other kinds give an empty string.
const char* kindName(int kind)
{
    switch (kind) {
    case KIND_HOST:
        return QT_TRANSLATE_NOOP("CWorkspaceView", "Host");
    case KIND_HUB:
        return QT_TRANSLATE_NOOP("CWorkspaceView", "Hub");
    case KIND_SWITCH:
        return QT_TRANSLATE_NOOP("CWorkspaceView", "Switch");
    case KIND_MANAGED_SWITCH:
        return QT_TRANSLATE_NOOP("CWorkspaceView", "Managed switch");
    case KIND_ROUTER:
        return QT_TRANSLATE_NOOP("CWorkspaceView", "Router");
    default:
        return "";
    }
}

// Does the segment pass through the rectangle?
bool crosses(const QLineF& line, const QRectF& rect)
{
    // The sides alone are not enough: a segment lying wholly inside the rectangle meets none of
    // them. Only bounded intersections count below, so a cable whose extension would hit the
    // rectangle does not.
    if (rect.contains(line.p1()) || rect.contains(line.p2()))
        return true;
    const QLineF sides[4] = {{rect.topLeft(), rect.topRight()},
                             {rect.topRight(), rect.bottomRight()},
                             {rect.bottomRight(), rect.bottomLeft()},
                             {rect.bottomLeft(), rect.topLeft()}};
    for (const QLineF& side : sides)
        if (line.intersects(side, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}
}  // namespace

QColor CWorkspaceView::cableColour(int colourState)
{
    // Black stands for a forwarding port and for cables with no port state at all, which
    // colourState gives as COLOUR_PLAIN.
    switch (colourState) {
    case PORT_BLOCKING:
        return QColor(215, 25, 25);
    case PORT_LISTENING:
        return QColor(255, 255, 0);
    case PORT_LEARNING:
        return QColor(0, 0, 255);
    default:
        return Qt::black;
    }
}

const std::vector<std::pair<int, const char*>>& CWorkspaceView::legendEntries()
{
    static const std::vector<std::pair<int, const char*>> entries = {
        {PORT_BLOCKING, QT_TRANSLATE_NOOP("CWorkspaceView", "Blocking")},
        {PORT_LISTENING, QT_TRANSLATE_NOOP("CWorkspaceView", "Listening")},
        {PORT_LEARNING, QT_TRANSLATE_NOOP("CWorkspaceView", "Learning")},
        {PORT_FORWARDING, QT_TRANSLATE_NOOP("CWorkspaceView", "Forwarding")}};
    return entries;
}

CWorkspaceView::CWorkspaceView(CKelvaranApp& initApp, QWidget* parent)
    : QAbstractScrollArea(parent), app(initApp), doc(initApp.document()), menu(new QMenu(this)),
      emptyMenu(new QMenu(this)), undo(new QUndoStack(this))
{
    // Moves must arrive with no button held too: the preview of a device tool and a cable waiting
    // for its second click both follow the free pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    doc.currentTool = KIND_NONE;
    const std::pair<int, const char*> additions[] = {{KIND_HOST, QT_TR_NOOP("Add host")},
                                                     {KIND_HUB, QT_TR_NOOP("Add hub")},
                                                     {KIND_SWITCH, QT_TR_NOOP("Add switch")},
                                                     {KIND_MANAGED_SWITCH, QT_TR_NOOP("Add managed switch")},
                                                     {KIND_ROUTER, QT_TR_NOOP("Add router")}};
    // The entries are made without a text, and keepTranslated sets it now and after each change of
    // language. The action reads lastPoint when it is triggered, not here; rightDown stores the
    // clicked point there before the menu opens.
    for (auto [kind, text] : additions)
        keepTranslated(emptyMenu->addAction(QString(), this, [this, kind = kind] { addAt(kind, lastPoint); }), "text",
                       "CWorkspaceView", text);
    updateScrollBars();
    // Console output arrives with the front-end events; a console that the
    // core destroys takes its window with it.
    connect(&initApp, &CKelvaranApp::eventsDelivered, this, &CWorkspaceView::renderConsoles);
    // The callback holds a bare pointer to the view, so the destructor has to take it back.
    initApp.application().onConsoleGone = [this](std::uint32_t number) { consoles.erase(number); };
}

CWorkspaceView::~CWorkspaceView()
{
    // Cleared first: the application core outlives this call and could otherwise reach into the
    // console map of a view that is being destroyed.
    app.application().onConsoleGone = nullptr;
    closeAllWindows();
    closeConsoles();
}

// Tells whether a point lies by the segment, using whole numbers. The offset is measured straight
// up or across, not at a right angle to the line, so the strip around a slanted cable is somewhat
// narrower than around a level one.
bool CWorkspaceView::nearLine(int x, int y, int x1, int y1, int x2, int y2)
{
    // Both orders of the ends are tried, so it does not matter which device a cable starts from.
    // The box is widened by NEAR_LINE, which lets points just beyond an end count as well.
    const bool inX = (x1 - NEAR_LINE < x && x < x2 + NEAR_LINE) || (x2 - NEAR_LINE < x && x < x1 + NEAR_LINE);
    const bool inY = (y1 - NEAR_LINE < y && y < y2 + NEAR_LINE) || (y2 - NEAR_LINE < y && y < y1 + NEAR_LINE);
    if (!inX || !inY)
        return false;
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    // Both ends at one point: the widened box around it is the whole test.
    if (dx == 0 && dy == 0)
        return true;
    // Dividing by the larger difference keeps the divisor from being zero and the rounding below
    // one pixel. For a line from (0,0) to (100,50) and x = 40, the line is at 0 + 50 * 40 / 100 =
    // 20, and y is compared with that.
    if (std::abs(dy) < std::abs(dx))
        return std::abs(y1 + dy * (x - x1) / dx - y) < NEAR_LINE;
    return std::abs(x1 + dx * (y - y1) / dy - x) < NEAR_LINE;
}

QPoint CWorkspaceView::toDocument(QPoint p) const
{
    // The scroll value is in zoomed pixels, so it is added before the division. At zoom 2,
    // scrolled by 100, viewport x 51 gives 151 / 2 = 75.5, so 75. Rounding down and not towards
    // zero keeps the pixels left of the origin apart from those right of it.
    const double x = (p.x() + horizontalScrollBar()->value()) / zoomFactor;
    const double y = (p.y() + verticalScrollBar()->value()) / zoomFactor;
    return QPoint(int(std::floor(x)), int(std::floor(y)));
}

QPoint CWorkspaceView::toViewport(QPoint p) const
{
    return QPoint(int(std::lround(p.x() * zoomFactor)) - horizontalScrollBar()->value(),
                  int(std::lround(p.y() * zoomFactor)) - verticalScrollBar()->value());
}

void CWorkspaceView::scrollContentsBy(int, int)
{
    // The whole viewport is painted again and no pixels are shifted, because the legend stays in
    // its corner while the drawing moves beneath it.
    viewport()->update();
}

QRect CWorkspaceView::sceneRect() const
{
    // Starts from the full document square and only grows, for devices near or past its edges, so
    // the scroll range can begin below zero. The placeholder is left out, so a moving preview does
    // not stretch the range.
    QRect r(0, 0, DOCUMENT_SIZE, DOCUMENT_SIZE);
    const LabelLayout labels = labelLayout();
    for (const auto& e : doc.elements)
        if (e.get() != &doc.placeholder() && e->isDevice()) {
            r |= QRect(e->x - ICON_SIZE / 2, e->y - ICON_SIZE / 2, ICON_SIZE, ICON_SIZE)
                     .adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN);
            if (auto it = labels.find(e->number); it != labels.end())
                r |= it->second.adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN);
        }
    return r;
}

void CWorkspaceView::updateScrollBars()
{
    const QRect scene = sceneRect();
    const QSize page = viewport()->size();
    // Sets one bar to the zoomed extent less one page. An extent of 0 to 2000 at zoom 0.5 on a
    // page of 600 gives the range 0 to 400. If the page is larger than the extent, the upper limit
    // equals the lower and the bar stands still. The range is touched only when it differs, as
    // this runs on each paint.
    auto set = [](QScrollBar* bar, double from, double to, int pageSize) {
        const int low = int(std::floor(from));
        const int high = std::max(low, int(std::ceil(to)) - pageSize);
        if (bar->minimum() != low || bar->maximum() != high)
            bar->setRange(low, high);
        bar->setPageStep(std::max(1, pageSize));
    };
    set(horizontalScrollBar(), scene.left() * zoomFactor, (scene.right() + 1) * zoomFactor, page.width());
    set(verticalScrollBar(), scene.top() * zoomFactor, (scene.bottom() + 1) * zoomFactor, page.height());
}

void CWorkspaceView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CWorkspaceView::setZoom(double factor)
{
    setZoom(factor, QPoint(viewport()->width() / 2, viewport()->height() / 2));
}

void CWorkspaceView::setZoom(double factor, QPoint centre)
{
    factor = std::clamp(factor, MIN_ZOOM, MAX_ZOOM);
    // The document point under the centre, worked out with the old factor before it changes.
    // Scrolled by 200, with the centre at 100 and zoom 1, it is 300; at 1.25 the new scroll value
    // is 375 - 100 = 275, and the point stays put.
    const QPointF at =
        QPointF(centre.x() + horizontalScrollBar()->value(), centre.y() + verticalScrollBar()->value()) / zoomFactor;
    zoomFactor = factor;
    // The range must grow before the values are set, since a scroll bar cuts a value to its
    // present range.
    updateScrollBars();
    horizontalScrollBar()->setValue(int(std::lround(at.x() * factor)) - centre.x());
    verticalScrollBar()->setValue(int(std::lround(at.y() * factor)) - centre.y());
    viewport()->update();
    emit statusMessage(tr("Zoom %1 %").arg(int(std::lround(factor * 100))));
}

void CWorkspaceView::zoomIn()
{
    setZoom(zoomFactor * ZOOM_STEP);
}

void CWorkspaceView::zoomOut()
{
    setZoom(zoomFactor / ZOOM_STEP);
}

namespace {
// The devices with their labels, or an empty rectangle.
QRect devicesRect(const CKelvaranDoc& doc, const CWorkspaceView& view)
{
    QRect r;
    const CWorkspaceView::LabelLayout labels = view.labelLayout();
    for (const auto& e : doc.elements)
        if (e.get() != &doc.placeholder() && e->isDevice()) {
            r |= QRect(e->x - ICON_SIZE / 2, e->y - ICON_SIZE / 2, ICON_SIZE, ICON_SIZE);
            if (auto it = labels.find(e->number); it != labels.end())
                r |= it->second;
        }
    return r;
}
}  // namespace

// Shows the devices and labels around the middle of the page. The 1.0 among the candidates keeps
// small drawings from being enlarged: 1500 by 400 on a page of 750 by 600 gives the smallest of
// 1.0, 0.5 and 1.5, so 0.5. Without devices the zoom just returns to 1.
void CWorkspaceView::fitToWindow()
{
    const QRect devices = devicesRect(doc, *this);
    if (devices.isEmpty()) {
        setZoom(1.0);
        return;
    }
    const QRect r = devices.adjusted(-MARGIN / 2, -MARGIN / 2, MARGIN / 2, MARGIN / 2);
    const QSize page = viewport()->size();
    zoomFactor = std::clamp(std::min({1.0, page.width() / double(r.width()), page.height() / double(r.height())}),
                            MIN_ZOOM, MAX_ZOOM);
    // As in setZoom, the ranges have to fit the new factor before the bars are moved.
    updateScrollBars();
    horizontalScrollBar()->setValue(int(std::lround(r.center().x() * zoomFactor)) - page.width() / 2);
    verticalScrollBar()->setValue(int(std::lround(r.center().y() * zoomFactor)) - page.height() / 2);
    viewport()->update();
    emit statusMessage(tr("Zoom %1 %").arg(int(std::lround(zoomFactor * 100))));
}

bool CWorkspaceView::devicesInView() const
{
    const QRect shown = viewport()->rect();
    const LabelLayout labels = labelLayout();
    for (const auto& e : doc.elements)
        if (e.get() != &doc.placeholder() && e->isDevice()) {
            // Icon and label count as one rectangle, so a label cut off at the edge is enough for
            // false. With no devices the answer is true.
            QRect drawn(e->x - ICON_SIZE / 2, e->y - ICON_SIZE / 2, ICON_SIZE, ICON_SIZE);
            if (auto it = labels.find(e->number); it != labels.end())
                drawn |= it->second;
            if (!shown.contains(QRect(toViewport(drawn.topLeft()), toViewport(drawn.bottomRight()))))
                return false;
        }
    return true;
}

void CWorkspaceView::scrollToDevices()
{
    updateScrollBars();
    const QRect devices = devicesRect(doc, *this);
    if (devices.isEmpty()) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
        return;
    }
    const QRect r = devices.adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN);
    const QSize page = viewport()->size();
    // The document's origin at the top left, as it was drawn, when the
    // devices begin in the first half of the page from there; else their
    // top left corner.
    auto start = [this](int from, int, int pageSize) {
        // With a page of 800 at zoom 1, devices that begin at 300 leave the bar at 0, while those
        // that begin at 500 move it to 500. A negative start is scrolled to as well, or the
        // devices there would stay hidden.
        if (from >= 0 && from * zoomFactor <= pageSize / 2)
            return 0;
        return int(std::lround(from * zoomFactor));
    };
    horizontalScrollBar()->setValue(start(r.left(), r.width(), page.width()));
    verticalScrollBar()->setValue(start(r.top(), r.height(), page.height()));
    viewport()->update();
}

void CWorkspaceView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The point under the pointer stays where it is.
        const int steps = event->angleDelta().y();
        // The pointer's place in the viewport is what setZoom needs as its fixed point. Only the
        // sign of the angle is used, so one event makes one step however far the wheel turned, and
        // an event without vertical movement changes nothing.
        const QPoint under = event->position().toPoint();
        if (steps > 0)
            setZoom(zoomFactor * ZOOM_STEP, under);
        else if (steps < 0)
            setZoom(zoomFactor / ZOOM_STEP, under);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void CWorkspaceView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape does not ask whether a request is pending, so a tool can be put down even while
        // the clock is held.
        cancelTool();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CWorkspaceView::setTool(int tool)
{
    doc.currentTool = tool;
    emit toolChanged(tool);
    showHint();
}

void CWorkspaceView::cancelTool()
{
    // The half-drawn cable, the rubber band and the preview go before the tool changes; otherwise
    // they would stay on the screen under the arrow, whose mouse handling does not finish a cable.
    if (drawing)
        abandonCable();
    clickCable = false;
    if (band)
        band->hide();
    dragStart.clear();
    movePlaceholder(HIDDEN, HIDDEN, KIND_PLACEHOLDER);
    setTool(KIND_NONE);
}

QString CWorkspaceView::toolHint() const
{
    const int tool = doc.currentTool;
    // The device kinds are tested as a range here, in the mouse handlers and in the drawing of the
    // preview. A new device kind has to lie between KIND_HOST and KIND_ROUTER, and no other tool
    // may.
    if (tool >= KIND_HOST && tool <= KIND_ROUTER)
        return tr("%1: click on the workspace to place one (Escape: back to the arrow)").arg(tr(kindName(tool)));
    if (tool == KIND_CONNECTION)
        return drawing ? tr("Connection: click the device at the other end (Escape cancels)")
                       : tr("Connection: click a device, then the device at the other end, or drag from one to the "
                            "other");
    return tr(
        "Arrow: click to select, drag to move, drag on the empty workspace to select several; "
        "right-click for more");
}

void CWorkspaceView::showHint()
{
    emit statusMessage(toolHint());
}

void CWorkspaceView::setLegendVisible(bool on)
{
    legendShown = on;
    viewport()->update();
}

bool CWorkspaceView::legendVisible() const
{
    // One managed switch in the document is enough to show the legend, so hiding it with
    // setLegendVisible has an effect only when there is none.
    return legendShown || legendAlways();
}

bool CWorkspaceView::legendAlways() const
{
    return std::any_of(doc.elements.begin(), doc.elements.end(),
                       [](const auto& e) { return e->kind == KIND_MANAGED_SWITCH; });
}

const std::vector<std::pair<int, const char*>>& CWorkspaceView::lightEntries()
{
    static const std::vector<std::pair<int, const char*>> entries = {
        {LIGHT_UP, QT_TRANSLATE_NOOP("CWorkspaceView", "Link up")},
        {LIGHT_DOWN, QT_TRANSLATE_NOOP("CWorkspaceView", "Link down")},
        {LIGHT_SHUT, QT_TRANSLATE_NOOP("CWorkspaceView", "Shut down")},
        {LIGHT_BLOCKING, QT_TRANSLATE_NOOP("CWorkspaceView", "Port blocks")},
        {LIGHT_LISTENING, QT_TRANSLATE_NOOP("CWorkspaceView", "Listens")},
        {LIGHT_LEARNING, QT_TRANSLATE_NOOP("CWorkspaceView", "Learns")}};
    return entries;
}

QColor CWorkspaceView::lightColour(int light)
{
    // Red is the default and so also the colour of LIGHT_DOWN, which has no case of its own.
    switch (light) {
    case LIGHT_UP:
        return QColor(30, 200, 60);
    case LIGHT_SHUT:
        return QColor(150, 150, 150);
    case LIGHT_BLOCKING:
        return QColor(255, 140, 0);
    case LIGHT_LISTENING:
        return QColor(255, 255, 0);
    case LIGHT_LEARNING:
        return QColor(60, 120, 255);
    default:
        return QColor(230, 0, 0);
    }
}

int CWorkspaceView::lightAt(const CWSConnection& c, int end) const
{
    // End 0 is the first device of the cable and end 1 the second. A cable missing from the
    // snapshot counts as down, so lights are red until the first answer from the simulation.
    auto it = state.lights[end].find(&c);
    const int light = it == state.lights[end].end() ? LIGHT_DOWN : it->second;
    if (light != LIGHT_UP)
        return light;
    // A port state only refines a working link: a port that is shut or down shows that, whatever
    // the spanning tree last said about it. Ports without a state, as on a host, stay at link up.
    auto port = state.portStates[end].find(&c);
    if (port == state.portStates[end].end())
        return light;
    switch (port->second) {
    case PORT_BLOCKING:
        return LIGHT_BLOCKING;
    case PORT_LISTENING:
        return LIGHT_LISTENING;
    case PORT_LEARNING:
        return LIGHT_LEARNING;
    default:
        return LIGHT_UP;
    }
}

QRect CWorkspaceView::legendRect() const
{
    // Four port states and a heading make 5 rows of 80 pixels, and with 10 for the margins, 18 for
    // the second heading and 96 for the six lights the box is 204 high. paintEvent steps down by
    // the same numbers, so the two must change together.
    const int rows = int(legendEntries().size()) + 1;
    const QSize size(150, rows * 16 + 10 + 18 + int(lightEntries().size()) * 16);
    return QRect(QPoint(viewport()->width() - size.width() - 8, 8), size);
}

CWorkspaceView::CableIndex CWorkspaceView::cableIndex() const
{
    // Saves searching all cables once per device. It holds plain pointers into the document, so it
    // is built for one use and must not be kept across a delete. A cable with both ends on one
    // device is entered once.
    CableIndex index;
    for (const auto& c : doc.connections) {
        index[c->firstNumber].push_back(c.get());
        if (c->secondNumber != c->firstNumber)
            index[c->secondNumber].push_back(c.get());
    }
    return index;
}

QRect CWorkspaceView::labelRect(const CWSElement& e) const
{
    // One label cannot be placed alone, as its place depends on the labels before it; the whole
    // layout is worked out even for one rectangle. Code that needs many should call labelLayout
    // once.
    const LabelLayout layout = labelLayout();
    auto it = layout.find(e.number);
    return it == layout.end() ? QRect() : it->second;
}

QFont CWorkspaceView::labelFont() const
{
    // The layout measures with this font and paintEvent draws with it. They have to agree, or the
    // texts would not fit the boxes chosen for them.
    QFont small = font();
    small.setPixelSize(LABEL_PIXELS);
    return small;
}

namespace {
// Rectangles and cable lines in cells of a grid, to find what lies near a place.
class Grid {
public:
    static constexpr int CELL = 128;
    // A rectangle is listed in each cell it touches, by its index, so that a query needs to look
    // only at the cells under the place it asks about.
    void add(const QRect& r)
    {
        rects.push_back(r);
        forCells(r, [&](std::int64_t k) { rectCells[k].push_back(rects.size() - 1); });
    }
    void add(const QLineF& l)
    {
        // The line goes into the cells of its bounding box, also those it does not pass; hits
        // makes the exact test.
        const QRect box = QRectF(l.p1(), l.p2()).normalized().toAlignedRect();
        // A very long cable is looked at from everywhere.
        if (std::int64_t(box.width() / CELL + 1) * (box.height() / CELL + 1) > 256) {
            // A slanted cable with a box of 2560 by 2560 would fill 21 * 21 = 441 cells, more than
            // the limit of 256. It is kept apart and tested in each query, which costs less than
            // that many entries.
            longLines.push_back(l);
            return;
        }
        lines.push_back(l);
        forCells(box, [&](std::int64_t k) { lineCells[k].push_back(lines.size() - 1); });
    }
    // How many rectangles and lines the rectangle meets (each counted once).
    std::pair<int, int> hits(const QRect& r) const
    {
        // Sets, because something that spans several cells is found once in each. Sharing a cell
        // only means being near, so the real shapes are compared before anything is counted.
        std::set<std::size_t> seenRects, seenLines;
        forCells(r, [&](std::int64_t k) {
            if (auto it = rectCells.find(k); it != rectCells.end())
                for (std::size_t i : it->second)
                    if (rects[i].intersects(r))
                        seenRects.insert(i);
            if (auto it = lineCells.find(k); it != lineCells.end())
                for (std::size_t i : it->second)
                    if (crosses(lines[i], QRectF(r)))
                        seenLines.insert(i);
        });
        int longHits = 0;
        for (const QLineF& l : longLines)
            longHits += crosses(l, QRectF(r)) ? 1 : 0;
        return {int(seenRects.size()), int(seenLines.size()) + longHits};
    }

private:
    template <class F>
    static void forCells(const QRect& r, F f)
    {
        // Rounds down for negative places too: -1 and -128 give cell -1, and -129 gives -2. Plain
        // division would put -1 and 1 into the same cell 0 and make it twice as wide as the
        // others.
        auto cell = [](int v) { return v >= 0 ? v / CELL : -((-v + CELL - 1) / CELL); };
        // The column fills the upper half of the 64-bit key and the row the lower one. The row is
        // made unsigned first, as a negative one would spread its sign over the column.
        for (int cx = cell(r.left()); cx <= cell(r.right()); ++cx)
            for (int cy = cell(r.top()); cy <= cell(r.bottom()); ++cy)
                f((std::int64_t(cx) << 32) ^ std::uint32_t(cy));
    }
    std::vector<QRect> rects;
    std::vector<QLineF> lines, longLines;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> rectCells, lineCells;
};
}  // namespace

CWorkspaceView::LabelLayout CWorkspaceView::labelLayout() const
{
    return labelLayout(cableIndex());
}

// Each label goes, in element order, to the first of its places that
// crosses none of its own cables and meets no icon, no label placed before
// it, no other cable and no edge of the document; when every place meets
// something, to the one that meets least.
CWorkspaceView::LabelLayout CWorkspaceView::labelLayout(const CableIndex& index) const
{
    LabelLayout layout;
    const QFontMetrics metrics(labelFont());
    Grid icons, labels, cables;
    for (const auto& e : doc.elements)
        if (e.get() != &doc.placeholder() && e->isDevice())
            icons.add(QRect(e->x - ICON_SIZE / 2, e->y - ICON_SIZE / 2, ICON_SIZE, ICON_SIZE));
    for (const auto& c : doc.connections) {
        // Cables enter the grid as straight lines between the device centres, just as they are
        // drawn. Those whose second end is at a negative x are left out, as paintEvent does not
        // draw them.
        const CWSElement* a = doc.findElement(c->firstNumber);
        const CWSElement* b = doc.findElement(c->secondNumber);
        if (a && b && b->x >= 0)
            cables.add(QLineF(a->x, a->y, b->x, b->y));
    }
    for (const auto& element : doc.elements) {
        const CWSElement& e = *element;
        if (&e == &doc.placeholder() || !e.isDevice())
            continue;
        const bool host = e.kind == KIND_HOST;
        // A host has two lines, its name and its address, and the wider one sets the width. The
        // address is the one the simulation reports, so a new address can move the label.
        const int height = LABEL_HEIGHT * (host ? 2 : 1);
        int width = metrics.horizontalAdvance(QString::fromStdString(e.data.name));
        if (host)
            width = std::max(width, metrics.horizontalAdvance(ipText(hostAddress(e))));
        width += 4;
        const int half = ICON_SIZE / 2;
        // The order is the order of preference. The places begin just outside the icon, so a label
        // does not count its own icon as something it meets.
        const QRect candidates[] = {
            QRect(e.x - width / 2, e.y + half + 1, width, height),                    // below
            QRect(e.x - width / 2, e.y - half - 1 - height, width, height),           // above
            QRect(e.x + half + LABEL_GAP, e.y - height / 2, width, height),           // right
            QRect(e.x - half - LABEL_GAP - width, e.y - height / 2, width, height),   // left
            QRect(e.x + half / 2, e.y + half + 1, width, height),                     // below, to the right
            QRect(e.x - half / 2 - width, e.y + half + 1, width, height),             // below, to the left
            QRect(e.x + half / 2, e.y - half - 1 - height, width, height),            // above, to the right
            QRect(e.x - half / 2 - width, e.y - half - 1 - height, width, height),    // above, to the left
            QRect(e.x - width / 2, e.y + half + 1 + height, width, height),           // further below
        };
        // The device's own cables are tested apart from the grid, since crossing one of them
        // weighs far more than crossing another cable.
        std::vector<QLineF> own;
        if (auto it = index.find(e.number); it != index.end())
            for (const CWSConnection* c : it->second) {
                const CWSElement* other =
                    doc.findElement(c->firstNumber == e.number ? c->secondNumber : c->firstNumber);
                if (other && other->x >= 0 && other != &e)
                    own.emplace_back(e.x, e.y, other->x, other->y);
            }
        // Minus one means that no place has been tried yet, so the first one is taken whatever it
        // costs.
        int best = -1;
        QRect chosen = candidates[0];
        for (const QRect& r : candidates) {
            int cost = 0;
            for (const QLineF& l : own)
                cost += crosses(l, QRectF(r)) ? 1000 : 0;
            if (r.left() < 0 || r.top() < 0)
                cost += 500;
            // The own cables are in the grid too, so crossing one costs 1000 and another 10. A
            // place that crosses one own cable and meets one icon costs 1110; one that meets two
            // other cables costs 20 and wins.
            cost += 100 * icons.hits(r).first + 100 * labels.hits(r).first + 10 * cables.hits(r).second;
            // Only a lower cost replaces the choice, so between equal places the earlier one
            // stands.
            if (best < 0 || cost < best) {
                best = cost;
                chosen = r;
            }
            if (cost == 0)
                break;
        }
        // The label joins the grid only now, so later devices avoid it while earlier ones did not
        // know of it. The result depends on the order of the elements, and moving one device can
        // shift the labels of others.
        layout[e.number] = chosen;
        labels.add(chosen);
    }
    return layout;
}

QRectF CWorkspaceView::portLabelRect(const CWSElement& e, const CWSConnection& c) const
{
    const CWSElement* other = doc.findElement(c.firstNumber == e.number ? c.secondNumber : c.firstNumber);
    if (!other)
        return {};
    const QLineF line(e.x, e.y, other->x, other->y);
    // Two devices at the same point give the line no direction, and no place beside it can be
    // worked out. paintEvent takes the empty rectangle as a sign to draw nothing.
    if (line.length() <= 0)
        return {};
    // The fraction is limited to 1, so on a cable shorter than PORT_LABEL_DISTANCE the number
    // stands level with the other device and not beyond it.
    const QPointF at = line.pointAt(std::min(1.0, PORT_LABEL_DISTANCE / line.length()));
    // Beside the cable, on its left as seen from the element.
    const QLineF normal = line.normalVector().unitVector();
    // The unit normal is stretched to the offset of 14. For a cable going right it points up, so
    // the number stands 14 above the cable; seen from the other device the cable goes left and its
    // number stands below. The two numbers of a short cable thus do not cover each other.
    const QPointF centre = at + (normal.p2() - normal.p1()) * PORT_LABEL_OFFSET;
    return QRectF(centre.x() - PORT_LABEL_WIDTH / 2.0, centre.y() - LABEL_HEIGHT / 2.0, PORT_LABEL_WIDTH, LABEL_HEIGHT);
}

QString CWorkspaceView::toolTipAt(QPoint p)
{
    if (CWSElement* e = elementAt(p)) {
        // The tip is shown as HTML, so the name is escaped; a name with a < in it would otherwise
        // be read as a tag.
        QString text =
            QString("<b>%1</b> (%2)").arg(QString::fromStdString(e->data.name).toHtmlEscaped(), tr(kindName(e->kind)));
        // A pending device is answered before the core is asked for its interfaces, as the
        // simulation has not confirmed it yet.
        if (isPending(*e))
            return text + "<br>" + tr("being made");
        const C_Application::RouterView device = app.application().routerView(*e);
        for (const auto& in : device.interfaces) {
            text += QString("<br>%1: ").arg(in.index);
            if (e->kind == KIND_HOST || e->kind == KIND_ROUTER)
                text += ipText(in.ip) + " / " + ipText(in.mask) + ", ";
            text += "MAC " + QString::fromStdString(in.mac) + ", " + (in.connected ? tr("link up") : tr("link down"));
        }
        // One line per interface, not wrapped.
        return "<p style='white-space:pre'>" + text + "</p>";
    }
    if (CWSConnection* c = connectionNear(p)) {
        // Both ends are looked up by number, and a cable with a missing end gives no tip.
        const CWSElement* a = doc.findElement(c->firstNumber);
        const CWSElement* b = doc.findElement(c->secondNumber);
        if (!a || !b)
            return {};
        return tr("Cable %1 port %2 - %3 port %4")
            .arg(QString::fromStdString(a->data.name))
            .arg(c->firstPort)
            .arg(QString::fromStdString(b->data.name))
            .arg(c->secondPort);
    }
    return {};
}

bool CWorkspaceView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(toDocument(help->pos()));
        // Over an empty place the tip of the last device must go at once, hence the hiding. The
        // event counts as handled either way, so the base class does not show a tip of its own.
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, viewport());
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

CConsoleWindow* CWorkspaceView::consoleOf(std::uint32_t number) const
{
    auto it = consoles.find(number);
    return it == consoles.end() ? nullptr : it->second.get();
}

// --- hit tests and selection ----------------------------------------------

CWSElement* CWorkspaceView::elementAt(QPoint p, bool skipPlaceholder) const
{
    // Takes the first match in document order. The area is a square reaching HIT to each side of
    // the centre, without its border. The placeholder follows the pointer and would match there,
    // which is what skipPlaceholder is for.
    for (const auto& e : doc.elements) {
        if (skipPlaceholder && e.get() == &doc.placeholder())
            continue;
        if (std::abs(e->x - p.x()) < HIT && std::abs(e->y - p.y()) < HIT)
            return e.get();
    }
    return nullptr;
}

CWSConnection* CWorkspaceView::connectionNear(QPoint p) const
{
    // Callers ask elementAt first, so a device wins over the cables that end beneath its icon. Of
    // several cables near the point, the first in the document is taken.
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
    // The kind shown stays in the view: the document's placeholder is
    // saved with the document and must stay a placeholder.
    CWSElement& ph = doc.placeholder();
    // Mouse moves come in quick succession, and most of those over the edge or with the arrow ask
    // for the same hidden place again; leaving here spares a repaint for each.
    if (ph.x == x && ph.y == y && previewKind == kind)
        return;
    ph.x = x;
    ph.y = y;
    previewKind = kind;
    viewport()->update();
}

void CWorkspaceView::select(QPoint p, bool control)
{
    lastPoint = p;
    // Control adds to the selection and does not take away: clicking a selected device again
    // leaves it selected.
    if (control) {
        if (CWSElement* e = elementAt(p)) {
            setSelected(e, true);
            lastPoint = QPoint(e->x, e->y);
        } else if (CWSConnection* c = connectionNear(p)) {
            setSelected(c, true);
        }
    } else {
        CWSElement* e = elementAt(p);
        // Returning here keeps a selection of several devices whole when one of them is pressed,
        // so the drag moves them all. doc.selected stays as it was and no signal is sent, as
        // nothing changed.
        if (e && selElements.count(e))
            return;  // a drag of the selection starts
        deselectAll();
        if (e)
            setSelected(e, true);
        else if (CWSConnection* c = connectionNear(p))
            setSelected(c, true);
    }
    // Set only when exactly one device and no cable is selected. The sets hold const pointers, but
    // the devices belong to the document, which this view may change; that is why the cast is
    // allowed.
    doc.selected =
        selElements.size() == 1 && selConnections.empty() ? const_cast<CWSElement*>(*selElements.begin()) : nullptr;
    viewport()->update();
    emit selectionChanged();
}

// --- mouse ----------------------------------------------------------------

void CWorkspaceView::mousePressEvent(QMouseEvent* event)
{
    // The focus is taken even when the press is then refused, so Escape reaches this widget
    // afterwards.
    setFocus(Qt::MouseFocusReason);
    if (requestPending()) {
        explainWait();
        return;
    }
    const QPoint p = toDocument(event->position().toPoint());
    if (picker && event->button() == Qt::LeftButton) {
        // A copy: the picker may end the picking.
        auto pick = picker;
        // The picker gets a null pointer when the click missed the devices, and has to cope with
        // it. It takes left clicks only; a right click still opens the menu while picking.
        pick(elementAt(p));
        return;
    }
    if (event->button() == Qt::LeftButton)
        leftDown(p, event->modifiers() & Qt::ControlModifier);
    else if (event->button() == Qt::RightButton)
        rightDown(p, event->globalPosition().toPoint());
}

QPoint CWorkspaceView::freeSpot(QPoint p) const
{
    // Two devices are too close when their centres are less than HIT apart both ways, the same
    // measure as in elementAt. A device placed closer would share its click area with the other.
    auto taken = [this](QPoint at) {
        return std::any_of(doc.elements.begin(), doc.elements.end(), [&](const auto& e) {
            return e.get() != &doc.placeholder() && e->isDevice() && std::abs(e->x - at.x()) < HIT &&
                   std::abs(e->y - at.y()) < HIT;
        });
    };
    if (!taken(p))
        return p;
    // Rings of whole icon steps around the point: right, below, left, above first.
    static constexpr int DIRECTIONS[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    // Each ring tries eight points, so the search ends after 63 * 8 places at the latest. Points
    // whose icon would cross the left or top edge of the document are passed over. If none is
    // free, the wanted point is returned all the same.
    for (int ring = 1; ring < 64; ++ring)
        for (const auto& d : DIRECTIONS) {
            const QPoint at(p.x() + d[0] * ring * ICON_SIZE, p.y() + d[1] * ring * ICON_SIZE);
            if (at.x() >= ICON_SIZE / 2 && at.y() >= ICON_SIZE / 2 && !taken(at))
                return at;
        }
    return p;
}

void CWorkspaceView::addAt(int kind, QPoint p)
{
    if (requestPending())
        return;
    // Never exactly on top of another device.
    p = freeSpot(p);
    // Service flags go only to a host placed with the host tool. From the menu of the empty
    // workspace the current tool is the arrow, as rightDown set it, so the kinds differ and the
    // host gets 0.
    CWSElement& e =
        app.application().createElement(kind, p.x(), p.y(),
                                        kind == KIND_HOST && kind == doc.currentTool ? app.serviceFlags : 0);
    // Entered before awaitRefresh, which may call back at once when the request cannot be sent;
    // entered afterwards, the number would stay pending for good and block the mouse.
    pendingElements.insert(e.number);
    // Only the number is kept for the answer, as the device may be gone by then. elementSettled
    // runs first and deletes a device that could not be made, so a command is pushed only for one
    // that exists.
    awaitRefresh(e.slot, [this, n = e.number](bool made) {
        elementSettled(n, made);
        if (const CWSElement* added = made ? doc.findElement(n) : nullptr)
            undo->push(new AddCommand(*this, *added));
    });
    viewport()->update();
}

void CWorkspaceView::leftDown(QPoint p, bool control)
{
    const int tool = doc.currentTool;
    if (tool >= KIND_HOST && tool <= KIND_ROUTER) {
        addAt(tool, p);
    } else if (tool == KIND_CONNECTION) {
        // A cable is drawn by a drag, or by one click on each device. clickCable is true only in
        // the second way, between the two clicks, and then this press ends the cable and does not
        // start another.
        if (drawing && clickCable) {
            // The second click of a click-click cable.
            clickCable = false;
            finishCable(p);
            showHint();
        } else if (CWSElement* e = elementAt(p)) {
            drawing = true;
            clickCable = false;
            drawingFrom = e->number;
            // The placeholder serves as the loose end of the cable; putting it at the pointer now
            // keeps the dashed line from running to its last place.
            movePlaceholder(p.x(), p.y(), KIND_PLACEHOLDER);
        }
    } else if (tool == KIND_NONE) {
        select(p, control);
        dragStart.clear();
        if (!elementAt(p) && !connectionNear(p)) {
            // The empty workspace: a rubber band selects what it encloses.
            if (!band)
                band = new QRubberBand(QRubberBand::Rectangle, viewport());
            // Kept in viewport coordinates, as the band is a child widget of the viewport and is
            // laid out in its pixels.
            bandOrigin = toViewport(p);
            band->setGeometry(QRect(bandOrigin, QSize()));
            band->show();
        } else {
            // Where each selected device stood before the drag. The release compares the devices
            // with these points to see what moved, and the undo step is built from them.
            for (const CWSElement* e : selElements)
                dragStart[e->number] = QPoint(e->x, e->y);
        }
    }
}

void CWorkspaceView::finishRubberBand(QPoint p, bool control)
{
    band->hide();
    // The origin goes back to document coordinates here, as device positions are stored in those.
    // normalized() lets the band be pulled in any direction.
    const QRect area = QRect(toDocument(bandOrigin), p).normalized();
    if (!control)
        deselectAll();
    // A device counts as enclosed by its centre, so half of its icon may stick out. A cable needs
    // both of its ends inside, and a band across the middle of one does not take it.
    for (const auto& e : doc.elements)
        if (e.get() != &doc.placeholder() && e->isDevice() && area.contains(e->x, e->y))
            setSelected(e.get(), true);
    for (const auto& c : doc.connections) {
        const CWSElement* a = doc.findElement(c->firstNumber);
        const CWSElement* b = doc.findElement(c->secondNumber);
        if (a && b && area.contains(a->x, a->y) && area.contains(b->x, b->y))
            setSelected(c.get(), true);
    }
    doc.selected =
        selElements.size() == 1 && selConnections.empty() ? const_cast<CWSElement*>(*selElements.begin()) : nullptr;
    viewport()->update();
    emit selectionChanged();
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
        } else if (tool == KIND_NONE && band && band->isVisible()) {
            band->setGeometry(QRect(bandOrigin, vp).normalized());
        } else if (tool == KIND_NONE) {
            // The step since the last move, not since the press: from (10,10) to (13,12) the
            // devices shift by (3,2), and lastPoint then becomes (13,12). Without that update each
            // move would add the whole way again.
            const QPoint d = p - lastPoint;
            for (const CWSElement* e : selElements) {
                // The positions are changed directly, so the drag shows at once. The core hears of
                // the new place only on release, through moveElement.
                auto* m = const_cast<CWSElement*>(e);
                m->x += d.x();
                m->y += d.y();
            }
            lastPoint = p;
            viewport()->update();
        }
        return;
    }
    // Reached with the left button up. If the cable is not waiting for a second click, its release
    // was not handled here, so it is finished where the pointer is now.
    if (drawing) {
        // A click-click cable follows the pointer until its second click.
        if (clickCable)
            movePlaceholder(p.x(), p.y(), KIND_PLACEHOLDER);
        else
            finishCable(p);
        return;
    }
    const QRect client = viewport()->rect();
    // Near the border of the viewport the preview is hidden, so that it does not stay behind when
    // the pointer leaves quickly.
    const bool atEdge = vp.x() < EDGE_TOP_LEFT || vp.y() < EDGE_TOP_LEFT ||
                        vp.x() > client.width() - 1 - EDGE_BOTTOM_RIGHT ||
                        vp.y() > client.height() - 1 - EDGE_BOTTOM_RIGHT;
    if (tool >= KIND_HOST && tool <= KIND_ROUTER && !atEdge)
        movePlaceholder(p.x(), p.y(), tool);
    else
        movePlaceholder(HIDDEN, HIDDEN, KIND_PLACEHOLDER);
}

void CWorkspaceView::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    // A cable being drawn keeps its loose end when the pointer leaves, so it can go on when the
    // pointer comes back.
    if (!requestPending() && !drawing)
        movePlaceholder(HIDDEN, HIDDEN, KIND_PLACEHOLDER);
}

void CWorkspaceView::mouseReleaseEvent(QMouseEvent* event)
{
    if (requestPending() || event->button() != Qt::LeftButton)
        return;
    const QPoint p = toDocument(event->position().toPoint());
    if (doc.currentTool == KIND_CONNECTION && drawing && !clickCable) {
        // Released on the first device: the cable waits for a second click.
        const CWSElement* target = elementAt(p);
        // Press and release on the same device change the drag into the way with two clicks. The
        // cable stays open, and the hint now asks for the device at the other end.
        if (target && target->number == drawingFrom) {
            clickCable = true;
            showHint();
            return;
        }
        finishCable(p);
    } else if (doc.currentTool == KIND_NONE) {
        if (band && band->isVisible()) {
            finishRubberBand(p, event->modifiers() & Qt::ControlModifier);
            return;
        }
        MoveCommand::Moves moves;
        // Only devices that really stand elsewhere are taken, so a plain click leaves no entry in
        // the history. They are found by number, so one that has gone since the press is skipped.
        for (const auto& [number, from] : dragStart)
            if (CWSElement* e = doc.findElement(number); e && QPoint(e->x, e->y) != from) {
                moves[number] = {from, QPoint(e->x, e->y)};
                app.application().moveElement(*e, e->x, e->y);
            }
        dragStart.clear();
        if (!moves.empty()) {
            const CWSElement* one = doc.findElement(moves.begin()->first);
            // push calls redo, but the command ignores that first call, as the devices already
            // stand at their new places.
            undo->push(new MoveCommand(*this, moves,
                                       moves.size() == 1 && one
                                           ? tr("Move %1").arg(QString::fromStdString(one->data.name))
                                           : tr("Move %1 devices").arg(moves.size())));
            updateScrollBars();
        }
    }
}

void CWorkspaceView::abandonCable()
{
    drawing = false;
    clickCable = false;
    drawingFrom = 0;
    movePlaceholder(HIDDEN, HIDDEN, KIND_PLACEHOLDER);
    viewport()->update();
}

void CWorkspaceView::finishCable(QPoint p)
{
    CWSElement* target = elementAt(p);
    // Read before abandonCable, which resets drawingFrom to 0. Zero stands for no device, so a
    // cable begun or dropped on nothing is given up below, and so is one back to its own device.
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
    // Goes through the two ends from i on and stops at the first router, as its dialog answers
    // only later. For a host and a router, end 0 is passed over and keeps port -1; the dialog for
    // end 1 fills in, say, 2, and the call with i = 2 falls through to makeCable with {-1, 2}. Two
    // routers give two dialogs, one after the other.
    for (; i < 2; ++i) {
        CWSElement* end = doc.findElement(i == 0 ? first : second);
        if (!end)
            return;
        if (end->kind != KIND_ROUTER)
            continue;
        // Only a close with "Connect" chooses the interface.
        auto* dlg = routerDialog(*end);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        if (const CWSElement* other = doc.findElement(i == 0 ? second : first))
            dlg->setChooser(QString::fromStdString(other->data.name));
        // The rest of the work is carried in the handler by value. The ends are numbers and are
        // looked up again on the next call, since a device may have gone while the dialog was
        // open.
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
    // On failure the core gives the reason as text, which goes to the status bar; nothing was
    // made, so nothing is pending.
    if (!c) {
        emit statusMessage(QString::fromStdString(error));
        return;
    }
    pendingConnections.insert(c);
    const CWSElement* a = doc.findElement(first);
    const CWSElement* b = doc.findElement(second);
    // Worked out now, while both devices are known to the document, and carried along to the
    // answer.
    const QString text =
        tr("Connect %1 and %2")
            .arg(QString::fromStdString(a ? a->data.name : ""), QString::fromStdString(b ? b->data.name : ""));
    awaitRefresh(c->slot, [this, c, text](bool made) {
        // The cable may have been removed before the answer came. Its pointer is therefore only
        // compared with the cables of the document and not used until one matches. This is done
        // before connectionSettled, which can delete it.
        const bool kept = made && std::any_of(doc.connections.begin(), doc.connections.end(),
                                              [c](const auto& k) { return k.get() == c; });
        connectionSettled(c, made);
        if (kept)
            undo->push(new ConnectCommand(*this, *c, text));
    });
    viewport()->update();
}

void CWorkspaceView::rightDown(QPoint p, const QPoint& globalPos)
{
    if (drawing)
        abandonCable();
    // The tool has to be the arrow before a menu opens: addAt compares the kind with the current
    // tool to tell the menu from the tool.
    setTool(KIND_NONE);
    movePlaceholder(HIDDEN, HIDDEN, KIND_PLACEHOLDER);
    // Selects as a plain left click would. A right click on one device of a larger selection keeps
    // the selection, so Delete then applies to all of it.
    select(p, false);
    if (selectionCount() == 0) {
        // The empty workspace: add a device here.
        lastPoint = p;
        emptyMenu->popup(globalPos);
        return;
    }
    // The menu is one object used again and again, so the entries of the last click go first.
    // popup() returns at once; the actions look at the selection when they are triggered, not now.
    menu->clear();
    if (selectionCount() > 1) {
        menu->addAction(tr("Delete"), this, &CWorkspaceView::deleteSelection);
    } else if (selectionCount() == 1) {
        if (!selConnections.empty()) {
            menu->addAction(tr("Sniffer"), this, &CWorkspaceView::sniffer);
            // A cable offers either to start or to stop a recording, depending on its state at the
            // moment of the click.
            if (app.application().isRecorded(**selConnections.begin()))
                menu->addAction(tr("Stop recording"), this, &CWorkspaceView::stopRecording);
            else
                menu->addAction(tr("Record to file…"), this, &CWorkspaceView::recordCable);
        } else {
            const int kind = (*selElements.begin())->kind;
            if (kind == KIND_HOST || kind == KIND_ROUTER)
                menu->addAction(tr("Open console"), this, [this] {
                    if (CWSElement* e = singleElement())
                        openConsole(*e);
                });
            if (kind == KIND_HOST) {
                menu->addAction(tr("Web client"), this, &CWorkspaceView::webClient);
                menu->addAction(tr("Configure DHCP server"), this, &CWorkspaceView::configureDhcpServer);
            } else if (kind == KIND_ROUTER) {
                menu->addAction(tr("Configure interface"), this, &CWorkspaceView::configureInterface);
            }
        }
        menu->addAction(tr("Delete"), this, &CWorkspaceView::deleteSelection);
        menu->addAction(tr("Properties"), this, &CWorkspaceView::properties);
    }
    if (!menu->isEmpty())
        menu->popup(globalPos);
}

void CWorkspaceView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (requestPending() || event->button() != Qt::LeftButton ||
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return;
    // The first press of the double click has as a rule selected the device already; select then
    // returns early, and doc.selected still holds from that press. With several devices selected
    // it is null and no console opens.
    select(toDocument(event->position().toPoint()), false);
    if (doc.selected && (doc.selected->kind == KIND_HOST || doc.selected->kind == KIND_ROUTER))
        openConsole(*doc.selected);
}

// --- requests to the simulation -------------------------------------------

QString CWorkspaceView::waitText() const
{
    // Empty when nothing is pending, when nobody gave a clockHeld function, or when that function
    // gives no reason. The reason completes the sentence below, after "which".
    if (!requestPending() || !clockHeld)
        return {};
    const QString why = clockHeld();
    if (why.isEmpty())
        return {};
    return tr("Waiting for the simulated clock, which %1").arg(why);
}

void CWorkspaceView::explainWait()
{
    const QString text = waitText();
    if (!text.isEmpty())
        emit statusMessage(text);
}

void CWorkspaceView::awaitRefresh(std::shared_ptr<ElementSlot> slot, std::function<void(bool)> done)
{
    // The answer comes with the clock's next refresh pass; a held clock is
    // told in the status bar at once.
    QTimer::singleShot(0, this, &CWorkspaceView::explainWait);
    // A weak pointer to a member of the view. Once the view is gone it cannot be locked, and the
    // answer is dropped without touching the view.
    std::weak_ptr<int> token = alive;
    const bool posted = app.application().afterRefresh(std::move(slot), [token, done](bool made) {
        if (token.lock())
            done(made);
    });
    // If the request cannot be sent, the caller's function runs with false before this returns.
    // Callers must therefore have entered their element or cable as pending beforehand.
    if (!posted)
        done(false);
}

void CWorkspaceView::elementSettled(std::uint32_t number, bool made)
{
    pendingElements.erase(number);
    // A device that could not be made leaves the selection before it is deleted, since the
    // selection holds its pointer. If the number is no longer known, only the pending entry goes.
    if (!made)
        if (CWSElement* e = doc.findElement(number)) {
            emit statusMessage(tr("%1: this kind of device cannot be simulated in this build")
                                   .arg(QString::fromStdString(e->data.name)));
            selElements.erase(e);
            app.application().deleteElement(e);
        }
    refreshState();
    viewport()->update();
}

void CWorkspaceView::connectionSettled(const CWSConnection* connection, bool made)
{
    pendingConnections.erase(connection);
    // The pointer is looked for among the cables of the document and not used directly, as the
    // cable may already be gone. The break is needed: the deletion changes the list that the loop
    // runs over.
    if (!made)
        for (const auto& c : doc.connections)
            if (c.get() == connection) {
                emit statusMessage(tr("The connection could not be made"));
                selConnections.erase(connection);
                app.application().deleteConnection(c.get());
                break;
            }
    refreshState();
    viewport()->update();
}

void CWorkspaceView::refreshState()
{
    // One request is out at a time. Five calls during that time only set stateAgain, and the
    // answer then starts a single further request, so the last change is still seen without five
    // round trips.
    if (stateRequested) {
        stateAgain = true;
        return;
    }
    std::weak_ptr<int> token = alive;
    stateRequested = true;
    const bool posted = app.application().requestDeviceStates([this, token](C_Application::DeviceStates states) {
        if (!token.lock())
            return;
        // The snapshot is replaced whole, so cables and hosts that are no longer reported drop out
        // of it by themselves.
        state = std::move(states);
        stateRequested = false;
        viewport()->update();
        if (stateAgain) {
            stateAgain = false;
            refreshState();
        }
    });
    // Without this a request that could not be sent would look as if it were still out, and no
    // later call would send another.
    if (!posted)
        stateRequested = false;
}

IpAddress CWorkspaceView::hostAddress(const CWSElement& element) const
{
    // The address the running host has, which can differ from the one in the document. Until the
    // first answer, and for hosts missing from it, the document's address is used.
    auto it = state.hostAddresses.find(element.number);
    return it == state.hostAddresses.end() ? element.data.ip : it->second;
}

int CWorkspaceView::colourState(const CWSConnection& c) const
{
    // Only managed switches colour a cable. With one at each end the lower state value wins, since
    // the second end replaces the first only when it is smaller. The result depends on how the
    // port state constants are ordered.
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
        emit statusMessage(tr("The console of %1 cannot be opened now").arg(QString::fromStdString(name)));
        return;
    }
    // Indexing the map makes an empty entry for a device without a window, which is how a first
    // opening is told from a later one. The window is kept, so opening the console again brings
    // back the same one where the user left it.
    std::unique_ptr<CConsoleWindow>& window = consoles[element.number];
    const bool fresh = !window;
    if (fresh)
        window = std::make_unique<CConsoleWindow>(*dlg);
    window->open();
    window->setProperty("element", element.number);
    renameConsole(element);
    if (fresh)
        placeConsole(*window, element);
}

QRect CWorkspaceView::screenArea() const
{
    QScreen* screen = viewport()->screen() ? viewport()->screen() : QGuiApplication::primaryScreen();
    // The large square is only for the case that no screen is known; it keeps the placing of
    // windows from working with an empty area.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
}

QMargins windowFrameMargins(const QWidget& window)
{
    // Once the window system has decorated a window, its frame differs from its inner part, and
    // the differences are the margins. As long as they are equal, an estimate is used, with at
    // least 30 for the title.
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    if (frame != inner)
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    // Not decorated yet: room for a title bar and borders all the same.
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
    return QMargins(4, std::max(title, 30), 4, 4);
}

void keepOnScreen(QWidget& window, const QRect& area)
{
    const QMargins m = windowFrameMargins(window);
    const QRect frame = window.geometry().marginsAdded(m);
    // On a screen 1920 wide, a frame of 400 at 1700 goes back to 1920 - 400 = 1520. The inner
    // maximum keeps the upper limit from falling below the lower one when the window is larger
    // than the screen; it then stands at the top left, with its title bar in reach.
    const int x = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    window.move(x, y);
}

void CWorkspaceView::placeConsole(CConsoleWindow& window, const CWSElement& element)
{
    // Fully on the screen, covering as little of the drawing as it can:
    // never the device itself, then as few other devices as possible, then
    // as little of the workspace, and near the device.
    const QRect area = screenArea();
    const QMargins m = windowFrameMargins(window);
    const QSize size = window.size().grownBy(m);
    const LabelLayout labels = labelLayout();
    // Icon and label of a device as one rectangle in screen coordinates, with 6 pixels of air
    // around it, so that a window does not stand right against the drawing.
    auto globalRect = [this, &labels](const CWSElement& e) {
        QRect drawn = QRect(e.x - ICON_SIZE / 2, e.y - ICON_SIZE / 2, ICON_SIZE, ICON_SIZE);
        if (auto it = labels.find(e.number); it != labels.end())
            drawn |= it->second;
        const QRect r(toViewport(drawn.topLeft()), toViewport(drawn.bottomRight() + QPoint(1, 1)));
        return QRect(viewport()->mapToGlobal(r.topLeft()), r.size()).adjusted(-6, -6, 6, 6);
    };
    const QRect own = globalRect(element);
    const QRect shown(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    std::vector<QRect> others;
    for (const auto& e : doc.elements)
        if (e.get() != &element && e.get() != &doc.placeholder() && e->isDevice())
            if (const QRect r = globalRect(*e) & shown; !r.isEmpty())
                others.push_back(r);
    // Windows already open count like devices, so a second console does not cover the first.
    // Hidden ones are left out.
    for (const auto& [number, other] : consoles)
        if (other.get() != &window && other->isVisible())
            others.push_back(other->frameGeometry());
    // Five columns and five rows give 25 places: beside the device, at the edges of the screen and
    // level with the device.
    const int xs[] = {own.right() + 1, own.left() - size.width(), area.left(), area.right() + 1 - size.width(),
                      own.center().x() - size.width() / 2};
    const int ys[] = {own.center().y() - size.height() / 3, own.bottom() + 1, own.top() - size.height(), area.top(),
                      area.bottom() + 1 - size.height()};
    auto overlap = [](const QRect& a, const QRect& b) {
        const QRect c = a & b;
        return c.isEmpty() ? 0.0 : double(c.width()) * c.height();
    };
    double best = -1;
    QPoint chosen = area.topLeft();
    for (int x : xs)
        for (int y : ys) {
            // Each place is first pushed onto the screen and only then judged, so the overlaps are
            // those of the spot where the window would really stand.
            const QRect frame(
                QPoint(std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width())),
                       std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()))),
                size);
            // Overlaps count by area and distance by length. One pixel of the own device costs
            // 1000; so do 100 pixels of another device, 20000 pixels of the workspace, or a
            // distance of 1000 pixels. Changing one weight shifts the balance between all four.
            double cost = 1000.0 * overlap(frame, own) + 0.05 * overlap(frame, shown);
            for (const QRect& r : others)
                cost += 10.0 * overlap(frame, r);
            const QPoint d = frame.center() - own.center();
            cost += std::hypot(d.x(), d.y());
            if (best < 0 || cost < best) {
                best = cost;
                chosen = frame.topLeft();
            }
        }
    window.move(chosen);
}

void CWorkspaceView::renameConsole(const CWSElement& element)
{
    // keepTranslated replaces the entry it has for this window's title, so the new name also
    // survives a later change of language. The source text is the same each time and only the
    // argument changes.
    if (CConsoleWindow* w = consoleOf(element.number))
        keepTranslated(w, "windowTitle", "CConsoleWindow", QT_TRANSLATE_NOOP("CConsoleWindow", "Console - %1"),
                       QString::fromStdString(element.data.name));
    if (WebClientDlg* web = webClientOf(element.number))
        keepTranslated(web, "windowTitle", "WebClientDlg", QT_TRANSLATE_NOOP("WebClientDlg", "Web client - %1"),
                       QString::fromStdString(element.data.name));
}

void CWorkspaceView::renderConsoles()
{
    // Windows that are not visible are skipped.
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
    if (requestPending() || selectionCount() == 0)
        return;
    // What goes is kept for an undo: the elements as they are now, their
    // cables and the selected cables.
    std::vector<C_Application::SavedElement> savedElements;
    std::vector<C_Application::SavedConnection> savedCables;
    std::vector<std::uint32_t> numbers;
    // Everything is saved before removeNumbers runs, because that empties the selection and
    // deletes the objects. Going through the document and not through the set gives a fixed order,
    // as the set is not sorted by anything the user sees.
    for (const auto& e : doc.elements)
        if (selElements.count(e.get())) {
            savedElements.push_back(app.application().saveElement(*e));
            numbers.push_back(e->number);
        }
    for (const auto& c : doc.connections) {
        // A cable goes with either of its devices even if it was not selected, so it has to be
        // saved too, or an undo would bring the devices back unconnected.
        const bool touches = std::find(numbers.begin(), numbers.end(), c->firstNumber) != numbers.end() ||
                             std::find(numbers.begin(), numbers.end(), c->secondNumber) != numbers.end();
        if (touches || selConnections.count(c.get()))
            savedCables.push_back(C_Application::saveConnection(*c));
    }
    QString text;
    // The text counts what the user selected, not what goes along: a host with two cables reads as
    // that host alone, while two hosts and one selected cable make 3 objects.
    if (savedElements.size() == 1 && selConnections.empty())
        text = tr("Delete %1").arg(QString::fromStdString(savedElements.front().data.name));
    else if (savedElements.empty() && savedCables.size() == 1)
        text = tr("Delete cable");
    else
        text = tr("Delete %1 objects").arg(savedElements.size() + selConnections.size());
    // Only the selected cables are named for removal; the others go when their device is deleted.
    std::vector<C_Application::SavedConnection> selectedCables;
    for (const CWSConnection* c : selConnections)
        selectedCables.push_back(C_Application::saveConnection(*c));
    removeNumbers(numbers, selectedCables);
    undo->push(new DeleteCommand(*this, std::move(savedElements), std::move(savedCables), text));
}

void CWorkspaceView::copySelection()
{
    if (requestPending() || selElements.empty())
        return;
    clipboard.clear();
    clipboardCables.clear();
    // A new copy starts the paste offsets from the beginning.
    pastes = 0;
    std::set<std::uint32_t> numbers;
    for (const auto& e : doc.elements)
        if (selElements.count(e.get())) {
            clipboard.push_back(app.application().saveElement(*e));
            numbers.insert(e->number);
        }
    // Cables are copied only when both their ends are, since one with a missing end could not be
    // connected on paste. The clipboard holds saved copies, so deleting the originals, as a cut
    // does, leaves it whole.
    for (const auto& c : doc.connections)
        if (numbers.count(c->firstNumber) && numbers.count(c->secondNumber))
            clipboardCables.push_back(C_Application::saveConnection(*c));
    emit statusMessage(tr("%1 device(s) copied").arg(clipboard.size()));
    emit selectionChanged();
}

void CWorkspaceView::cutSelection()
{
    if (requestPending() || selElements.empty())
        return;
    // The order matters: the deletion empties the selection that the copy is taken from.
    copySelection();
    deleteSelection();
}

void CWorkspaceView::paste()
{
    if (requestPending() || clipboard.empty())
        return;
    ++pastes;
    // The first paste is shifted by half an icon, the second by a whole one, and so on, so
    // repeated pastes do not lie on one another.
    const int offset = pastes * ICON_SIZE / 2;
    C_Application::Copies made = app.application().makeCopies(clipboard, clipboardCables, offset, offset);
    std::vector<C_Application::SavedElement>& copies = made.elements;
    std::vector<C_Application::SavedConnection>& cables = made.cables;
    for (C_Application::SavedElement& copy : copies) {
        const QPoint at = freeSpot(QPoint(copy.x, copy.y));
        copy.x = at.x();
        copy.y = at.y();
    }
    // Puts the copies into the document through the same way an undo uses. They are selected
    // afterwards, as they can only be found by number once they are there.
    restore(copies, cables);
    deselectAll();
    for (const C_Application::SavedElement& copy : copies)
        if (const CWSElement* e = doc.findElement(copy.number))
            setSelected(e, true);
    doc.selected = nullptr;
    emit selectionChanged();
    // Unlike addAt, the command is pushed without waiting for the answers. It is built last,
    // because it takes over the lists that the loops above still needed.
    undo->push(
        new PasteCommand(*this, std::move(copies), std::move(cables), tr("Paste %1 device(s)").arg(clipboard.size())));
}

void CWorkspaceView::removeNumbers(const std::vector<std::uint32_t>& numbers,
                                   const std::vector<C_Application::SavedConnection>& cablesToGo)
{
    deselectAll();
    // The selection set, just emptied, serves as the list of cables still to be deleted. A saved
    // cable that no longer exists is passed over.
    for (const C_Application::SavedConnection& saved : cablesToGo)
        if (CWSConnection* c = app.application().findConnection(saved))
            selConnections.insert(c);
    // Collected first, as deleting while going through the document's own list would change it
    // under the loop.
    std::vector<CWSElement*> elements;
    for (const auto& e : doc.elements)
        if (std::find(numbers.begin(), numbers.end(), e->number) != numbers.end())
            elements.push_back(e.get());
    // Windows close while the cables still exist: closeWindowsOf reads the numbers at both ends of
    // each cable that has a sniffer.
    for (CWSElement* e : elements)
        closeWindowsOf(e);
    for (const CWSConnection* c : selConnections)
        sniffers.erase(c);
    for (CWSElement* e : elements) {
        // Its cables go with it.
        for (const auto& c : doc.connections)
            if (c->firstNumber == e->number || c->secondNumber == e->number)
                selConnections.erase(c.get());
        // Read now, as the element is gone after the next call while the console window is still
        // to be found by its number.
        const std::uint32_t number = e->number;
        app.application().deleteElement(e);
        consoles.erase(number);
    }
    // What is left in the set are cables with neither end on a deleted device, so none of them has
    // been deleted yet.
    std::vector<CWSConnection*> cables;
    for (const auto& c : doc.connections)
        if (selConnections.count(c.get()))
            cables.push_back(c.get());
    for (CWSConnection* c : cables)
        app.application().deleteConnection(c);
    deselectAll();
    doc.selected = nullptr;
    // Keyed by the cables' addresses, some of which are no longer valid. The cables are drawn in
    // the plain colour until refreshState brings new states.
    state.portStates[0].clear();
    state.portStates[1].clear();
    refreshState();
    viewport()->update();
    emit selectionChanged();
}

void CWorkspaceView::restore(const std::vector<C_Application::SavedElement>& elements,
                             const std::vector<C_Application::SavedConnection>& cables)
{
    C_Application& a = app.application();
    // Devices come before cables, since a cable names its ends by number and both have to be
    // there. Each restored object is pending again until the simulation answers, but no command is
    // pushed: the caller is one, or pushes its own.
    for (const C_Application::SavedElement& saved : elements)
        if (CWSElement* e = a.restoreElement(saved)) {
            pendingElements.insert(e->number);
            awaitRefresh(e->slot, [this, n = e->number](bool made) { elementSettled(n, made); });
        }
    for (const C_Application::SavedConnection& saved : cables)
        if (CWSConnection* c = a.restoreConnection(saved)) {
            pendingConnections.insert(c);
            awaitRefresh(c->slot, [this, c](bool made) { connectionSettled(c, made); });
        }
    updateScrollBars();
    viewport()->update();
}

void CWorkspaceView::clearTransientState()
{
    deselectAll();
    // The numbers and pointers here belong to the document that is going. Left behind, a pending
    // entry would keep the mouse blocked with no answer to come.
    pendingElements.clear();
    pendingConnections.clear();
    drawing = false;
    clickCable = false;
    drawingFrom = 0;
    dragStart.clear();
    if (band)
        band->hide();
    state = C_Application::DeviceStates{};
    // Lets the next refreshState send a request at once and not wait for an answer from the
    // simulation that was stopped.
    stateRequested = false;
    stateAgain = false;
    doc.currentTool = KIND_NONE;
    doc.selected = nullptr;
}

void CWorkspaceView::resetTopology(const std::function<void()>& clearLog)
{
    C_Application& a = app.application();
    // The order matters: windows go while the simulation and the cables they refer to still exist,
    // then the simulation stops, and the selection and states are emptied before the document they
    // point into is replaced.
    closeAllWindows();
    a.stopSimulation();
    closeConsoles();
    clearLog();
    clearTransientState();
    a.newDocument();
    // The commands name devices of the old document by number; kept, they could hit unrelated
    // devices of the new one.
    undo->clear();
    zoomFactor = 1.0;
    scrollToDevices();
    viewport()->update();
    emit selectionChanged();
    emit toolChanged(KIND_NONE);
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
    // Covers a loader that left the simulation stopped, for example because the document could not
    // be opened; the workspace should not stay without one.
    if (!a.isRunning())
        a.startSimulation();
    // A loaded document may bring its own position for the placeholder. It is put out of sight
    // again, so no preview shows before the mouse moves.
    CWSElement& ph = doc.placeholder();
    ph.x = HIDDEN;
    ph.y = HIDDEN;
    ph.kind = KIND_PLACEHOLDER;
    previewKind = KIND_PLACEHOLDER;
    undo->clear();
    zoomFactor = 1.0;
    scrollToDevices();
    refreshState();
    viewport()->update();
    emit selectionChanged();
    emit toolChanged(KIND_NONE);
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
    // The last dialog may have closed without being destroyed, so being visible is what makes it
    // current.
    return lastDialog && lastDialog->isVisible() ? lastDialog.data() : nullptr;
}

void CWorkspaceView::dialogOpened(QDialog* dialog)
{
    lastDialog = dialog;
    // open() returns at once, unlike exec(). The results therefore come through the dialog's
    // signals and its apply function, and code after this call runs while the dialog is still
    // shown.
    dialog->open();
    keepOnScreen(*dialog, screenArea());
}

CWSElement* CWorkspaceView::singleElement() const
{
    // The menu actions call this when they are triggered, so a selection that has changed or an
    // edit that is pending since the menu opened gives null, and they do nothing.
    if (requestPending() || selElements.size() != 1 || !selConnections.empty())
        return nullptr;
    return const_cast<CWSElement*>(*selElements.begin());
}

void CWorkspaceView::closeWindowsOf(const CWSElement* element)
{
    // erase gives the next entry; stepping on from an erased one would be invalid.
    for (auto it = sniffers.begin(); it != sniffers.end();)
        if (it->first->firstNumber == element->number || it->first->secondNumber == element->number)
            it = sniffers.erase(it);
        else
            ++it;
    webClients.erase(element->number);
}

void CWorkspaceView::closeAllWindows()
{
    // Rejected first, as a dialog left open could still apply its values to a device that is about
    // to go.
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
    // The apply functions outlive this call, so they carry the number and look the device up each
    // time; if it has gone they return an empty string, which counts as success and lets the
    // dialog close.
    const std::uint32_t number = e->number;
    if (e->kind == KIND_HOST) {
        auto* dlg = new CHostPropertiesDlg(this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->setValues(QString::fromStdString(e->data.name), QString::fromStdString(e->data.mac), hostAddress(*e),
                       e->data.mask, e->data.gateway, e->serviceFlags);
        // The values as they were when the dialog opened; the undo returns to these.
        const DeviceProperties before{e->data.name, e->data.mac,     hostAddress(*e),
                                      e->data.mask, e->data.gateway, e->serviceFlags};
        dlg->apply = [this, dlg, number, &a, before] {
            CWSElement* host = doc.findElement(number);
            if (!host)
                return QString();
            // The dialog only adds services: the host runs the old ones too.
            const DeviceProperties after{dlg->name().toStdString(),
                                         dlg->mac().toStdString(),
                                         dlg->ip(),
                                         dlg->mask(),
                                         dlg->gateway(),
                                         before.serviceFlags | dlg->serviceFlags()};
            // The core checks the values first. An error text goes back to the dialog, and neither
            // the services nor the history is touched. The flags are joined bit by bit: 1 before
            // and 4 chosen give 5.
            const std::string error = a.applyHostProperties(*host, after.name, after.mac, after.ip, after.mask,
                                                            after.gateway, after.serviceFlags);
            if (!error.empty())
                return QString::fromStdString(error);
            a.setHostServices(*host, after.serviceFlags);
            pushProperties(number, before, after);
            refreshState();
            viewport()->update();
            return QString();
        };
        dialogOpened(dlg);
    } else if (e->kind == KIND_HUB || e->kind == KIND_SWITCH || e->kind == KIND_MANAGED_SWITCH) {
        auto* dlg = new CLayer2PropertiesDlg(e->kind == KIND_HUB, this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        const C_Application::RouterView device = a.routerView(*e);
        // Hubs and switches show the MAC of their first interface, or nothing if they have none.
        const std::string mac = device.interfaces.empty() ? std::string() : device.interfaces[0].mac;
        dlg->setValues(QString::fromStdString(e->data.name), QString::fromStdString(mac));
        DeviceProperties before;
        before.name = e->data.name;
        before.mac = mac;
        dlg->apply = [this, dlg, number, &a, before] {
            CWSElement* element = doc.findElement(number);
            if (!element)
                return QString();
            // Starting from a copy of the old values keeps the address and the services equal on
            // both sides, so a new name alone is recognised as a rename.
            DeviceProperties after = before;
            after.name = dlg->name().toStdString();
            after.mac = dlg->mac().toStdString();
            const std::string error = a.applyLayer2Properties(*element, after.name, after.mac);
            if (error.empty())
                pushProperties(number, before, after);
            viewport()->update();
            return QString::fromStdString(error);
        };
        dialogOpened(dlg);
    } else if (e->kind == KIND_ROUTER) {
        auto* dlg = routerDialog(*e);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dialogOpened(dlg);
    }
}

void CWorkspaceView::pushProperties(std::uint32_t number, const DeviceProperties& before, const DeviceProperties& after)
{
    const CWSElement* e = doc.findElement(number);
    if (!e)
        return;
    // Done before the comparison, so the window titles are right even when no command is pushed.
    renameConsole(*e);
    // The old values with the new name: if they equal the new values, the name is the only
    // difference. Host A that becomes B reads "Rename A to B"; if its mask changes as well, it
    // reads "Change properties of B".
    DeviceProperties renamed = before;
    renamed.name = after.name;
    const bool sameOtherwise = renamed.mac == after.mac && renamed.ip == after.ip && renamed.mask == after.mask &&
                               renamed.gateway == after.gateway && renamed.serviceFlags == after.serviceFlags;
    if (sameOtherwise && before.name == after.name)
        return;  // nothing changed
    const QString text =
        sameOtherwise
            ? tr("Rename %1 to %2").arg(QString::fromStdString(before.name), QString::fromStdString(after.name))
            : tr("Change properties of %1").arg(QString::fromStdString(after.name));
    undo->push(new PropertiesCommand(*this, number, before, after, text));
}

CRouterPropertiesDlg* CWorkspaceView::routerDialog(CWSElement& router)
{
    auto* dlg = new CRouterPropertiesDlg(app.application(), router, this);
    const std::uint32_t number = router.number;
    // The three handlers run after the dialog has made its change, and each puts a command on the
    // stack for it. They keep the router's number and push nothing if it is no longer there.
    dlg->onInterfaceInserted = [this, number](int index, const RouterInterfaceValues& values) {
        if (const CWSElement* e = doc.findElement(number))
            undo->push(new InsertInterfaceCommand(*this, *e, index, values));
    };
    dlg->onInterfaceConfigured = [this, number](int index, const RouterInterfaceValues& before,
                                                const RouterInterfaceValues& after) {
        if (const CWSElement* e = doc.findElement(number))
            undo->push(new ConfigureInterfaceCommand(*this, *e, index, before, after));
    };
    dlg->onRouteInserted = [this, number](const SavedRoute& route) {
        if (const CWSElement* e = doc.findElement(number))
            undo->push(new InsertRouteCommand(*this, *e, route));
    };
    return dlg;
}

// The router's interfaces, where the selected one can be changed and new
// ones added.
void CWorkspaceView::configureInterface()
{
    CWSElement* e = singleElement();
    if (!e || e->kind != KIND_ROUTER)
        return;
    auto* dlg = routerDialog(*e);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dialogOpened(dlg);
    // Selecting the first row only works after the dialog has its list; an empty list leaves
    // nothing selected.
    if (dlg->interfaceList()->topLevelItemCount() > 0)
        dlg->interfaceList()->setCurrentItem(dlg->interfaceList()->topLevelItem(0));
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
        const std::string error = a.configureDhcpServer(*host, dlg->firstEdit->address(), dlg->maskEdit->address(),
                                                        dlg->dnsEdit->address(), dlg->gatewayEdit->address());
        // This setting has no undo command, so the signal tells the rest of the program that the
        // document changed although the history did not.
        if (error.empty())
            emit changedWithoutHistory();
        return QString::fromStdString(error);
    };
    dialogOpened(dlg);
}

void CWorkspaceView::webClient()
{
    CWSElement* e = singleElement();
    if (!e || e->kind != KIND_HOST)
        return;
    // The map owns the window, one for each host, so it has no WA_DeleteOnClose: closing only
    // hides it, and the next opening finds the same one.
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
    // One sniffer for each cable, found by the cable's address. The save function keeps that
    // address too, which holds because removeNumbers closes the window before it deletes the
    // cable.
    std::unique_ptr<SnifferDlg>& dlg = sniffers[c];
    if (!dlg) {
        dlg = std::make_unique<SnifferDlg>(app.application(), c->slot, this);
        const CWSConnection* cable = c;
        dlg->saveFrames = [this, cable](const std::string& path) {
            return app.application().saveSniffer(*cable, path);
        };
    }
    // show() and not dialogOpened: a sniffer does not block the workspace, and several can be open
    // at once.
    dlg->show();
    keepOnScreen(*dlg, screenArea());
    dlg->raise();
}

void CWorkspaceView::recordCable()
{
    if (requestPending() || selConnections.size() != 1 || !selElements.empty())
        return;
    const CWSConnection* c = *selConnections.begin();
    const QString path = askCaptureFile(this, tr("Record to file…"));
    // An empty path means that the user cancelled, which is not an error and gets no message.
    if (path.isEmpty())
        return;
    const std::string error = app.application().recordCable(*c, path.toStdString());
    if (!error.empty())
        showCaptureError(this, QString::fromStdString(error));
    else
        emit statusMessage(tr("Recording %1 to %2").arg(QString::fromStdString(app.application().cableName(*c)), path));
}

void CWorkspaceView::stopRecording()
{
    if (requestPending() || selConnections.size() != 1 || !selElements.empty())
        return;
    std::string summary;
    // The core fills the summary for the status bar; on an error it is not shown and the error
    // text is used.
    const std::string error = app.application().stopRecording(**selConnections.begin(), &summary);
    if (!error.empty())
        showCaptureError(this, QString::fromStdString(error));
    else
        emit statusMessage(QString::fromStdString(summary));
}

// --- drawing --------------------------------------------------------------

void CWorkspaceView::paintEvent(QPaintEvent*)
{
    // First, because the offset below is read from the scroll bars, and devices may have moved
    // since their ranges were last set.
    updateScrollBars();
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    // Together with the scaling this draws document point d at d * zoom - scroll, the same sum as
    // in toViewport, so clicks meet what is seen. In the other order the scroll value would be
    // scaled too.
    p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    p.scale(zoomFactor, zoomFactor);
    // Icons drawn with as many pixels as they cover on the screen.
    const qreal iconScale = zoomFactor * viewport()->devicePixelRatioF();
    const QFont small = labelFont();
    p.setFont(small);

    // Only what the viewport shows is drawn: the visible part of the
    // document, widened by the farthest a label reaches from its icon.
    const QRectF visible(horizontalScrollBar()->value() / zoomFactor, verticalScrollBar()->value() / zoomFactor,
                         viewport()->width() / zoomFactor, viewport()->height() / zoomFactor);
    constexpr int REACH = ICON_SIZE / 2 + LABEL_GAP + LABEL_WIDTH + 2 * LABEL_HEIGHT;
    const QRectF reachable = visible.adjusted(-REACH, -REACH, REACH, REACH);
    const CableIndex cables = cableIndex();
    // The layout covers the whole document and not just the visible part, so labels do not jump as
    // devices scroll in and out.
    const LabelLayout labels = labelLayout(cables);

    // Cables under the icons.
    for (const auto& c : doc.connections) {
        const CWSElement* a = doc.findElement(c->firstNumber);
        const CWSElement* b = doc.findElement(c->secondNumber);
        if (!a || !b || b->x < 0)
            continue;
        // The 2 pixels on each side matter for level and upright cables: their rectangle has no
        // height or no width, and an empty rectangle intersects nothing.
        if (!QRectF(QPointF(a->x, a->y), QPointF(b->x, b->y)).normalized().adjusted(-2, -2, 2, 2).intersects(visible))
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
        // Tested by the centre of the device alone; the widened area makes up for the icon and the
        // label around it.
        if (e.get() == &doc.placeholder() || !e->isDevice() || !reachable.contains(e->x, e->y))
            continue;
        const QRect square(e->x - ICON_SIZE / 2, e->y - ICON_SIZE / 2, ICON_SIZE, ICON_SIZE);
        if (selElements.count(e.get())) {
            p.setPen(QPen(QColor(0, 90, 200), 2, Qt::DashLine));
            p.setBrush(QColor(0, 120, 255, 50));
            p.drawRoundedRect(square.adjusted(-3, -3, 3, 3), 6, 6);
            p.setBrush(Qt::NoBrush);
        }
        p.drawPixmap(square, deviceIcon(e->kind, isPending(*e), iconScale));
        p.setPen(Qt::black);
        // The label on the side of the icon that no cable leaves from.
        const QRect label = labels.count(e->number) ? labels.at(e->number) : QRect();
        const QRect nameBox(label.topLeft(), QSize(label.width(), LABEL_HEIGHT));
        // The text hugs the icon: a label to the right starts at its left edge, one to the left
        // ends at its right edge, and one above or below is centred.
        const Qt::Alignment align = label.left() > e->x    ? Qt::AlignLeft
                                    : label.right() < e->x ? Qt::AlignRight
                                                           : Qt::AlignHCenter;
        p.drawText(nameBox, align | Qt::AlignTop, QString::fromStdString(e->data.name));
        // Hosts get their address as a second line and no port numbers, so the loop goes on to the
        // next device here.
        if (e->kind == KIND_HOST) {
            p.drawText(nameBox.translated(0, LABEL_HEIGHT), align | Qt::AlignTop, ipText(hostAddress(*e)));
            continue;
        }
        // Port numbers beside the cables, PORT_LABEL_DISTANCE from the centre.
        p.setPen(QColor(150, 0, 0));
        const auto own = cables.find(e->number);
        if (own == cables.end())
            continue;
        for (const CWSConnection* c : own->second) {
            // The number at this device's end of the cable; the other end's number is drawn when
            // its own device comes up, if that is not a host.
            const int port = c->firstNumber == e->number ? c->firstPort : c->secondPort;
            if (port < 0)
                continue;
            const QRectF at = portLabelRect(*e, *c);
            if (!at.isEmpty())
                p.drawText(at, Qt::AlignCenter, QString::number(port));
        }
    }

    // A light at each cable end: the link there, and on a managed switch's
    // port its spanning-tree state.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    for (const auto& c : doc.connections) {
        const CWSElement* ends[2] = {doc.findElement(c->firstNumber), doc.findElement(c->secondNumber)};
        if (!ends[0] || !ends[1] || ends[1]->x < 0 || pendingConnections.count(c.get()))
            continue;
        const QLineF line(ends[0]->x, ends[0]->y, ends[1]->x, ends[1]->y);
        // Each light sits 38 from a centre, so a cable of 76 or less would have them meet or
        // change places, and gets none. On a cable of 190 they stand at 0.2 and 0.8 of its length.
        if (line.length() <= 2 * LIGHT_DISTANCE ||
            !QRectF(line.p1(), line.p2()).normalized().adjusted(-8, -8, 8, 8).intersects(visible))
            continue;
        for (int i = 0; i < 2; ++i) {
            const QPointF at = i == 0 ? line.pointAt(LIGHT_DISTANCE / line.length())
                                      : line.pointAt(1.0 - LIGHT_DISTANCE / line.length());
            p.setBrush(lightColour(lightAt(*c, i)));
            p.drawEllipse(at, LIGHT_RADIUS, LIGHT_RADIUS);
        }
    }
    p.setBrush(Qt::NoBrush);

    // Called with the painter still in document coordinates, over cables, icons and lights but
    // under the preview and the legend.
    if (overlay)
        overlay(p);

    // The tool preview.
    if (!drawing && ph.x >= 0 && previewKind >= KIND_HOST && previewKind <= KIND_ROUTER) {
        p.setOpacity(PREVIEW_OPACITY);
        p.drawPixmap(QRect(ph.x - ICON_SIZE / 2, ph.y - ICON_SIZE / 2, ICON_SIZE, ICON_SIZE),
                     deviceIcon(previewKind, false, iconScale));
        p.setOpacity(1.0);
    }

    // The key, in the top right corner of the window.
    if (legendVisible()) {
        // From here on the painter works in viewport pixels, so the legend neither scrolls nor
        // grows with the zoom. Anything meant for document coordinates has to be drawn before
        // this.
        p.resetTransform();
        const QRect box = legendRect();
        p.setPen(QColor(120, 120, 120));
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRect(box);
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::black);
        QFont bold = small;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(box.left() + 8, box.top() + 5, box.width() - 16, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   tr("Spanning tree"));
        p.setFont(small);
        // The heading takes 5 + 16 pixels, each row 16 and the second heading 18, which makes 199
        // with the rows of both lists. legendRect allows 204, so 5 remain below the last row.
        int y = box.top() + 5 + 16;
        for (const auto& [colour, text] : legendEntries()) {
            // The same pen as for the cables themselves, so the samples match the drawing,
            // including the wider dash-dot line of a blocking port.
            p.setPen(cablePen(colour, false, false));
            p.drawLine(box.left() + 10, y + 8, box.left() + 44, y + 8);
            p.setPen(Qt::black);
            p.drawText(QRect(box.left() + 52, y, box.width() - 60, 16), Qt::AlignLeft | Qt::AlignVCenter, tr(text));
            y += 16;
        }
        p.setFont(bold);
        p.drawText(QRect(box.left() + 8, y + 2, box.width() - 16, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   tr("Cable ends"));
        p.setFont(small);
        y += 18;
        for (const auto& [light, text] : lightEntries()) {
            p.setPen(QPen(QColor(40, 40, 40), 1));
            p.setBrush(lightColour(light));
            p.drawEllipse(QPointF(box.left() + 27, y + 8), LIGHT_RADIUS, LIGHT_RADIUS);
            p.setBrush(Qt::NoBrush);
            p.setPen(Qt::black);
            p.drawText(QRect(box.left() + 52, y, box.width() - 60, 16), Qt::AlignLeft | Qt::AlignVCenter, tr(text));
            y += 16;
        }
    }
}
