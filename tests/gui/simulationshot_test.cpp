// Renders the main window in simulation mode to a PNG file for the README
// (docs/kelvaran-simulation.png): the router lab with a ping on its way, an
// envelope on its cable and the event list with the selected frame's decode.
// The file goes to KELVARAN_SCREENSHOT_DIR, or the working directory.
#include <QDir>
#include <QTreeWidget>
#include <QtTest>

#include "console/c_consolebox.h"
#include "console/c_consoledlg.h"
#include "global/pacer.h"
#include "gui/ckelvaranapp.h"
#include "gui/cmainframe.h"
#include "gui/csimulationpane.h"
#include "gui/cworkspaceview.h"
#include "guitest.h"

class SimulationShotTest : public QObject {
    Q_OBJECT

private slots:
    void simulationMode()
    {
        const QString lab = QFINDTESTDATA("../../examples/router.ntw");
        QVERIFY(!lab.isEmpty());
        QTemporaryDir work;
        // Real time until simulation mode holds the clock: the picture shows
        // early times.
        pacer().setSpeed(Pacer::REAL_TIME);
        CKelvaranApp app;
        app.setWorkingDirectory(work.path().toStdString());
        CMainFrame frame(app);
        frame.resize(1150, 1250);
        frame.show();
        app.start();
        QVERIFY(frame.openDocument(lab));
        CSimulationPane* pane = frame.simulationPane();
        pane->setShown("RIP", false);
        pane->setEnvelopeDuration(20);
        frame.simulationModeAction()->trigger();
        pacer().setSpeed(Pacer::MAX_SPEED);
        CWSElement* host = app.document().findByName("Host_4");
        QVERIFY(host);
        C_ConsoleDlg* console = app.application().openConsole(*host);
        QVERIFY(console && console->box());
        for (char c : std::string("ping 192.168.2.5"))
            console->box()->typeChar(c);
        console->box()->typeChar(CConsoleBox::KEY_ENTER);
        // On to the echo request crossing the second LAN.
        for (int n = 1; n <= 9; ++n) {
            QTRY_VERIFY_WITH_TIMEOUT((app.deliverEvents(), pane->eventList()->topLevelItemCount() >= n &&
                                                                 !pane->stepPending()),
                                     10000);
            if (n < 9)
                pane->step();
        }
        QTreeWidget* list = pane->eventList();
        list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
        pane->holdEnvelopeAt(0.45);
        QTest::qWait(300);
        const QPixmap shot = frame.grab();
        const QString dir = qEnvironmentVariable("KELVARAN_SCREENSHOT_DIR", QDir::currentPath());
        QVERIFY(shot.toImage().convertToFormat(QImage::Format_RGB32).save(QDir(dir).filePath("kelvaran-simulation.png"),
                                                                         "PNG", 0));
        frame.simulationModeAction()->trigger();
        frame.close();
        pacer().setSpeed(Pacer::REAL_TIME);
    }
};
GUI_TEST(SimulationShotTest);

#include "simulationshot_test.moc"
