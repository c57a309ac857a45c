// The workspace editor driven with the mouse: devices placed from the
// palette, cables drawn between them, selection, dragging and deletion.
#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

#include "app/c_bridge.h"
#include "global/pacer.h"
#include "gui/ckelvaranapp.h"
#include "gui/cdevicelistview.h"
#include "gui/cmainframe.h"
#include "gui/ckelvaranview.h"
#include "gui/cworkspaceview.h"
#include "guitest.h"

// Each test gets its own application, main frame and temporary directory from init(). Input goes
// in as mouse events on the palette and the viewport; results are read back from the document, the
// view and, for cables, the simulation. The document owns the elements, so the raw pointers the
// tests keep hold good only until the element is deleted.
class WorkspaceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CKelvaranApp> app;
    std::unique_ptr<CMainFrame> frame;

    CWorkspaceView* view() { return frame->workspace(); }
    QWidget* surface() { return view()->viewport(); }
    CKelvaranDoc& doc() { return app->document(); }

    // QVERIFY leaves only this helper when the entry is not found. The failure is recorded, but
    // the caller goes on with whatever tool was chosen before.
    void pickTool(const char* root)
    {
        QTreeWidget* tree = frame->palette()->tree();
        const QList<QTreeWidgetItem*> found = tree->findItems(root, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        click(tree->viewport(), tree->visualItemRect(found.front()).center());
    }
    // Returns nullptr unless the click adds exactly one element, that element is pending right
    // after the click, and the request ends within 5 s. Callers check the result with QVERIFY,
    // since a failure in here would not stop them.
    CWSElement* place(const char* root, QPoint at)
    {
        pickTool(root);
        const std::size_t before = doc().elements.size();
        click(surface(), at);
        if (doc().elements.size() != before + 1)
            return nullptr;
        CWSElement* e = doc().elements.back().get();
        // The device arrives with a refresh pass; until then input is ignored.
        if (!view()->isPending(*e))
            return nullptr;
        if (!QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000))
            return nullptr;
        return e;
    }
    // The slot's connection is looked up inside simulationCall. The result is returned straight
    // afterwards, so this relies on the lambda having run by the time the call returns.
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
        // At speed 10 a simulated second takes 100 ms of wall time, which shortens the waits for
        // pending requests.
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
        // The tests leave the document changed, so the flag is cleared first and the frame closes
        // as an unmodified one.
        frame->setModified(false);
        frame->close();
        // The frame was built on *app, so it has to go before the application does.
        frame.reset();
        app.reset();
        // The pacer outlives the test, and without this its speed would carry over.
        pacer().setSpeed(Pacer::REAL_TIME);
    }

    void nearLineTable()
    {
        struct Row {
            const char* what;
            int x, y, x1, y1, x2, y2;
            bool near;
        };
        // The flat cable passes y = 15 at x = 50, so the first point is 3 away and the second 15.
        // The steep one passes x = 15 at y = 50, which puts its points 1 and 20 away. Beyond an
        // end, 5 still counts as near and 11 does not.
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

    void placeConnectAndDelete()
    {
        CWSElement* sw1 = place("Switch", {100, 100});
        QVERIFY(sw1);
        CWSElement* sw2 = place("Switch", {400, 100});
        QVERIFY(sw2);
        CWSElement* hub = place("Hub", {250, 300});
        QVERIFY(hub);
        // The number in a name counts elements of all kinds together: the hub is the first hub but
        // the third device, hence Hub_3.
        QCOMPARE(QString::fromStdString(sw1->data.name), QString("Switch_1"));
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
        QCOMPARE(doc().connections.size(), std::size_t(1));
        QVERIFY(QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000));
        // The same drag as the ignored one now makes a cable. Its end is 5 off the hub's centre on
        // both axes and still hits the hub.
        drag(surface(), {400, 100}, {255, 295});
        QCOMPARE(doc().connections.size(), std::size_t(2));
        QVERIFY(QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000));
        for (const auto& c : doc().connections)
            QVERIFY(hasCable(c.get()));
        const CWSConnection& first = *doc().connections[0];
        // The first end of a connection is the element where the drag began.
        QCOMPARE(first.firstNumber, sw1->number);
        QCOMPARE(first.secondNumber, hub->number);
        QCOMPARE(first.firstPort, 0);
        // The first cable already occupies a port of the hub, so the second one ends at port 1.
        QCOMPARE(doc().connections[1]->secondPort, 1);

        // Select both switches (Ctrl adds) and drag them.
        pickTool("Moving");
        click(surface(), {100, 100});
        click(surface(), {400, 100}, Qt::ControlModifier);
        QCOMPARE(view()->selectionCount(), 2);
        // The drag starts on one selected switch and moves both by (0, 40), from y = 100 to 140.
        drag(surface(), {400, 100}, {400, 140});
        QCOMPARE(sw1->y, 140);
        QCOMPARE(sw2->y, 140);

        // A click on a cable selects it alone.
        click(surface(), {175, 220});
        // The click hit the middle of the first cable, which now runs from the moved switch at
        // (100, 140) to the hub at (250, 300).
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
        // The number is copied before the deletion, because hub dangles once the action has run.
        const std::uint32_t hubNumber = hub->number;
        del->trigger();
        QCOMPARE(doc().connections.size(), std::size_t(0));
        QVERIFY(!doc().findElement(hubNumber));
        QCOMPARE(doc().elements.size(), std::size_t(3));  // placeholder and the two switches
    }

    void inputIsIgnoredWhileADeviceIsPending()
    {
        // In real time the first switch is still pending when the second click arrives; at speed
        // 10 that would be less certain.
        pacer().setSpeed(1.0);
        pickTool("Switch");
        click(surface(), {100, 100});
        click(surface(), {300, 100});
        // The placeholder and the first switch; the second click added nothing.
        QCOMPARE(doc().elements.size(), std::size_t(2));
        QVERIFY(view()->requestPending());
        QVERIFY(QTest::qWaitFor([&] { return !view()->requestPending(); }, 5000));
        // No tool is picked again: the switch tool stays chosen after a placement.
        click(surface(), {300, 100});
        QCOMPARE(doc().elements.size(), std::size_t(3));
    }

    void newDocumentEmptiesTheWorkspace()
    {
        QVERIFY(place("Hub", {200, 200}));
        frame->newDocument();
        // Only the placeholder element remains.
        QCOMPARE(doc().elements.size(), std::size_t(1));
        QCOMPARE(doc().currentTool, int(KIND_NONE));
        // The log line arrives some time after newDocument() returns, so the test waits for it
        // before reading item 0.
        QVERIFY(QTest::qWaitFor([&] { return frame->logView()->count() > 0; }, 5000));
        QVERIFY(frame->logView()->item(0)->text().endsWith("Start Simulator!"));
    }
};
GUI_TEST(WorkspaceTest);

#include "workspace_test.moc"
