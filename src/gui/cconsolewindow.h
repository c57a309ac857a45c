#pragma once
// The console window of a host or router: black, white monospace text,
// showing the console box model of its C_ConsoleDlg and forwarding every
// key to it. Closing only hides the window.
//
// Output from the simulation thread (ping, tracert) reaches the box through
// output(), which queues it to this window's thread in order.
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>
#include <string>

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
    // `consoleKind` is the window kind of C_ConsoleDlg (0 router, else host).
    CConsoleWindow(int consoleKind, C_ConsoleDlg::BoxFactory factory, QWidget* parent = nullptr);
    ~CConsoleWindow() override;

    // First call makes and binds the box; every call shows the window.
    void open(C_Device* device, const std::string& deviceName);

    C_ConsoleDlg& dialog() { return dlg; }
    CConsoleBox* box() const { return dlg.box(); }
    CConsoleText* textField() const { return text; }
    // What the device's ping and tracert write into.
    C_ConsoleOutput& output();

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
    class Output;

    // Queued output finds the window only while this lives; made before `out`.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    C_ConsoleDlg dlg;
    CConsoleText* text;
    std::unique_ptr<Output> out;
    QString shown;
};
