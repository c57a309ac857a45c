// kelvaran: the desktop application.
//
//   kelvaran [--help] [--version] [--lang sk|en] [--] [FILE.ntw]
#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QScreen>
#include <QStringList>
#include <cstdio>

#include "gui/capplicationicon.h"
#include "gui/ckelvaranapp.h"
#include "gui/cmainframe.h"
#include "gui/ctranslation.h"

namespace {
// The options; the document is the one positional argument.
void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription("Kelvaran, a simulator of small computer networks for teaching.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        "lang", "The language of the windows and the model's texts: sk (the default) or en; wins over KELVARAN_LANG.",
        "sk|en"));
    parser.addPositionalArgument("file", "The topology document (.ntw) to open.", "[FILE.ntw]");
}

// A variable that is set but empty counts as missing. QT_QPA_PLATFORM counts as a display too, so
// a run with QT_QPA_PLATFORM=offscreen passes without an X or Wayland server.
bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName("kelvaran");
    QCoreApplication::setApplicationVersion(KELVARAN_VERSION);
    // This test has to come before the QApplication constructor, which aborts the process when no
    // platform plugin can start. Once it runs, neither the help text nor an exit code of our own
    // would be possible.
    if (!haveDisplay()) {
        // --help and --version need no window.
        QStringList args;
        // QApplication::arguments() needs an application object, so the list is built from argv.
        // The program name stays in at index 0, because parse() skips the first entry.
        for (int i = 0; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        QCommandLineParser parser;
        describe(parser);
        if (parser.parse(args) && parser.isSet("help")) {
            // Without an application object Qt puts the literal <executable_name> into the usage
            // line, so the name is filled in here.
            std::fputs(qPrintable(parser.helpText().replace("<executable_name>", "kelvaran")), stdout);
            return 0;
        }
        if (parser.parse(args) && parser.isSet("version")) {
            std::printf("kelvaran %s\n", KELVARAN_VERSION);
            return 0;
        }
        std::fprintf(stderr,
                     "kelvaran: no display available (DISPLAY and WAYLAND_DISPLAY are unset); "
                     "use kelvaran-cli to run the simulator without windows\n");
        return 1;
    }
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Kelvaran");
    QGuiApplication::setDesktopFileName("sk.kelvaran.Kelvaran");
    QApplication::setWindowIcon(applicationIcon());
    // The toolkit has taken its own options (-platform, -style) out.
    QCommandLineParser parser;
    describe(parser);
    // parse() reports a failure by its result, whereas process() would print and exit by itself.
    // Two documents, as in "kelvaran a.ntw b.ntw", parse without an error text, which is why the
    // message for that case is supplied below.
    if (!parser.parse(QApplication::arguments()) || parser.positionalArguments().size() > 1) {
        const QString problem = parser.errorText().isEmpty() ? "one document at most" : parser.errorText();
        std::fprintf(stderr, "kelvaran: %s\n%s", qPrintable(problem), qPrintable(parser.helpText()));
        return 1;
    }
    // addHelpOption() registers --help-all along with --help, so both have to be answered.
    if (parser.isSet("help") || parser.isSet("help-all")) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet("version")) {
        std::printf("kelvaran %s\n", KELVARAN_VERSION);
        return 0;
    }

    Language language = Language::Slovak;
    // Without --lang an empty string is passed. The language is settled before the main window is
    // built.
    if (!startLanguage(parser.isSet("lang") ? parser.value("lang") : QString(), language)) {
        std::fprintf(stderr, "kelvaran: unknown language '%s' (use sk or en)\n", qPrintable(parser.value("lang")));
        return 1;
    }
    applyLanguage(language);

    // Locals are destroyed in reverse order, so the frame goes before the application object it
    // was given.
    CKelvaranApp app;
    CMainFrame frame(app);
    // The whole screen, also where no window manager maximises windows.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
    app.start();
    // The parser accepted at most one positional argument, so the first is the only one. It is
    // opened after start() and before the event loop runs.
    if (!parser.positionalArguments().isEmpty())
        frame.openDocument(parser.positionalArguments().constFirst());
    return qt.exec();
}
