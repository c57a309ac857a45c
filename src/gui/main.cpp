// kelvaran: the desktop application.
//
//   kelvaran [FILE.ntw]
#include <QApplication>
#include <QScreen>
#include <QStringList>
#include <cstdio>

#include "gui/ckelvaranapp.h"
#include "gui/cmainframe.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "kelvaran: no display available (DISPLAY and WAYLAND_DISPLAY are unset); "
                     "use kelvaran-cli to run the simulator without windows\n");
        return 1;
    }
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Kelvaran");

    CKelvaranApp app;
    CMainFrame frame(app);
    // The whole screen, also where no window manager maximises windows.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
    app.start();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        frame.openDocument(args[1]);
    return qt.exec();
}
