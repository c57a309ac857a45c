// Simulation mode of the desktop: the clock stops before each frame, the
// envelope travels its cable, Step and Play, filters, the selected frame's
// decode, and the way back to real time.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QtTest>

#include "app/c_sniffertext.h"
#include "console/c_consolebox.h"
#include "console/c_consoledlg.h"
#include "gui/ckelvaranapp.h"
#include "gui/ckelvaranview.h"
#include "gui/cmainframe.h"
#include "gui/csimulationpane.h"
#include "gui/cworkspaceview.h"
#include "guitest.h"
#include "kernel/pacer.h"

namespace {
constexpr int WAIT_MS = 10000;
}  // namespace

class SimulationModeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CKelvaranApp> app;
    std::unique_ptr<CMainFrame> frame;

    CSimulationPane* pane() { return frame->simulationPane(); }
    int rows() { return pane()->eventList()->topLevelItemCount(); }
    QString summary(int row) { return pane()->eventList()->topLevelItem(row)->text(CSimulationPane::SUMMARY); }

    // The two-host lab in simulation mode (`envelopeMs` per envelope), with
    // a ping typed into Host_1's console.
    void startPing(int envelopeMs = CSimulationPane::ENVELOPE_MS)
    {
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/lan.ntw")));
        pane()->setEnvelopeDuration(envelopeMs);
        frame->simulationModeAction()->trigger();
        QVERIFY(pane()->isActive());
        typePing();
    }
    void typePing()
    {
        CWSElement* host = app->document().findByName("Host_1");
        QVERIFY(host);
        C_ConsoleDlg* console = app->application().openConsole(*host);
        QVERIFY(console && console->box());
        for (char c : std::string("ping 192.168.1.2"))
            console->box()->typeChar(c);
        console->box()->typeChar(CConsoleBox::KEY_ENTER);
    }
    bool waitForRows(int n)
    {
        const bool ok = QTest::qWaitFor(
            [&] {
                app->deliverEvents();
                return rows() >= n && !pane()->stepPending();
            },
            WAIT_MS);
        if (!ok)
            qWarning() << "rows" << rows() << "pending" << pane()->stepPending() << "status"
                       << pane()->statusLabel()->text() << logText();
        return ok;
    }
    QString logText()
    {
        QString all;
        for (int i = 0; i < frame->logView()->count(); ++i)
            all += frame->logView()->item(i)->text() + "\n";
        return all;
    }
    bool logHas(const char* text)
    {
        return QTest::qWaitFor(
            [&] {
                app->deliverEvents();
                return logText().contains(text);
            },
            WAIT_MS);
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        pacer().setSpeed(Pacer::MAX_SPEED);
        app = std::make_unique<CKelvaranApp>();
        app->setWorkingDirectory(dir->path().toStdString());
        frame = std::make_unique<CMainFrame>(*app);
        frame->resize(1000, 800);
        frame->show();
        app->start();
    }
    void cleanup()
    {
        frame->close();
        frame.reset();
        app.reset();
        pacer().setSpeed(Pacer::REAL_TIME);
    }

    // The first frame stops the clock; Step gives the next one; the
    // envelope is drawn on its cable in the protocol's colour.
    void stepStopsAtEachFrame()
    {
        startPing();
        QVERIFY(pane()->isVisible());
        QVERIFY(waitForRows(1));
        QCOMPARE(rows(), 1);
        QCOMPARE(summary(0), QString("ARP Who has 192.168.1.2? Tell 192.168.1.1"));
        QCOMPARE(pane()->travellingFrame(), 0);
        // The clock stands: nothing more arrives without a step.
        QTest::qWait(100);
        app->deliverEvents();
        QCOMPARE(rows(), 1);
        QVERIFY(!logText().contains("ARP response poslany"));

        // The envelope, held half-way along the Host_1 - Switch_3 cable.
        pane()->holdEnvelopeAt(0.5);
        const CWSElement* a = app->document().findByName("Host_1");
        const CWSElement* b = app->document().findByName("Switch_3");
        const QPointF at = QLineF(a->x, a->y, b->x, b->y).pointAt(0.5);
        CWorkspaceView* view = frame->workspace();
        const QImage image = view->viewport()->grab().toImage();
        const QPoint pixel = view->toViewport(at.toPoint()) + QPoint(0, 5);
        QCOMPARE(image.pixelColor(pixel * image.devicePixelRatio()), CSimulationPane::colourOf("ARP"));

        click(pane()->stepButton(), pane()->stepButton()->rect().center());
        QVERIFY(waitForRows(2));
        QCOMPARE(rows(), 2);
        QVERIFY(summary(1).startsWith("ARP Who has"));
        QCOMPARE(pane()->eventList()->topLevelItem(1)->text(CSimulationPane::FROM), QString("Switch_3"));
        QCOMPARE(pane()->eventList()->topLevelItem(1)->text(CSimulationPane::TO), QString("Host_2"));
        QCOMPARE(pane()->travellingFrame(), 1);
    }

    // Add ping by clicking two hosts sends one echo; Back returns to the
    // frame before with the same tables, Step then gives the same frame
    // again; Reset returns to the lab as opened.
    void addPingBackAndReset()
    {
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/lan.ntw")));
        pane()->setEnvelopeDuration(1);
        frame->simulationModeAction()->trigger();
        QVERIFY(pane()->isActive());
        CWorkspaceView* view = frame->workspace();
        auto clickOn = [&](const char* name) {
            const CWSElement* e = app->document().findByName(name);
            QVERIFY(e);
            click(view->viewport(), view->toViewport(QPoint(e->x, e->y)));
        };
        click(pane()->pingButton(), pane()->pingButton()->rect().center());
        QVERIFY(pane()->pickingPing());
        clickOn("Switch_3");  // no source: it sends no echoes
        QVERIFY(pane()->statusLabel()->text().contains("sends no echoes"));
        clickOn("Host_1");
        clickOn("Host_2");
        QVERIFY(!pane()->pickingPing());
        QVERIFY(pane()->statusLabel()->text().startsWith("Ping from Host_1 to Host_2 sent"));
        QVERIFY(waitForRows(1));
        for (int n = 2; n <= 6; ++n) {
            pane()->step();
            QVERIFY(waitForRows(n));
        }
        QCOMPARE(summary(4).left(34), QString("ICMP Echo request (type 8) id 0 se"));
        QStringList forward;
        for (int i = 0; i < rows(); ++i)
            forward << summary(i);
        C_Application& core = app->application();
        QCOMPARE(core.framesStepped(), std::size_t(6));
        const auto arpAtSix = core.arpOf(*app->document().findByName("Host_2"));
        pane()->back(1);
        QCOMPARE(pane()->statusLabel()->text(), QString("Back at frame 5"));
        QCOMPARE(rows(), 5);
        // The frame it stands at is selected with its details shown.
        QVERIFY2(pane()->decodeView()->toPlainText().contains(summary(4)),
                 qPrintable(pane()->decodeView()->toPlainText()));
        QCOMPARE(core.framesStepped(), std::size_t(5));
        // Host_2 learnt Host_1's MAC from the request (frame 2), as forward.
        const auto arpAtFive = core.arpOf(*app->document().findByName("Host_2"));
        QCOMPARE(arpAtFive.size(), arpAtSix.size());
        QCOMPARE(arpAtFive.size(), std::size_t(1));
        QCOMPARE(arpAtFive[0].mac, arpAtSix[0].mac);
        pane()->step();
        QVERIFY(waitForRows(6));
        QCOMPARE(summary(5), forward[5]);
        // Back twice, forward twice: the same frames again.
        pane()->back(2);
        QCOMPARE(rows(), 4);
        pane()->step();
        QVERIFY(waitForRows(5));
        pane()->step();
        QVERIFY(waitForRows(6));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(summary(i), forward[i]);
        // Only one echo: nothing after its reply.
        for (int n = 7; n <= 8; ++n) {
            pane()->step();
            QVERIFY(waitForRows(n));
        }
        pane()->step();
        QTest::qWait(300);
        app->deliverEvents();
        QCOMPARE(rows(), 8);

        click(pane()->resetButton(), pane()->resetButton()->rect().center());
        QCOMPARE(rows(), 0);
        QCOMPARE(core.framesStepped(), std::size_t(0));
        QCOMPARE(core.arpOf(*app->document().findByName("Host_2")).size(), std::size_t(0));
        QVERIFY(pane()->isActive());
        // An edit of the desktop is not recorded: Back refuses, Reset works.
        click(pane()->pingButton(), pane()->pingButton()->rect().center());
        clickOn("Host_1");
        clickOn("Host_2");
        QVERIFY(waitForRows(1));
        pane()->step();
        QVERIFY(waitForRows(2));
        core.noteUntracked();
        pane()->back(1);
        QVERIFY(pane()->statusLabel()->text().contains("use Reset"));
        QCOMPARE(rows(), 2);
    }

    // Long device names (the ring lab's managed switches) fit their columns.
    void nameColumnsFitTheNames()
    {
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/ring.ntw")));
        frame->simulationModeAction()->trigger();
        QVERIFY(waitForRows(1));
        QTreeWidget* list = pane()->eventList();
        const QTreeWidgetItem* row = list->topLevelItem(0);
        QVERIFY(row->text(CSimulationPane::FROM).startsWith("Managed_switch_"));
        const QFontMetrics metrics(list->font());
        for (int column : {int(CSimulationPane::FROM), int(CSimulationPane::TO)})
            QVERIFY2(list->columnWidth(column) > metrics.horizontalAdvance(row->text(column)),
                     qPrintable(row->text(column)));
    }

    // Selecting a row shows the decode and highlights the cable.
    void selectionShowsTheDecode()
    {
        startPing();
        QVERIFY(waitForRows(1));
        for (int n = 2; n <= 5; ++n) {
            pane()->step();
            QVERIFY(waitForRows(n));
        }
        QVERIFY(summary(4).startsWith("ICMP Echo request (type 8) id 0 seq 1 192.168.1.1 > 192.168.1.2"));
        QTreeWidget* list = pane()->eventList();
        list->setCurrentItem(list->topLevelItem(4));
        const QString text = pane()->decodeView()->toPlainText();
        QVERIFY2(text.contains("Host_1 port 0 -> Switch_3 port 0"), qPrintable(text));
        QVERIFY(text.contains("\nEthernet\n"));
        QVERIFY(text.contains("  Type: 0x0800 (IP protokol)"));
        QVERIFY(text.contains("\nIP\n"));
        QVERIFY(text.contains("  Protocol: 1 (ICMP protokol)"));
        QVERIFY(text.contains("\nICMP\n  Type: Echo Request"));
        QVERIFY(text.contains("  Source IP: 192.168.1.1"));
        // The highlighted cable is drawn in the frame's colour, away from the envelope.
        pane()->holdEnvelopeAt(0.95);
        const CWSElement* a = app->document().findByName("Host_1");
        const CWSElement* b = app->document().findByName("Switch_3");
        CWorkspaceView* view = frame->workspace();
        const QImage plain = [&] {
            list->setCurrentItem(nullptr);
            return view->viewport()->grab().toImage();
        }();
        list->setCurrentItem(list->topLevelItem(0));  // an ARP frame on the same cable
        const QImage lit = view->viewport()->grab().toImage();
        const QPoint mid = view->toViewport(QLineF(a->x, a->y, b->x, b->y).pointAt(0.3).toPoint());
        QVERIFY(plain.pixelColor(mid * plain.devicePixelRatio()) != lit.pixelColor(mid * lit.devicePixelRatio()));
        QVERIFY(pane()->decodeView()->toPlainText().contains("ARP\n  Operation: ARP request"));
    }

    // The decode holds each layer with its own fields only; the selection
    // follows the frame just stepped; New and Open start with an empty list.
    void decodeIsLayeredAndFollowsTheStep()
    {
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/router.ntw")));
        pane()->setEnvelopeDuration(10);
        pane()->setShown("RIP", false);
        frame->simulationModeAction()->trigger();
        CWSElement* host = app->document().findByName("Host_4");
        QVERIFY(host);
        C_ConsoleDlg* console = app->application().openConsole(*host);
        QVERIFY(console && console->box());
        for (char c : std::string("ping 192.168.2.5"))
            console->box()->typeChar(c);
        console->box()->typeChar(CConsoleBox::KEY_ENTER);
        // A step that ran out before the ping was typed is taken again.
        QVERIFY(QTest::qWaitFor(
            [&] {
                app->deliverEvents();
                if (rows() == 0 && !pane()->stepPending())
                    pane()->step();
                return rows() >= 1 && !pane()->stepPending();
            },
            WAIT_MS));
        QTreeWidget* list = pane()->eventList();
        // An ARP frame: no IP layer, no TTL, no ports.
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
        QString text = pane()->decodeView()->toPlainText();
        QVERIFY2(text.contains("\nARP\n  Operation: ARP request"), qPrintable(text));
        QVERIFY2(!text.contains("TTL") && !text.contains("port:") && !text.contains("\nIP\n"), qPrintable(text));
        // Step on to the echo request the router sends on: the selection and
        // the decode follow; its Ethernet layer carries the router's MAC.
        int echo = -1;
        for (int n = 2; n <= 16 && echo < 0; ++n) {
            pane()->step();
            QVERIFY(waitForRows(n));
            QCOMPARE(list->currentItem(), list->topLevelItem(n - 1));
            const QTreeWidgetItem* row = list->topLevelItem(n - 1);
            if (row->text(CSimulationPane::FROM) == "Router_1" && summary(n - 1).startsWith("ICMP Echo request"))
                echo = n - 1;
        }
        QVERIFY(echo >= 0);
        text = pane()->decodeView()->toPlainText();
        const CWSElement* router = app->document().findByName("Router_1");
        QVERIFY(router);
        QVERIFY2(text.contains("\nEthernet\n  Destination MAC: "), qPrintable(text));
        QVERIFY2(text.contains("\nIP\n  Source IP: 192.168.1.4\n  Destination IP: 192.168.2.5\n  TTL: 126"),
                 qPrintable(text));
        QVERIFY2(text.contains("\nICMP\n  Type: Echo Request\n  Code: 0\n  Identifier: "), qPrintable(text));
        QVERIFY2(!text.contains("Source port") && !text.contains("ARP"), qPrintable(text));
        // The router's own MAC (on its second interface) is the source.
        const FrameEvent& e = pane()->frames()[std::size_t(echo)];
        QVERIFY(e.frame);
        const QString source =
            QString::fromStdString(frameLayersText(*e.frame)).section("Source MAC: ", 1).section('\n', 0, 0);
        QVERIFY(text.contains("Source MAC: " + source));
        QVERIFY(!source.isEmpty());
        // Above the decode, what the router decided: one of its frames on
        // the second LAN says which route it took.
        QString route;
        for (int row = 0; row <= echo; ++row) {
            list->setCurrentItem(list->topLevelItem(row));
            const QString shown = pane()->decodeView()->toPlainText();
            if (shown.contains("Preco bol poslany:\n  Router_1 192.168.2.5 zodpoveda C 192.168.2.0/24 na ethernet1, TTL "
                               "127 na 126, nove MAC\n"))
                route = shown;
        }
        QVERIFY2(!route.isEmpty(), qPrintable(pane()->decodeView()->toPlainText()));
        QVERIFY2(route.indexOf("Preco bol poslany:") < route.indexOf("\nEthernet\n"), qPrintable(route));
        // New: nothing of the old topology is listed or decoded.
        frame->newDocument();
        QCOMPARE(rows(), 0);
        QVERIFY(pane()->decodeView()->toPlainText().isEmpty());
        QVERIFY(frame->openDocument(QFINDTESTDATA("../../examples/lan.ntw")));
        QCOMPARE(rows(), 0);
        QVERIFY(pane()->decodeView()->toPlainText().isEmpty());
    }

    // Play steps by itself, envelope after envelope; stopping Play stops it.
    void playStepsContinuously()
    {
        pane()->speedSlider()->setValue(pane()->speedSlider()->maximum());
        startPing(10);
        click(pane()->playButton(), pane()->playButton()->rect().center());
        QVERIFY(pane()->isPlaying());
        QVERIFY(waitForRows(8));
        QVERIFY(summary(7).startsWith("ICMP Echo reply (type 0) id 0 seq 1 192.168.1.2 > 192.168.1.1"));
        pane()->setPlaying(false);
        QVERIFY(QTest::qWaitFor(
            [&] {
                app->deliverEvents();
                return !pane()->stepPending();
            },
            WAIT_MS));
        const int stopped = rows();
        QTest::qWait(200);
        app->deliverEvents();
        QCOMPARE(rows(), stopped);
    }

    // Unchecked protocols neither show nor stop the clock.
    void filtersHideAndDoNotStop()
    {
        pane()->setShown("ARP", false);
        startPing();
        QVERIFY(waitForRows(1));
        QVERIFY2(summary(0).startsWith("ICMP Echo request"), qPrintable(summary(0)));
        // The ARP exchange went by without a stop: its reply was logged.
        QVERIFY(logHas("ARP response poslany"));
        pane()->step();
        QVERIFY(waitForRows(2));
        pane()->setShown("ICMP", false);
        QVERIFY(pane()->eventList()->topLevelItem(0)->isHidden());
        QVERIFY(pane()->eventList()->topLevelItem(1)->isHidden());
        pane()->setShown("ICMP", true);
        QVERIFY(!pane()->eventList()->topLevelItem(0)->isHidden());
    }

    // Back to real time: the traffic goes on to its end.
    void backToRealTimeLosesNothing()
    {
        startPing();
        QVERIFY(waitForRows(1));
        pane()->step();
        QVERIFY(waitForRows(2));
        click(pane()->realTimeButton(), pane()->realTimeButton()->rect().center());
        QVERIFY(!pane()->isActive());
        QVERIFY(!frame->simulationModeAction()->isChecked());
        QVERIFY(logHas("prisiel 'echo reponse' paket"));
        // The ping's end: its ARP entries age out.
        QVERIFY(logHas("ARP zaznam s mac"));
        // And on again: the next ping stops the clock at its first frame.
        const int before = rows();
        frame->simulationModeAction()->trigger();
        typePing();
        QVERIFY(waitForRows(before + 1));
        QVERIFY(summary(before).startsWith("ARP Who has"));
    }
};
GUI_TEST(SimulationModeTest);

#include "test_simulationmode.moc"
