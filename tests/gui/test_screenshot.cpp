// Renders the main window with an example lab, and the device icons, to PNG
// files (for the README and for checking the drawing by eye). The files go
// to KELVARAN_SCREENSHOT_DIR, or the working directory; the README's
// docs/kelvaran-main.png is the main window image.
#include <QDir>
#include <QPainter>
#include <QTreeWidget>
#include <QtTest>

#include "console/c_consolebox.h"
#include "gui/cconsolewindow.h"
#include "gui/cdeviceicons.h"
#include "gui/cdevicelistview.h"
#include "gui/ckelvaranapp.h"
#include "gui/cmainframe.h"
#include "gui/cworkspaceview.h"
#include "guitest.h"
#include "kernel/pacer.h"

class ScreenshotTest : public QObject {
    Q_OBJECT

    static QString target(const char* name)
    {
        const QString dir = qEnvironmentVariable("KELVARAN_SCREENSHOT_DIR", QDir::currentPath());
        return QDir(dir).filePath(name);
    }

private slots:
    // The ring lab opened through the main frame with the spanning-tree
    // legend, once a port blocks, and Host_5's console (a window of its
    // own) drawn over the free part of the workspace.
    void mainWindow()
    {
        const QString lab = QFINDTESTDATA("../../examples/ring.ntw");
        QVERIFY(!lab.isEmpty());
        QTemporaryDir work;
        // Ten times real time: the ping takes a moment and the log shows its steps.
        pacer().setSpeed(20.0);
        CKelvaranApp app;
        app.setWorkingDirectory(work.path().toStdString());
        CMainFrame frame(app);
        frame.resize(1100, 900);
        frame.show();
        app.start();
        QVERIFY(frame.openDocument(lab));
        CWorkspaceView* view = frame.workspace();
        const CWSElement* host = nullptr;
        for (const auto& e : app.document().elements)
            if (e->data.name == "Host_5")
                host = e.get();
        QVERIFY(host);

        QTreeWidget* tree = frame.palette()->tree();
        click(tree->viewport(), tree->visualItemRect(tree->findItems("Moving", Qt::MatchExactly).front()).center());
        const QPoint at = view->toViewport(QPoint(host->x, host->y));
        QWidget* surface = view->viewport();
        sendMouse(surface, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        sendMouse(surface, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(surface, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        CConsoleWindow* console = view->consoleOf(host->number);
        QVERIFY(console);
        console->resize(430, 250);
        frame.findChild<QAction*>("legend")->trigger();
        // The spanning tree settles: one cable of the ring blocks, the
        // others forward.
        auto settled = [&] {
            view->refreshState();
            int blocking = 0, forwarding = 0;
            for (const auto& c : app.document().connections) {
                blocking += view->colourState(*c) == 0;
                forwarding += view->colourState(*c) == CWorkspaceView::COLOUR_PLAIN;
            }
            return blocking == 1 && blocking + forwarding == int(app.document().connections.size());
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 40000);
        QTest::keyClicks(console->textField(), "ping 192.168.1.6");
        QTest::keyClick(console->textField(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!console->box()->isBusy(), 20000);
        QTRY_VERIFY(console->textField()->toPlainText().contains("Odpoved od 192.168.1.6"));
        // Host addresses and port states reach the drawing with a snapshot.
        QTest::qWait(300);

        QPixmap shot = frame.grab();
        const QPixmap inner = console->grab();
        const int titleHeight = 20;
        const QPoint origin =
            view->mapTo(&frame, QPoint(view->width() - inner.width() - 40, view->height() - inner.height() - 30));
        QPainter p(&shot);
        const QRect outline(origin - QPoint(1, titleHeight + 1), inner.size() + QSize(2, titleHeight + 2));
        p.fillRect(outline, QColor(70, 90, 120));
        p.setPen(Qt::white);
        p.drawText(QRect(origin.x() + 6, origin.y() - titleHeight, inner.width() - 12, titleHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, console->windowTitle());
        p.drawPixmap(origin, inner);
        p.end();
        // Lowest quality is the strongest compression for PNG.
        QVERIFY(shot.toImage().convertToFormat(QImage::Format_RGB32).save(target("kelvaran-main.png"), "PNG", 0));
        frame.setModified(false);
        frame.close();
        pacer().setSpeed(Pacer::REAL_TIME);
    }

    void deviceIcons()
    {
        QPixmap sheet(5 * 70 + 10, 2 * 70 + 10);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        for (int kind = KIND_HOST; kind <= KIND_ROUTER; ++kind) {
            QVERIFY(!deviceIcon(kind).isNull());
            p.drawPixmap(10 + kind * 70, 10, deviceIcon(kind));
            p.drawPixmap(10 + kind * 70, 80, deviceIcon(kind, true));
        }
        QVERIFY(deviceIcon(KIND_CONNECTION).isNull());
        p.end();
        QVERIFY(sheet.save(target("kelvaran-icons.png")));
    }
};
GUI_TEST(ScreenshotTest);

#include "test_screenshot.moc"
