// Editing in the workspace as a user does it: the Edit menu and its keys,
// undo and redo of each gesture, the unsaved-changes mark and question,
// click-click cables, the rubber band and the empty workspace's menu,
// tooltips, and the palette following the tool.
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

#include "app/c_bridge.h"
#include "app/c_devicesettings.h"
#include "console/c_consolebox.h"
#include "devices/c_host.h"
#include "document/c_macpool.h"
#include "gui/cconsolewindow.h"
#include "gui/cdevicelistview.h"
#include "gui/cipaddressedit.h"
#include "gui/ckelvaranapp.h"
#include "gui/cmainframe.h"
#include "gui/cpropertydlgs.h"
#include "gui/crouterpropertiesdlg.h"
#include "gui/cworkspaceview.h"
#include "guitest.h"
#include "kernel/pacer.h"

// Drives a real main window with synthetic mouse and key events and checks the document, the
// action texts and the simulated devices afterwards. QtTest calls init() before and cleanup()
// after each test slot, so a test starts with a new application, window and temporary directory.
// The helpers turn a gesture into one call and wait until the workspace has no request pending,
// because a gesture reaches the document first and the simulator later. Within a test the steps
// build on each other: the undo stack, the tool in use and the positions left by one step are the
// starting point of the next.
class EditingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Members are destroyed in reverse order, so the window goes before the application it refers
    // to, and the directory goes last.
    std::unique_ptr<CKelvaranApp> app;
    std::unique_ptr<CMainFrame> frame;

    CWorkspaceView* view() { return frame->workspace(); }
    // Mouse events are sent to the viewport, which receives them in a scroll area; key events go
    // to the view itself, as key() does.
    QWidget* surface() { return view()->viewport(); }
    CKelvaranDoc& doc() { return app->document(); }
    C_Application& core() { return app->application(); }
    // Looks the action up by object name. An unknown name gives null, and the callers use the
    // result without a check.
    QAction* action(const char* name) { return frame->findChild<QAction*>(name); }

    // Chooses a tool by clicking its palette entry, so the palette's own handling is exercised
    // too. The search has no recursive flag and therefore finds top-level entries only. A failed
    // QVERIFY returns from this helper alone: the test is marked as failed, but the caller runs
    // on.
    void pickTool(const char* root)
    {
        QTreeWidget* tree = frame->palette()->tree();
        const QList<QTreeWidgetItem*> found = tree->findItems(root, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        click(tree->viewport(), tree->visualItemRect(found.front()).center());
    }
    QString paletteItem() { return frame->palette()->tree()->currentItem()->text(0); }
    // Processes events until the view has no request outstanding, for at most five seconds, and
    // returns false on a timeout.
    bool settled()
    {
        return QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000);
    }
    // Adds one device by a click and returns it. Null means that the click did not add exactly one
    // element or that the request did not finish in time; callers wrap the result in QVERIFY. The
    // tool stays selected afterwards, so a test that wants to select or move something has to pick
    // "Moving" first.
    CWSElement* place(const char* root, QPoint at)
    {
        pickTool(root);
        const std::size_t before = doc().elements.size();
        click(surface(), at);
        if (doc().elements.size() != before + 1 || !settled())
            return nullptr;
        // A new element is appended, so the last one is the one just placed.
        return doc().elements.back().get();
    }
    // Draws a cable by press, move and release; the click-click way has a test of its own. The
    // ends have to lie on devices, otherwise no connection is added and the result is null.
    CWSConnection* cable(QPoint from, QPoint to)
    {
        pickTool("Connection");
        const std::size_t before = doc().connections.size();
        drag(surface(), from, to);
        if (doc().connections.size() != before + 1 || !settled())
            return nullptr;
        return doc().connections.back().get();
    }
    // Waits for the simulated device behind an element. It takes the number and not a pointer,
    // because the number still finds the element after undo and redo have removed it and brought
    // it back.
    bool madeDevice(std::uint32_t number)
    {
        CWSElement* e = doc().findElement(number);
        return e && QTest::qWaitFor([&] { return core().hasDevice(*e); }, 5000);
    }
    // Waits until the simulator has made the connection for a cable that the document already
    // holds. The slot's pointer is read inside simulationCall() and not directly from the test,
    // and is polled because it stays null until then.
    bool madeCable(const CWSConnection* c)
    {
        return QTest::qWaitFor(
            [&] {
                bool made = false;
                auto slot = c->slot;
                simulationCall([&] { made = slot->connection != nullptr; });
                return made;
            },
            5000);
    }
    // Keys go to the workspace of the active main window. (The offscreen
    // platform leaves no window active when a closed dialog is destroyed.)
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        if (QApplication::activeWindow() != frame.get()) {
            frame->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        }
        // A click in the palette or a dialog may have taken the focus, so it is given back to the
        // workspace before the key is sent.
        view()->setFocus();
        QTest::keyClick(view(), k, mods);
    }
    // Undoes one step with Ctrl+Z and waits for its effect on the simulator. The action is checked
    // first, since a shortcut of a disabled action would do nothing and the error would show only
    // later.
    void undo()
    {
        QVERIFY(action("undo")->isEnabled());
        key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(settled());
    }
    void redo()
    {
        QVERIFY(action("redo")->isEnabled());
        key(Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(settled());
    }
    // Answers the Save / Discard / Cancel question as soon as it shows.
    void answer(QMessageBox::StandardButton button, bool* asked)
    {
        QTimer::singleShot(0, this, [this, button, asked] {
            QMessageBox* box = frame->saveQuestion();
            *asked = box != nullptr;
            if (box)
                box->button(button)->click();
        });
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // The pacer is not owned by the fixture, so the speed set here outlasts the test;
        // cleanup() sets it back.
        pacer().setSpeed(10.0);
        app = std::make_unique<CKelvaranApp>();
        // Set before the window is built and the application started, so that files go to the
        // temporary directory.
        app->setWorkingDirectory(dir->path().toStdString());
        frame = std::make_unique<CMainFrame>(*app);
        frame->resize(1000, 700);
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        app->start();
    }
    void cleanup()
    {
        // Runs after a failed test as well. Without clearing the mark, close() would raise the
        // save question with nobody to answer it, and the run would hang.
        frame->setModified(false);
        frame->close();
        // The window was built with a reference to the application, so it has to go first.
        frame.reset();
        app.reset();
        pacer().setSpeed(Pacer::REAL_TIME);
        pacer().clearStop();
    }

    void editMenuPropertiesDeleteAndEscape()
    {
        CWSElement* host = place("Host", {150, 150});
        CWSElement* sw = place("Switch", {400, 150});
        QVERIFY(host && sw);
        // Copied while the element exists, because it is needed to look for the switch after the
        // deletion.
        const std::uint32_t swNumber = sw->number;
        QVERIFY(cable({150, 150}, {400, 150}));
        // The connection tool is still in use after cable(), and a click with it would start
        // another cable instead of selecting.
        pickTool("Moving");
        click(surface(), {150, 150});
        action("properties")->trigger();
        // trigger() returns while the dialog is open, so the test can inspect it and has to close
        // it itself.
        QVERIFY(qobject_cast<CHostPropertiesDlg*>(view()->currentDialog()));
        view()->currentDialog()->reject();
        // The cable runs from x = 150 to x = 400 at y = 150, so its middle is at (150 + 400) / 2 =
        // 275, clear of both icons.
        click(surface(), {275, 150});
        QCOMPARE(view()->selectedConnections().size(), std::size_t(1));
        action("properties")->trigger();
        QVERIFY(qobject_cast<CConnectionDlg*>(view()->currentDialog()));
        view()->currentDialog()->reject();

        // The Delete key takes the selection.
        click(surface(), {400, 150});
        key(Qt::Key_Delete);
        QVERIFY(!doc().findElement(swNumber));
        // Only the switch was selected, but a cable cannot stay without one of its ends.
        QCOMPARE(doc().connections.size(), std::size_t(0));

        // Escape drops a cable being drawn and goes back to the arrow.
        pickTool("Connection");
        click(surface(), {150, 150});
        QVERIFY(view()->drawingCable());
        key(Qt::Key_Escape);
        QVERIFY(!view()->drawingCable());
        QCOMPARE(doc().currentTool, int(KIND_NONE));
        QCOMPARE(paletteItem(), QString("Moving"));
        // Escape also leaves a device tool when no cable is being drawn.
        pickTool("Router");
        key(Qt::Key_Escape);
        QCOMPARE(doc().currentTool, int(KIND_NONE));
        QCOMPARE(paletteItem(), QString("Moving"));
    }

    void clickClickCableAndHints()
    {
        QVERIFY(place("Host", {150, 150}) && place("Hub", {450, 300}));
        QStringList hints;
        connect(view(), &CWorkspaceView::statusMessage, this, [&](const QString& t) { hints << t; });
        pickTool("Connection");
        QVERIFY(view()->toolHint().startsWith("Connection: click a device"));
        click(surface(), {150, 150});
        QVERIFY(view()->drawingCable());
        QVERIFY(hints.last().contains("other end"));
        // The cable follows the pointer until the second click.
        sendMouse(surface(), QEvent::MouseMove, {300, 220}, Qt::NoButton, Qt::NoButton);
        QVERIFY(view()->drawingCable());
        // The loose end of the cable hangs on the document's placeholder element, whose position
        // follows the pointer.
        QCOMPARE(doc().placeholder().x, 300);
        click(surface(), {450, 300});
        QVERIFY(!view()->drawingCable());
        QCOMPARE(doc().connections.size(), std::size_t(1));
        QVERIFY(madeCable(doc().connections[0].get()));
        // A second click on the empty workspace drops the cable.
        click(surface(), {150, 150});
        click(surface(), {700, 500});
        QVERIFY(!view()->drawingCable());
        QCOMPARE(doc().connections.size(), std::size_t(1));
        pickTool("Host");
        QVERIFY(frame->statusBar()->currentMessage().startsWith("Host: click on the workspace"));
    }

    void undoAndRedoOfEachGesture()
    {
        QAction* undoAct = action("undo");
        QVERIFY(!undoAct->isEnabled());
        // Add.
        CWSElement* host = place("Host", {150, 150});
        QVERIFY(host);
        const std::uint32_t hostNumber = host->number;
        // The ampersand is the menu mnemonic and part of the text, so it belongs in the
        // comparison.
        QCOMPARE(undoAct->text(), QString("&Undo Add Host_1"));
        undo();
        QVERIFY(!doc().findElement(hostNumber));
        QCOMPARE(action("redo")->text(), QString("&Redo Add Host_1"));
        redo();
        // Redo has to bring back the simulated device too, not only the element in the document.
        QVERIFY(madeDevice(hostNumber));
        QCOMPARE(doc().findElement(hostNumber)->data.name, std::string("Host_1"));

        // Connect.
        CWSElement* sw = place("Switch", {400, 150});
        QVERIFY(sw);
        const std::uint32_t swNumber = sw->number;
        QVERIFY(cable({150, 150}, {400, 150}));
        QCOMPARE(undoAct->text(), QString("&Undo Connect Host_1 and Switch_2"));
        undo();
        QCOMPARE(doc().connections.size(), std::size_t(0));
        redo();
        QCOMPARE(doc().connections.size(), std::size_t(1));
        QVERIFY(madeCable(doc().connections[0].get()));

        // Move.
        pickTool("Moving");
        // The switch is gripped at its centre, so it ends exactly at the release point: a move by
        // (20, 110) from (400, 150) to (420, 260).
        drag(surface(), {400, 150}, {420, 260});
        QCOMPARE(undoAct->text(), QString("&Undo Move Switch_2"));
        undo();
        QCOMPARE(QPoint(doc().findElement(swNumber)->x, doc().findElement(swNumber)->y), QPoint(400, 150));
        redo();
        QCOMPARE(QPoint(doc().findElement(swNumber)->x, doc().findElement(swNumber)->y), QPoint(420, 260));

        // Rename and other properties, through the host dialog.
        auto props = [&](const char* name, IpAddress ip) {
            click(surface(), {150, 150});
            action("properties")->trigger();
            auto* dlg = qobject_cast<CHostPropertiesDlg*>(view()->currentDialog());
            QVERIFY(dlg);
            dlg->nameEdit->setText(name);
            dlg->ipEdit->setAddress(ip);
            dlg->accept();
        };
        const IpAddress first = doc().findElement(hostNumber)->data.ip;
        props("Alice", first);
        QCOMPARE(undoAct->text(), QString("&Undo Rename Host_1 to Alice"));
        props("Alice", IpAddress(10, 0, 0, 9));
        QCOMPARE(undoAct->text(), QString("&Undo Change properties of Alice"));
        undo();
        QCOMPARE(doc().findElement(hostNumber)->data.ip, first);
        // The document holds the old address at once, while the address read through the view may
        // follow a little later, hence the repeated comparison.
        QTRY_COMPARE(view()->hostAddress(*doc().findElement(hostNumber)), first);
        undo();
        QCOMPARE(doc().findElement(hostNumber)->data.name, std::string("Host_1"));
        // Only the rename is redone. The address change stays undone, and the deletion below
        // discards it, because a new step on a QUndoStack drops the steps that could be redone.
        redo();
        QCOMPARE(doc().findElement(hostNumber)->data.name, std::string("Alice"));

        // Delete: the switch comes back with its cable, under its own number.
        click(surface(), {420, 260});
        key(Qt::Key_Delete);
        QVERIFY(!doc().findElement(swNumber));
        QCOMPARE(undoAct->text(), QString("&Undo Delete Switch_2"));
        undo();
        QVERIFY(madeDevice(swNumber));
        QCOMPARE(doc().connections.size(), std::size_t(1));
        QVERIFY(madeCable(doc().connections[0].get()));
        // It returns to where it stood when deleted, not to where it was first placed.
        QCOMPARE(QPoint(doc().findElement(swNumber)->x, doc().findElement(swNumber)->y), QPoint(420, 260));
        QCOMPARE(action("redo")->text(), QString("&Redo Delete Switch_2"));
        redo();
        QVERIFY2(!doc().findElement(swNumber), "redo of delete");
        QCOMPARE(doc().connections.size(), std::size_t(0));
        // A new device still gets a number of its own.
        CWSElement* next = place("Hub", {600, 400});
        QVERIFY(next);
        // The deletion is still on the stack and can be undone, which would bring the switch back
        // under its old number; a reused number would then belong to two devices.
        QVERIFY(next->number != swNumber && next->number != hostNumber);
    }

    // The router dialog's gestures, one undo step each; a cable plugged into
    // an inserted interface outside the history goes and comes back with it.
    void undoAndRedoOfTheRouterDialog()
    {
        CWSElement* router = place("Router", {150, 150});
        CWSElement* host = place("Host", {450, 150});
        QVERIFY(router && host);
        const std::uint32_t number = router->number, hostNumber = host->number;
        QAction* undoAct = action("undo");
        auto routerDlg = [&] {
            pickTool("Moving");
            click(surface(), {150, 150});
            action("properties")->trigger();
            return qobject_cast<CRouterPropertiesDlg*>(view()->currentDialog());
        };
        // Both lambdas look the router up again and return by value, so each call gives the
        // present state and never an old copy.
        auto interfaces = [&] { return core().routerView(*doc().findElement(number)).interfaces; };
        auto routes = [&] { return core().routerView(*doc().findElement(number)).routes; };
        const IpAddress mask(255, 255, 255, 0), first(192, 168, 1, 1), second(192, 168, 1, 2);

        CRouterPropertiesDlg* dlg = routerDlg();
        QVERIFY(dlg);
        CRouterInterfaceDlg* ifDlg = dlg->insertInterface();
        const QString mac = ifDlg->macEdit->text();
        ifDlg->ipEdit->setAddress(first);
        ifDlg->maskEdit->setAddress(mask);
        ifDlg->accept();
        // The interface is in the router as soon as its own dialog is accepted, while the router
        // dialog is still open.
        QCOMPARE(interfaces().size(), std::size_t(1));
        QCOMPARE(undoAct->text(), QString("&Undo Insert interface 0 into Router_1"));

        // configureSelected() works on the current row, so one has to be chosen first.
        dlg->interfaceList()->setCurrentItem(dlg->interfaceList()->topLevelItem(0));
        ifDlg = dlg->configureSelected();
        QVERIFY(ifDlg);
        ifDlg->ipEdit->setAddress(second);
        ifDlg->macEdit->setText("0200000000f1");
        ifDlg->accept();
        QCOMPARE(interfaces()[0].ip, second);
        // Replacing the address gives the old one back to the pool; the undo further down has to
        // claim it again and release the new one.
        QVERIFY(!macInUse(mac.toStdString()));
        QCOMPARE(undoAct->text(), QString("&Undo Configure interface 0 of Router_1"));

        CRouteTableDlg* routeDlg = dlg->insertTableItem();
        routeDlg->destinationEdit->setAddress({172, 16, 0, 0});
        routeDlg->maskEdit->setAddress({255, 255, 0, 0});
        routeDlg->interfaceEdit->setValue(0);
        routeDlg->accept();
        QCOMPARE(routes().back().network, IpAddress(172, 16, 0, 0));
        // The counts below are compared with this one, so other routes in the table do not matter.
        const std::size_t withRoute = routes().size();
        QCOMPARE(undoAct->text(), QString("&Undo Insert table item 172.16.0.0 into Router_1"));
        // The same route again changes nothing and adds no step.
        routeDlg = dlg->insertTableItem();
        routeDlg->destinationEdit->setAddress({172, 16, 0, 0});
        routeDlg->maskEdit->setAddress({255, 255, 0, 0});
        routeDlg->accept();
        // The five steps are: add router, add host, insert interface, configure interface and
        // insert table item. A step for the repeated route would make six.
        QCOMPARE(view()->undoStack()->count(), 5);
        dlg->reject();

        undo();
        QCOMPARE(routes().size(), withRoute - 1);
        redo();
        QCOMPARE(routes().size(), withRoute);
        // The first undo takes the route away again, the second the interface's configuration,
        // which leaves the insertion as the next step to undo.
        undo();
        undo();
        QCOMPARE(interfaces()[0].ip, first);
        QCOMPARE(interfaces()[0].mac, mac.toStdString());
        QVERIFY(!macInUse("0200000000f1"));
        QCOMPARE(action("redo")->text(), QString("&Redo Configure interface 0 of Router_1"));

        // The cable is made through the application and not by a gesture, so it adds no undo step.
        // The next undo() therefore reaches the insertion of the interface and has to take this
        // cable along.
        QVERIFY(core().connectElements(hostNumber, number, -1, 0));
        QVERIFY(madeCable(doc().connections.back().get()));
        undo();
        QCOMPARE(interfaces().size(), std::size_t(0));
        QCOMPARE(doc().connections.size(), std::size_t(0));
        QVERIFY(!macInUse(mac.toStdString()));
        redo();
        QCOMPARE(interfaces().size(), std::size_t(1));
        // The interface returns with the hardware address it had at first, not with a new one from
        // the pool.
        QCOMPARE(interfaces()[0].mac, mac.toStdString());
        QCOMPARE(interfaces()[0].ip, first);
        QCOMPARE(doc().connections.size(), std::size_t(1));
        QVERIFY(madeCable(doc().connections.back().get()));
        redo();
        QCOMPARE(interfaces()[0].ip, second);
        QCOMPARE(interfaces()[0].mac, std::string("0200000000f1"));
        QTRY_VERIFY(interfaces()[0].connected);
    }

    // Undo of a host dialog that started a service takes the service away
    // again; the host keeps its other services with their configuration,
    // its cable and its console.
    void undoOfAHostsServices()
    {
        CWSElement* host = place("Host", {150, 150});
        QVERIFY(host && place("Switch", {400, 150}));
        const std::uint32_t number = host->number;
        QVERIFY(cable({150, 150}, {400, 150}));
        // The service and its record are set up through the application and not through the
        // dialog, so the only step undone below is the one made in the dialog.
        core().setHostServices(*host, DNS_SERVER);
        // An empty string means that the record was accepted; otherwise it carries the error.
        QCOMPARE(core().addDnsRecord(*host, "mail.kelvaran.sk", {192, 168, 1, 7}), std::string());
        // Fetched before the undo and used again after it, which shows that the console outlives
        // the change of host underneath.
        CConsoleBox* box = core().openConsole(*host)->box();
        // Reads the settings from the simulated host inside withSimulator(). If the element has no
        // host device, the result keeps its default values and the comparisons fail.
        auto settings = [&] {
            HostSettings out;
            CWSElement* e = doc().findElement(number);
            core().withSimulator([&](C_Simulator&) {
                if (auto* h = dynamic_cast<C_Host*>(e->device()))
                    out = readHostSettings(*h);
            });
            return out;
        };
        const HostSettings before = settings();

        pickTool("Moving");
        click(surface(), {150, 150});
        action("properties")->trigger();
        auto* dlg = qobject_cast<CHostPropertiesDlg*>(view()->currentDialog());
        QVERIFY(dlg);
        dlg->services[3]->setChecked(true);  // HTTP server
        dlg->accept();
        QCOMPARE(settings().services, DNS_SERVER | HTTP_SERVER);
        QCOMPARE(action("undo")->text(), QString("&Undo Change properties of Host_1"));

        undo();
        // Compares the whole settings, so the DNS record has to survive as well as the service.
        QCOMPARE(settings(), before);
        QCOMPARE(doc().findElement(number)->serviceFlags, int(DNS_SERVER));
        QVERIFY(madeCable(doc().connections.back().get()));
        // The console talks to the new host, whose cable comes up.
        auto ipconfig = [&] {
            const std::size_t from = box->text().size();
            for (char c : std::string("ipconfig"))
                box->typeChar(c);
            box->typeChar(CConsoleBox::KEY_ENTER);
            return box->text().find("192.168.1.1", from) != std::string::npos;
        };
        QTRY_VERIFY(ipconfig());
        redo();
        QCOMPARE(settings().services, DNS_SERVER | HTTP_SERVER);
        QCOMPARE(settings().dnsRecords, before.dnsRecords);
    }

    void unsavedChangesAreAskedFor()
    {
        QVERIFY(!frame->isWindowModified());
        // Qt shows the modified mark at "[*]" in the title; without it the mark would have no
        // place to appear.
        QVERIFY(frame->windowTitle().contains("[*]"));
        QVERIFY(place("Host", {150, 150}));
        QVERIFY(frame->isWindowModified());

        // Cancel keeps the window and the topology; for the close button,
        // Exit, New and a recent file alike.
        bool asked = false;
        answer(QMessageBox::Cancel, &asked);
        frame->close();
        QVERIFY(asked);
        QVERIFY(frame->isVisible());
        asked = false;
        answer(QMessageBox::Cancel, &asked);
        action("exit")->trigger();
        QVERIFY(asked && frame->isVisible());
        asked = false;
        answer(QMessageBox::Cancel, &asked);
        action("new")->trigger();
        QVERIFY(asked);
        QCOMPARE(doc().elements.size(), std::size_t(2));  // the placeholder and the host
        QVERIFY(frame->isWindowModified());

        // Save writes the document and goes on.
        const QString path = QDir(dir->path()).filePath("saved.ntw");
        QVERIFY(frame->saveDocument(path));
        QVERIFY(!frame->isWindowModified());
        QVERIFY(place("Hub", {300, 300}));
        QVERIFY(frame->isWindowModified());
        asked = false;
        answer(QMessageBox::Save, &asked);
        action("new")->trigger();
        QVERIFY(asked);
        // Only the placeholder is left, so after Save the command went on and emptied the
        // document.
        QCOMPARE(doc().elements.size(), std::size_t(1));
        QVERIFY(!frame->isWindowModified());
        QVERIFY(frame->openDocument(path));
        // The first save held the host alone. Finding a hub in the reopened file shows that the
        // Save answer wrote the document again. It is searched by kind because opening builds new
        // elements.
        CWSElement* hub = nullptr;
        for (const auto& e : doc().elements)
            if (e->kind == KIND_HUB)
                hub = e.get();
        QVERIFY(hub);

        // Discard goes on without saving (here: opening a recent file);
        // nothing is asked without changes.
        pickTool("Moving");
        // The hub's position is in workspace coordinates and has to be converted for a click on
        // the viewport.
        click(surface(), view()->toViewport({hub->x, hub->y}));
        key(Qt::Key_Delete);
        QVERIFY(frame->isWindowModified());
        QMenu* recent = nullptr;
        for (QMenu* m : frame->findChildren<QMenu*>())
            if (m->title() == "Recent File")
                recent = m;
        QVERIFY(recent && !recent->actions().isEmpty());
        asked = false;
        answer(QMessageBox::Discard, &asked);
        // The file saved and reopened above is expected at the head of the list.
        recent->actions().front()->trigger();
        QVERIFY(asked);
        QCOMPARE(doc().elements.size(), std::size_t(3));  // the hub is still in the file
        asked = false;
        // Armed although no question is expected: if one did appear, it would be cancelled and
        // reported instead of blocking the run.
        answer(QMessageBox::Cancel, &asked);
        frame->close();
        QVERIFY(!asked);
        QVERIFY(!frame->isVisible());
    }

    // Configuration typed into a router console is an unsaved change;
    // moving between modes is not.
    void routerConsoleConfigurationIsAnUnsavedChange()
    {
        CWSElement* router = place("Router", {150, 150});
        QVERIFY(router);
        CConsoleBox* box = core().openConsole(*router)->box();
        auto type = [&](const std::string& line) {
            for (char c : line)
                box->typeChar(c);
            box->typeChar(CConsoleBox::KEY_ENTER);
        };
        // Placing the router has already set the mark, so it is cleared to see what the console
        // alone does.
        frame->setModified(false);
        type("enable");
        type("configure terminal");
        QVERIFY(!frame->isWindowModified());
        type("hostname R1");
        QVERIFY(frame->isWindowModified());
    }

    void rubberBandAndTheEmptyWorkspaceMenu()
    {
        QVERIFY(place("Host", {150, 150}) && place("Host", {250, 200}) && place("Switch", {600, 400}));
        QVERIFY(cable({150, 150}, {250, 200}));
        pickTool("Moving");
        // The band from (80, 80) to (320, 300) encloses both hosts and the cable between them, but
        // not the switch at (600, 400).
        drag(surface(), {80, 80}, {320, 300});
        QCOMPARE(view()->selectedElements().size(), std::size_t(2));
        QCOMPARE(view()->selectedConnections().size(), std::size_t(1));
        // Control adds to the selection.
        drag(surface(), {550, 350}, {650, 450});
        // Without Control the new band replaces the selection: the two hosts are dropped and the
        // switch alone remains.
        QCOMPARE(view()->selectedElements().size(), std::size_t(1));
        // The events are sent one by one because each has to carry the Control modifier. The two
        // hosts join the switch, which makes three.
        sendMouse(surface(), QEvent::MouseButtonPress, {80, 80}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        sendMouse(surface(), QEvent::MouseMove, {320, 300}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        sendMouse(surface(), QEvent::MouseButtonRelease, {320, 300}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
        QCOMPARE(view()->selectedElements().size(), std::size_t(3));

        // A right click on the empty workspace offers each device kind there.
        click(surface(), {500, 150}, Qt::NoModifier, Qt::RightButton);
        QMenu* menu = view()->canvasMenu();
        QTRY_VERIFY(menu->isVisible());
        QStringList items;
        for (QAction* a : menu->actions())
            items << a->text();
        QCOMPARE(items, QStringList({"Add host", "Add hub", "Add switch", "Add managed switch", "Add router"}));
        menu->hide();
        // The fifth entry, "Add router". The device has to appear where the right click was made,
        // here (500, 150).
        menu->actions()[4]->trigger();
        QVERIFY(settled());
        const CWSElement* router = doc().elements.back().get();
        QCOMPARE(router->kind, int(KIND_ROUTER));
        QCOMPARE(QPoint(router->x, router->y), QPoint(500, 150));
    }

    void tooltipsOfDevicesAndCables()
    {
        CWSElement* host = place("Host", {150, 150});
        QVERIFY(host && place("Switch", {400, 150}));
        QVERIFY(cable({150, 150}, {400, 150}));
        const QString tip = view()->toolTipAt({150, 150});
        QVERIFY2(tip.contains("Host_1") && tip.contains("(Host)"), qPrintable(tip));
        QVERIFY2(tip.contains(QString::fromStdString(host->data.mac)), qPrintable(tip));
        const IpAddress a = host->data.ip;
        // Builds the dotted form from the octets, the first one leading, as the tip is expected to
        // show it.
        QVERIFY2(tip.contains(QString("%1.%2.%3.%4").arg(a.octet(0)).arg(a.octet(1)).arg(a.octet(2)).arg(a.octet(3))),
                 qPrintable(tip));
        QVERIFY2(tip.contains("link up"), qPrintable(tip));
        const QString sw = view()->toolTipAt({400, 150});
        // The switch has a single cable, and its tip still has to mention a link that is down.
        QVERIFY2(sw.contains("Switch_2") && sw.contains("link down") && !sw.contains("/ "), qPrintable(sw));
        const CWSConnection* c = doc().connections[0].get();
        QCOMPARE(view()->toolTipAt({275, 150}),
                 QString("Cable Host_1 port %1 - Switch_2 port %2").arg(c->firstPort).arg(c->secondPort));
        QVERIFY(view()->toolTipAt({700, 500}).isEmpty());
    }

    void paletteShowsTheToolInUse()
    {
        QVERIFY(place("Host", {150, 150}));
        QCOMPARE(paletteItem(), QString("Host"));
        // The right click switches to the arrow: so does the palette.
        click(surface(), {150, 150}, Qt::NoModifier, Qt::RightButton);
        // The right click on the host also opened its menu, which is closed before the test goes
        // on.
        view()->contextMenu()->hide();
        QCOMPARE(doc().currentTool, int(KIND_NONE));
        QCOMPARE(paletteItem(), QString("Moving"));
        // The keyboard moves the highlight and the tool with it.
        QTreeWidget* tree = frame->palette()->tree();
        tree->setFocus();
        // "Host" follows "Moving" in the tree, so one step down reaches it.
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(paletteItem(), QString("Host"));
        QCOMPARE(doc().currentTool, int(KIND_HOST));
        // The Device menu and a new document.
        action("toolRouter")->trigger();
        QCOMPARE(paletteItem(), QString("Router"));
        // With the mark cleared there are no changes to ask about, so the new document comes at
        // once.
        frame->setModified(false);
        frame->newDocument();
        QCOMPARE(doc().currentTool, int(KIND_NONE));
        QCOMPARE(paletteItem(), QString("Moving"));
    }

    void consoleBesideItsDeviceFollowsRenames()
    {
        CWSElement* host = place("Host", {150, 150});
        QVERIFY(host);
        pickTool("Moving");
        const QPoint at(150, 150);
        // A double click reaches a widget as press, release, double click and release, so the full
        // sequence is sent.
        sendMouse(surface(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        sendMouse(surface(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        CConsoleWindow* console = view()->consoleOf(host->number);
        QVERIFY(console && console->isVisible());
        // The area the console must leave free, in screen coordinates like frameGeometry(): 30
        // pixels to each side of the device's centre and 28 more below, which makes 60 by 88.
        const QRect icon(surface()->mapToGlobal(QPoint(150 - 30, 150 - 30)), QSize(60, 60 + 28));
        const QRect placed = console->frameGeometry();
        QVERIFY2(!placed.intersects(icon), qPrintable(QString("the console (%1,%2 %3x%4) covers its device (%5,%6)")
                                                          .arg(placed.x())
                                                          .arg(placed.y())
                                                          .arg(placed.width())
                                                          .arg(placed.height())
                                                          .arg(icon.x())
                                                          .arg(icon.y())));
        QCOMPARE(console->windowTitle(), QString("Console - Host_1"));
        click(surface(), at);
        action("properties")->trigger();
        auto* dlg = qobject_cast<CHostPropertiesDlg*>(view()->currentDialog());
        QVERIFY(dlg);
        dlg->nameEdit->setText("Lab_PC");
        dlg->accept();
        QCOMPARE(console->windowTitle(), QString("Console - Lab_PC"));
        undo();
        // The open window follows the undo as well as the dialog, without being opened again.
        QCOMPARE(console->windowTitle(), QString("Console - Host_1"));
    }
};
// The class carries Q_OBJECT in a source file, so the moc include below has to stay for its
// meta-object code to be built in.
GUI_TEST(EditingTest);

#include "test_editing.moc"
