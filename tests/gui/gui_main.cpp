// One program for every desktop test class, offscreen.
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "guitest.h"

// A static inside the function is built on first use, so the list is ready whenever a test is
// added.
std::vector<GuiTestRun>& guiTests()
{
    static std::vector<GuiTestRun> tests;
    return tests;
}

int main(int argc, char** argv)
{
    // Has to come before QApplication, which chooses its platform when constructed. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    QApplication app(argc, argv);
    int failed = 0;
    for (const GuiTestRun& run : guiTests())
        failed += run(argc, argv) != 0;
    return failed ? 1 : 0;
}
