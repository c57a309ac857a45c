// The property dialogs, the sniffer window and the web client window,
// reached from the workspace's context menu and driven through their
// widgets.
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include "app/c_bridge.h"
#include "capture/pcapngreader.h"
#include "document/c_macpool.h"
#include "gui/ccapturefile.h"
#include "gui/cconsolewindow.h"
#include "gui/cdevicelistview.h"
#include "gui/cipaddressedit.h"
#include "gui/ckelvaranapp.h"
#include "gui/cmainframe.h"
#include "gui/cpropertydlgs.h"
#include "gui/crouterpropertiesdlg.h"
#include "gui/cworkspaceview.h"
#include "gui/snifferdlg.h"
#include "gui/webclientdlg.h"
#include "guitest.h"
#include "kernel/pacer.h"

// Drives the property dialogs, the cable sniffer and the web client through real mouse and key
// events, then checks the widgets, the document model and the files written. Qt Test runs init
// before each slot and cleanup after it, so a slot starts with a new application, main frame and
// temporary directory. A typical slot puts devices in the document with make and cable, opens a
// window through command, fills in its fields and presses the button that okOf finds. Refusals are
// read from message boxes with messageOf and dismissed with closeMessages. The simulation works
// alongside the window, so results that come from it are polled with a time limit, while results
// of the click itself are compared at once.
class DialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // The frame is built on a reference to the app, so the app has to be created first and
    // destroyed last. The declaration order gives the same result if the members are destroyed
    // without cleanup.
    std::unique_ptr<CKelvaranApp> app;
    std::unique_ptr<CMainFrame> frame;

    // These accessors dereference frame and app, so they can be used only between init and
    // cleanup.
    CWorkspaceView* view() { return frame->workspace(); }
    QWidget* surface() { return view()->viewport(); }
    C_Application& core() { return app->application(); }

    // Both helpers work on the model directly, without the palette or the mouse. Callers check the
    // returned pointer before they use it.
    CWSElement* make(std::int32_t kind, int x, int y) { return makeDevice(core(), kind, x, y); }
    CWSConnection* cable(CWSElement* a, CWSElement* b) { return makeCable(core(), a, b); }
    // Right-click at a document point and run the menu item.
    bool command(QPoint at, const QString& item)
    {
        // The click opens the menu for whatever lies under the point, so the same item text can
        // act on a device or on a cable. For hosts at x 100 and x 400, the point (250, 100) is the
        // middle of their cable.
        click(surface(), at, Qt::NoModifier, Qt::RightButton);
        QMenu* menu = view()->contextMenu();
        // The popup is hidden before the item is triggered, so that it does not stay above the
        // window that the item opens.
        menu->hide();
        for (QAction* a : menu->actions())
            if (a->text() == item && a->isEnabled()) {
                // Only an enabled item whose text matches exactly is triggered. A disabled item
                // gives false just like an absent one, and the recording test uses this to show
                // that nothing is being recorded.
                a->trigger();
                return true;
            }
        return false;
    }
    // Gives null both when no dialog is open and when the open one is of another class, so a
    // QVERIFY on the result checks the kind of dialog as well.
    template <class T>
    T* opened()
    {
        return qobject_cast<T*>(view()->currentDialog());
    }
    // Finds the OK button of this dialog alone. A dialog can own message boxes and further dialogs
    // with button boxes of their own, and a recursive search could return one of those, hence the
    // direct children only.
    static QPushButton* okOf(QDialog* dlg)
    {
        auto* box = dlg->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
        return box ? box->button(QDialogButtonBox::Ok) : nullptr;
    }
    // Text of the first visible message box below the dialog, or an empty string when none is
    // showing. The search is recursive, and boxes that are already hidden are passed over.
    static QString messageOf(QDialog* dlg)
    {
        for (QMessageBox* box : dlg->findChildren<QMessageBox*>())
            if (box->isVisible())
                return box->text();
        return {};
    }
    // To be called after a refusal has been checked: a box left open would still be found by the
    // next messageOf and would stay in front of the dialog.
    static void closeMessages(QDialog* dlg)
    {
        for (QMessageBox* box : dlg->findChildren<QMessageBox*>())
            box->close();
    }

private slots:
    // Builds the whole program for one slot. The working directory is set before the frame exists,
    // and the simulation is started last, once the frame is on the screen.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // Runs the simulation faster than real time to keep the waits short. The pacer is reached
        // through a free function and outlives the fixture, so cleanup has to set the speed back.
        pacer().setSpeed(20.0);
        app = std::make_unique<CKelvaranApp>();
        app->setWorkingDirectory(dir->path().toStdString());
        frame = std::make_unique<CMainFrame>(*app);
        frame->resize(1000, 700);
        frame->show();
        app->start();
    }
    // Runs after a failed slot too, because a failed check merely returns from the slot.
    void cleanup()
    {
        // The devices a slot adds are never saved, so the modified mark is taken off before the
        // window is closed.
        frame->setModified(false);
        frame->close();
        frame.reset();
        app.reset();
        pacer().setSpeed(Pacer::REAL_TIME);
        // The stopped simulation leaves its stop flag, which silences the log.
        pacer().clearStop();
    }

    void ipAddressControlKeyboard()
    {
        CIpAddressEdit edit;
        edit.show();
        // Keys go to the application's focus widget, and there is none until a window is active.
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.field(0)->setFocus();
        edit.field(0)->selectAll();
        // '.' moves on; three digits fill an octet and move on by themselves.
        typeKeys("10.");
        // The typed "10" has only two digits, so it is the dot that moved the focus here.
        QVERIFY(edit.field(1)->hasFocus());
        typeKeys("200");
        // No dot was typed after "200": the third digit alone moved the focus.
        QVERIFY(edit.field(2)->hasFocus());
        typeKeys("3.4");
        QCOMPARE(edit.address(), IpAddress(10, 200, 3, 4));
        // Backspace at the start of a field goes back to the end of the previous one.
        edit.field(3)->setCursorPosition(0);
        // With the cursor at 0 there is nothing to delete in this field. The key only moves the
        // focus to field 2, behind its single digit "3", which gives cursor position 1.
        QTest::keyClick(edit.field(3), Qt::Key_Backspace);
        QVERIFY(edit.field(2)->hasFocus());
        QCOMPARE(edit.field(2)->cursorPosition(), 1);
        QTest::keyClick(edit.field(2), Qt::Key_Backspace);
        QTest::keyClicks(edit.field(2), "9");
        QCOMPARE(edit.address(), IpAddress(10, 200, 9, 4));
        // An octet above 255 becomes 255.
        edit.field(0)->setFocus();
        edit.field(0)->selectAll();
        typeKeys("300");
        QCOMPARE(edit.field(0)->text(), QString("255"));
        // The corrected octet counts as full: three digits were typed, so the focus moves on as it
        // does after "200".
        QVERIFY(edit.field(1)->hasFocus());
    }

    // Every address field of every dialog, typed key by key as people
    // type addresses, after a click on its first octet.
    void ipAddressTypedInEveryDialog()
    {
        struct Form {
            const char* keys;
            IpAddress expected;
        };
        const Form forms[] = {
            {"192.168.3.1", IpAddress(192, 168, 3, 1)},
            {"10.0.0.1", IpAddress(10, 0, 0, 1)},
            {"1.2.3.4", IpAddress(1, 2, 3, 4)},
            {"1921683.1", IpAddress(192, 168, 3, 1)},
            {"255.255.255.0", IpAddress(255, 255, 255, 0)},
            {"300.1.2.3", IpAddress(255, 1, 2, 3)},
        };
        CHostPropertiesDlg host;
        CRouterInterfaceDlg routerInterface;
        CRouteTableDlg route;
        CDhcpServerDlg dhcp;
        // A new address field in one of these dialogs has to be added to this table by hand, or it
        // goes untested.
        const std::vector<std::pair<QDialog*, std::vector<CIpAddressEdit*>>> dialogs = {
            {&host, {host.ipEdit, host.maskEdit, host.gatewayEdit}},
            {&routerInterface, {routerInterface.ipEdit, routerInterface.maskEdit}},
            {&route, {route.destinationEdit, route.maskEdit, route.nextHopEdit}},
            {&dhcp, {dhcp.firstEdit, dhcp.maskEdit, dhcp.dnsEdit, dhcp.gatewayEdit}},
        };
        for (const auto& [dlg, edits] : dialogs) {
            dlg->show();
            QVERIFY(QTest::qWaitForWindowActive(dlg));
            for (CIpAddressEdit* edit : edits)
                for (const Form& f : forms) {
                    edit->setAddress(IpAddress(7, 7, 7, 7));
                    QTest::mouseClick(edit->field(0), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
                    QVERIFY(edit->field(0)->hasFocus());
                    QCOMPARE(edit->field(0)->selectedText(), QString("7"));
                    typeKeys(f.keys);
                    // The message carries the window title and the keys, since the loops would
                    // otherwise not show which dialog and form failed.
                    QVERIFY2(edit->address() == f.expected, qPrintable(dlg->windowTitle() + ": " + f.keys));
                }
            // The dialogs are shown one at a time, so that the next one can become the active
            // window and receive the keys.
            dlg->hide();
        }
    }

    void ipAddressClickTabAndPaste()
    {
        CDhcpServerDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        CIpAddressEdit* edit = dlg.firstEdit;
        edit->setAddress(IpAddress(192, 168, 1, 50));
        // A click on an octet takes it whole: typing replaces it.
        QTest::mouseClick(edit->field(2), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QCOMPARE(edit->field(2)->selectedText(), QString("1"));
        typeKeys("7");
        // Only the third octet changes, from 1 to 7. A single digit does not fill the octet, so
        // the focus is still there for the Tab that follows.
        QCOMPARE(edit->address(), IpAddress(192, 168, 7, 50));
        // Tab and Shift+Tab go from octet to octet, each selected, and on out.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(edit->field(3)->hasFocus());
        QCOMPARE(edit->field(3)->selectedText(), QString("50"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(edit->field(2)->hasFocus());
        QCOMPARE(edit->field(2)->selectedText(), QString("7"));
        // Two Tabs from the third octet: the first reaches the fourth octet, the second leaves the
        // control for the first octet of the mask.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(dlg.maskEdit->field(0)->hasFocus());
        // Pasting a dotted address into any octet fills all four.
        QApplication::clipboard()->setText("10.20.30.40");
        QTest::mouseClick(edit->field(1), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        // The paste goes to the second octet, and the dotted text is still spread over all four
        // fields and not put into that one.
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::Paste);
        QCOMPARE(edit->address(), IpAddress(10, 20, 30, 40));
        // Text that is no address leaves all four octets as they were.
        QApplication::clipboard()->setText("not an address");
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::Paste);
        QCOMPARE(edit->address(), IpAddress(10, 20, 30, 40));
    }

    // Puts a hub and a host through the same three MAC addresses. The refused ones come first
    // because the accepted one closes the dialog.
    void macChecksOfHostAndHub()
    {
        CWSElement* host = make(KIND_HOST, 100, 100);
        CWSElement* other = make(KIND_HOST, 300, 100);
        CWSElement* hub = make(KIND_HUB, 500, 100);
        QVERIFY(host && other && hub);
        const QString otherMac = QString::fromStdString(other->data.mac);
        struct Row {
            QString mac;
            QString message;
        };
        for (CWSElement* e : {host, hub}) {
            const QPoint at(e->x, e->y);
            QVERIFY(command(at, "Properties"));
            QDialog* dlg = view()->currentDialog();
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString(e == host ? "Host properties" : "Hub properties"));
            auto* macEdit = dlg->findChild<QLineEdit*>("mac");
            QVERIFY(macEdit);
            // Twelve characters are six octets in hexadecimal without separators.
            QCOMPARE(macEdit->maxLength(), 12);
            // The device's own address is already in use by the device itself, and the last row
            // shows that it does not count as a duplicate.
            const QString own = macEdit->text();
            // The second address has the right length of twelve, so it is the letter g, which is
            // no hexadecimal digit, that gets it refused.
            const Row rows[] = {{otherMac, "Existing MAC address"},
                                {"00a0c91234g0", "Bad format of MAC address"},
                                {own, ""}};
            for (const Row& r : rows) {
                macEdit->setText(r.mac);
                // Only the hub's dialog is known here to be a CLayer2PropertiesDlg, so the cast
                // must stay behind this test. The name is set again in each row but reaches the
                // hub only with the accepted one, as the last check of the slot shows.
                if (e == hub)
                    static_cast<CLayer2PropertiesDlg*>(dlg)->nameEdit->setText("Central");
                auto* ok = okOf(dlg);
                QTest::mouseClick(ok, Qt::LeftButton);
                if (r.message.isEmpty()) {
                    QTRY_VERIFY(!dlg->isVisible() || !view()->currentDialog());
                } else {
                    QCOMPARE(messageOf(dlg), r.message);
                    // After a refusal the dialog stays open, so the next row can go into the same
                    // field.
                    QVERIFY(dlg->isVisible());
                    closeMessages(dlg);
                }
            }
        }
        QCOMPARE(QString::fromStdString(hub->data.name), QString("Central"));
    }

    // Checks that the mask is examined before the apply function is called. The dialogs are built
    // directly here, without a device behind them.
    void masksWithAHoleAreRefused()
    {
        CHostPropertiesDlg host;
        CRouterInterfaceDlg routerInterface;
        CRouteTableDlg route;
        CDhcpServerDlg dhcp;
        const std::pair<CPropertyDlg*, CIpAddressEdit*> dialogs[] = {{&host, host.maskEdit},
                                                                     {&routerInterface, routerInterface.maskEdit},
                                                                     {&route, route.maskEdit},
                                                                     {&dhcp, dhcp.maskEdit}};
        for (const auto& [dlg, mask] : dialogs) {
            int applied = 0;
            // Stands in for the real apply function and counts its calls. The empty string means
            // that there was no error, which lets the dialog close.
            dlg->apply = [&applied] {
                ++applied;
                return QString();
            };
            dlg->show();
            mask->setAddress(IpAddress(255, 255, 0, 255));
            QTest::mouseClick(okOf(dlg), Qt::LeftButton);
            QCOMPARE(messageOf(dlg), QString("The net mask must be contiguous"));
            QVERIFY(dlg->isVisible());
            QCOMPARE(applied, 0);
            closeMessages(dlg);
            mask->setAddress(IpAddress(255, 255, 255, 0));
            QTest::mouseClick(okOf(dlg), Qt::LeftButton);
            QCOMPARE(applied, 1);
            QVERIFY(!dlg->isVisible());
        }
    }

    void hostPropertiesReachTheHost()
    {
        CWSElement* host = make(KIND_HOST, 100, 100);
        QVERIFY(host);
        QVERIFY(command({100, 100}, "Properties"));
        auto* dlg = opened<CHostPropertiesDlg>();
        QVERIFY(dlg);
        dlg->ipEdit->setAddress(IpAddress(10, 1, 2, 3));
        dlg->services[2]->setChecked(true);  // HTTP client
        QTest::mouseClick(okOf(dlg), Qt::LeftButton);
        QCOMPARE(host->data.ip, IpAddress(10, 1, 2, 3));
        // Compared for equality, so the test also fails if any service other than the checked one
        // is switched on.
        QCOMPARE(host->serviceFlags, int(CHostPropertiesDlg::HTTP_CLIENT));
        // The document has the new address as soon as OK returns, whereas the address reported by
        // the view may follow later and is polled.
        QTRY_COMPARE(view()->hostAddress(*host), IpAddress(10, 1, 2, 3));
    }

    // Follows one interface from its creation, through a route that uses it, to a cable plugged
    // into it. The number of interfaces at the start serves as the number of the new one: with n
    // existing rows numbered from 0, the new row is n.
    void routerInterfaceRouteAndConnect()
    {
        CWSElement* router = make(KIND_ROUTER, 300, 300);
        CWSElement* host = make(KIND_HOST, 100, 100);
        QVERIFY(router && host);
        QVERIFY(command({300, 300}, "Properties"));
        auto* dlg = opened<CRouterPropertiesDlg>();
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QString("Router properties"));
        const int before = dlg->interfaceList()->topLevelItemCount();

        CRouterInterfaceDlg* add = dlg->insertInterface();
        QCOMPARE(add->windowTitle(), QString("Router interface configuration"));
        QCOMPARE(add->macEdit->text().size(), 12);
        add->ipEdit->setAddress(IpAddress(192, 168, 1, 100));
        add->maskEdit->setAddress(IpAddress(255, 255, 255, 0));
        QTest::mouseClick(okOf(add), Qt::LeftButton);
        QCOMPARE(dlg->interfaceList()->topLevelItemCount(), before + 1);
        QTreeWidgetItem* row = dlg->interfaceList()->topLevelItem(before);
        QCOMPARE(row->text(0), QString::number(before));
        // The second column is empty while no cable is attached. At the end of this slot the same
        // cell reads "Connected".
        QCOMPARE(row->text(1), QString(""));
        QCOMPARE(row->text(2), QString("192.168.1.100"));
        QCOMPARE(row->text(3), QString("255.255.255.0"));

        // A route through an interface the router does not have is refused.
        const int routesBefore = dlg->routeList()->topLevelItemCount();
        CRouteTableDlg* route = dlg->insertTableItem();
        route->destinationEdit->setAddress(IpAddress(10, 0, 0, 0));
        route->maskEdit->setAddress(IpAddress(255, 0, 0, 0));
        route->nextHopEdit->setAddress(IpAddress(192, 168, 1, 1));
        // The highest interface number is now the one in before, so five more than that cannot
        // exist. With before at 1, for example, the router has interfaces 0 and 1 and the route
        // asks for 6.
        route->interfaceEdit->setValue(before + 5);
        QPushButton* ok = okOf(route);
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(messageOf(route).contains("no interface " + QString::number(before + 5)));
        QVERIFY(route->isVisible());
        QCOMPARE(dlg->routeList()->topLevelItemCount(), routesBefore);
        closeMessages(route);
        // The refused dialog is still open with its addresses in place, so correcting the
        // interface number is enough.
        route->interfaceEdit->setValue(before);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dlg->routeList()->topLevelItemCount(), routesBefore + 1);
        bool found = false;
        // The position of the new route in the list is not assumed: all rows are searched for its
        // destination, next hop and interface.
        for (int i = 0; i < dlg->routeList()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* r = dlg->routeList()->topLevelItem(i);
            found = found ||
                    (r->text(1) == "10.0.0.0" && r->text(3) == "192.168.1.1" && r->text(5) == QString::number(before));
        }
        QVERIFY(found);
        // Rejecting the router dialog does not take the new interface back. The port chooser below
        // still finds it in the same row.
        dlg->reject();

        // A cable drawn to the router asks for the port; Connect chooses it.
        QTreeWidget* tree = frame->palette()->tree();
        const QList<QTreeWidgetItem*> tool = tree->findItems("Connection", Qt::MatchExactly);
        QVERIFY(!tool.isEmpty());
        // Picks the connection tool in the palette, so that the drag that follows draws a cable
        // and does not move the host.
        click(tree->viewport(), tree->visualItemRect(tool.front()).center());
        drag(surface(), {100, 100}, {300, 300});
        auto* chooser = opened<CRouterPropertiesDlg>();
        QVERIFY(chooser);
        // The drag alone does not create the cable; it appears in the document only when a port
        // has been chosen.
        QCOMPARE(app->document().connections.size(), std::size_t(0));
        chooser->interfaceList()->setCurrentItem(chooser->interfaceList()->topLevelItem(before));
        QTest::mouseClick(chooser->connectButton(), Qt::LeftButton);
        QCOMPARE(app->document().connections.size(), std::size_t(1));
        // The drag ended on the router, so the router is the second end of the connection and its
        // port is kept in secondPort.
        QCOMPARE(app->document().connections[0]->secondPort, before);
        // The new connection has to be dealt with before the router's dialog is opened again, as
        // the dialog is expected to show the port as connected.
        QVERIFY(QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000));
        QVERIFY(command({300, 300}, "Properties"));
        auto* again = opened<CRouterPropertiesDlg>();
        QVERIFY(again);
        QCOMPARE(again->interfaceList()->topLevelItem(before)->text(1), QString("Connected"));
        again->reject();
    }

    void configureInterfaceChangesTheSelectedRow()
    {
        CWSElement* router = make(KIND_ROUTER, 300, 300);
        QVERIFY(router);
        // The interface is added through the core, where an empty string means success, so that
        // there is at least one row to configure.
        QVERIFY(core()
                    .addRouterInterface(*router, "00a0c9000a01", IpAddress(10, 0, 0, 1), IpAddress(255, 0, 0, 0))
                    .empty());
        QVERIFY(command({300, 300}, "Configure interface"));
        auto* dlg = opened<CRouterPropertiesDlg>();
        QVERIFY(dlg);
        QTreeWidget* list = dlg->interfaceList();
        QVERIFY(list->topLevelItemCount() >= 1);
        const int count = list->topLevelItemCount();
        const int row = count - 1;
        list->setCurrentItem(list->topLevelItem(row));
        // Column 4 holds the MAC address. It identifies the interface in the edit dialog and must
        // be the same after the change, since only the addresses are edited.
        const QString mac = list->topLevelItem(row)->text(4);
        QTest::mouseClick(dlg->configureButton(), Qt::LeftButton);
        // The edit dialog is a child of the router dialog and is found through it, not through the
        // view's current dialog.
        auto* edit = dlg->findChild<CRouterInterfaceDlg*>();
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(edit->macEdit->text(), mac);
        const IpAddress shown = edit->ipEdit->address();
        QCOMPARE(QString("%1.%2.%3.%4").arg(shown.octet(0)).arg(shown.octet(1)).arg(shown.octet(2)).arg(shown.octet(3)),
                 list->topLevelItem(row)->text(2));
        edit->ipEdit->setAddress(IpAddress(172, 16, 9, 1));
        edit->maskEdit->setAddress(IpAddress(255, 255, 0, 0));
        QTest::mouseClick(okOf(edit), Qt::LeftButton);
        // The count is unchanged, so the interface was edited in place and not added a second
        // time.
        QCOMPARE(list->topLevelItemCount(), count);
        QCOMPARE(list->topLevelItem(row)->text(2), QString("172.16.9.1"));
        QCOMPARE(list->topLevelItem(row)->text(3), QString("255.255.0.0"));
        QCOMPARE(list->topLevelItem(row)->text(4), mac);
        // Every column is as wide as its texts.
        for (int c = 0; c + 1 < list->columnCount(); ++c)
            for (int r = 0; r < list->topLevelItemCount(); ++r)
                QVERIFY(list->columnWidth(c) > list->fontMetrics().horizontalAdvance(list->topLevelItem(r)->text(c)));
        // The first dialog is closed before the drag, so that the current dialog afterwards is the
        // port chooser.
        dlg->reject();

        // As the port chooser of a new cable it says so.
        CWSElement* host = make(KIND_HOST, 100, 100);
        QVERIFY(host);
        QTreeWidget* tree = frame->palette()->tree();
        click(tree->viewport(), tree->visualItemRect(tree->findItems("Connection", Qt::MatchExactly).front()).center());
        drag(surface(), {100, 100}, {300, 300});
        auto* chooser = opened<CRouterPropertiesDlg>();
        QVERIFY(chooser);
        QVERIFY(chooser->windowTitle().contains("choose the port"));
        QVERIFY(chooser->chooserText()->isVisible());
        QVERIFY(chooser->chooserText()->text().contains(QString::fromStdString(host->data.name)));
        chooser->reject();
    }

    // Captures a ping between two hosts on one cable and steps through the frames with the slider,
    // comparing the decoded fields of each kind of frame.
    void snifferShowsThePing()
    {
        CWSElement* a = make(KIND_HOST, 100, 100);
        CWSElement* b = make(KIND_HOST, 400, 100);
        QVERIFY(a && b);
        CWSConnection* c = cable(a, b);
        QVERIFY(c);
        QVERIFY(command({250, 100}, "Sniffer"));
        SnifferDlg* sniffer = view()->snifferOf(c);
        QVERIFY(sniffer);
        QVERIFY(sniffer->isVisible());
        QCOMPARE(sniffer->windowTitle(), QString("Sledovanie paketov"));
        QCOMPARE(sniffer->slider->maximum(), 0);
        QCOMPARE(sniffer->startButton->text(), QString("Start"));
        QTest::mouseClick(sniffer->startButton, Qt::LeftButton);
        QCOMPARE(sniffer->startButton->text(), QString("Stop"));

        // The ping from the first host's console.
        mouseDoubleClick(a);
        CConsoleWindow* console = view()->consoleOf(a->number);
        QVERIFY(console);
        QTest::keyClicks(console->textField(), "ping " + ipOf(b));
        QTest::keyClick(console->textField(), Qt::Key_Return);
        // Four frames are an ARP request and its answer followed by an echo request and its
        // response.
        QTRY_VERIFY_WITH_TIMEOUT(sniffer->countEdit->text().toInt() >= 4, 10000);
        const int n = sniffer->countEdit->text().toInt();
        // The slider counts from 0 and the text fields from 1. With four frames the maximum is 3
        // and the current frame reads 4, so the window follows the newest frame.
        QCOMPARE(sniffer->slider->maximum(), n - 1);
        QCOMPARE(sniffer->currentEdit->text(), QString::number(n));

        bool arpRequest = false, echoReply = false;
        for (int p = 0; p < n; ++p) {
            sniffer->slider->setValue(p);
            QCOMPARE(sniffer->currentEdit->text(), QString::number(p + 1));
            if (sniffer->arpEdit->text() == "ARP request") {
                // An ARP frame carries no IP packet, so the IP and ICMP fields show dashes. The
                // arrow points from the first end of the cable to the second: the cable was made
                // from a to b, and a is the one asking.
                arpRequest = true;
                QCOMPARE(sniffer->ethernetEdit->text(), QString("ARP protokol"));
                QCOMPARE(sniffer->ipProtocolEdit->text(), QString("- - - -"));
                QCOMPARE(sniffer->icmpEdit->text(), QString("- - - -"));
                QCOMPARE(sniffer->directionEdit->text(), QString("-->"));
            }
            if (sniffer->icmpEdit->text() == "Echo Response") {
                echoReply = true;
                QCOMPARE(sniffer->ethernetEdit->text(), QString("IP protokol"));
                QCOMPARE(sniffer->ipProtocolEdit->text(), QString("ICMP protokol"));
                // The response travels back, so the source is b and the destination is a.
                // Comparing the last octet is enough to tell the two hosts apart.
                QCOMPARE(sniffer->srcIpEdit[3]->text(), QString::number(b->data.ip.octet(3)));
                QCOMPARE(sniffer->dstIpEdit[3]->text(), QString::number(a->data.ip.octet(3)));
                // Six octets are separated by five colons.
                QCOMPARE(sniffer->srcMacEdit->text().count(':'), 5);
            }
        }
        QVERIFY(arpRequest);
        QVERIFY(echoReply);

        QTest::mouseClick(sniffer->startButton, Qt::LeftButton);
        QTRY_COMPARE(sniffer->windowTitle(), QString("Sledovanie paketov - pozastavene"));
        QCOMPARE(sniffer->startButton->text(), QString("Start"));
        // Captured frames can still be browsed after the capture has been stopped.
        sniffer->slider->setValue(0);
        QCOMPARE(sniffer->currentEdit->text(), QString("1"));
        // Deleting the cable takes its window away.
        click(surface(), {250, 100});
        view()->deleteSelection();
        QVERIFY(!view()->snifferOf(c));
    }

    void snifferKeepsTheLast64Frames()
    {
        CWSElement* a = make(KIND_HOST, 100, 100);
        CWSElement* b = make(KIND_HOST, 400, 100);
        QVERIFY(a && b);
        CWSConnection* c = cable(a, b);
        QVERIFY(c);
        QVERIFY(command({250, 100}, "Sniffer"));
        SnifferDlg* sniffer = view()->snifferOf(c);
        QVERIFY(sniffer);
        QTest::mouseClick(sniffer->startButton, Qt::LeftButton);
        // Filling 64 places takes many pings, so the simulation is sped up further. The cleanup
        // sets the speed back.
        pacer().setSpeed(200.0);
        mouseDoubleClick(a);
        CConsoleWindow* console = view()->consoleOf(a->number);
        QVERIFY(console);
        // With -t the ping keeps going, which supplies the frames beyond the 64th.
        QTest::keyClicks(console->textField(), "ping " + ipOf(b) + " -t");
        QTest::keyClick(console->textField(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(sniffer->countEdit->text(), QString("64"), 20000);
        // Further frames push the oldest out; the newest stays under the slider.
        const QString newest = sniffer->timeEdit->text();
        // The count stands still at 64, so the time of the displayed frame is what shows that
        // newer frames are still coming in.
        QTRY_VERIFY_WITH_TIMEOUT(sniffer->timeEdit->text() != newest, 10000);
        QCOMPARE(sniffer->countEdit->text(), QString("64"));
        QCOMPARE(sniffer->slider->maximum(), 63);
        QCOMPARE(sniffer->currentEdit->text(), QString("64"));
    }

    // Builds a network in which one host serves both addresses and pages, lets the client get its
    // address from it, and then follows a fetch by name through its status texts.
    void webClientFetchesFromAServer()
    {
        CWSElement* server = make(KIND_HOST, 100, 100);
        CWSElement* client = make(KIND_HOST, 400, 100);
        CWSElement* sw = make(KIND_SWITCH, 250, 300);
        QVERIFY(server && client && sw);
        QVERIFY(cable(server, sw) && cable(client, sw));
        const IpAddress mask(255, 255, 255, 0), gateway(192, 168, 1, 100);
        // The service number is a sum of flags: 42 is 32 + 8 + 2, where 2 is the DHCP server. The
        // client's 21 is 16 + 4 + 1, where 16 is the HTTP client.
        QVERIFY(
            core()
                .applyHostProperties(*server, "Server", server->data.mac, IpAddress(192, 168, 1, 5), mask, gateway, 42)
                .empty());
        core().setHostServices(*server, 42);
        // The whole call is repeated until it returns no error, so every attempt sends the
        // complete configuration again.
        QTRY_VERIFY(
            core()
                .configureDhcpServer(*server, IpAddress(192, 168, 1, 50), mask, IpAddress(192, 168, 1, 5), gateway)
                .empty());
        QVERIFY(core()
                    .applyHostProperties(*client, client->data.name, client->data.mac, IpAddress(192, 168, 1, 2), mask,
                                         gateway, 21)
                    .empty());
        core().setHostServices(*client, 21);
        // The client takes its address from the server.
        QVERIFY(QTest::qWaitFor(
            [&] {
                view()->refreshState();
                return view()->hostAddress(*client).octet(3) >= 50;
            },
            20000));

        QVERIFY(command({400, 100}, "Web client"));
        WebClientDlg* web = view()->webClientOf(client->number);
        QVERIFY(web);
        QVERIFY(web->isVisible());
        QCOMPARE(web->addressEdit->text(), QString::fromStdString(C_Application::defaultWebAddress()));
        QStringList statuses;
        // Every status text is recorded as it appears, because polling could miss one that is
        // replaced quickly.
        connect(web->statusEdit, &QLineEdit::textChanged, this, [&](const QString& t) { statuses << t; });
        QTest::mouseClick(web->goButton, Qt::LeftButton);
        // Compared without waiting: the first status is set during the click. If nothing was
        // recorded, value(0) gives an empty string and the comparison fails cleanly.
        QCOMPARE(statuses.value(0), QString("Finding server..."));
        // Errors and timeouts end the wait too, so a failed fetch shows its actual text in the
        // next comparison without using up the whole time.
        QTRY_VERIFY_WITH_TIMEOUT(statuses.last() == "OK" || statuses.last().startsWith("Error") ||
                                     statuses.last().startsWith("Timeout"),
                                 20000);
        QCOMPARE(statuses.last(), QString("OK"));
        QVERIFY(statuses.contains("Server found, connecting..."));
        QVERIFY(web->pageEdit->toPlainText().contains(DEFAULT_PAGE_TEXT));
        QCOMPARE(web->progress->value(), 10);

        // GO fetches what is in the field; the previous page goes at once.
        statuses.clear();
        web->addressEdit->setText(QString(DEFAULT_WEB_SERVER) + "/missing.html");
        QTest::mouseClick(web->goButton, Qt::LeftButton);
        // The old page is already gone when the click returns, before any answer from the server.
        QVERIFY(web->pageEdit->toPlainText().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(statuses.contains("File on server not exist!"), 20000);
        QCOMPARE(web->addressEdit->text(), QString(DEFAULT_WEB_SERVER) + "/missing.html");
        // Opened again, it starts with a clear status.
        web->close();
        // Closing only hides the window: the same object is shown again, and its status and
        // progress have been reset.
        QVERIFY(command({400, 100}, "Web client"));
        QVERIFY(web->isVisible());
        QVERIFY(web->statusEdit->text().isEmpty());
        QCOMPARE(web->progress->value(), 0);
    }

    void webClientOnAHostWithoutHttpClient()
    {
        CWSElement* host = make(KIND_HOST, 100, 100);
        QVERIFY(host);
        QVERIFY(command({100, 100}, "Web client"));
        WebClientDlg* web = view()->webClientOf(host->number);
        QVERIFY(web);
        QTest::mouseClick(web->goButton, Qt::LeftButton);
        // No waiting here, since the missing service is noticed during the click and nothing is
        // sent.
        QCOMPARE(web->statusEdit->text(), QString("HTTP client service is not running on this machine"));
        QVERIFY(web->pageEdit->toPlainText().isEmpty());
    }

    void webClientWithoutDnsClientReportsAtOnce()
    {
        CWSElement* host = make(KIND_HOST, 100, 100);
        QVERIFY(host);
        QVERIFY(core()
                    .applyHostProperties(*host, host->data.name, host->data.mac, IpAddress(192, 168, 1, 10),
                                         IpAddress(255, 255, 255, 0), IpAddress(), 16)
                    .empty());
        core().setHostServices(*host, 16);  // an HTTP client only
        QVERIFY(command({100, 100}, "Web client"));
        WebClientDlg* web = view()->webClientOf(host->number);
        QVERIFY(web);
        // The address field still holds the default address, which has to be resolved by name, and
        // that is what fails without a DNS client.
        QTest::mouseClick(web->goButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(web->statusEdit->text(),
                                  QString("Error resolving server name, DNS client does not exist on this device."),
                                  5000);
        QCOMPARE(web->progress->value(), 0);
    }

    // A client without any DNS service fetches by address, with or
    // without the scheme and the path.
    void webClientFetchesByAddressWithoutDns()
    {
        CWSElement* server = make(KIND_HOST, 100, 100);
        CWSElement* client = make(KIND_HOST, 400, 100);
        CWSElement* sw = make(KIND_SWITCH, 250, 300);
        QVERIFY(server && client && sw);
        QVERIFY(cable(server, sw) && cable(client, sw));
        const IpAddress mask(255, 255, 255, 0);
        QVERIFY(core()
                    .applyHostProperties(*server, "Server", server->data.mac, IpAddress(192, 168, 1, 5), mask,
                                         IpAddress(), 32)
                    .empty());
        // 32 is the only service this host runs, and it is enough for serving the pages below.
        core().setHostServices(*server, 32);
        QVERIFY(core().addWebPage(*server, "/lab.html", "The lab page").empty());
        QVERIFY(core()
                    .applyHostProperties(*client, client->data.name, client->data.mac, IpAddress(192, 168, 1, 2), mask,
                                         IpAddress(), 16)
                    .empty());
        core().setHostServices(*client, 16);
        QVERIFY(command({400, 100}, "Web client"));
        WebClientDlg* web = view()->webClientOf(client->number);
        QVERIFY(web);
        const struct {
            const char* address;
            // Leaving out the path, as in the last row, must fetch the server's default page.
            const char* page;
        } rows[] = {
            {"192.168.1.5/lab.html", "The lab page"},
            {"http://192.168.1.5/lab.html", "The lab page"},
            {"192.168.1.5", DEFAULT_PAGE_TEXT},
        };
        for (const auto& row : rows) {
            web->addressEdit->setText(row.address);
            QTest::mouseClick(web->goButton, Qt::LeftButton);
            // Waits for the two texts of a fetch in progress to pass. This relies on GO replacing
            // the status during the click; otherwise the OK of the previous row would end the wait
            // too early.
            QTRY_VERIFY_WITH_TIMEOUT(web->statusEdit->text() != "Finding server..." &&
                                         web->statusEdit->text() != "Server found, connecting...",
                                     20000);
            QCOMPARE(web->statusEdit->text(), QString("OK"));
            QCOMPARE(web->pageEdit->toPlainText(), QString(row.page));
        }
    }

    void dhcpDialogRefusesAFirstAddressThatIsNoHostAddress()
    {
        CWSElement* host = make(KIND_HOST, 100, 100);
        QVERIFY(host);
        core().setHostServices(*host, 2);  // a DHCP server
        QVERIFY(command({100, 100}, "Configure DHCP server"));
        auto* dlg = opened<CDhcpServerDlg>();
        QVERIFY(dlg);
        dlg->maskEdit->setAddress(IpAddress(255, 255, 255, 0));
        dlg->firstEdit->setAddress(IpAddress(192, 168, 1, 255));
        QTest::mouseClick(okOf(dlg), Qt::LeftButton);
        QTRY_VERIFY(messageOf(dlg).contains("is not a host address of the network 192.168.1.0"));
        QVERIFY(dlg->isVisible());
        closeMessages(dlg);
        dlg->firstEdit->setAddress(IpAddress(192, 168, 1, 60));
        QTest::mouseClick(okOf(dlg), Qt::LeftButton);
        QTRY_VERIFY(!dlg->isVisible() || !view()->currentDialog());
    }

    // Records one cable in two ways at the same time, directly to a file and through the sniffer's
    // save button, and compares the number of frames in both files.
    void cableRecordsToAFileAndTheSnifferSaves()
    {
        CWSElement* a = make(KIND_HOST, 100, 100);
        CWSElement* b = make(KIND_HOST, 400, 100);
        QVERIFY(a && b);
        CWSConnection* c = cable(a, b);
        QVERIFY(c);
        QString answer;
        QStringList errors;
        // Takes the place of the file question. The lambda refers to the local variable, so
        // whatever answer holds when a command runs is the path it gets.
        captureFileQuestion = [&](QWidget*, const QString&) { return answer; };
        captureErrorShown = [&](QWidget*, const QString& text) { errors << text; };
        const QString recorded = dir->path() + "/cable.pcapng", saved = dir->path() + "/sniffer.pcapng";

        // A file that cannot be made is refused; the cable stays unrecorded.
        answer = dir->path() + "/no/such/folder.pcapng";
        QVERIFY(command({250, 100}, QString::fromUtf8("Record to file\u2026")));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].contains("No such file or directory"));
        QVERIFY(!command({250, 100}, "Stop recording"));

        answer = recorded;
        // Recording starts before the sniffer does and ends after it, so the cable's file must
        // hold at least every frame the sniffer has.
        QVERIFY(command({250, 100}, QString::fromUtf8("Record to file\u2026")));
        QVERIFY(command({250, 100}, "Sniffer"));
        SnifferDlg* sniffer = view()->snifferOf(c);
        QVERIFY(sniffer);
        QTest::mouseClick(sniffer->startButton, Qt::LeftButton);
        mouseDoubleClick(a);
        CConsoleWindow* console = view()->consoleOf(a->number);
        QVERIFY(console);
        QTest::keyClicks(console->textField(), "ping " + ipOf(b));
        QTest::keyClick(console->textField(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(sniffer->countEdit->text().toInt() >= 4, 10000);
        QTest::mouseClick(sniffer->startButton, Qt::LeftButton);
        // Frames captured just before the stop may still be on their way to
        // the window's count.
        QTest::qWait(300);
        // Read only after the wait, because this number has to match the saved file exactly.
        const std::size_t held = std::size_t(sniffer->countEdit->text().toInt());

        answer = saved;
        QTest::mouseClick(sniffer->saveButton, Qt::LeftButton);
        QVERIFY(command({250, 100}, "Stop recording"));
        QVERIFY(!core().isRecorded(*c));
        // Still the single error from the impossible folder, so neither the recording nor the
        // saving reported another.
        QCOMPARE(errors.size(), 1);
        const pcapng_test::File fromSniffer = pcapng_test::read(saved.toStdString());
        QVERIFY(fromSniffer.ok);
        // In the pcapng format, block type 6 is the Enhanced Packet Block, which holds one
        // captured frame.
        QCOMPARE(fromSniffer.of(6).size(), held);
        const pcapng_test::File fromCable = pcapng_test::read(recorded.toStdString());
        QVERIFY(fromCable.ok);
        QVERIFY(fromCable.of(6).size() >= held);
        // Both hooks refer to local variables of this slot, so they are emptied once the last
        // check has passed.
        captureFileQuestion = nullptr;
        captureErrorShown = nullptr;
    }

private:
    // Each key to the widget that has the focus at that moment.
    static void typeKeys(const char* keys)
    {
        // The focus widget is looked up again for each key because a key may move the focus: in
        // "10.2" the dot goes to the first octet and the 2 to the second.
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
    }
    // Opens a host's console. The events follow the order Qt delivers for a real double click, in
    // which the second press arrives as a double-click event. The last argument is the set of
    // buttons still held, hence none on a release.
    void mouseDoubleClick(CWSElement* e)
    {
        const QPoint at(e->x, e->y);
        sendMouse(surface(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        sendMouse(surface(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // Uses the address stored in the document, which is not necessarily the one the view reports
    // for a host that got its address from a DHCP server.
    QString ipOf(CWSElement* e)
    {
        const IpAddress a = e->data.ip;
        return QString("%1.%2.%3.%4").arg(a.octet(0)).arg(a.octet(1)).arg(a.octet(2)).arg(a.octet(3));
    }
};
// The class with Q_OBJECT is defined in a .cpp file, so its generated meta-object code has to be
// included below; without it the program does not link.
GUI_TEST(DialogsTest);

#include "test_dialogs.moc"
