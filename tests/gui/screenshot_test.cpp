// Renders the main window with a small lab, and the device icons, to PNG
// files (for the README and for checking the drawing by eye). The files go
// to KELVARAN_SCREENSHOT_DIR, or the working directory.
#include <QDir>
#include <QPainter>
#include <QTreeWidget>
#include <QtTest>

#include "global/pacer.h"
#include "gui/cdeviceicons.h"
#include "gui/cdevicelistview.h"
#include "gui/ckelvaranapp.h"
#include "gui/cmainframe.h"
#include "gui/cworkspaceview.h"
#include "guitest.h"

// Builds a small network through real mouse clicks and saves what the window then looks like, and
// paints the device icons onto one sheet. mainWindow() picks a tool in the palette, clicks or
// drags in the workspace and waits until the resulting request is done before the next gesture.
// deviceIcons() needs no window. Both get their file name from target(), and a failed save fails
// the test.
class ScreenshotTest : public QObject {
    Q_OBJECT

    static QString target(const char* name)
    {
        // The fallback applies only when the variable is unset. The directory is not created here,
        // so a missing one makes save() return false.
        const QString dir = qEnvironmentVariable("KELVARAN_SCREENSHOT_DIR", QDir::currentPath());
        return QDir(dir).filePath(name);
    }

private slots:
    void mainWindow()
    {
        QTemporaryDir work;
        pacer().setSpeed(10.0);
        CKelvaranApp app;
        app.setWorkingDirectory(work.path().toStdString());
        CMainFrame frame(app);
        frame.resize(1100, 720);
        frame.show();
        app.start();
        CWorkspaceView* view = frame.workspace();
        QTreeWidget* tree = frame.palette()->tree();
        // The tool stays chosen in the palette, so its click must come before the one in the
        // workspace.
        auto place = [&](const char* kind, QPoint at) {
            const QTreeWidgetItem* root = tree->findItems(kind, Qt::MatchExactly).front();
            click(tree->viewport(), tree->visualItemRect(root).center());
            click(view->viewport(), at);
            QVERIFY(QTest::qWaitFor([&] { return !view->requestPending(); }, 5000));
        };
        place("Switch", {150, 120});
        place("Switch", {550, 120});
        place("Hub", {350, 300});
        click(tree->viewport(), tree->visualItemRect(tree->findItems("Connection", Qt::MatchExactly).front()).center());
        // The ends are the points where the devices were placed, so a changed position above must
        // be changed here too.
        for (auto [from, to] : {std::pair{QPoint(150, 120), QPoint(350, 300)}, {QPoint(550, 120), QPoint(350, 300)},
                                {QPoint(150, 120), QPoint(550, 120)}}) {
            drag(view->viewport(), from, to);
            QVERIFY(QTest::qWaitFor([&] { return !view->requestPending(); }, 5000));
        }
        // With the connection tool still active, the next click would not select the hub.
        click(tree->viewport(), tree->visualItemRect(tree->findItems("Moving", Qt::MatchExactly).front()).center());
        click(view->viewport(), {350, 300});
        QTest::qWait(300);
        QVERIFY(frame.grab().save(target("kelvaran-main.png")));
        frame.close();
        pacer().setSpeed(Pacer::REAL_TIME);
    }

    void deviceIcons()
    {
        // Cells of 70 pixels with a margin of 10: kind 4 is drawn at x = 10 + 4 * 70 = 290 on a
        // sheet 360 wide, and the second row starts at 80.
        QPixmap sheet(5 * 70 + 10, 2 * 70 + 10);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        for (int kind = KIND_HOST; kind <= KIND_ROUTER; ++kind) {
            QVERIFY(!deviceIcon(kind).isNull());
            p.drawPixmap(10 + kind * 70, 10, deviceIcon(kind));
            p.drawPixmap(10 + kind * 70, 80, deviceIcon(kind, true));
        }
        QVERIFY(deviceIcon(KIND_CONNECTION).isNull());
        // The painter must let go of the pixmap before it is saved.
        p.end();
        QVERIFY(sheet.save(target("kelvaran-icons.png")));
    }
};
GUI_TEST(ScreenshotTest);

#include "screenshot_test.moc"
