// The workspace editor driven with the mouse: devices placed from the
// palette, cables drawn between them, selection, dragging and deletion.
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest>

#include "app/c_bridge.h"
#include "gui/cdeviceicons.h"
#include "gui/cdevicelistview.h"
#include "gui/ckelvaranapp.h"
#include "gui/ckelvaranview.h"
#include "gui/cmainframe.h"
#include "gui/cworkspaceview.h"
#include "guitest.h"
#include "kernel/pacer.h"

// Qt Test runs init before and cleanup after each private slot, so a test begins with a fresh
// application, main window and document. The helpers send synthetic mouse input to the real
// widgets and then read the document or the view. Input is ignored while a device or cable request
// is pending, so a test waits for requestPending to clear before its next click or drag.
class WorkspaceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Declared before the frame, which is built on a reference to it. Members are destroyed in
    // reverse order, so the window still goes first if cleanup did not run.
    std::unique_ptr<CKelvaranApp> app;
    std::unique_ptr<CMainFrame> frame;

    CWorkspaceView* view() { return frame->workspace(); }
    QWidget* surface() { return view()->viewport(); }
    CKelvaranDoc& doc() { return app->document(); }

    // Selects a palette entry by its exact text, among the top-level items only because the search
    // is not recursive. A failed check returns from this helper alone; the calling test goes on,
    // so the failure is recorded here but shows up there as a tool that was not changed.
    void pickTool(const char* root)
    {
        QTreeWidget* tree = frame->palette()->tree();
        const QList<QTreeWidgetItem*> found = tree->findItems(root, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        // The item rectangle is in viewport coordinates, so the click must go to the tree's
        // viewport and not to the tree.
        click(tree->viewport(), tree->visualItemRect(found.front()).center());
    }
    // Places one device and waits until it is ready for further input. Gives nullptr when the
    // click made no element, when the new one was not pending at first, or when the request is
    // still open after five seconds. The document owns the returned element, so the pointer ends
    // with its deletion or a change of document.
    CWSElement* place(const char* root, QPoint at)
    {
        pickTool(root);
        const std::size_t before = doc().elements.size();
        click(surface(), at);
        // Exactly one more element is expected. The one at the back is the new one only because
        // elements are appended.
        if (doc().elements.size() != before + 1)
            return nullptr;
        CWSElement* e = doc().elements.back().get();
        // The device arrives with a refresh pass; until then input is ignored.
        if (!view()->isPending(*e))
            return nullptr;
        // The wait runs the event loop, which lets the refresh pass deliver the device.
        if (!QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000))
            return nullptr;
        return e;
    }
    // Asks the simulation side whether the cable exists there; an entry in the document alone does
    // not prove that. The lambda writes to a local variable by reference, so it has to be finished
    // when simulationCall returns.
    bool hasCable(const CWSConnection* c)
    {
        bool made = false;
        auto slot = c->slot;
        simulationCall([&] { made = slot->connection != nullptr; });
        return made;
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // Faster than real time to keep the waits short. The pacer exists apart from the
        // application, so this speed would carry over to later tests if cleanup did not set it
        // back.
        pacer().setSpeed(10.0);
        app = std::make_unique<CKelvaranApp>();
        app->setWorkingDirectory(dir->path().toStdString());
        frame = std::make_unique<CMainFrame>(*app);
        frame->resize(1000, 700);
        frame->show();
        app->start();
    }
    void cleanup()
    {
        // The tests leave the document changed. Clearing the mark first means the close has no
        // unsaved changes to deal with.
        frame->setModified(false);
        frame->close();
        // The frame holds a reference to the application and has to go before it.
        frame.reset();
        app.reset();
        pacer().setSpeed(Pacer::REAL_TIME);
    }

    void nearLineTable()
    {
        // The point comes first, then the two ends of the cable.
        struct Row {
            const char* what;
            int x, y, x1, y1, x2, y2;
            bool near;
        };
        // On the flat cable the line is at y = 15 where x = 50, so a point at y = 12 is 3 away and
        // one at y = 30 is 15 away. Past an end at x = 100, x = 105 still counts and x = 111 does
        // not. With coinciding ends there is no direction to measure against, so closeness to the
        // point itself decides.
        const Row rows[] = {
            {"on a flat cable", 50, 12, 0, 10, 100, 20, true},
            {"beside a flat cable", 50, 30, 0, 10, 100, 20, false},
            {"on a steep cable", 14, 50, 10, 0, 20, 100, true},
            {"beside a steep cable", 35, 50, 10, 0, 20, 100, false},
            {"just past an end, inside the widened box", 105, 20, 0, 20, 100, 20, true},
            {"outside the widened box", 111, 20, 0, 20, 100, 20, false},
            {"ends coincide, point close", 204, 196, 200, 200, 200, 200, true},
            {"ends coincide, point away", 211, 200, 200, 200, 200, 200, false},
        };
        for (const Row& r : rows)
            QVERIFY2(CWorkspaceView::nearLine(r.x, r.y, r.x1, r.y1, r.x2, r.y2) == r.near, r.what);
    }

    // One long scenario: the later steps rely on the positions and cables left by the earlier
    // ones, so a changed coordinate has to be followed through to the end.
    void placeConnectAndDelete()
    {
        CWSElement* sw1 = place("Switch", {100, 100});
        QVERIFY(sw1);
        CWSElement* sw2 = place("Switch", {400, 100});
        QVERIFY(sw2);
        CWSElement* hub = place("Hub", {250, 300});
        QVERIFY(hub);
        QCOMPARE(QString::fromStdString(sw1->data.name), QString("Switch_1"));
        // The number in a name runs on across kinds: the hub is the third device placed and gets
        // 3, though it is the first hub.
        QCOMPARE(QString::fromStdString(hub->data.name), QString("Hub_3"));
        QCOMPARE(hub->x, 250);
        QVERIFY(app->application().hasDevice(*sw2));

        // A cable to the element itself and a cable into empty space make nothing.
        pickTool("Connection");
        drag(surface(), {100, 100}, {110, 105});
        drag(surface(), {100, 100}, {700, 500});
        QCOMPARE(doc().connections.size(), std::size_t(0));

        drag(surface(), {100, 100}, {250, 300});
        QVERIFY(view()->requestPending());
        // The second cable waits until the first is made.
        drag(surface(), {400, 100}, {255, 295});
        // Still one cable, as the drag just made was ignored. The same drag is repeated after the
        // wait and then counts. Its end at (255, 295) is a little off the hub's centre and still
        // hits it.
        QCOMPARE(doc().connections.size(), std::size_t(1));
        QVERIFY(QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000));
        drag(surface(), {400, 100}, {255, 295});
        QCOMPARE(doc().connections.size(), std::size_t(2));
        QVERIFY(QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000));
        for (const auto& c : doc().connections)
            QVERIFY(hasCable(c.get()));
        // The first end is where the drag began, the second where it was released. Ports count
        // from 0, and the second cable gets port 1 at the hub.
        const CWSConnection& first = *doc().connections[0];
        QCOMPARE(first.firstNumber, sw1->number);
        QCOMPARE(first.secondNumber, hub->number);
        QCOMPARE(first.firstPort, 0);
        QCOMPARE(doc().connections[1]->secondPort, 1);

        // Select both switches (Ctrl adds) and drag them.
        pickTool("Moving");
        click(surface(), {100, 100});
        click(surface(), {400, 100}, Qt::ControlModifier);
        QCOMPARE(view()->selectionCount(), 2);
        // Dragging one selected switch moves the other by the same distance: both go from y = 100
        // to 140.
        drag(surface(), {400, 100}, {400, 140});
        QCOMPARE(sw1->y, 140);
        QCOMPARE(sw2->y, 140);

        // A click on a cable selects it alone.
        click(surface(), {175, 220});
        QCOMPARE(view()->selectedConnections().size(), std::size_t(1));
        QCOMPARE(view()->selectedElements().size(), std::size_t(0));

        // The hub's context menu deletes it with both its cables.
        click(surface(), {250, 300}, Qt::NoModifier, Qt::RightButton);
        QMenu* menu = view()->contextMenu();
        QAction* del = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == "Delete")
                del = a;
        QVERIFY(del);
        menu->hide();
        // Copied before the deletion, because hub must not be read once the document has dropped
        // the element.
        const std::uint32_t hubNumber = hub->number;
        del->trigger();
        QCOMPARE(doc().connections.size(), std::size_t(0));
        QVERIFY(!doc().findElement(hubNumber));
        QCOMPARE(doc().elements.size(), std::size_t(3));  // placeholder and the two switches
    }

    // The pointer leaves the workspace for the palette while a device tool
    // is in use: no device-like shape stays behind, the workspace keeps its size.
    void leavingWithADeviceToolLeavesNothingBehind()
    {
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/lan.ntw")));
        const QRect before = view()->sceneRect();
        const std::size_t devices = doc().elements.size();
        pickTool("Host");
        QTest::mouseMove(surface(), QPoint(300, 300));
        // The leave event is sent straight to the view, so it is handled before the next line and
        // does not depend on where the real pointer is.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view(), &leave);
        QCOMPARE(view()->sceneRect(), before);
        // Changing the tool is checked too, since it is a second moment at which the preview has
        // to be gone without having enlarged the scene.
        pickTool("Connection");
        QCOMPARE(view()->sceneRect(), before);
        QCOMPARE(doc().elements.size(), devices);
    }
    // A save while the tool preview follows the pointer gives a file that opens.
    void savingDuringAToolPreviewGivesAGoodFile()
    {
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/lan.ntw")));
        pickTool("Router");
        QTest::mouseMove(surface(), QPoint(400, 300));
        const QString path = dir->filePath("preview.ntw");
        // Saved with the preview still showing, then opened again in the same frame. Finding
        // Host_1 shows that the devices were read back, not just that the call succeeded.
        QVERIFY(frame->saveDocument(path));
        QVERIFY(frame->openDocument(path));
        QCOMPARE(doc().findByName("Host_1") != nullptr, true);
    }
    void inputIsIgnoredWhileADeviceIsPending()
    {
        // Slower than the speed set by init, so that the first switch is still pending when the
        // second click comes.
        pacer().setSpeed(1.0);
        pickTool("Switch");
        click(surface(), {100, 100});
        click(surface(), {300, 100});
        // The placeholder that a new document holds, and the first switch. The click at (300, 100)
        // adds nothing until it is repeated after the wait.
        QCOMPARE(doc().elements.size(), std::size_t(2));
        QVERIFY(view()->requestPending());
        QVERIFY(QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000));
        click(surface(), {300, 100});
        QCOMPARE(doc().elements.size(), std::size_t(3));
    }

    void newDocumentEmptiesTheWorkspace()
    {
        QVERIFY(place("Hub", {200, 200}));
        frame->newDocument();
        QCOMPARE(doc().elements.size(), std::size_t(1));
        QCOMPARE(doc().currentTool, int(KIND_NONE));
        // The log line arrives through the event loop some time after newDocument returns, so it
        // has to be waited for.
        QVERIFY(QTest::qWaitFor([&] { return frame->logView()->count() > 0; }, 5000));
        QVERIFY(frame->logView()->item(0)->text().endsWith("Start Simulator!"));
    }

    // Every device of every example can be scrolled to, with room around
    // it, and opening a document shows its devices.
    void everyExampleFitsTheSurface()
    {
        const QString examples = QFINDTESTDATA("../../examples/ring.ntw");
        QVERIFY(!examples.isEmpty());
        const QFileInfoList files = QFileInfo(examples).dir().entryInfoList({"*.ntw"}, QDir::Files, QDir::Name);
        // Guards against a wrong directory: with an empty list the loop below would pass without
        // checking a document.
        QVERIFY(files.size() >= 5);
        for (const QFileInfo& file : files) {
            frame->setModified(false);
            QVERIFY(frame->openDocument(file.filePath()));
            QScrollBar* h = view()->horizontalScrollBar();
            QScrollBar* v = view()->verticalScrollBar();
            // The part of the scene on view right after opening, read before anything scrolls.
            const QRect seen(h->value(), v->value(), surface()->width(), surface()->height());
            bool anyInView = false;
            for (const auto& e : doc().elements) {
                if (!e->isDevice() || e->kind == KIND_PLACEHOLDER)
                    continue;
                const QRect icon(e->x - 30, e->y - 30, 60, 60);
                // For a device at (200, 200) the icon covers 170 to 229 and the room 150 to 249
                // both ways, widened further where the label sticks out.
                const QRect room = icon.adjusted(-20, -20, 20, 20) | view()->labelRect(*e);
                // A scroll bar reaches from its minimum to its maximum plus one page, so this is
                // the whole area that can be brought into view.
                QVERIFY2(room.left() >= h->minimum() && room.right() < h->maximum() + h->pageStep() &&
                             room.top() >= v->minimum() && room.bottom() < v->maximum() + v->pageStep(),
                         qPrintable(file.fileName() + ": " + QString::fromStdString(e->data.name)));
                // One fully visible icon is enough; a large lab need not fit the window.
                anyInView = anyInView || seen.contains(icon);
            }
            QVERIFY2(anyInView, qPrintable(file.fileName()));
        }
    }

    void zoomAndFitToWindow()
    {
        frame->setModified(false);
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/rip.ntw")));
        // Ctrl+wheel and the keys of the View menu.
        QWheelEvent in(QPointF(200, 200), surface()->mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface(), &in);
        // One wheel notch (120) multiplies the zoom by 1.25. Each step out divides by the same
        // factor, so two of them go from 1.25 over 1.0 to 0.8.
        QCOMPARE(view()->zoom(), 1.25);
        frame->findChild<QAction*>("zoomOut")->trigger();
        frame->findChild<QAction*>("zoomOut")->trigger();
        QCOMPARE(view()->zoom(), 0.8);
        frame->findChild<QAction*>("zoomReset")->trigger();
        QCOMPARE(view()->zoom(), 1.0);
        // A click lands on the device under it at any zoom.
        view()->setZoom(2.0);
        const CWSElement* some = nullptr;
        for (const auto& e : doc().elements)
            if (e->isDevice() && e->kind != KIND_PLACEHOLDER)
                some = e.get();
        QVERIFY(some);
        // There and back at zoom 2 must give the same point, or clicks would land beside the
        // device.
        QCOMPARE(view()->toDocument(view()->toViewport({some->x, some->y})), QPoint(some->x, some->y));
        // Fit to window: every device in view.
        surface()->resize(500, 350);
        frame->findChild<QAction*>("fitToWindow")->trigger();
        QVERIFY(view()->zoom() <= 1.0);
        const QRect client = surface()->rect();
        for (const auto& e : doc().elements)
            if (e->isDevice() && e->kind != KIND_PLACEHOLDER)
                QVERIFY2(client.contains(view()->toViewport({e->x, e->y})), e->data.name.c_str());
        // Icons are drawn for the pixels they cover: sharp at any zoom.
        for (double scale : {0.5, 1.0, 2.0, 3.0}) {
            const QPixmap icon = deviceIcon(KIND_ROUTER, false, scale);
            // The pixmap grows with the scale while its logical size stays ICON_SIZE: at 2.0 it
            // has twice the pixels across for the same place on the screen.
            QCOMPARE(icon.width(), int(ICON_SIZE * scale + 0.5));
            QCOMPARE(icon.deviceIndependentSize(), QSizeF(ICON_SIZE, ICON_SIZE));
        }
    }

    void labelsSitClearOfTheirCables()
    {
        // A switch with cables in every direction, and the examples.
        CWSElement* sw = place("Switch", {400, 300});
        QVERIFY(sw);
        // Below, right, left and above the switch, so that its cables leave on four sides.
        const QPoint around[] = {{400, 450}, {550, 300}, {250, 300}, {400, 150}};
        for (QPoint at : around) {
            QVERIFY(place("Host", at));
            pickTool("Connection");
            drag(surface(), at, {400, 300});
            QVERIFY(QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000));
        }
        // Captures sw by reference, so setting it to nullptr below also ends the exception for the
        // star's switch. A failed check inside returns from the lambda only.
        auto check = [&](const QString& where) {
            for (const auto& c : doc().connections) {
                const CWSElement* a = doc().findElement(c->firstNumber);
                const CWSElement* b = doc().findElement(c->secondNumber);
                QVERIFY(a && b);
                const QLineF line(a->x, a->y, b->x, b->y);
                for (const CWSElement* end : {a, b}) {
                    const QRectF port = view()->portLabelRect(*end, *c);
                    // The cable passes neither the port number nor the label.
                    for (double t = 0; t <= 1.0; t += 0.002) {
                        const QPointF p = line.pointAt(t);
                        QVERIFY2(!port.contains(p), qPrintable(where + " port of " + end->data.name.c_str()));
                    }
                }
                for (const CWSElement* end : {a, b}) {
                    const QRectF label = view()->labelRect(*end);
                    if (sw && end == sw)
                        continue;  // four cables leave every side of it
                    for (double t = 0; t <= 1.0; t += 0.002)
                        QVERIFY2(!label.contains(line.pointAt(t)),
                                 qPrintable(where + " label of " + end->data.name.c_str()));
                }
            }
        };
        check("star");
        // Opening the next document replaces the elements. The old pointer would be stale and
        // could even equal the address of a new one.
        sw = nullptr;
        for (const char* lab : {"ring.ntw", "router.ntw"}) {
            frame->setModified(false);
            QVERIFY(frame->openDocument(QFINDTESTDATA(QString("../../examples/") + lab)));
            check(lab);
        }
    }

    void farDevicesAndCablesAreDrawnWhenScrolledTo()
    {
        // Only what the viewport shows is drawn: a device far off, and a long
        // cable whose ends are both out of view, still appear.
        C_Application& core = app->application();
        // Made through the application and not with the mouse, because the far position lies well
        // outside the window.
        CWSElement& near = core.createElement(KIND_HOST, 200, 200);
        CWSElement& far = core.createElement(KIND_HOST, 4200, 3200);
        // Both devices must exist in the simulation before a cable is asked for.
        QVERIFY(QTest::qWaitFor([&] { return core.hasDevice(near) && core.hasDevice(far); }, 5000));
        QVERIFY(core.connectElements(near.number, far.number));
        view()->setZoom(1.0);
        // Scrolls the point to the middle and reads its colour. The scroll bars stop at their
        // limits, so the point's real place is asked from the view afterwards. The grabbed image
        // may have more pixels than the widget has units, hence the ratio. Scroll values match
        // document coordinates here because the zoom is 1.
        auto pixelAt = [&](QPointF documentPoint) {
            view()->horizontalScrollBar()->setValue(int(documentPoint.x()) - surface()->width() / 2);
            view()->verticalScrollBar()->setValue(int(documentPoint.y()) - surface()->height() / 2);
            const QImage image = surface()->grab().toImage();
            const QPoint at = view()->toViewport(documentPoint.toPoint());
            return image.pixelColor(at * image.devicePixelRatio());
        };
        // The icon beside the end of the cable, which leaves it to the upper left.
        QVERIFY(pixelAt(QPointF(far.x + 15, far.y + 5)) != QColor(Qt::white));
        const QLineF cable(near.x, near.y, far.x, far.y);
        QVERIFY(pixelAt(cable.pointAt(0.5)) != QColor(Qt::white));
        // White 40 below the middle shows that the colour found there came from the cable and not
        // from a background.
        QVERIFY(pixelAt(cable.pointAt(0.5) + QPointF(0, 40)) == QColor(Qt::white));
    }

    void spanningTreeLegendAndBlockingColour()
    {
        QAction* legend = frame->findChild<QAction*>("legend");
        QVERIFY(legend && legend->isCheckable());
        QVERIFY(!view()->legendVisible());
        legend->trigger();
        QVERIFY(view()->legendVisible());
        QImage shot = surface()->grab().toImage();
        const QRect key = view()->legendRect();
        QVERIFY(surface()->rect().contains(key));
        // Each state's colour is in the key.
        for (const auto& [state, text] : CWorkspaceView::legendEntries()) {
            const QColor colour = CWorkspaceView::cableColour(state);
            bool found = false;
            // Looks for one pixel of exactly this colour, so the key has to show it unblended
            // somewhere.
            for (int y = key.top(); y <= key.bottom() && !found; ++y)
                for (int x = key.left(); x <= key.right() && !found; ++x)
                    found = QColor(shot.pixel(x, y)) == colour;
            QVERIFY2(found, text);
        }
        legend->trigger();
        QVERIFY(!view()->legendVisible());
        // Blocking stands out on white: dark and saturated enough.
        const QColor blocking = CWorkspaceView::cableColour(0);
        QVERIFY(blocking.lightness() < 140);
        QVERIFY(blocking.saturation() > 150);
    }
};
GUI_TEST(WorkspaceTest);

#include "test_workspace.moc"
