// The desktop as a class sees it: icons whole at every zoom, consoles and
// windows on the screen, the unsaved-changes mark following undo, the
// router's port chooser, readable labels, a view that stays put, Escape
// anywhere, and edits in simulation mode that say what they wait for.
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QWheelEvent>
#include <QtTest>

#include "app/c_bridge.h"
#include "app/c_devicesettings.h"
#include "app/c_portstate.h"
#include "app/c_simulator.h"
#include "console/c_consolebox.h"
#include "devices/c_router.h"
#include "document/c_macpool.h"
#include "gui/cconsolewindow.h"
#include "gui/cdeviceicons.h"
#include "gui/cdevicelistview.h"
#include "gui/ckelvaranapp.h"
#include "gui/ckelvaranview.h"
#include "gui/cmainframe.h"
#include "gui/crouterpropertiesdlg.h"
#include "gui/csimulationpane.h"
#include "gui/cworkspaceview.h"
#include "guitest.h"
#include "kernel/pacer.h"

// Drives the main frame as a user would: the helpers pick a palette tool, click or drag on the
// drawing's viewport and press keys, and then wait until the simulation has carried the request
// out. Tests read the result from the document, from the core or from grabbed pictures. Element
// pointers hold only while the document keeps the element; after a delete or a reopen the tests
// look it up again by number or name.
class DesktopTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CKelvaranApp> app;
    std::unique_ptr<CMainFrame> frame;

    CWorkspaceView* view() { return frame->workspace(); }
    QWidget* surface() { return view()->viewport(); }
    CKelvaranDoc& doc() { return app->document(); }
    C_Application& core() { return app->application(); }
    // Finds an action by its object name; the result is null for an unknown name, and most callers
    // use it unchecked.
    QAction* action(const char* name) { return frame->findChild<QAction*>(name); }

    // The tool is chosen by its exact palette text. A failed QVERIFY leaves only this helper, not
    // the test that called it.
    void pickTool(const char* root)
    {
        QTreeWidget* tree = frame->palette()->tree();
        const QList<QTreeWidgetItem*> found = tree->findItems(root, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        click(tree->viewport(), tree->visualItemRect(found.front()).center());
    }
    // Edits finish later than the click that asks for them; this handles events until the view has
    // no request pending, or gives false after 5 s.
    bool settled()
    {
        return QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000);
    }
    // A device placed with the palette and a click on the surface (viewport point).
    CWSElement* place(const char* root, QPoint at)
    {
        pickTool(root);
        // The count taken before the click tells a new element from an older one: null means that
        // nothing was added or that the simulation did not finish it. A new element stands last in
        // the list.
        const std::size_t before = doc().elements.size();
        click(surface(), at);
        if (doc().elements.size() != before + 1 || !settled())
            return nullptr;
        return doc().elements.back().get();
    }
    // Qt reports the second press of a double-click as an event of its own kind, so the full
    // sequence is press, release, double-click, release.
    void doubleClick(QPoint at)
    {
        sendMouse(surface(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        sendMouse(surface(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // Worked out at each call, because scrolling and zooming move the device in the viewport while
    // its document position stays.
    QPoint at(const CWSElement& e) { return view()->toViewport({e.x, e.y}); }
    void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A console or dialog opened earlier may still be the active window, and the shortcuts of
        // the main window work while it is active, so it is activated and given the focus first.
        if (QApplication::activeWindow() != frame.get()) {
            frame->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        }
        target->setFocus();
        QTest::keyClick(target, k, mods);
    }
    // Waits after the key, since bringing a device back goes through the simulation as placing it
    // does.
    void undo()
    {
        key(view(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(settled());
    }
    void redo()
    {
        key(view(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(settled());
    }
    QRect screenArea() { return frame->screen()->availableGeometry(); }
    // A window as the screen sees it: with its frame (estimated while undecorated).
    QRect onScreen(const QWidget& w) { return w.geometry().marginsAdded(windowFrameMargins(w)); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // The pacer is shared by the whole program and is set before the application starts;
        // cleanup puts it back for the next test class.
        pacer().setSpeed(10.0);
        app = std::make_unique<CKelvaranApp>();
        app->setWorkingDirectory(dir->path().toStdString());
        frame = std::make_unique<CMainFrame>(*app);
        // A fixed size and corner keep the points the tests click inside the drawing and leave
        // screen space beside the window for consoles.
        frame->resize(780, 560);
        frame->move(0, 0);
        frame->show();
        app->start();
    }
    void cleanup()
    {
        // The mark is cleared first so that unsaved changes cannot hold up the close.
        frame->setModified(false);
        frame->close();
        // The frame was built on the application, so it has to go before it.
        frame.reset();
        app.reset();
        pacer().setSpeed(Pacer::REAL_TIME);
    }

    // Every quarter of every icon is drawn, below 100 % as above it.
    void iconsAreWholeAtEveryZoom()
    {
        const char* kinds[] = {"Host", "Hub", "Switch", "Managed switch", "Router"};
        std::vector<CWSElement*> placed;
        int x = 60;
        for (const char* kind : kinds) {
            placed.push_back(place(kind, {x, 80}));
            QVERIFY(placed.back());
            x += 130;
        }
        action("toolArrow")->trigger();
        for (double zoom : {0.4, 0.5, 0.8, 1.0, 2.0}) {
            view()->setZoom(zoom);
            // Scrolled to the top left at every zoom, so that the same corner of the drawing is
            // compared.
            view()->horizontalScrollBar()->setValue(view()->horizontalScrollBar()->minimum());
            view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->minimum());
            const QImage image = surface()->grab().toImage();
            // The grabbed picture is in device pixels; with a ratio of 2 the widget point (10, 5)
            // is pixel (20, 10).
            const qreal ratio = image.devicePixelRatio();
            for (const CWSElement* e : placed) {
                const int side = int(ICON_SIZE * zoom);
                const QPoint corner = view()->toViewport({e->x - ICON_SIZE / 2, e->y - ICON_SIZE / 2});
                // At high zoom an icon may reach past the edge of the view; it is skipped, as its
                // hidden part could not be counted.
                if (!surface()->rect().contains(QRect(corner, QSize(side, side))))
                    continue;
                for (int quarter = 0; quarter < 4; ++quarter) {
                    // The quarters run 0 top left, 1 top right, 2 bottom left, 3 bottom right: the
                    // remainder picks the column and the quotient the row.
                    const QRect part(corner + QPoint(quarter % 2 * side / 2, quarter / 2 * side / 2),
                                     QSize(side / 2, side / 2));
                    int drawn = 0;
                    for (int px = part.left(); px <= part.right(); ++px)
                        for (int py = part.top(); py <= part.bottom(); ++py)
                            drawn += image.pixelColor(QPoint(px, py) * ratio) != QColor(Qt::white) ? 1 : 0;
                    // More than one pixel in twenty must differ from the white ground: a quarter
                    // of 10 by 10 needs at least 6.
                    QVERIFY2(drawn > part.width() * part.height() / 20,
                             qPrintable(QString("%1 at %2 %: quarter %3 is empty")
                                            .arg(e->data.name.c_str())
                                            .arg(zoom * 100)
                                            .arg(quarter)));
                }
            }
        }
    }

    // Delete a configured router with the Delete key and undo: its static
    // route and RIP come back, the routes RIP taught it do not.
    void undoOfADeletedRouterRestoresItsConfiguration()
    {
        // RIP has to exchange its updates in simulated time, so the clock runs as fast as it can.
        pacer().setSpeed(Pacer::MAX_SPEED);
        CWSElement* r1 = place("Router", {100, 100});
        CWSElement* r2 = place("Router", {300, 100});
        CWSElement* host = place("Host", {450, 100});
        QVERIFY(r1 && r2 && host);
        const IpAddress addresses[2][2] = {{{10, 0, 0, 1}, {192, 168, 1, 1}}, {{10, 0, 0, 2}, {192, 168, 2, 1}}};
        const IpAddress masks[2] = {{255, 0, 0, 0}, {255, 255, 255, 0}};
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 2; ++i) {
                const std::string mac = newMac();
                // The calls of the core that change settings return an error text, and an empty
                // one means success.
                QCOMPARE(core().addRouterInterface(r == 0 ? *r1 : *r2, mac, addresses[r][i], masks[i], mac),
                         std::string());
            }
        QVERIFY(core().connectElements(r1->number, r2->number, 0, 0));
        QVERIFY(core().connectElements(host->number, r2->number, -1, 1));
        for (CWSElement* r : {r1, r2}) {
            C_ConsoleDlg* console = core().openConsole(*r);
            QVERIFY(console && console->box());
            // Both routers get the same script, though each has just two of the three networks
            // attached.
            for (const std::string line :
                 {"enable", "configure terminal", "interface ethernet 0", "no shutdown", "exit",
                  "interface ethernet 1", "no shutdown", "exit", "router rip", "network 10.0.0.0",
                  "network 192.168.1.0", "network 192.168.2.0", "exit", "end"}) {
                for (char c : line)
                    console->box()->typeChar(c);
                console->box()->typeChar(CConsoleBox::KEY_ENTER);
            }
        }
        QCOMPARE(core().addStaticRoute(*r1, {172, 16, 0, 0}, {255, 255, 0, 0}, {}, 1), std::string());
        auto learnt = [&](const CWSElement& r) {
            for (const SavedRoute& route : core().routerView(r).routes)
                if (route.network == IpAddress(192, 168, 2, 0))
                    return true;
            return false;
        };
        QVERIFY(QTest::qWaitFor([&] { return learnt(*r1); }, 20000));
        auto settings = [&](const CWSElement& r) {
            RouterSettings read;
            // The settings are read inside withSimulator and copied out, so the comparison later
            // does not touch the running device.
            core().withSimulator([&](C_Simulator&) { read = readRouterSettings(*static_cast<C_Router*>(r.device())); });
            return read;
        };
        const RouterSettings before = settings(*r1);
        // Shows that the typed commands took effect; otherwise the comparison after undo could
        // pass with RIP off both times.
        QVERIFY(before.ripEnabled);
        // The number is kept rather than the pointer: the element leaves the document, and undo
        // brings it back under the same number.
        const std::uint32_t number = r1->number;
        action("toolArrow")->trigger();
        click(surface(), at(*r1));
        key(view(), Qt::Key_Delete);
        QVERIFY(!doc().findElement(number));
        undo();
        CWSElement* back = doc().findElement(number);
        QVERIFY(back);
        C_ConsoleDlg* console = core().openConsole(*back);
        QVERIFY(console && console->box());
        for (const std::string line : {"enable", "show running-config"}) {
            for (char c : line)
                console->box()->typeChar(c);
            console->box()->typeChar(CConsoleBox::KEY_ENTER);
        }
        const std::string config = console->box()->text();
        QVERIFY2(config.find("ip route 192.168.2.0") == std::string::npos, config.c_str());
        QVERIFY2(config.find("ip route 172.16.0.0") != std::string::npos, config.c_str());
        QVERIFY(settings(*back) == before);
    }

    // "exit" in a host console hides it; opening it again shows the old text.
    void exitHidesTheHostConsole()
    {
        CWSElement* host = place("Host", {150, 150});
        QVERIFY(host);
        action("toolArrow")->trigger();
        doubleClick(at(*host));
        // The same window pointer is used after reopening, so the test also shows that "exit"
        // hides the window and does not destroy it.
        CConsoleWindow* console = view()->consoleOf(host->number);
        QVERIFY(console && console->isVisible());
        QTest::keyClicks(console->textField(), "exit");
        QTest::keyClick(console->textField(), Qt::Key_Return);
        QVERIFY(!console->isVisible());
        doubleClick(at(*host));
        QVERIFY(console->isVisible());
        // Asking for the console again gives the one already open, with the typed "exit" still in
        // its text.
        C_ConsoleDlg* dlg = core().openConsole(*host);
        QVERIFY(dlg && dlg->box());
        QVERIFY(dlg->box()->text().find("exit") != std::string::npos);
    }

    // A console opens wholly on the screen and beside the devices: for a
    // device at the top edge too, and clear of the other devices when the
    // screen has room for it.
    void consolesOpenOnScreenClearOfTheDevices()
    {
        CWSElement* top = place("Host", {60, 40});
        CWSElement* second = place("Host", {60, 200});
        CWSElement* third = place("Router", {200, 120});
        QVERIFY(top && second && third);
        action("toolArrow")->trigger();
        const QRect area = screenArea();
        for (CWSElement* e : {top, second, third}) {
            doubleClick(at(*e));
            CConsoleWindow* console = view()->consoleOf(e->number);
            QVERIFY(console && console->isVisible());
            // Measured with the window frame, as a title bar beyond the screen edge could not be
            // grasped.
            const QRect placed = onScreen(*console);
            QVERIFY2(area.contains(placed), qPrintable(QString("%1: %2,%3 %4x%5 is off the screen")
                                                           .arg(e->data.name.c_str())
                                                           .arg(placed.x())
                                                           .arg(placed.y())
                                                           .arg(placed.width())
                                                           .arg(placed.height())));
            for (CWSElement* device : {top, second, third}) {
                // The icon's square is moved into screen coordinates, in which the console's
                // geometry is given. The 60 by 60 square has the device at its centre.
                const QRect icon(surface()->mapToGlobal(at(*device) - QPoint(30, 30)), QSize(60, 60));
                QVERIFY2(!placed.intersects(icon), qPrintable(QString("the console of %1 covers %2")
                                                                  .arg(e->data.name.c_str())
                                                                  .arg(device->data.name.c_str())));
            }
            // Closed before the next one opens, so that each placement is judged without another
            // console on the screen.
            console->close();
        }
        // Dialogs open on the screen as well.
        view()->setFocus();
        click(surface(), at(*top));
        action("properties")->trigger();
        // Triggering the action returns while the dialog is still open, so the test can measure it
        // and then dismiss it.
        QDialog* dlg = view()->currentDialog();
        QVERIFY(dlg);
        QVERIFY(area.contains(onScreen(*dlg)));
        dlg->reject();
    }

    // The modified mark follows the undo history back to the saved state;
    // a change no undo holds keeps it.
    void modifiedMarkFollowsTheHistory()
    {
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/ring.ntw")));
        QVERIFY(!frame->isWindowModified());
        QVERIFY(frame->windowTitle().contains("ring.ntw"));
        // The new hosts go 40 in from the right edge and 70 apart, beside the loaded lab.
        const QRect free = surface()->rect();
        for (int i = 0; i < 3; ++i)
            QVERIFY(place("Host", {free.width() - 40, 40 + 70 * i}));
        QVERIFY(frame->isWindowModified());
        // Three placements need three undos to reach the state that was loaded; redo then leaves
        // it and a further undo returns to it.
        for (int i = 0; i < 3; ++i)
            undo();
        QVERIFY(!frame->isWindowModified());
        redo();
        QVERIFY(frame->isWindowModified());
        undo();
        QVERIFY(!frame->isWindowModified());
        // Console configuration is not in the history: the mark stays.
        CWSElement* router = place("Router", {free.width() - 40, 40});
        QVERIFY(router);
        C_ConsoleDlg* console = core().openConsole(*router);
        QVERIFY(console && console->box());
        for (const std::string line : {"enable", "configure terminal", "hostname R9", "end"}) {
            for (char c : line)
                console->box()->typeChar(c);
            console->box()->typeChar(CConsoleBox::KEY_ENTER);
        }
        // Takes the router away again. The history now stands where the mark was clear before, yet
        // the mark must stay, because the hostname was typed at the console.
        undo();
        QVERIFY(frame->isWindowModified());
        frame->setModified(false);
        QVERIFY(!frame->isWindowModified());
    }

    // The chooser of a router's port has the first free interface selected,
    // so Enter connects it; a router without interfaces says how to add one.
    void routerPortChooserPreselectsAFreeInterface()
    {
        CWSElement* router = place("Router", {300, 150});
        CWSElement* a = place("Host", {100, 100});
        CWSElement* b = place("Host", {100, 250});
        QVERIFY(router && a && b);
        action("toolArrow")->trigger();
        click(surface(), at(*router));
        action("properties")->trigger();
        auto* props = qobject_cast<CRouterPropertiesDlg*>(view()->currentDialog());
        QVERIFY(props);
        // isVisibleTo asks whether the text would show inside the dialog, whatever the state of
        // the dialog itself on the screen.
        QVERIFY(props->emptyText()->isVisibleTo(props));
        QVERIFY(props->emptyText()->text().contains("Insert interface"));
        props->reject();
        for (int i = 0; i < 2; ++i) {
            const std::string mac = newMac();
            QCOMPARE(core().addRouterInterface(*router, mac, {10, 0, std::uint8_t(i), 1}, {255, 255, 255, 0}, mac),
                     std::string());
        }
        // The first cable takes interface 0, so the second time round the chooser must have moved
        // on to 1, the one left free.
        for (CWSElement* host : {a, b}) {
            pickTool("Connection");
            drag(surface(), at(*host), at(*router));
            auto* chooser = qobject_cast<CRouterPropertiesDlg*>(view()->currentDialog());
            QVERIFY(chooser);
            QVERIFY(!chooser->emptyText()->isVisibleTo(chooser));
            const QList<QTreeWidgetItem*> chosen = chooser->interfaceList()->selectedItems();
            QCOMPARE(chosen.size(), 1);
            QCOMPARE(chosen.front()->text(0), QString::number(host == a ? 0 : 1));
            // Return is sent with no click on a row before it, so the cable can only use the
            // preselected interface.
            QTest::keyClick(chooser->interfaceList(), Qt::Key_Return);
            QVERIFY(settled());
            // The new cable stands last in the list. Either of its ends may be the router, so the
            // port is taken from the end that carries the router's number.
            const CWSConnection* c = doc().connections.back().get();
            QCOMPARE(c->secondNumber == router->number ? c->secondPort : c->firstPort, host == a ? 0 : 1);
        }
    }

    // Labels keep inside the document and clear of each other and of
    // icons, also in a crowded row of hosts with long addresses.
    void labelsStayReadable()
    {
        std::vector<CWSElement*> hosts;
        for (int i = 0; i < 6; ++i) {
            // Six hosts 90 apart, from x = 50 to x = 500, and close to the top edge, where a label
            // has little room.
            CWSElement* h = place("Host", {50 + 90 * i, 35});
            QVERIFY(h);
            QVERIFY(core().applyHostProperties(*h, h->data.name, h->data.mac, {192, 168, 1, std::uint8_t(100 + i)},
                                               {255, 255, 255, 0}, {}, 0)
                        .empty());
            hosts.push_back(h);
        }
        CWSElement* sw = place("Switch", {300, 220});
        QVERIFY(sw);
        for (CWSElement* h : hosts) {
            pickTool("Connection");
            drag(surface(), at(*h), at(*sw));
            QVERIFY(settled());
        }
        // The addresses arrive with the drawing's next snapshot.
        view()->refreshState();
        // The last host got its address last, and the label widths depend on the addresses, so the
        // layout is read once 105 has arrived.
        QVERIFY(QTest::qWaitFor([&] { return view()->hostAddress(*hosts.back()) == IpAddress(192, 168, 1, 105); },
                                5000));
        // The label rectangles are in document coordinates, so they can be compared directly with
        // the devices' x and y, whatever the scrolling.
        const CWorkspaceView::LabelLayout labels = view()->labelLayout();
        std::vector<const CWSElement*> all(hosts.begin(), hosts.end());
        all.push_back(sw);
        for (const CWSElement* e : all) {
            const QRect r = labels.at(e->number);
            QVERIFY2(r.top() >= 0 && r.left() >= 0, e->data.name.c_str());
            // The switch has no address under its name, so the width of an address is asked of
            // hosts alone.
            if (e->kind == KIND_HOST)
                QVERIFY(r.width() >= QFontMetrics(view()->labelFont()).horizontalAdvance("192.168.1.100"));
            for (const CWSElement* other : all) {
                if (other == e)
                    continue;
                // A label is not compared with its own icon, only with the squares around the
                // other devices.
                const QRect icon(other->x - 30, other->y - 30, 60, 60);
                QVERIFY2(!r.intersects(icon), qPrintable(QString("label of %1 on the icon of %2")
                                                             .arg(e->data.name.c_str())
                                                             .arg(other->data.name.c_str())));
                QVERIFY2(!r.intersects(labels.at(other->number)),
                         qPrintable(QString("labels of %1 and %2 overlap")
                                        .arg(e->data.name.c_str())
                                        .arg(other->data.name.c_str())));
            }
        }
    }

    // Reopening shows the document where it was drawn; zoom keys keep the
    // centre, the wheel the point under the pointer.
    void theViewStaysPut()
    {
        CWSElement* a = place("Host", {120, 70});
        CWSElement* b = place("Router", {400, 170});
        QVERIFY(a && b);
        const QPoint before = at(*a);
        const QString path = dir->filePath("put.ntw");
        QVERIFY(frame->saveDocument(path));
        QVERIFY(frame->openDocument(path));
        // Opening replaces the document's elements, so the pointers from before the save must not
        // be used; names survive the file.
        const CWSElement* reopened = doc().findByName("Host_1");
        QVERIFY(reopened);
        QCOMPARE(at(*reopened), before);

        const QPoint centre(surface()->width() / 2, surface()->height() / 2);
        // Back to 100 %, out twice, then in once: after each step both devices must still lie
        // inside the viewport.
        for (const char* step : {"zoomReset", "zoomOut", "zoomOut", "zoomIn"}) {
            action(step)->trigger();
            for (const char* name : {"Host_1", "Router_2"}) {
                const CWSElement* e = doc().findByName(name);
                QVERIFY2(surface()->rect().contains(at(*e)), qPrintable(QString("%1 out of view after %2 at %3 %")
                                                                            .arg(name)
                                                                            .arg(step)
                                                                            .arg(view()->zoom() * 100)));
            }
        }
        view()->setZoom(1.0);
        view()->verticalScrollBar()->setValue(40);
        // The document point at the middle of the viewport is noted before the zoom and must be
        // there after it. Two units of difference are allowed because both mappings round to whole
        // points.
        const QPoint middle = view()->toDocument(centre);
        view()->setZoom(2.0);
        QVERIFY((view()->toDocument(centre) - middle).manhattanLength() <= 2);
        const CWSElement* router = doc().findByName("Router_2");
        const QPoint pointer = at(*router);
        // An angle of -120 is one notch of the wheel towards the user, and with Ctrl held it zooms
        // out instead of scrolling.
        QWheelEvent wheel(QPointF(pointer), surface()->mapToGlobal(QPointF(pointer)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface(), &wheel);
        // One notch takes the zoom from 2.0 to 1.6, which is a division by 1.25.
        QCOMPARE(view()->zoom(), 1.6);
        QVERIFY((at(*router) - pointer).manhattanLength() <= 2);
    }

    // Escape gives the arrow back wherever the focus is; a device placed on
    // another goes beside it.
    void escapeAnywhereAndNoDeviceOnAnother()
    {
        CWSElement* first = place("Host", {150, 150});
        QVERIFY(first);
        // The tool stays chosen after a device is placed, so a further click with it places
        // another.
        QCOMPARE(doc().currentTool, int(KIND_HOST));
        CWSElement* second = place("Host", at(*first));
        QVERIFY(second);
        // A distance of HIT on one axis is enough to keep the two apart for the mouse.
        QVERIFY(std::abs(second->x - first->x) >= CWorkspaceView::HIT ||
                std::abs(second->y - first->y) >= CWorkspaceView::HIT);
        QWidget* tree = frame->palette()->tree();
        // The key goes to the palette here and to the log further down, two places outside the
        // drawing that could have kept it for themselves.
        key(tree, Qt::Key_Escape);
        QCOMPARE(doc().currentTool, int(KIND_NONE));
        pickTool("Router");
        key(frame->logView(), Qt::Key_Escape);
        QCOMPARE(doc().currentTool, int(KIND_NONE));
        // The palette has to follow the tool, or it would still show Router as chosen; "Moving" is
        // its entry for the arrow.
        QCOMPARE(frame->palette()->tree()->currentItem()->text(0), QString("Moving"));
    }

    // In simulation mode the clock stands at a frame: a new device waits for
    // it, and the status bar says so and what to press.
    void editsInSimulationModeSayWhatTheyWaitFor()
    {
        pacer().setSpeed(Pacer::MAX_SPEED);
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/lan.ntw")));
        // Switched on before the ping is typed, so the clock can stop at one of its frames.
        frame->simulationModeAction()->trigger();
        CSimulationPane* pane = frame->simulationPane();
        CWSElement* host = doc().findByName("Host_1");
        C_ConsoleDlg* console = core().openConsole(*host);
        QVERIFY(console && console->box());
        for (char c : std::string("ping 192.168.1.2"))
            console->box()->typeChar(c);
        console->box()->typeChar(CConsoleBox::KEY_ENTER);
        // The events are delivered by hand inside the wait; it ends when a frame is listed and no
        // step is under way, which is when the clock stands.
        QVERIFY(QTest::qWaitFor(
            [&] {
                app->deliverEvents();
                return !pane->frames().empty() && !pane->stepPending();
            },
            5000));
        pickTool("Host");
        click(surface(), {surface()->width() - 50, surface()->height() - 50});
        // The click has returned but the device is still only asked for, because the simulation
        // cannot make it while its clock stands.
        QVERIFY(view()->requestPending());
        QVERIFY(QTest::qWaitFor([&] { return frame->statusBar()->currentMessage().contains("Step"); }, 2000));
        QVERIFY(frame->statusBar()->currentMessage().contains("simulation mode"));
        // Back in real time the clock runs, and the device is made.
        click(pane->realTimeButton(), pane->realTimeButton()->rect().center());
        // Passes only if the request that was waiting is carried out once the clock runs again.
        QVERIFY(settled());
    }

    // Lights at the cable ends show the link and the spanning-tree state,
    // and the key is shown for a lab with a managed switch.
    void cableEndLightsAndTheKey()
    {
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/ring.ntw")));
        QVERIFY(view()->legendVisible());
        // The legend is on view while its action is unchecked: the managed switches bring it up,
        // not the user.
        QVERIFY(!action("legend")->isChecked());
        // The View menu shows the legend as on, and not to be turned off.
        QMenu* viewMenu = nullptr;
        // The menu is found through the action it holds, so its title does not matter.
        for (QMenu* m : frame->menuBar()->findChildren<QMenu*>())
            if (m->actions().contains(action("legend")))
                viewMenu = m;
        QVERIFY(viewMenu);
        // The check mark is brought up to date when the menu is about to open. Sending the signal
        // by hand does this without a popup that would take the mouse and keyboard.
        emit viewMenu->aboutToShow();
        QVERIFY(action("legend")->isChecked());
        QVERIFY(!action("legend")->isEnabled());
        // Showing the action as checked must not be taken for a wish of the user, or the legend
        // would stay for labs that do not need it.
        QVERIFY(!view()->legendAsked());
        const CWSConnection* blocked = nullptr;
        // The spanning tree needs simulated time to settle on a blocked port, hence the long
        // limit; the state is refreshed at each look because the lights are drawn from a snapshot.
        QVERIFY(QTest::qWaitFor(
            [&] {
                view()->refreshState();
                for (const auto& c : doc().connections)
                    for (int end = 0; end < 2; ++end)
                        if (view()->lightAt(*c, end) == CWorkspaceView::LIGHT_BLOCKING)
                            blocked = c.get();
                return blocked != nullptr;
            },
            40000));
        const CWSElement* first = doc().findElement(blocked->firstNumber);
        const CWSElement* second = doc().findElement(blocked->secondNumber);
        // The line below starts at the device whose end is blocked, so the distance is measured
        // from there.
        const int end = view()->lightAt(*blocked, 0) == CWorkspaceView::LIGHT_BLOCKING ? 0 : 1;
        const CWSElement* from = end == 0 ? first : second;
        const CWSElement* to = end == 0 ? second : first;
        const QLineF line(from->x, from->y, to->x, to->y);
        // The light sits 38 units from the device's centre along the cable: on a cable 190 long
        // that is the fraction 0.2.
        const QPointF light = line.pointAt(38 / line.length());
        view()->setZoom(1.0);
        const QImage image = surface()->grab().toImage();
        const QPoint pixel = view()->toViewport(light.toPoint());
        // The pixel can be read only while it lies inside the grabbed viewport.
        if (surface()->rect().contains(pixel))
            QCOMPARE(image.pixelColor(pixel * image.devicePixelRatio()),
                     CWorkspaceView::lightColour(CWorkspaceView::LIGHT_BLOCKING));
        // A host's end of its cable is up.
        const CWSElement* host = doc().findByName("Host_4");
        // End 0 of a cable is its first device and end 1 its second, so the host's end follows
        // from where its number stands.
        for (const auto& c : doc().connections)
            if (c->firstNumber == host->number || c->secondNumber == host->number)
                QCOMPARE(view()->lightAt(*c, c->firstNumber == host->number ? 0 : 1), int(LIGHT_UP));
    }

    // The palette and the log fold away; in simulation mode the whole ring
    // lab stays in view.
    void roomForTheDrawing()
    {
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/ring.ntw")));
        const int before = surface()->height();
        auto* logDock = frame->findChild<QDockWidget*>("logDock");
        auto* paletteDock = frame->findChild<QDockWidget*>("paletteDock");
        QVERIFY(logDock && paletteDock);
        // Folding either dock may give the drawing room; the new height arrives with a later
        // layout, so it is waited for.
        paletteDock->toggleViewAction()->trigger();
        logDock->toggleViewAction()->trigger();
        QVERIFY(QTest::qWaitFor([&] { return surface()->height() > before; }, 2000));
        // Both docks are brought back, so that simulation mode has to fit the lab in with all of
        // them shown.
        logDock->toggleViewAction()->trigger();
        paletteDock->toggleViewAction()->trigger();
        frame->simulationModeAction()->trigger();
        auto* simDock = frame->findChild<QDockWidget*>("simulationDock");
        QVERIFY(simDock && simDock->isVisible());
        QVERIFY(simDock->features() & QDockWidget::DockWidgetFloatable);
        QVERIFY(QTest::qWaitFor([&] { return view()->devicesInView(); }, 2000));
        frame->simulationModeAction()->trigger();
    }

    // Copy and Paste: the copy has a name and MAC of its own, keeps the
    // addresses and the cable between copied devices; undo takes it away.
    void copyAndPasteDevicesWithTheirSettings()
    {
        CWSElement* host = place("Host", {100, 100});
        CWSElement* sw = place("Switch", {250, 100});
        QVERIFY(host && sw);
        QVERIFY(core()
                    .applyHostProperties(*host, host->data.name, host->data.mac, {192, 168, 1, 10},
                                         {255, 255, 255, 0}, {192, 168, 1, 1}, 0)
                    .empty());
        pickTool("Connection");
        drag(surface(), at(*host), at(*sw));
        QVERIFY(settled());
        action("toolArrow")->trigger();
        click(surface(), at(*host));
        // Ctrl adds the switch to the selection instead of replacing the host, so the cable has
        // both its ends selected.
        click(surface(), at(*sw), Qt::ControlModifier);
        QCOMPARE(view()->selectedElements().size(), std::size_t(2));
        QVERIFY(action("copy")->isEnabled());
        key(view(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(action("paste")->isEnabled());
        // Counted before the paste: it must add two elements and one cable, and undo must bring
        // back exactly these counts.
        const std::size_t elements = doc().elements.size(), cables = doc().connections.size();
        key(view(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(settled());
        QCOMPARE(doc().elements.size(), elements + 2);
        QCOMPARE(doc().connections.size(), cables + 1);
        const CWSElement* copy = nullptr;
        // There was one host before the paste, so any other host in the list is the copy.
        for (const auto& e : doc().elements)
            if (e->kind == KIND_HOST && e.get() != host)
                copy = e.get();
        QVERIFY(copy);
        QVERIFY(copy->data.name != host->data.name);
        QVERIFY(copy->data.mac != host->data.mac);
        // The document has the copy at once, but its address reaches the simulated interface
        // later, so the device is polled.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto in = core().interfacesOf(*copy);
                return !in.empty() && in[0].ip == IpAddress(192, 168, 1, 10);
            },
            5000));
        // Compared in the simulation as well as in the document, since two devices with one MAC
        // would disturb the switch's address table.
        QVERIFY(core().interfacesOf(*copy)[0].mac != core().interfacesOf(*host)[0].mac);
        QVERIFY(std::abs(copy->x - host->x) >= CWorkspaceView::HIT || std::abs(copy->y - host->y) >= CWorkspaceView::HIT);
        undo();
        QCOMPARE(doc().elements.size(), elements);
        QCOMPARE(doc().connections.size(), cables);
        // Cut takes the originals away; Paste brings them back as copies.
        click(surface(), at(*host));
        // Only the host is selected now, so the cut takes one element and replaces the two copied
        // earlier; the next paste adds one and restores the count.
        key(view(), Qt::Key_X, Qt::ControlModifier);
        QVERIFY(settled());
        QCOMPARE(doc().elements.size(), elements - 1);
        key(view(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(settled());
        QCOMPARE(doc().elements.size(), elements);
    }

    // Double-click or the context menu opens a console.
    void contextMenuOpensTheConsole()
    {
        CWSElement* host = place("Host", {150, 150});
        QVERIFY(host);
        click(surface(), at(*host), Qt::NoModifier, Qt::RightButton);
        QAction* open = nullptr;
        for (QAction* a : view()->contextMenu()->actions())
            if (a->text() == "Open console")
                open = a;
        QVERIFY(open);
        // The menu is put away and its action triggered directly, so no popup is left open over
        // the drawing.
        view()->contextMenu()->hide();
        open->trigger();
        QVERIFY(view()->consoleOf(host->number) && view()->consoleOf(host->number)->isVisible());
    }

    // One product name in the title; each palette kind has its own picture.
    void oneNameAndOwnPaletteIcons()
    {
        QVERIFY(frame->windowTitle().endsWith("Kelvaran"));
        QTreeWidget* tree = frame->palette()->tree();
        std::vector<QImage> seen;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            // Drawn at 20 by 20 and compared with all the earlier ones; a match names the later of
            // the two entries.
            const QImage image = tree->topLevelItem(i)->icon(0).pixmap(20, 20).toImage();
            for (const QImage& other : seen)
                QVERIFY2(image != other, qPrintable(tree->topLevelItem(i)->text(0)));
            seen.push_back(image);
        }
    }
};
GUI_TEST(DesktopTest);

#include "test_desktop.moc"
