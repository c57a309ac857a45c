#pragma once
// The console window of a host or router: black, white monospace text,
// showing the console box model of its C_ConsoleDlg and forwarding every
// key to it. Closing only hides the window.
//
// The console itself (window holder, box, the device's link to it) belongs
// to the application core; output from the simulation reaches the box with
// the core's front-end events, after which the window is rendered again.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/c_consoledlg.h"

class CConsoleWindow;

// The text field: draws the box text itself, as a terminal draws its
// screen. Lines wrap anywhere at the width of the field; a tab goes to the
// next multiple of TAB_COLUMNS; carriage returns and other control
// characters take no room. A row index (line starts, the odd characters,
// rows before each line) is kept with every change the box reports, so a
// key costs what it changes and a paint costs the visible rows, whatever
// the length of the line or of the text.
class CConsoleText : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int TAB_COLUMNS = 8;

    explicit CConsoleText(CConsoleWindow& window);

    // The text shown: the box text without its carriage returns.
    QString toPlainText() const;

    // Takes a new text (another box), or the change the box reported: the
    // text kept its first `prefix` and last `suffix` characters.
    void resetText(const std::string* text);
    void textChanged(std::size_t prefix, std::size_t suffix);
    // Scrolls so that the box caret is in view.
    void ensureCaretVisible();
    // Repaints where the caret or the selection was or now is.
    void caretMoved();

    // Layout, in rows and columns of the character grid.
    int columns() const { return cols; }
    std::size_t rowCount() const { return rowsBefore.empty() ? 0 : rowsBefore.back(); }
    // Where the caret before `pos` is drawn: x = column, y = row.
    QPoint place(std::size_t pos) const;
    // The caret position nearest to a column of a row.
    std::size_t positionIn(std::size_t row, int column) const;
    // The text position each row begins at, walked from the index.
    std::vector<std::size_t> rowStarts() const;
    // The caret position under a point of the viewport, and where the caret
    // before a position is drawn in it.
    std::size_t positionAt(QPoint viewportPoint) const;
    QRect cursorRect(std::size_t pos) const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    // One step of laying out a line: a run of plain characters, a tab, or a
    // character that takes no room.
    struct Walk;

    std::size_t lineOf(std::size_t pos) const;
    std::size_t lineEnd(std::size_t line) const;
    std::size_t rowsOfLine(std::size_t line) const;
    std::size_t rowStartIn(std::size_t line, std::size_t row) const;
    std::size_t lineOfRow(std::size_t row) const;
    bool zeroWidth(std::size_t pos) const;
    // Steps over characters that take no room, so the caret never stands
    // between a carriage return and its newline.
    std::size_t nextStop(std::size_t pos) const;
    std::size_t previousStop(std::size_t pos) const;
    void relayout();
    void updateMetrics();
    void updateScrollBar();
    int visibleRows() const;
    void restartBlink();
    // Moves the caret as a navigation key does; the box keeps the prompt.
    bool navigate(QKeyEvent* event);
    void pasteText(const QString& text);
    // Repaints rows first..last (inclusive, clipped to the view).
    void updateRows(std::size_t first, std::size_t last);
    void scrollContentsBy(int dx, int dy) override;
    void paintRow(QPainter& p, std::size_t row, int y, std::size_t selFrom, std::size_t selTo) const;

    CConsoleWindow& window;
    const std::string* text = nullptr;
    std::size_t shownSize = 0;
    std::vector<std::size_t> lineStarts;
    // Positions of tabs and of characters that take no room (not newlines).
    std::vector<std::size_t> specials;
    // rowsBefore[i]: rows of all lines before line i; one entry more than
    // there are lines, the last one all rows.
    std::vector<std::size_t> rowsBefore;
    int cols = 1;
    qreal charWidth = 1;
    int rowHeight = 1;
    int ascent = 0;
    // Caret and selection as last drawn, with their rows.
    std::size_t drawnCaret = 0, drawnFrom = 0, drawnTo = 0;
    std::size_t drawnCaretRow = 0, drawnFromRow = 0, drawnToRow = 0;
    // Rows marked for repainting since the last paint, as one range: a
    // scroll blits the view and marks them again where they now are.
    std::size_t pendingFirst = SIZE_MAX, pendingLast = 0;
    bool selecting = false;
    bool caretShown = true;
    QBasicTimer blink;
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    C_ConsoleDlg& dlg;
    CConsoleText* text;
    // The box whose text is shown: a render passes on only what it changed.
    const CConsoleBox* shownBox = nullptr;
};
