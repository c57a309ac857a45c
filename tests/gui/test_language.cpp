// View > Language: the windows open at the switch, the consoles' new
// output and the remembered choice follow it at once.
#include <QGroupBox>
#include <QMenu>
#include <QSettings>
#include <QtTest>

#include "app/c_bridge.h"
#include "base/language.h"
#include "gui/cconsolewindow.h"
#include "gui/ckelvaranapp.h"
#include "gui/cmainframe.h"
#include "gui/ctranslation.h"
#include "gui/cworkspaceview.h"
#include "gui/snifferdlg.h"
#include "guitest.h"
#include "kernel/pacer.h"

// Builds a working application and main frame for each slot and drives the language by three
// routes: applyLanguage directly, startLanguage for the choice at start, and the frame's menu
// actions. The slots share state that outlives those objects: the active language, the stored
// setting, the KELVARAN_LANG variable and the pacer's speed. So init records the setting, and
// cleanup puts language, setting and pacer back before the next slot. The menu test makes its
// devices through the core and opens its windows with right clicks in the workspace, as a user
// would.
class LanguageTest : public QObject {
    Q_OBJECT

    static constexpr const char* LANGUAGE_KEY = "Settings/Language";
    // Members are destroyed in reverse order, so the frame goes before the app it was built on,
    // and the app before its working folder. Keep this order of declaration.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CKelvaranApp> app;
    std::unique_ptr<CMainFrame> frame;
    // Stays invalid when no choice was stored, which cleanup tells apart from a stored value.
    QVariant savedChoice;

    CWorkspaceView* view() { return frame->workspace(); }
    C_Application& core() { return app->application(); }

    CWSElement* make(std::int32_t kind, int x, int y) { return makeDevice(core(), kind, x, y); }
    CWSConnection* cable(CWSElement* a, CWSElement* b) { return makeCable(core(), a, b); }
    // Right-clicks at a viewport position and triggers the menu entry with exactly this text.
    // Returns false when the entry is missing or disabled, so callers wrap it in QVERIFY. The menu
    // is hidden first; its actions can still be triggered.
    bool command(QPoint at, const QString& item)
    {
        click(view()->viewport(), at, Qt::NoModifier, Qt::RightButton);
        QMenu* menu = view()->contextMenu();
        menu->hide();
        for (QAction* a : menu->actions())
            if (a->text() == item && a->isEnabled()) {
                a->trigger();
                return true;
            }
        return false;
    }
    // Searches nested children too, and reads the titles as they are now, so call it again after
    // each switch.
    static QStringList groupTitles(const QWidget& w)
    {
        QStringList titles;
        for (const QGroupBox* g : w.findChildren<QGroupBox*>())
            titles << g->title();
        return titles;
    }

private slots:
    void init()
    {
        savedChoice = QSettings(CMainFrame::SETTINGS_KEY, "Kelvaran").value(LANGUAGE_KEY);
        dir = std::make_unique<QTemporaryDir>();
        pacer().setSpeed(20.0);
        app = std::make_unique<CKelvaranApp>();
        app->setWorkingDirectory(dir->path().toStdString());
        frame = std::make_unique<CMainFrame>(*app);
        frame->resize(1000, 700);
        frame->show();
        app->start();
    }
    void cleanup()
    {
        // Also runs after a failed slot, so a test that stopped in English does not pass that
        // language on to the next one.
        applyLanguage(Language::Slovak);
        QSettings settings(CMainFrame::SETTINGS_KEY, "Kelvaran");
        // An absent entry is removed again rather than written, because a missing choice is a case
        // of its own at start.
        if (savedChoice.isValid())
            settings.setValue(LANGUAGE_KEY, savedChoice);
        else
            settings.remove(LANGUAGE_KEY);
        // The modified mark is cleared before close, and the frame is destroyed before the app it
        // refers to.
        frame->setModified(false);
        frame->close();
        frame.reset();
        app.reset();
        pacer().setSpeed(Pacer::REAL_TIME);
        pacer().clearStop();
    }

    void theCataloguesAreBuiltIn()
    {
        // Dialog texts have Slovak sources and menu texts English ones, so a text already in the
        // active language comes back unchanged: "Pocet paketov:" becomes "Packet count:" in
        // English and stays itself in Slovak. The Slovak rows come last and so also prove that the
        // English catalogue is dropped again.
        const struct {
            Language language;
            const char* context;
            const char* source;
            const char* shown;
        } cases[] = {
            {Language::English, "SnifferDlg", "Pocet paketov:", "Packet count:"},
            {Language::English, "SnifferDlg", "ARP protokol", "ARP protocol"},
            {Language::English, "CMainFrame", "&File", "&File"},
            {Language::Slovak, "SnifferDlg", "Pocet paketov:", "Pocet paketov:"},
            {Language::Slovak, "CMainFrame", "&File", "&File"},
        };
        for (const auto& c : cases) {
            applyLanguage(c.language);
            QCOMPARE(activeLanguage(), c.language);
            QCOMPARE(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.shown));
        }
    }

    void theStartLanguageIsTheOptionsTheEnvironmentsOrTheLastChosen()
    {
        // A null result means the variable was unset, which the end of the slot restores
        // differently from a set value.
        const QByteArray environment = qgetenv("KELVARAN_LANG");
        // The option beats the environment, which beats the remembered choice; with none of them
        // it is Slovak. For example "sk", "en", "en" gives Slovak, and "EN" shows that letter case
        // does not matter.
        const struct {
            const char* option;  // null: not given
            const char* environment;
            const char* remembered;
            bool valid;
            Language language;
        } cases[] = {
            {nullptr, nullptr, nullptr, true, Language::Slovak}, {nullptr, nullptr, "en", true, Language::English},
            {nullptr, "sk", "en", true, Language::Slovak},       {nullptr, "en", "sk", true, Language::English},
            {"sk", "en", "en", true, Language::Slovak},          {"EN", "sk", "sk", true, Language::English},
            {"xx", nullptr, nullptr, false, Language::Slovak},   {"", nullptr, nullptr, false, Language::Slovak},
        };
        for (const auto& c : cases) {
            if (c.environment)
                qputenv("KELVARAN_LANG", c.environment);
            else
                qunsetenv("KELVARAN_LANG");
            QSettings settings(CMainFrame::SETTINGS_KEY, "Kelvaran");
            if (c.remembered)
                settings.setValue(LANGUAGE_KEY, c.remembered);
            else
                settings.remove(LANGUAGE_KEY);
            settings.sync();
            Language language = Language::Slovak;
            // A null QString stands for an option not given. For a refused option only the return
            // value is checked, not the language.
            const bool valid = startLanguage(c.option ? QString(c.option) : QString(), language);
            const QString what = QString("%1 %2 %3").arg(c.option, c.environment, c.remembered);
            QVERIFY2(valid == c.valid, qPrintable(what));
            if (valid)
                QVERIFY2(language == c.language, qPrintable(what));
        }
        if (environment.isNull())
            qunsetenv("KELVARAN_LANG");
        else
            qputenv("KELVARAN_LANG", environment);
    }

    void theMenuSwitchesTheOpenWindowsAndTheConsoles()
    {
        CWSElement* a = make(KIND_HOST, 100, 100);
        CWSElement* b = make(KIND_HOST, 400, 100);
        QVERIFY(a && b);
        CWSConnection* c = cable(a, b);
        QVERIFY(c);
        // The devices stand at x 100 and x 400, so x 250 is the middle of the cable and the click
        // lands on it.
        QVERIFY(command({250, 100}, "Sniffer"));
        SnifferDlg* sniffer = view()->snifferOf(c);
        QVERIFY(sniffer);
        QVERIFY(command({100, 100}, "Open console"));
        CConsoleWindow* console = view()->consoleOf(a->number);
        QVERIFY(console);

        // Looked up by object name, which does not depend on the language shown.
        QAction* slovak = frame->findChild<QAction*>("language_sk");
        QAction* english = frame->findChild<QAction*>("language_en");
        QVERIFY(slovak && english);
        // The first switch proves something only when the test starts in Slovak.
        QVERIFY(slovak->isChecked() && !english->isChecked());
        QCOMPARE(sniffer->windowTitle(), QString("Sledovanie paketov"));
        QVERIFY(groupTitles(*sniffer).contains(QString::fromUtf8("Uložené pakety:")));
        const QString consoleTitle = console->windowTitle();

        // The checks follow without running the event loop, so the open windows must change their
        // texts during the trigger itself.
        english->trigger();
        QCOMPARE(activeLanguage(), Language::English);
        QCOMPARE(sniffer->windowTitle(), QString("Packet sniffer"));
        QVERIFY2(groupTitles(*sniffer).contains("Stored packets:"), qPrintable(groupTitles(*sniffer).join('|')));
        QVERIFY(!groupTitles(*sniffer).contains(QString::fromUtf8("Uložené pakety:")));
        QCOMPARE(console->windowTitle(), consoleTitle);
        // The choice is stored at the switch, not when the frame closes.
        QCOMPARE(QSettings(CMainFrame::SETTINGS_KEY, "Kelvaran").value(LANGUAGE_KEY).toString(), QString("en"));
        // The menu shows the choice, also after the event every widget gets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QVERIFY(english->isChecked() && !slovak->isChecked());

        // New console output is English.
        QTest::keyClicks(console->textField(), "tracert 10.0.0.9");
        QTest::keyClick(console->textField(), Qt::Key_Return);
        // Output arrives while the simulation runs, hence the wait. Only the heading is awaited,
        // so no device needs to own 10.0.0.9.
        QTRY_VERIFY_WITH_TIMEOUT(console->textField()->toPlainText().contains(
                                     "Tracing route to 10.0.0.9 with a maximum path length of 30."),
                                 5000);
        QVERIFY(!console->textField()->toPlainText().contains("Trasovanie"));

        // Going back stores "sk" explicitly, although Slovak is also the default.
        slovak->trigger();
        QCOMPARE(activeLanguage(), Language::Slovak);
        QCOMPARE(sniffer->windowTitle(), QString("Sledovanie paketov"));
        QVERIFY(groupTitles(*sniffer).contains(QString::fromUtf8("Uložené pakety:")));
        QCOMPARE(QSettings(CMainFrame::SETTINGS_KEY, "Kelvaran").value(LANGUAGE_KEY).toString(), QString("sk"));
    }
};
GUI_TEST(LanguageTest);

#include "test_language.moc"
