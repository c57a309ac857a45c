// A whole session with the mouse and the keyboard: a small LAN built with
// the tools, a ping typed into a host's console, the switch deleted, the lab
// saved and opened again; a router's console taken to privileged mode.
#include <QAction>
#include <QTreeWidget>
#include <QtTest>

#include "app/c_bridge.h"
#include "console/c_consolebox.h"
#include "gui/cconsolewindow.h"
#include "gui/cdevicelistview.h"
#include "gui/ckelvaranapp.h"
#include "gui/cmainframe.h"
#include "gui/cworkspaceview.h"
#include "guitest.h"
#include "kernel/pacer.h"

namespace {
// Upper limit for one wait, not a delay: each wait ends as soon as its condition holds.
constexpr int WAIT_MS = 10000;
// Viewport points for the mouse that are also compared with the stored x and y after the lab is
// reopened, so clicks must land at unscrolled, unscaled coordinates.
const QPoint HOST1_AT(100, 100);
const QPoint HOST2_AT(400, 100);
const QPoint SWITCH_AT(250, 300);
const char* const REPLY = "Odpoved od 192.168.1.2";
const char* const TIMED_OUT = "Cas na odpoved od 192.168.1.2 vyprsal !";
}  // namespace

// Each test slot gets its own application, main frame and directory from init(), so no slot sees
// another's devices. Helpers that return a value report failure as nullptr or false, because
// QVERIFY expands to a bare return and fits only void functions; the slots wrap them in QVERIFY.
class ScenarioTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // The frame is built on a reference to the application, so app is declared first and outlives
    // it even when the members are destroyed implicitly.
    std::unique_ptr<CKelvaranApp> app;
    std::unique_ptr<CMainFrame> frame;

    CWorkspaceView* view() { return frame->workspace(); }
    QWidget* surface() { return view()->viewport(); }
    CKelvaranDoc& doc() { return app->document(); }

    void pickTool(const char* root)
    {
        QTreeWidget* tree = frame->palette()->tree();
        const QList<QTreeWidgetItem*> found = tree->findItems(root, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        click(tree->viewport(), tree->visualItemRect(found.front()).center());
    }
    // Places a device with its tool and waits until the core has made it.
    CWSElement* place(const char* root, QPoint at)
    {
        pickTool(root);
        // Compared as a difference because the document also holds a placeholder: with it and
        // three devices the size is 4, not 3.
        const std::size_t before = doc().elements.size();
        click(surface(), at);
        if (doc().elements.size() != before + 1)
            return nullptr;
        CWSElement* e = doc().elements.back().get();
        if (!QTest::qWaitFor([&] { return !view()->requestPending(); }, WAIT_MS))
            return nullptr;
        // An element in the document is only the drawing; the device behind it must exist in the
        // core too.
        return app->application().hasDevice(*e) ? e : nullptr;
    }
    // Needs the Connection tool picked beforehand. True means the document gained exactly one
    // cable and the view's request has ended; whether the core really joined the ports is for
    // hasCable() to tell.
    bool cableDrawn(QPoint from, QPoint to)
    {
        const std::size_t before = doc().connections.size();
        drag(surface(), from, to);
        if (doc().connections.size() != before + 1)
            return false;
        return QTest::qWaitFor([&] { return !view()->requestPending(); }, WAIT_MS);
    }
    bool hasCable(const CWSConnection& c)
    {
        bool made = false;
        auto slot = c.slot;
        // The core's side of the cable is read inside a simulation call, not directly from the GUI
        // code. The lambda writes to a local by reference, so this relies on the call having
        // finished when it returns.
        simulationCall([&] { made = slot && slot->connection != nullptr; });
        return made;
    }
    CWSElement* named(const char* name)
    {
        for (const auto& e : doc().elements)
            if (e->data.name == name)
                return e.get();
        return nullptr;
    }
    // A double-click as the mouse sends it, with the arrow tool.
    CConsoleWindow* openConsoleAt(QPoint at, const CWSElement& element)
    {
        pickTool("Moving");
        // Qt delivers the second press of a double-click as MouseButtonDblClick, so the sequence
        // is press, release, double-click, release.
        sendMouse(surface(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        sendMouse(surface(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        CConsoleWindow* w = view()->consoleOf(element.number);
        return w && w->isVisible() ? w : nullptr;
    }
    static QString shown(const CConsoleWindow* w) { return w->textField()->toPlainText(); }
    static void type(CConsoleWindow* w, const char* line)
    {
        QTest::keyClicks(w->textField(), line);
        QTest::keyClick(w->textField(), Qt::Key_Return);
    }
    // Types a ping to Host_2 and waits for the command to end; `printed`
    // gets what the command added to the console.
    void pingHost2(CConsoleWindow* w, QString& printed)
    {
        // Marks where the old text ends, so replies from an earlier ping are not counted again. It
        // works as long as the console only appends.
        const qsizetype before = shown(w).size();
        type(w, "ping 192.168.1.2");
        // The box must be idle and the window must show the prompt again; the two are checked
        // together so that the text is not cut before the last lines are displayed. On a timeout
        // the macro leaves this function with `printed` unchanged.
        QTRY_VERIFY_WITH_TIMEOUT(!w->box()->isBusy() && shown(w).endsWith("C:\\>"), WAIT_MS);
        printed = shown(w).mid(before);
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // The pacer is shared by the whole process, so cleanup() has to put real time back.
        pacer().setSpeed(Pacer::MAX_SPEED);
        app = std::make_unique<CKelvaranApp>();
        app->setWorkingDirectory(dir->path().toStdString());
        frame = std::make_unique<CMainFrame>(*app);
        frame->resize(1000, 700);
        frame->show();
        app->start();
    }
    void cleanup()
    {
        // Tests may end with unsaved edits, such as the router placed in routerConsoleEnable(), so
        // the modified mark is cleared before closing.
        frame->setModified(false);
        frame->close();
        frame.reset();
        app.reset();
        pacer().setSpeed(Pacer::REAL_TIME);
    }

    void buildPingDeleteSaveAndReopen()
    {
        CWSElement* host1 = place("Host", HOST1_AT);
        QVERIFY(host1);
        CWSElement* host2 = place("Host", HOST2_AT);
        QVERIFY(host2);
        CWSElement* sw = place("Switch", SWITCH_AT);
        QVERIFY(sw);
        QCOMPARE(QString::fromStdString(host1->data.name), QString("Host_1"));
        QCOMPARE(QString::fromStdString(host2->data.name), QString("Host_2"));
        // Numbers run across all kinds of device in order of placement, so the switch is Switch_3
        // and not Switch_1. Changing the order of the place() calls changes the names expected
        // below.
        QCOMPARE(QString::fromStdString(sw->data.name), QString("Switch_3"));

        pickTool("Connection");
        // Dragging from host to switch makes the host the first end of the cable, which the checks
        // after reopening depend on. The tool stays picked for the second cable.
        QVERIFY(cableDrawn(HOST1_AT, SWITCH_AT));
        QVERIFY(cableDrawn(HOST2_AT, SWITCH_AT));
        for (const auto& c : doc().connections)
            QVERIFY(hasCable(*c));

        CConsoleWindow* console = openConsoleAt(HOST1_AT, *host1);
        QVERIFY(console);
        QCOMPARE(console->windowTitle(), QString("Console - Host_1"));
        QString printed;
        pingHost2(console, printed);
        // A failed check inside pingHost2() returns only from that helper, so the slot has to stop
        // itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(printed.count(REPLY), 3);

        const QString path = QDir(dir->path()).filePath("lan-test.ntw");
        QVERIFY(frame->saveDocument(path));
        QVERIFY(QFileInfo(path).size() > 0);
        // windowTitle() returns the raw title, in which Qt's [*] marks the place of the modified
        // sign; the state itself is checked separately.
        QVERIFY(frame->windowTitle().startsWith("lan-test.ntw[*] - "));
        QVERIFY(!frame->isWindowModified());

        // The switch goes with both its cables; Host_1 no longer reaches Host_2.
        pickTool("Moving");
        click(surface(), SWITCH_AT);
        QCOMPARE(view()->selectedElements().size(), std::size_t(1));
        QAction* del = frame->findChild<QAction*>("delete");
        QVERIFY(del);
        // Copied first, since `sw` must not be used once the element is deleted.
        const std::uint32_t switchNumber = sw->number;
        del->trigger();
        QVERIFY(!doc().findElement(switchNumber));
        QCOMPARE(doc().connections.size(), std::size_t(0));
        QVERIFY(doc().findElement(host1->number));
        QVERIFY(doc().findElement(host2->number));
        pingHost2(console, printed);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(printed.count(REPLY), 0);
        // One ping command makes three attempts: three replies while the switch stood, three
        // timeouts now.
        QCOMPARE(printed.count(TIMED_OUT), 3);

        // The saved lab comes back whole, with working cables.
        QVERIFY(frame->openDocument(path));
        QCOMPARE(doc().elements.size(), std::size_t(4));  // the placeholder and three devices
        struct Expected {
            const char* name;
            int kind;
            QPoint at;
        };
        const Expected expected[] = {{"Host_1", KIND_HOST, HOST1_AT},
                                     {"Host_2", KIND_HOST, HOST2_AT},
                                     {"Switch_3", KIND_SWITCH, SWITCH_AT}};
        for (const Expected& x : expected) {
            const CWSElement* e = named(x.name);
            QVERIFY2(e, x.name);
            QCOMPARE(e->kind, x.kind);
            QCOMPARE(QPoint(e->x, e->y), x.at);
        }
        // Looked up by name again, as pointers taken before the reopen belong to the previous
        // content of the document.
        CWSElement* h1 = named("Host_1");
        const CWSElement* h2 = named("Host_2");
        const CWSElement* s = named("Switch_3");
        QCOMPARE(doc().connections.size(), std::size_t(2));
        // Cables keep both their order and their direction through the file: Host_1 to Switch_3
        // first, then Host_2 to Switch_3.
        QCOMPARE(doc().connections[0]->firstNumber, h1->number);
        QCOMPARE(doc().connections[0]->secondNumber, s->number);
        QCOMPARE(doc().connections[1]->firstNumber, h2->number);
        QCOMPARE(doc().connections[1]->secondNumber, s->number);
        // Nothing here has waited for the core as cableDrawn() does, so the check is repeated
        // until both cables are made.
        QTRY_VERIFY_WITH_TIMEOUT(hasCable(*doc().connections[0]) && hasCable(*doc().connections[1]), WAIT_MS);

        CConsoleWindow* again = openConsoleAt(HOST1_AT, *h1);
        QVERIFY(again);
        pingHost2(again, printed);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(printed.count(REPLY), 3);
    }

    void routerConsoleEnable()
    {
        const QPoint at(300, 200);
        CWSElement* router = place("Router", at);
        QVERIFY(router);
        CConsoleWindow* console = openConsoleAt(at, *router);
        QVERIFY(console);
        QCOMPARE(console->windowTitle(), "Console - " + QString::fromStdString(router->data.name));
        // The prompt has to be there before typing; the change of its last character from > to #
        // then shows that `enable` took effect.
        QTRY_VERIFY_WITH_TIMEOUT(shown(console).endsWith("Router>"), WAIT_MS);
        type(console, "enable");
        QTRY_VERIFY_WITH_TIMEOUT(shown(console).endsWith("Router#"), WAIT_MS);
    }
};
GUI_TEST(ScenarioTest);

#include "test_scenario.moc"
