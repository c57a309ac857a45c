// The console window shows its box model and forwards keys, paste and the
// simulation thread's output to it.
#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QtTest>
#include <thread>

#include "app/c_consolelink.h"
#include "app/c_eventqueue.h"
#include "console/c_consolebox.h"
#include "console/c_treecommanddlg.h"
#include "gui/cconsolewindow.h"
#include "gui/ckelvaranapp.h"
#include "guitest.h"

namespace {
const C_TreeCommandDlg& commandTrees()
{
    // Built on the first call and shared by every box. The initialiser of the second static runs
    // once, which keeps buildCommandTrees from running again.
    static C_TreeCommandDlg t;
    static const bool built = (t.buildCommandTrees(), true);
    (void)built;
    return t;
}

// Records what Enter executes and prints the prompt again.
class RecordingBox : public CConsoleBox {
public:
    explicit RecordingBox(int kind) : CConsoleBox(commandTrees(), kind) {}
    // Stores the command as "code:first parameter", with nothing after the colon when there are no
    // parameters. Tests compare only the end of it and so do not depend on the code numbers.
    void execute(std::int32_t code, const Params& params, int paramCount) override
    {
        lines.push_back(std::to_string(code) + ":" + (paramCount ? params[0] : std::string()));
        appendPrompt();
    }
    std::vector<std::string> lines;
};

// The box text holds carriage returns that the field does not show, so they are dropped before the
// two are compared.
QString shownText(const CConsoleBox& box)
{
    return QString::fromStdString(box.text()).remove('\r');
}
}  // namespace

class ConsoleWindowTest : public QObject {
    Q_OBJECT

    // Pumps the queued output onto this thread.
    std::unique_ptr<CKelvaranApp> app;
    std::unique_ptr<C_ConsoleDlg> dlg;
    std::unique_ptr<CConsoleWindow> window;
    // Not owned: the dialog's factory sets it just before handing the box over, so it must not be
    // used once dlg is gone.
    RecordingBox* box = nullptr;

private slots:
    void init()
    {
        app = std::make_unique<CKelvaranApp>();
        dlg = std::make_unique<C_ConsoleDlg>(C_ConsoleDlg::HOST_KIND, [this](int) {
            auto b = std::make_unique<RecordingBox>(CConsoleBox::HOST_CONSOLE);
            box = b.get();
            return b;
        });
        dlg->open(nullptr, "Host_1");
        window = std::make_unique<CConsoleWindow>(*dlg);
        // Output queued by another thread changes the box when the events are delivered; this
        // connection then brings the field up to date.
        QObject::connect(app.get(), &CKelvaranApp::eventsDelivered, window.get(), &CConsoleWindow::render);
        window->open();
    }
    void cleanup()
    {
        // The window refers to the dialog and has to go before it.
        window.reset();
        dlg.reset();
        app.reset();
    }

    void showsTheBoxWithItsTitle()
    {
        QCOMPARE(window->windowTitle(), QString("Console - Host_1"));
        QVERIFY(window->isVisible());
        QCOMPARE(window->textField()->toPlainText(), QString("C:\\>"));
        const QPalette pal = window->textField()->palette();
        QCOMPARE(pal.color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(pal.color(QPalette::Text), QColor(Qt::white));
    }

    void keysReachTheBox()
    {
        QTest::keyClicks(window->textField(), "ping 10.0.0.x");
        QTest::keyClick(window->textField(), Qt::Key_Backspace);
        QTest::keyClicks(window->textField(), "2");
        QTest::keyClick(window->textField(), Qt::Key_Return);
        QCOMPARE(box->lines.size(), std::size_t(1));
        QVERIFY(box->lines[0].ends_with(":10.0.0.2"));
        QCOMPARE(window->textField()->toPlainText(), shownText(*box));
        // Up recalls the line; the caret shown is the box's caret.
        QTest::keyClick(window->textField(), Qt::Key_Up);
        QVERIFY(box->lastLine().ends_with("ping 10.0.0.2"));
        QCOMPARE(window->textField()->textCursor().position(), window->toShown(box->caret()));
        QCOMPARE(window->textField()->toPlainText(), shownText(*box));
    }

    // Each render replaces only what changed; after any mix of keys, output
    // and mouse selections the field shows the box, caret included, and a
    // shown position maps to the box position it came from.
    void editsMixedWithOutputKeepTheFieldInStep()
    {
        QPlainTextEdit* field = window->textField();
        const int keys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Up, Qt::Key_Return, Qt::Key_Home};
        // A fixed seed makes every run take the same steps, so a failure can be repeated. next(n)
        // gives 0 to n - 1, for n above 0; the shift drops the low bits, which vary least in such
        // a generator.
        std::uint32_t seed = 7;
        auto next = [&](std::uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        for (int step = 0; step < 400; ++step) {
            // Values 3 and 4 both fall to default, so typing comes up twice as often as each other
            // action.
            switch (next(5)) {
            case 0: QTest::keyClick(field, Qt::Key(keys[next(std::size(keys))])); break;
            case 1:
                box->print("line %d\nand more", step);
                // The box is changed directly here, without an event that would trigger the
                // render.
                window->render();
                break;
            case 2: {
                box->setSelection(next(std::uint32_t(box->text().size())), box->text().size());
                window->render();
                break;
            }
            default: QTest::keyClicks(field, "ab c"); break;
            }
            QCOMPARE(field->toPlainText(), shownText(*box));
            QCOMPARE(field->textCursor().position(), window->toShown(box->caret()));
        }
        const std::string& t = box->text();
        // The end position is included because the caret can stand there. A '\r' has no shown
        // position of its own: in "a\r\nb" box positions 1 and 2 are both shown as 1, and 1 maps
        // back to the '\n' at 2.
        for (std::size_t p = 0; p <= t.size(); ++p)
            if (p == t.size() || t[p] != '\r')
                QCOMPARE(window->toBox(window->toShown(p)), p);
    }

    void pasteIsTypedLineByLine()
    {
        QGuiApplication::clipboard()->setText("ping 1.1.1.1\r\nping 2.2.2.2\n");
        QTest::keyClick(window->textField(), Qt::Key_V, Qt::ControlModifier);
        // Both lines end in a line break and are executed; the "\r\n" pair does not add a command
        // of its own.
        QCOMPARE(box->lines.size(), std::size_t(2));
        QVERIFY(box->lines[1].ends_with(":2.2.2.2"));
        QCOMPARE(window->textField()->toPlainText(), shownText(*box));
    }

    void outputFromAnotherThreadArrivesInOrder()
    {
        C_ConsoleLink out(box);
        box->setBusy(true);
        std::thread sim([&] {
            out.printRequest("Odpoved od 10.0.0.2: cas 0.1 ms ");
            out.appendPrompt();
            out.setBusy(false);
        });
        // join handles no events, so everything the thread queued, setBusy(false) included, is
        // still undelivered at the next check. QTRY_VERIFY then runs the event loop until it
        // arrives.
        sim.join();
        QVERIFY(box->isBusy());  // cleared only behind the output queued before it
        QTRY_VERIFY(!box->isBusy());
        QVERIFY(window->textField()->toPlainText().endsWith("C:\\>\nOdpoved od 10.0.0.2: cas 0.1 ms C:\\>"));
    }

    void closingOnlyHides()
    {
        QTest::keyClicks(window->textField(), "arp");
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(!window->dialog().isVisible());
        // Closing hid the dialog and the window, so both are opened again. The half-typed "arp"
        // shows that the box and its text were kept.
        dlg->open(nullptr, "Host_1");
        window->open();
        QVERIFY(window->isVisible());
        QCOMPARE(window->textField()->toPlainText(), QString("C:\\>arp"));
    }

    void fontIsFixedPitch()
    {
        // QFontInfo describes the font really in use, so a proportional substitute for a missing
        // font is noticed too.
        QVERIFY(QFontInfo(CConsoleWindow::consoleFont()).fixedPitch());
        QVERIFY(QFontInfo(window->textField()->font()).fixedPitch());
    }
};
GUI_TEST(ConsoleWindowTest);

#include "console_test.moc"
