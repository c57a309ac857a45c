// The console window shows its box model and forwards keys, paste and the
// simulation thread's output to it.
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScrollBar>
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
// The trees are built during the first call, through the initialiser of a second static, and are
// then shared by each box. Being static, they outlive the boxes that keep using them.
const C_TreeCommandDlg& commandTrees()
{
    static C_TreeCommandDlg t;
    static const bool built = (t.buildCommandTrees(), true);
    (void)built;
    return t;
}

// Records what Enter executes and prints the prompt again.
class RecordingBox : public CConsoleBox {
public:
    explicit RecordingBox(int kind) : CConsoleBox(commandTrees(), kind) {}
    // Stands in for running a command: the code and the first parameter are kept as
    // "code:parameter", with nothing after the colon when there is none. The prompt has to be
    // added here because nothing else ends the command.
    void execute(std::int32_t code, const Params& params, int paramCount) override
    {
        lines.push_back(std::to_string(code) + ":" + (paramCount ? params[0] : std::string()));
        appendPrompt();
    }
    std::vector<std::string> lines;
};

// The box's text keeps its carriage returns while the widget's plain text has none, so they are
// dropped before the two are compared.
QString shownText(const CConsoleBox& box)
{
    return QString::fromStdString(box.text()).remove('\r');
}

// The field's layout worked out one character at a time: rows wrap before
// the character that finds no room, tabs go to the next multiple of eight,
// carriage returns and other control characters take none.
struct Layout {
    // Row 0 starts at 0 even for an empty text, so there is at least one row for the caret.
    std::vector<std::size_t> rowStarts{0};
    QPoint caret;
};
// Serves as the reference for the widget's own row index. With 3 columns "abc" stays on one row
// and a caret at 3 is drawn at column 3; "abcd" has rows starting at 0 and 3, and the same caret
// moves to column 0 of row 1.
Layout layoutOf(const std::string& t, int columns, std::size_t caret)
{
    Layout out;
    int x = 0;
    // The loop has no end condition because it runs one step past the last character, where a
    // caret at the end of the text gets its place before the return.
    for (std::size_t i = 0;; ++i) {
        const auto c = i < t.size() ? static_cast<unsigned char>(t[i]) : 0;
        const bool room = c == '\t' || (c >= 0x20 && c != 0x7F);
        // A full row wraps when the next character needs a cell, not when the row fills up; a
        // newline or the end of the text opens no extra row here.
        if (i < t.size() && room && x >= columns) {
            out.rowStarts.push_back(i);
            x = 0;
        }
        // Checked after the wrap, so a caret on the wrapping character belongs to the new row.
        if (i == caret)
            out.caret = QPoint(x, int(out.rowStarts.size()) - 1);
        if (i >= t.size())
            return out;
        // The newline stays on the row it ends, and the next row starts at the character after it.
        // A tab is held at the right edge, so the character behind it wraps.
        if (c == '\n') {
            out.rowStarts.push_back(i + 1);
            x = 0;
        } else if (c == '\t')
            x = std::min(columns, (x / CConsoleText::TAB_COLUMNS + 1) * CConsoleText::TAB_COLUMNS);
        else if (room)
            ++x;
    }
}
}  // namespace

// Each test gets a fresh application, console dialog and window around one RecordingBox. Keys
// enter through the window's text field, change the box and are drawn from it; queued output comes
// through the application, whose eventsDelivered signal renders the window. A test that prints
// into the box itself has to call render afterwards. The box pointer does not own: the box belongs
// to the dialog and is gone once cleanup resets that.
class ConsoleWindowTest : public QObject {
    Q_OBJECT

    // Pumps the queued output onto this thread.
    std::unique_ptr<CKelvaranApp> app;
    std::unique_ptr<C_ConsoleDlg> dlg;
    std::unique_ptr<CConsoleWindow> window;
    RecordingBox* box = nullptr;

private slots:
    void init()
    {
        app = std::make_unique<CKelvaranApp>();
        // The dialog asks this function for its box; the plain pointer is taken before ownership
        // passes to the dialog.
        dlg = std::make_unique<C_ConsoleDlg>(C_ConsoleDlg::HOST_KIND, [this](int) {
            auto b = std::make_unique<RecordingBox>(CConsoleBox::HOST_CONSOLE);
            box = b.get();
            return b;
        });
        dlg->open("Host_1");
        window = std::make_unique<CConsoleWindow>(*dlg);
        QObject::connect(app.get(), &CKelvaranApp::eventsDelivered, window.get(), &CConsoleWindow::render);
        window->open();
    }
    void cleanup()
    {
        // Destroyed in the reverse order of init: the window was built on the dialog, and its
        // render slot is connected to the application.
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
        // Takes the "x" back, so the line that runs ends in 10.0.0.2.
        QTest::keyClick(window->textField(), Qt::Key_Backspace);
        QTest::keyClicks(window->textField(), "2");
        QTest::keyClick(window->textField(), Qt::Key_Return);
        QCOMPARE(box->lines.size(), std::size_t(1));
        // Only the parameter is compared, so the test does not depend on the number the command
        // tree gives to ping.
        QVERIFY(box->lines[0].ends_with(":10.0.0.2"));
        QCOMPARE(window->textField()->toPlainText(), shownText(*box));
        // Up recalls the line; the caret is drawn after it.
        QTest::keyClick(window->textField(), Qt::Key_Up);
        QVERIFY(box->lastLine().ends_with("ping 10.0.0.2"));
        // The recalled line fits on one row, so the caret's column equals the length of the prompt
        // and command together.
        QCOMPARE(window->textField()->place(box->caret()),
                 QPoint(int(box->lastLine().size()), int(window->textField()->rowCount()) - 1));
        QCOMPARE(window->textField()->toPlainText(), shownText(*box));
    }

    // The row index follows only what each render reports changed; after
    // any mix of keys, output (tabs, blank lines, long lines), mouse
    // selections and resizes it lays the text out as a fresh walk over every
    // character does, caret included, and each caret position maps back
    // from where it is drawn.
    void editsMixedWithOutputKeepTheLayoutInStep()
    {
        CConsoleText* field = window->textField();
        window->resize(260, 200);
        const int keys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Up,
                            Qt::Key_Return,    Qt::Key_Home,   Qt::Key_End,  Qt::Key_PageUp};
        const char* outputs[] = {"line %d\nand more", "%d\tcol\tumns\n", "\n\n%d", "%d\r"};
        // A fixed seed makes each run take the same steps, so a failure can be repeated. The low
        // eight bits are dropped because they repeat soonest in a generator that wraps at a power
        // of two.
        std::uint32_t seed = 7;
        auto next = [&](std::uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        for (int step = 0; step < 500; ++step) {
            // Of the seven values 5 and 6 both fall to default, so plain typing comes up twice as
            // often as each other action.
            switch (next(7)) {
            case 0:
                QTest::keyClick(field, Qt::Key(keys[next(std::size(keys))]));
                break;
            case 1:
                box->print(outputs[next(std::size(outputs))], step);
                window->render();
                break;
            case 2:
                // The text must not be empty here, since next(0) would divide by zero; the prompt
                // printed on opening sees to that.
                box->setSelection(next(std::uint32_t(box->text().size())), box->text().size());
                window->render();
                break;
            case 3:
                // From nothing up to one character short of three full rows, so a single step can
                // add several wraps.
                QTest::keyClicks(field, QString(int(next(3 * std::uint32_t(field->columns()))), 'w'));
                break;
            case 4:
                // One in four of these steps resizes, to a width from 200 to 499, which makes the
                // rows wrap elsewhere.
                if (next(4) == 0)
                    window->resize(200 + int(next(300)), 200);
                break;
            default:
                QTest::keyClicks(field, "ab c");
                break;
            }
            // The column count is read anew at each step because a resize may have changed it.
            const Layout want = layoutOf(box->text(), field->columns(), box->caret());
            QCOMPARE(field->rowStarts(), want.rowStarts);
            QCOMPARE(field->place(box->caret()), want.caret);
            QCOMPARE(field->toPlainText(), shownText(*box));
        }
        const std::string& t = box->text();
        // The end of the text counts as a position too. One just behind a carriage return is left
        // out: the return takes no column, so the positions on both sides of it are drawn at the
        // same point and cannot be told apart.
        for (std::size_t p = 0; p <= t.size(); ++p)
            if (p == 0 || t[p - 1] != '\r') {
                const QPoint at = field->place(p);
                QCOMPARE(field->positionIn(std::size_t(at.y()), at.x()), p);
            }
    }

    // What the mouse selects is what is drawn under it, and copies.
    void mouseSelectsWhatIsDrawn()
    {
        CConsoleText* field = window->textField();
        window->resize(200, 200);
        // Two rows' worth of one letter, so the selection has to cross wrapped rows. Neither the
        // prompt nor "ping" holds a "w", so the search below finds the start of the run.
        const std::string line(std::size_t(2 * field->columns()), 'w');
        QTest::keyClicks(field, QString::fromStdString("ping " + line + " 10.0.0.7"));
        const std::size_t from = box->text().find("w"), to = box->text().find(" 10.0.0.7");
        drag(field->viewport(), field->cursorRect(from).center(), field->cursorRect(to).center());
        QCOMPARE(box->selectionStart(), from);
        QCOMPARE(box->selectionEnd(), to);
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        // The copy is one unbroken line: wrapping is a matter of drawing and puts no newline into
        // the text.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(line));
        // Shift+Home selects back to the prompt.
        QTest::keyClick(field, Qt::Key_End);
        // End has first moved the caret away from where the drag left it, so the selection covers
        // the whole typed line and stops short of the prompt.
        QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(box->selectedText(), "ping " + line + " 10.0.0.7");
    }

    // Keys, output and scrolling each repaint only some rows and move the
    // rest: what is on the screen is what a full paint draws.
    void partialPaintsAddUpToTheWholeView()
    {
        CConsoleText* field = window->textField();
        const auto screenShows = [&] {
            QCoreApplication::processEvents();
            // The first image is read from the screen, with whatever the partial repaints left
            // there; grab then paints the window afresh. Pending paints are handled before either,
            // and the conversion to RGB32 leaves alpha out of the comparison.
            const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
            const QImage fresh = window->grab().toImage();
            return shown.convertToFormat(QImage::Format_RGB32) == fresh.convertToFormat(QImage::Format_RGB32);
        };
        QVERIFY(screenShows());
        box->print("one\ntwo\nthree\nfour");
        window->render();
        QVERIFY(screenShows());
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(field, char('a' + i % 26));
            // Events are handled after every seventh key, so one repaint has to cover several
            // changes.
            if (i % 7 == 0)
                QCoreApplication::processEvents();
        }
        QVERIFY(screenShows());
        box->print("out\tput\n\n");
        window->render();
        QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
        QVERIFY(screenShows());
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(field, Qt::Key_Return);
            if (i % 3 == 0)
                QCoreApplication::processEvents();
        }
        QVERIFY(screenShows());
        field->verticalScrollBar()->setValue(field->verticalScrollBar()->value() - 5);
        QVERIFY(screenShows());
        QTest::keyClick(field, Qt::Key_PageUp);
        QVERIFY(screenShows());
        QTest::keyClicks(field, "ping");
        QVERIFY(screenShows());
    }

    // A key costs what it changes, not the length of its line; a paste is
    // one step. Each loop gives up as soon as its bound is spent.
    void keysCostWhatTheyChange()
    {
        CConsoleText* field = window->textField();
        QElapsedTimer clock;
        const auto report = [&](const char* what, int count) {
            qInfo("%s: %.3f s, %.1f us each", what, double(clock.nsecsElapsed()) / 1e9,
                  double(clock.nsecsElapsed()) / 1e3 / count);
        };
        constexpr int TYPED = 40'000;
        clock.start();
        // An expired clock ends the loop and also fails the check after it, so a slow build stops
        // near the bound instead of typing all 40 000 keys.
        for (int i = 0; i < TYPED && !clock.hasExpired(5000); ++i) {
            QTest::keyClick(field, char('a' + i % 26));
            if (i % 100 == 99)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        report("40 000 keys typed into one line", TYPED);
        QVERIFY(!clock.hasExpired(5000));
        QCOMPARE(box->typedLine().size(), std::size_t(TYPED));

        // Ends the long line, so the paste starts on an empty one and typedLine holds nothing
        // else.
        QTest::keyClick(field, Qt::Key_Return);
        QGuiApplication::clipboard()->setText(QString(100'000, 'x'));
        clock.start();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        // The repaint is handled before the clock is read, so its cost counts towards the bound of
        // one second.
        QCoreApplication::processEvents();
        report("100 KB pasted", 1);
        QVERIFY(!clock.hasExpired(1000));
        QCOMPARE(box->typedLine(), std::string(100'000, 'x'));

        // Each Backspace painted before the next.
        clock.start();
        for (int i = 0; i < 1000 && !clock.hasExpired(3000); ++i) {
            QTest::keyClick(field, Qt::Key_Backspace);
            QCoreApplication::processEvents();
        }
        report("1000 Backspaces on a 100 000-character line", 1000);
        QVERIFY(!clock.hasExpired(3000));
        // 100 000 pasted characters less 1000 Backspaces; a key lost on the way would show here.
        QCOMPARE(box->typedLine().size(), std::size_t(99'000));
        QCOMPARE(field->toPlainText(), shownText(*box));
        QCOMPARE(field->verticalScrollBar()->value(), field->verticalScrollBar()->maximum());
    }

    void pasteIsTypedLineByLine()
    {
        QGuiApplication::clipboard()->setText("ping 1.1.1.1\r\nping 2.2.2.2\n");
        QTest::keyClick(window->textField(), Qt::Key_V, Qt::ControlModifier);
        // The newline at the end of the clipboard text runs the second ping; without it that line
        // would be typed and left waiting.
        QCOMPARE(box->lines.size(), std::size_t(2));
        QVERIFY(box->lines[1].ends_with(":2.2.2.2"));
        QCOMPARE(window->textField()->toPlainText(), shownText(*box));
    }

    void outputFromAnotherThreadArrivesInOrder()
    {
        // The link stands between the threads: what is called on it is queued for the front end
        // and reaches the box when this thread handles its events.
        C_ConsoleLink out(app->application().frontEndEvents(), box);
        box->setBusy(true);
        std::thread sim([&] {
            out.printRequest("Odpoved od 10.0.0.2: cas 0.1 ms ");
            out.appendPrompt();
            out.setBusy(false);
        });
        // After the join all three calls have been queued, but this thread has handled no events
        // since, so the box must still be busy. That makes the check below independent of timing.
        sim.join();
        QVERIFY(box->isBusy());  // cleared only behind the output queued before it
        QTRY_VERIFY(!box->isBusy());
        // The output starts on a row of its own below the old prompt, while the new prompt follows
        // it directly because the text ends without a newline.
        QVERIFY(window->textField()->toPlainText().endsWith("C:\\>\nOdpoved od 10.0.0.2: cas 0.1 ms C:\\>"));
    }

    void closingOnlyHides()
    {
        QTest::keyClicks(window->textField(), "arp");
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(!window->dialog().isVisible());
        // The dialog and its box lived on while hidden, so the half-typed command is there again
        // without having been run.
        dlg->open("Host_1");
        window->open();
        QVERIFY(window->isVisible());
        QCOMPARE(window->textField()->toPlainText(), QString("C:\\>arp"));
    }

    void fontIsFixedPitch()
    {
        // QFontInfo tells which font is really used, which may differ from the one asked for when
        // that is not installed.
        QVERIFY(QFontInfo(CConsoleWindow::consoleFont()).fixedPitch());
        QVERIFY(QFontInfo(window->textField()->font()).fixedPitch());
    }
};
GUI_TEST(ConsoleWindowTest);

#include "test_console.moc"
