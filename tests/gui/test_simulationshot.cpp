// Renders the main window in simulation mode to a PNG file for the README
// (docs/kelvaran-simulation.png): the router lab with a ping on its way, an
// envelope on its cable and the event list with the selected frame's decode.
// The file goes to KELVARAN_SCREENSHOT_DIR, or the working directory.
#include <QDir>
#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

#include "console/c_consolebox.h"
#include "console/c_consoledlg.h"
#include "gui/cclockcontrol.h"
#include "gui/ckelvaranapp.h"
#include "gui/cmainframe.h"
#include "gui/csimulationpane.h"
#include "gui/cworkspaceview.h"
#include "guitest.h"
#include "kernel/pacer.h"

class SimulationShotTest : public QObject {
    Q_OBJECT

private slots:
    void simulationMode()
    {
        const QString lab = QFINDTESTDATA("../../examples/router.ntw");
        QVERIFY(!lab.isEmpty());
        QTemporaryDir work;
        pacer().setSpeed(Pacer::MAX_SPEED);
        CKelvaranApp app;
        app.setWorkingDirectory(work.path().toStdString());
        CMainFrame frame(app);
        frame.resize(1150, 1250);
        frame.show();
        app.start();
        // Paused until simulation mode holds the clock: the picture shows early times.
        frame.clock()->setPaused(true);
        QVERIFY(frame.openDocument(lab));
        CSimulationPane* pane = frame.simulationPane();
        pane->setEnvelopeDuration(20);
        auto waitForRows = [&](int n) {
            return QTest::qWaitFor(
                [&] {
                    app.deliverEvents();
                    return pane->eventList()->topLevelItemCount() >= n && !pane->stepPending();
                },
                10000);
        };
        // The first frame (a RIP update) stops the clock; the ping is typed
        // while it stands, and RIP is hidden from then on.
        frame.simulationModeAction()->trigger();
        QVERIFY2(waitForRows(1), qPrintable(pane->statusLabel()->text()));
        CWSElement* host = app.document().findByName("Host_4");
        QVERIFY(host);
        C_ConsoleDlg* console = app.application().openConsole(*host);
        QVERIFY(console && console->box());
        for (char c : std::string("ping 192.168.2.5"))
            console->box()->typeChar(c);
        console->box()->typeChar(CConsoleBox::KEY_ENTER);
        pane->setShown("RIP", false);
        // On to the ARP reply on the second LAN.
        for (int n = 2; n <= 10; ++n) {
            pane->step();
            QVERIFY(waitForRows(n));
        }
        QTreeWidget* list = pane->eventList();
        list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
        pane->holdEnvelopeAt(0.45);
        QTest::qWait(300);
        const QPixmap shot = frame.grab();
        const QString dir = qEnvironmentVariable("KELVARAN_SCREENSHOT_DIR", QDir::currentPath());
        QVERIFY(shot.toImage()
                    .convertToFormat(QImage::Format_RGB32)
                    .save(QDir(dir).filePath("kelvaran-simulation.png"), "PNG", 0));
        frame.simulationModeAction()->trigger();
        frame.close();
        pacer().setSpeed(Pacer::REAL_TIME);
    }
};
GUI_TEST(SimulationShotTest);

#include "test_simulationshot.moc"
