#pragma once
// The console window of a host or router: black, white monospace text,
// showing the console box model of its C_ConsoleDlg and forwarding every
// key to it. Closing only hides the window.
//
// The console itself (window holder, box, the device's link to it) belongs
// to the application core; output from the simulation reaches the box with
// the core's front-end events, after which the window is rendered again.
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "console/c_consoledlg.h"
#include "console/c_consoleoutput.h"

class CConsoleWindow;

// The text field: shows the box text (without its carriage returns) and
// turns key presses into box keys.
class CConsoleText : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CConsoleText(CConsoleWindow& window);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }
    void insertFromMimeData(const QMimeData* source) override;

private:
    CConsoleWindow& window;
};

class CConsoleWindow : public QWidget {
    Q_OBJECT
public:
    // Shows an opened console of the application core.
    explicit CConsoleWindow(C_ConsoleDlg& dlg, QWidget* parent = nullptr);
    ~CConsoleWindow() override;

    // Shows (again) the console's text.
    void open();

    C_ConsoleDlg& dialog() { return dlg; }
    CConsoleBox* box() const { return dlg.box(); }
    CConsoleText* textField() const { return text; }

    // "Lucida Console" 9 pt where present, else the system's fixed font.
    static QFont consoleFont();

    // Shows the box's text, caret and selection.
    void render();
    // The box position of a position in the shown text, and back.
    std::size_t toBox(int shown) const;
    int toShown(std::size_t boxPos) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    C_ConsoleDlg& dlg;
    CConsoleText* text;
    // The box whose text is shown, its length then, and where its carriage
    // returns stand: a render replaces only what the box reports changed,
    // and positions map both ways by binary search.
    const CConsoleBox* shownBox = nullptr;
    std::size_t shownSize = 0;
    std::vector<std::size_t> returns;
};
