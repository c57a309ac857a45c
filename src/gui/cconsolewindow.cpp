/*
 * Shows the text of a console box as a grid of fixed-width cells and sends keys, pastes and mouse
 * selections to that box. Three sorted indexes describe the text: where lines start, which
 * characters need special care, and how many wrapped rows lie above each line. Walk carries the
 * rules of wrapping and tabs, and the conversions between text positions and rows rest on it.
 * Handlers that edit or select change the box, then call the window's render, which fetches the
 * change, patches the indexes, scrolls to the caret and requests repaints of the affected rows.
 */
#include "gui/cconsolewindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "gui/ctranslation.h"

namespace {
constexpr int CONSOLE_POINT_SIZE = 9;
constexpr int DEFAULT_WIDTH = 640;
constexpr int DEFAULT_HEIGHT = 400;
// Space around the text and the width of the caret, in pixels.
constexpr int MARGIN = 4;
constexpr int CURSOR_WIDTH = 2;

// Counts '\r' too, so the last word of a CR LF line ends before it.
bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

// --- layout ---------------------------------------------------------------------

// Lays out one line from `pos` (the start of a row, column 0) to `end`.
struct CConsoleText::Walk {
    const CConsoleText& f;
    std::size_t pos;
    std::size_t end;
    // The first entry of specials at or after pos, moved along with it so that no step has to
    // search again. It points into the vector, so a Walk must not outlive a change of specials.
    std::vector<std::size_t>::const_iterator special;
    std::size_t row = 0;
    // May reach cols: a full row wraps only when another character needs room. A line of exactly
    // cols characters thus takes one row, and the caret behind it stays at that row's end.
    int x = 0;

    Walk(const CConsoleText& text, std::size_t from, std::size_t to)
        : f(text), pos(from), end(to), special(std::lower_bound(text.specials.begin(), text.specials.end(), from))
    {
    }
    bool done() const { return pos >= end; }
    // Plain characters from pos on; 0 when pos holds a tab or a character
    // without room.
    std::size_t run() const
    {
        // Specials are sorted, so everything before the next one is plain and can be placed by
        // arithmetic instead of one by one.
        const std::size_t stop = special != f.specials.end() && *special < end ? *special : end;
        return stop - pos;
    }
    // Room left on the current row.
    std::size_t room() const { return std::size_t(f.cols - x); }
    // Row and column of the i-th character of the run.
    std::size_t rowOf(std::size_t i) const { return i < room() ? row : row + 1 + (i - room()) / std::size_t(f.cols); }
    // With 80 columns and x at 78, characters 0 and 1 stay on this row, character 2 gets (2 - 2) %
    // 80 = column 0 of the next row, and character 82 opens the row after that.
    int columnOf(std::size_t i) const { return i < room() ? x + int(i) : int((i - room()) % std::size_t(f.cols)); }
    void skipRun(std::size_t k)
    {
        if (k == 0)
            return;
        // The row is worked out first because rowOf reads x, which the next line overwrites.
        const std::size_t r = rowOf(k - 1);
        x = columnOf(k - 1) + 1;
        row = r;
        pos += k;
    }
    bool isTab() const { return (*f.text)[pos] == '\t'; }
    // Where a tab at pos is drawn: it goes to the next row when none is left.
    void tabPlace(std::size_t& r, int& c) const
    {
        r = x >= f.cols ? row + 1 : row;
        c = x >= f.cols ? 0 : x;
    }
    void skipSpecial()
    {
        // A tab is cut at the right edge and does not go on in the next row. If TAB_COLUMNS were 8
        // and cols 78, a tab at column 3 would end at 8 and one at 75 at 78 instead of 80. A
        // character without room leaves x alone.
        if (isTab()) {
            std::size_t r;
            int c;
            tabPlace(r, c);
            row = r;
            x = std::min(f.cols, (c / TAB_COLUMNS + 1) * TAB_COLUMNS);
        }
        ++pos;
        ++special;
    }
};

bool CConsoleText::zeroWidth(std::size_t pos) const
{
    // Bytes from 0x80 up do take a cell. Without the cast they would be negative where char is
    // signed and pass the test for control characters.
    const auto c = static_cast<unsigned char>((*text)[pos]);
    return (c < 0x20 || c == 0x7F) && c != '\t' && c != '\n';
}

std::size_t CConsoleText::nextStop(std::size_t pos) const
{
    const std::size_t size = text ? text->size() : 0;
    if (pos >= size)
        return size;
    // Goes on until a character with room has been passed, so that the caret visibly moves. In
    // "a\r\nb" the step from 1 passes both '\r' and '\n' and gives 3.
    ++pos;
    while (pos < size && zeroWidth(pos - 1))
        ++pos;
    return pos;
}

std::size_t CConsoleText::previousStop(std::size_t pos) const
{
    if (pos == 0)
        return 0;
    // The mirror of nextStop: from 3 in "a\r\nb" it goes to 2, finds '\r' before it and ends at 1.
    --pos;
    while (pos > 0 && zeroWidth(pos - 1))
        --pos;
    return pos;
}

std::size_t CConsoleText::lineOf(std::size_t pos) const
{
    return std::size_t(std::upper_bound(lineStarts.begin(), lineStarts.end(), pos) - lineStarts.begin()) - 1;
}

std::size_t CConsoleText::lineEnd(std::size_t line) const
{
    // The newline itself is left out; the last line has none and ends with the text.
    return line + 1 < lineStarts.size() ? lineStarts[line + 1] - 1 : text->size();
}

std::size_t CConsoleText::rowsOfLine(std::size_t line) const
{
    Walk w(*this, lineStarts[line], lineEnd(line));
    while (!w.done()) {
        if (const std::size_t k = w.run())
            w.skipRun(k);
        else
            w.skipSpecial();
    }
    // An empty line skips the loop and still takes one row.
    return w.row + 1;
}

std::size_t CConsoleText::rowStartIn(std::size_t line, std::size_t row) const
{
    Walk w(*this, lineStarts[line], lineEnd(line));
    if (row == 0)
        return w.pos;
    while (!w.done()) {
        if (const std::size_t k = w.run()) {
            // The wanted row begins inside this run: room() characters fill the current row, then
            // whole rows follow. For 200 plain characters in 80 columns, row 2 starts at 0 + 80 +
            // (2 - 0 - 1) * 80 = 160.
            if (w.rowOf(k - 1) >= row)
                return w.pos + w.room() + (row - w.row - 1) * std::size_t(cols);
            w.skipRun(k);
        } else {
            if (w.isTab()) {
                std::size_t r;
                int c;
                w.tabPlace(r, c);
                // A tab that found no room on the row above opens the wanted row itself.
                if (r == row)
                    return w.pos;
            }
            w.skipSpecial();
        }
    }
    return w.end;
}

std::size_t CConsoleText::lineOfRow(std::size_t row) const
{
    // The last entry of rowsBefore is the total and belongs to no line. The search leaves it out,
    // so a row behind the end still gives the last line.
    const auto lines = rowsBefore.begin() + std::ptrdiff_t(lineStarts.size());
    return std::size_t(std::upper_bound(rowsBefore.begin(), lines, row) - rowsBefore.begin()) - 1;
}

QPoint CConsoleText::place(std::size_t pos) const
{
    if (!text)
        return {};
    // Positions remembered from the last drawing may lie behind a text that has since become
    // shorter.
    pos = std::min(pos, text->size());
    const std::size_t line = lineOf(pos);
    Walk w(*this, lineStarts[line], lineEnd(line));
    const auto at = [&](std::size_t row, int column) {
        return QPoint(column, int(std::min<std::size_t>(rowsBefore[line] + row, INT_MAX)));
    };
    while (!w.done()) {
        if (const std::size_t k = w.run()) {
            // A position is shown where its character is drawn, so the border between two wrapped
            // rows counts as the start of the lower one.
            if (pos < w.pos + k)
                return at(w.rowOf(pos - w.pos), w.columnOf(pos - w.pos));
            w.skipRun(k);
        } else {
            if (pos == w.pos) {
                if (!w.isTab())
                    return at(w.row, w.x);
                std::size_t r;
                int c;
                w.tabPlace(r, c);
                return at(r, c);
            }
            w.skipSpecial();
        }
    }
    return at(w.row, w.x);
}

std::size_t CConsoleText::positionIn(std::size_t row, int column) const
{
    if (!text || rowCount() == 0)
        return 0;
    row = std::min(row, rowCount() - 1);
    const std::size_t line = lineOfRow(row);
    const std::size_t r = row - rowsBefore[line];
    const std::size_t c = std::size_t(std::max(column, 0));
    // Back over characters without room, to the stop before them.
    const auto settle = [&](std::size_t pos) {
        while (pos > lineStarts[line] && zeroWidth(pos - 1))
            --pos;
        return pos;
    };
    // Walked from the row's start: rows count from it.
    Walk w(*this, rowStartIn(line, r), lineEnd(line));
    while (!w.done()) {
        if (w.row > 0)
            return settle(w.pos);
        if (const std::size_t k = w.run()) {
            // The run's characters on this row: [0, room) on it.
            const std::size_t onRow = std::min(k, w.room());
            // Left of the run's first cell counts as that cell; otherwise the distance from w.x is
            // the number of characters to go.
            if (c < std::size_t(w.x) + onRow)
                return settle(w.pos + (c > std::size_t(w.x) ? c - std::size_t(w.x) : 0));
            // The column lies right of a row that wraps. The position there is the first character
            // of the next row, and place will show the caret on that lower row.
            if (k > onRow)
                return w.pos + onRow;
            w.skipRun(k);
        } else {
            if (w.isTab()) {
                std::size_t tr;
                int tc;
                w.tabPlace(tr, tc);
                // A column up to the tab's first cell means before the tab; one further right goes
                // on and ends behind it. A tab that wraps (tr > 0) closes this row.
                if (tr > 0 || c <= std::size_t(tc))
                    return settle(w.pos);
            }
            w.skipSpecial();
        }
    }
    // Right of the last character the caret lands before a trailing '\r', just where the End key
    // puts it.
    return settle(w.end);
}

std::vector<std::size_t> CConsoleText::rowStarts() const
{
    std::vector<std::size_t> out;
    for (std::size_t line = 0; line < lineStarts.size(); ++line)
        for (std::size_t r = 0; r < rowsBefore[line + 1] - rowsBefore[line]; ++r)
            out.push_back(rowStartIn(line, r));
    return out;
}

std::size_t CConsoleText::positionAt(QPoint point) const
{
    const int y = point.y() - MARGIN;
    // Integer division rounds toward zero, so points above the text need their own formula: with
    // rows of 12 pixels, y = -1 gives -1 and y = -13 gives -2. Dragging above the view thus
    // reaches rows that are scrolled out.
    const long long row = (long long)verticalScrollBar()->value() + (y < 0 ? -1 - (-1 - y) / rowHeight : y / rowHeight);
    // The half picks the nearer gap between two characters: with cells of 8 pixels, 11 pixels into
    // the text give column 1 and 12 pixels give column 2.
    const int column = int((point.x() - MARGIN) / charWidth + 0.5);
    return positionIn(std::size_t(std::max(row, 0LL)), column);
}

QRect CConsoleText::cursorRect(std::size_t pos) const
{
    const QPoint at = place(pos);
    const long long row = (long long)at.y() - verticalScrollBar()->value();
    return QRect(MARGIN + int(at.x() * charWidth), MARGIN + int(row * rowHeight), CURSOR_WIDTH, rowHeight);
}

void CConsoleText::relayout()
{
    // Walks the whole text, so this is left to new texts and new widths, while edits go through
    // textChanged. Entry i counts the rows above line i, and one more entry holds the total.
    rowsBefore.assign(1, 0);
    rowsBefore.reserve(lineStarts.size() + 1);
    for (std::size_t line = 0; line < lineStarts.size(); ++line)
        rowsBefore.push_back(rowsBefore.back() + rowsOfLine(line));
    // The same positions may now lie on other rows, and caretMoved erases the old caret and
    // selection by these numbers.
    drawnCaretRow = std::size_t(place(drawnCaret).y());
    drawnFromRow = std::size_t(place(drawnFrom).y());
    drawnToRow = std::size_t(place(drawnTo).y());
    updateScrollBar();
    viewport()->update();
}

void CConsoleText::resetText(const std::string* t)
{
    text = t;
    shownSize = t ? t->size() : 0;
    lineStarts.assign(1, 0);
    specials.clear();
    for (std::size_t i = 0; i < shownSize; ++i) {
        if ((*t)[i] == '\n')
            lineStarts.push_back(i + 1);
        else if ((*t)[i] == '\t' || zeroWidth(i))
            specials.push_back(i);
    }
    relayout();
    viewport()->update();
}

void CConsoleText::textChanged(std::size_t prefix, std::size_t suffix)
{
    const std::size_t newSize = text->size();
    // Old [prefix, oldEnd) became new [prefix, newEnd).
    prefix = std::min({prefix, shownSize, newSize});
    // The unchanged parts must not overlap in either text. From "aa" to "aaa" both may arrive as
    // 2; the suffix is then cut to min(2, 2 - 2, 3 - 2) = 0, which leaves [2, 3) as the new part.
    suffix = std::min({suffix, shownSize - prefix, newSize - prefix});
    const std::size_t oldEnd = shownSize - suffix;
    const std::size_t newEnd = newSize - suffix;
    const auto moved = [&](std::size_t p) { return p - oldEnd + newEnd; };

    // The text is already the new one while the indexes still describe the old. What is read here
    // must therefore be read before they are patched, and place is asked only about prefix, up to
    // which both agree.
    const std::size_t first = lineOf(prefix);
    const std::size_t oldLast = lineOf(oldEnd);
    // Characters before prefix keep their places; so does the caret row
    // drawn before it.
    const std::size_t firstRow = std::size_t(place(prefix).y());
    // The row count down to the end of the last touched line, still in old numbers. Compared with
    // newTail it tells how far the lines below shift.
    const std::size_t oldTail = rowsBefore[oldLast + 1];

    // Line starts: a newline in [prefix, oldEnd) went, those in [prefix, newEnd) came.
    {
        // A line start is one behind its newline, so newlines in [prefix, oldEnd) own the starts
        // in (prefix, oldEnd], hence the upper bounds. With prefix 3, a newline at 2 gives start
        // 3, which stays.
        const auto from = std::upper_bound(lineStarts.begin(), lineStarts.end(), prefix);
        const auto to = std::upper_bound(from, lineStarts.end(), oldEnd);
        for (auto it = to; it != lineStarts.end(); ++it)
            *it = moved(*it);
        std::vector<std::size_t> added;
        // Without a further newline find returns npos, which is beyond newEnd and ends the loop.
        for (std::size_t i = text->find('\n', prefix); i < newEnd; i = text->find('\n', i + 1))
            added.push_back(i + 1);
        // erase returns the place of the gap, so the new starts go in there and the order holds
        // for the binary searches.
        lineStarts.insert(lineStarts.erase(from, to), added.begin(), added.end());
    }
    {
        // Lower bounds this time, since specials holds the positions of the characters themselves.
        const auto from = std::lower_bound(specials.begin(), specials.end(), prefix);
        const auto to = std::lower_bound(from, specials.end(), oldEnd);
        for (auto it = to; it != specials.end(); ++it)
            *it = moved(*it);
        std::vector<std::size_t> added;
        for (std::size_t i = prefix; i < newEnd; ++i)
            if ((*text)[i] == '\t' || zeroWidth(i))
                added.push_back(i);
        specials.insert(specials.erase(from, to), added.begin(), added.end());
    }
    shownSize = newSize;

    // Rows: lines first..last are new, those after them only moved.
    const std::size_t last = lineOf(newEnd);
    std::vector<std::size_t> counts;
    // Splitting the last of three one-row lines turns {0, 1, 2, 3} into {0, 1, 2, 3, 4}: first is
    // 2 and last is 3, counts gets 2 + 1 = 3, newTail is 4, and the old total 3 becomes 3 - 3 + 4
    // = 4.
    std::size_t rows = rowsBefore[first];
    for (std::size_t line = first; line < last; ++line)
        counts.push_back(rows += rowsOfLine(line));
    const std::size_t newTail = rows + rowsOfLine(last);
    for (std::size_t i = oldLast + 1; i < rowsBefore.size(); ++i)
        rowsBefore[i] = rowsBefore[i] - oldTail + newTail;
    const auto at = rowsBefore.erase(rowsBefore.begin() + std::ptrdiff_t(first + 1),
                                     rowsBefore.begin() + std::ptrdiff_t(oldLast + 1));
    rowsBefore.insert(at, counts.begin(), counts.end());

    // Must come before updateRows, which turns rows into pixels by the scroll bar's value.
    updateScrollBar();
    // Rows after the change stay where they were unless the rows changed in number.
    updateRows(firstRow, newTail == oldTail ? newTail - 1 : SIZE_MAX);
}

void CConsoleText::updateRows(std::size_t first, std::size_t last)
{
    // Remembered as rows until the next paintEvent, because a scroll in between moves them to
    // other pixels.
    pendingFirst = std::min(pendingFirst, first);
    pendingLast = std::max(pendingLast, last);
    const auto top = std::size_t(verticalScrollBar()->value());
    // One row more than fits, so that the partly shown row at the bottom is included.
    const std::size_t bottom = top + std::size_t(visibleRows()) + 1;
    if (last < top || first > bottom)
        return;
    // Clamped before the conversion to pixels: textChanged passes SIZE_MAX for "down to the end",
    // which would not fit an int.
    first = std::max(first, top);
    last = std::min(last, bottom);
    // The top row takes the margin above it along.
    const int y0 = first == top ? 0 : MARGIN + int(first - top) * rowHeight;
    const int y1 = MARGIN + int(last - top + 1) * rowHeight;
    viewport()->update(QRect(0, y0, viewport()->width(), y1 - y0));
}

void CConsoleText::scrollContentsBy(int, int dy)
{
    const int rows = visibleRows();
    if (dy == 0)
        return;
    // No row shown so far stays in view, so there are no pixels worth moving.
    if (std::abs(dy) >= rows) {
        viewport()->update();
        return;
    }
    // Whole rows move; what comes into view, the partly shown row under
    // them and whatever waited for a repaint are drawn anew.
    const QRect band(0, MARGIN, viewport()->width(), rows * rowHeight);
    viewport()->scroll(0, dy * rowHeight, band);
    viewport()->update(QRect(0, band.bottom() + 1, viewport()->width(), viewport()->height() - band.bottom() - 1));
    // These rows were requested at their old pixel places; after the scroll they must be requested
    // at the new ones.
    if (pendingFirst <= pendingLast)
        updateRows(pendingFirst, pendingLast);
}

void CConsoleText::caretMoved()
{
    const CConsoleBox* box = window.box();
    if (!box || !text)
        return;
    const std::size_t caret = box->caret(), from = box->selectionStart(), to = box->selectionEnd();
    // render calls this each time, and finding a row walks its line, so an unchanged caret and
    // selection end here.
    if (caret == drawnCaret && from == drawnFrom && to == drawnTo)
        return;
    const auto rowOf = [&](std::size_t pos) { return std::size_t(place(pos).y()); };
    const std::size_t caretRow = rowOf(caret);
    // An empty selection has no rows of its own, and taking the caret's saves two walks.
    const std::size_t fromRow = from == to ? caretRow : rowOf(from);
    const std::size_t toRow = from == to ? caretRow : rowOf(to);
    updateRows(drawnCaretRow, drawnCaretRow);
    updateRows(caretRow, caretRow);
    // Both the old and the new range are repainted, since rows may lose their highlight as well as
    // gain it.
    if (from != drawnFrom || to != drawnTo) {
        if (drawnFrom != drawnTo)
            updateRows(drawnFromRow, drawnToRow);
        if (from != to)
            updateRows(fromRow, toRow);
    }
    drawnCaret = caret;
    drawnFrom = from;
    drawnTo = to;
    drawnCaretRow = caretRow;
    drawnFromRow = fromRow;
    drawnToRow = toRow;
}

QString CConsoleText::toPlainText() const
{
    if (!text)
        return {};
    QString out = QString::fromLatin1(text->data(), qsizetype(text->size()));
    out.remove('\r');
    return out;
}

// --- geometry -------------------------------------------------------------------

void CConsoleText::updateMetrics()
{
    const QFontMetricsF fm(font());
    // One letter's width stands for the whole grid, which holds only in a fixed-pitch font. At
    // least 1 keeps the divisions by it valid.
    charWidth = std::max<qreal>(1, fm.horizontalAdvance(QLatin1Char('M')));
    // Every glyph inside its row, so that rows repaint one by one.
    ascent = int(std::ceil(fm.ascent()));
    rowHeight = std::max(1, ascent + int(std::ceil(fm.descent())));
    // The caret's width is set aside so that it can be seen behind a full row. A viewport of 640
    // pixels with 8-pixel characters gives (640 - 8 - 2) / 8 = 78 columns.
    const int c = std::max(1, int((viewport()->width() - 2 * MARGIN - CURSOR_WIDTH) / charWidth));
    // Wrapping depends on the column count alone, so a change of height needs just the new scroll
    // range.
    if (c != cols) {
        cols = c;
        if (text)
            relayout();
    }
    updateScrollBar();
}

int CConsoleText::visibleRows() const
{
    // At least one row even in a tiny viewport, or paging and scrolling would stand still.
    return std::max(1, (viewport()->height() - 2 * MARGIN) / rowHeight);
}

void CConsoleText::updateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    const int visible = visibleRows();
    const std::size_t rows = std::min<std::size_t>(rowCount(), INT_MAX);
    // A view at the end stays at the end, as a terminal's does.
    const bool atEnd = bar->value() == bar->maximum();
    // atEnd has to be known before this call, which can change both the maximum and the value.
    bar->setRange(0, std::max(0, int(rows) - visible));
    if (atEnd)
        bar->setValue(bar->maximum());
    bar->setPageStep(visible);
    bar->setSingleStep(1);
}

void CConsoleText::ensureCaretVisible()
{
    const CConsoleBox* box = window.box();
    if (!box || !text)
        return;
    QScrollBar* bar = verticalScrollBar();
    const int row = place(box->caret()).y();
    // Scrolls no further than needed: a caret above the view becomes the top row, one below it the
    // last full row.
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + visibleRows())
        bar->setValue(row - visibleRows() + 1);
}

void CConsoleText::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateMetrics();
}

void CConsoleText::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMetrics();
}

// --- drawing --------------------------------------------------------------------

void CConsoleText::paintRow(QPainter& p, std::size_t row, int y, std::size_t selFrom, std::size_t selTo) const
{
    const std::size_t line = lineOfRow(row);
    const std::size_t r = row - rowsBefore[line];
    // Stopping at the next row's start keeps the walk on row 0, so its x is directly the column to
    // draw at.
    const std::size_t end = r + 1 < rowsBefore[line + 1] - rowsBefore[line] ? rowStartIn(line, r + 1) : lineEnd(line);
    const QPalette& pal = palette();
    const auto left = [&](int column) { return MARGIN + column * charWidth; };
    // Rows are repainted singly, so a glyph must not leave pixels in its neighbours.
    p.setClipRect(QRect(0, y, viewport()->width(), rowHeight));
    Walk w(*this, rowStartIn(line, r), end);
    while (!w.done()) {
        const std::size_t k = w.run();
        if (k == 0) {
            // The column before the step is kept, as the highlight of a selected tab spans all
            // cells it covers. Other specials draw nothing.
            const int x0 = w.x;
            const bool tab = w.isTab();
            const bool selected = w.pos >= selFrom && w.pos < selTo;
            w.skipSpecial();
            if (tab && selected)
                p.fillRect(QRectF(left(x0), y, (w.x - x0) * charWidth, rowHeight), pal.color(QPalette::Highlight));
            continue;
        }
        // The run in pieces that are all selected or all not.
        for (std::size_t i = 0; i < k;) {
            const std::size_t at = w.pos + i;
            const bool selected = at >= selFrom && at < selTo;
            // A piece ends at the next border of the selection. Ten characters from position 0
            // with 3 to 7 selected are drawn as 3, 4 and 3.
            std::size_t n = k - i;
            if (selected)
                n = std::min(n, selTo - at);
            else if (selFrom > at)
                n = std::min(n, selFrom - at);
            const QRectF box(left(w.x + int(i)), y, double(n) * charWidth, rowHeight);
            if (selected)
                p.fillRect(box, pal.color(QPalette::Highlight));
            p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
            p.drawText(QPointF(box.left(), y + ascent), QString::fromLatin1(text->data() + at, qsizetype(n)));
            i += n;
        }
        w.skipRun(k);
    }
}

void CConsoleText::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect dirty = event->rect();
    // First above last means that nothing is waiting; updateRows widens this range by min and max.
    pendingFirst = SIZE_MAX;
    pendingLast = 0;
    p.fillRect(dirty, palette().color(QPalette::Base));
    const CConsoleBox* box = window.box();
    if (!text || !box)
        return;
    p.setFont(font());
    // Only the rows the dirty part touches.
    const auto top = std::size_t(verticalScrollBar()->value());
    // Rows above the dirty part are skipped: with rows of 12 pixels and a dirty top at 30, (30 -
    // 4) / 12 = 2, and drawing starts at y = 4 + 24 = 28.
    const int skip = std::max(0, (dirty.top() - MARGIN) / rowHeight);
    int y = MARGIN + skip * rowHeight;
    for (std::size_t row = top + std::size_t(skip); row < rowCount() && y <= dirty.bottom(); ++row, y += rowHeight)
        paintRow(p, row, y, box->selectionStart(), box->selectionEnd());
    // The last painted row has left its clip behind, which would hide a caret on another row.
    p.setClipping(false);
    if (hasFocus() && caretShown) {
        const QRect caret = cursorRect(box->caret());
        if (caret.intersects(viewport()->rect()))
            p.fillRect(caret, palette().color(QPalette::Text));
    }
}

void CConsoleText::restartBlink()
{
    caretShown = true;
    // The flash time covers one full cycle, so 1000 ms toggles the caret every 500. Below 2 the
    // half would be a zero interval; the timer stops then and the caret stays on.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash >= 2)
        blink.start(flash / 2, this);
    else
        blink.stop();
    updateRows(drawnCaretRow, drawnCaretRow);
}

void CConsoleText::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caretShown = !caretShown;
    updateRows(drawnCaretRow, drawnCaretRow);
}

void CConsoleText::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void CConsoleText::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blink.stop();
    // hasFocus is already false, so this repaint removes the caret.
    updateRows(drawnCaretRow, drawnCaretRow);
}

// --- input ----------------------------------------------------------------------

CConsoleText::CConsoleText(CConsoleWindow& initWindow) : QAbstractScrollArea(&initWindow), window(initWindow)
{
    setFocusPolicy(Qt::StrongFocus);
    // Lines wrap at the width of the view, so nothing lies to the side.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    updateMetrics();
}

bool CConsoleText::event(QEvent* event)
{
    // Editing keys are the field's own, not a shortcut of some window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        // With Ctrl or Alt held a letter is no typing and stays free for shortcuts, apart from the
        // four below.
        const bool typed = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !key->text().isEmpty() &&
                           key->text()[0].isPrint();
        switch (key->key()) {
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
        case Qt::Key_Z:
            if (ctrl)
                key->accept();
            break;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Insert:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            key->accept();
            break;
        default:
            if (typed)
                key->accept();
            break;
        }
        // Qt answers an accepted override by sending the key as an ordinary KeyPress, which then
        // reaches keyPressEvent.
        if (key->isAccepted())
            return true;
    }
    return QAbstractScrollArea::event(event);
}

void CConsoleText::pasteText(const QString& clip)
{
    if (CConsoleBox* box = window.box(); box && !clip.isEmpty())
        box->paste(clip.toStdString());
    window.render();
}

void CConsoleText::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only for a drag that was accepted, so text is checked here and again on
    // moving.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void CConsoleText::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void CConsoleText::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    pasteText(event->mimeData()->text());
}

namespace {
std::size_t anchorOf(const CConsoleBox& box)
{
    // The caret sits at one end of the selection and the anchor is the other: for 3 to 7 with the
    // caret at 3 it is 7. With nothing selected both are the caret.
    return box.selectionStart() == box.caret() ? box.selectionEnd() : box.selectionStart();
}
}  // namespace

void CConsoleText::mousePressEvent(QMouseEvent* event)
{
    CConsoleBox* box = window.box();
    if (!box || !text)
        return;
    if (event->button() == Qt::MiddleButton) {
        // The middle button pastes the mouse selection, which only some platforms, such as X11,
        // keep apart from the clipboard.
        if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard->supportsSelection())
            pasteText(clipboard->text(QClipboard::Selection));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A mouse selection is free, as in any text field.
    const std::size_t at = positionAt(event->position().toPoint());
    // The second argument is the end that moves. Shift keeps the old anchor and so extends the
    // selection; otherwise both ends meet at the click.
    box->setSelection(event->modifiers() & Qt::ShiftModifier ? anchorOf(*box) : at, at);
    selecting = true;
    restartBlink();
    window.render();
}

void CConsoleText::mouseMoveEvent(QMouseEvent* event)
{
    CConsoleBox* box = window.box();
    // Without a press that began in the text, as told by selecting, a drag does nothing.
    if (!box || !text || !selecting || !(event->buttons() & Qt::LeftButton))
        return;
    box->setSelection(anchorOf(*box), positionAt(event->position().toPoint()));
    window.render();
}

void CConsoleText::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !selecting)
        return;
    selecting = false;
    CConsoleBox* box = window.box();
    if (QClipboard* clipboard = QGuiApplication::clipboard(); box && clipboard->supportsSelection()) {
        const std::string s = box->selectedText();
        // An empty selection, as after a plain click, leaves the earlier one in place.
        if (!s.empty())
            clipboard->setText(QString::fromLatin1(s.data(), qsizetype(s.size())), QClipboard::Selection);
    }
}

void CConsoleText::mouseDoubleClickEvent(QMouseEvent* event)
{
    CConsoleBox* box = window.box();
    if (!box || !text || event->button() != Qt::LeftButton)
        return;
    // The word under the mouse: everything between blanks.
    const std::size_t at = positionAt(event->position().toPoint());
    const std::size_t line = lineOf(at);
    // In "aa bb" a double click at 4 grows back to 3 and on to 5. Between two blanks both ends
    // stay put and nothing is selected.
    std::size_t from = at, to = at;
    while (from > lineStarts[line] && !blank((*text)[from - 1]))
        --from;
    while (to < lineEnd(line) && !blank((*text)[to]))
        ++to;
    box->setSelection(from, to);
    // Holding the button and moving on extends from the start of the word.
    selecting = true;
    window.render();
}

bool CConsoleText::navigate(QKeyEvent* event)
{
    // The caller has checked that box and text exist; neither is tested again here.
    CConsoleBox* box = window.box();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const std::size_t caret = box->caret();
    const std::size_t anchor = anchorOf(*box);
    const std::size_t size = text->size();
    std::size_t to = caret;
    switch (event->key()) {
    case Qt::Key_Left:
        // Without Shift an existing selection collapses to its left end instead of moving the
        // caret by one.
        if (!shift && anchor != caret)
            to = std::min(anchor, caret);
        else if (ctrl) {
            // Blanks first, then the word, so the caret stops at a word's start: in "ab  cd" from
            // 6 to 4, then to 0.
            while (to > 0 && blank((*text)[to - 1]))
                --to;
            while (to > 0 && !blank((*text)[to - 1]))
                --to;
        } else
            to = previousStop(caret);
        break;
    case Qt::Key_Right:
        if (!shift && anchor != caret)
            to = std::max(anchor, caret);
        else if (ctrl) {
            // The reverse order also ends at a word's start: in "ab  cd" from 0 over the word to 2
            // and over the blanks to 4.
            while (to < size && !blank((*text)[to]))
                ++to;
            while (to < size && blank((*text)[to]))
                ++to;
        } else
            to = nextStop(caret);
        break;
    case Qt::Key_Home:
        // Goes to the start of the whole line, not of the wrapped row.
        to = ctrl ? 0 : lineStarts[lineOf(caret)];
        break;
    case Qt::Key_End:
        if (ctrl)
            to = size;
        else {
            const std::size_t line = lineOf(caret);
            to = lineEnd(line);
            // Stops before a trailing '\r', since a caret behind it would look the same but type
            // in another place.
            while (to > lineStarts[line] && zeroWidth(to - 1))
                --to;
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const QPoint at = place(caret);
        const long long rows = visibleRows();
        const long long row = at.y() + (event->key() == Qt::Key_PageUp ? -rows : rows);
        QScrollBar* bar = verticalScrollBar();
        // The view moves by the same page as the caret, which so keeps its height in the window;
        // the bar limits the value to its range.
        bar->setValue(bar->value() + int(event->key() == Qt::Key_PageUp ? -rows : rows));
        // There is at least one row, so the upper limit is not below the lower one.
        to = positionIn(std::size_t(std::clamp(row, 0LL, (long long)rowCount() - 1)), at.x());
        break;
    }
    default:
        return false;
    }
    // Giving the same position twice leaves an empty selection, which is how a move without Shift
    // drops the old one.
    box->selectByKey(shift ? anchor : to, to);
    return true;
}

void CConsoleText::keyPressEvent(QKeyEvent* event)
{
    CConsoleBox* box = window.box();
    if (!box || !text) {
        // An ignored key goes on to the parent widget.
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto copy = [&] {
        const std::string s = box->selectedText();
        // With nothing selected the clipboard keeps its content; cut does the same.
        if (!s.empty())
            clipboard->setText(QString::fromStdString(s));
    };
    auto cut = [&] {
        const std::string s = box->cut();
        if (!s.empty())
            clipboard->setText(QString::fromStdString(s));
    };

    // Starts the blink anew with the caret on, so it stays visible while keys follow each other
    // quickly.
    restartBlink();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        box->typeChar(CConsoleBox::KEY_ENTER);
        break;
    case Qt::Key_Tab:
        box->typeChar(CConsoleBox::KEY_TAB);
        break;
    case Qt::Key_Backspace:
        box->typeChar(CConsoleBox::KEY_BACKSPACE);
        break;
    case Qt::Key_Up:
        // Up and Down go to the box as keys and do not move the caret through navigate.
        box->pressKey(ConsoleKey::up);
        break;
    case Qt::Key_Down:
        box->pressKey(ConsoleKey::down);
        break;
    case Qt::Key_Delete:
        if (shift)
            cut();
        else
            box->pressKey(ConsoleKey::deleteKey);
        break;
    case Qt::Key_Insert:
        if (ctrl)
            copy();
        else if (shift)
            box->paste(clipboard->text().toStdString());
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        navigate(event);
        break;
    default:
        if (ctrl) {
            switch (event->key()) {
            case Qt::Key_C:
                // The box gets Ctrl+C first; the key copies only when typeChar returns false.
                if (!box->typeChar(CConsoleBox::KEY_CTRL_C))
                    copy();
                break;
            case Qt::Key_Z:
                box->typeChar(CConsoleBox::KEY_CTRL_Z);
                break;
            case Qt::Key_V:
                box->paste(clipboard->text().toStdString());
                break;
            case Qt::Key_X:
                cut();
                break;
            default:
                break;
            }
            break;
        }
        // One event may carry several characters. Only printable ASCII is passed on, which also
        // drops the control codes of keys not handled above.
        for (QChar ch : event->text())
            if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F)
                box->typeChar(char(ch.unicode()));
        break;
    }
    window.render();
}

// --- window ---------------------------------------------------------------------

CConsoleWindow::CConsoleWindow(C_ConsoleDlg& initDlg, QWidget* parent)
    : QWidget(parent, Qt::Window), dlg(initDlg), text(new CConsoleText(*this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    // The font change reaches changeEvent, which measures the cells again and sets the columns.
    text->setFont(consoleFont());
    QPalette pal = text->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    // Together with the black below, selected text appears in inverse video.
    pal.setColor(QPalette::Highlight, Qt::white);
    pal.setColor(QPalette::HighlightedText, Qt::black);
    text->setPalette(pal);
    resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
}

CConsoleWindow::~CConsoleWindow() = default;

QFont CConsoleWindow::consoleFont()
{
    QFont font("Lucida Console", CONSOLE_POINT_SIZE);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // A QFont accepts any family name; QFontInfo tells which font the system really chose. The
    // pitch is checked as well because the grid depends on it.
    if (QFontInfo(font).family() == "Lucida Console" && QFontInfo(font).fixedPitch())
        return font;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(CONSOLE_POINT_SIZE);
    if (QFontInfo(fixed).fixedPitch())
        return fixed;
    // Some systems name no fixed font: pick the first fixed-pitch family.
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family))
            return QFont(family, CONSOLE_POINT_SIZE);
    return fixed;
}

void CConsoleWindow::open()
{
    // The box's title is "Console - " and the device's name.
    const QString title = QString::fromStdString(dlg.title());
    // Takes everything after the first separator, so a name that contains " - " itself stays
    // whole.
    const QString name = title.section(" - ", 1);
    if (name.isEmpty())
        setWindowTitle(title);
    else
        keepTranslated(this, "windowTitle", "CConsoleWindow", QT_TR_NOOP("Console - %1"), name);
    // Before show, so that the window appears with the current text and scroll range.
    render();
    show();
    raise();
    activateWindow();
    text->setFocus();
}

void CConsoleWindow::closeEvent(QCloseEvent* event)
{
    dlg.close();
    hide();
    // Keeps Qt from closing the window itself; it is only hidden, and open can show it again.
    event->ignore();
}

void CConsoleWindow::render()
{
    CConsoleBox* b = dlg.box();
    if (!b)
        return;
    std::size_t prefix = 0, suffix = 0;
    // Taken even when the box turns out to be another one. Otherwise the next render would apply
    // this change to a layout that already contains it.
    const bool changed = b->takeChange(prefix, suffix);
    if (b != shownBox) {
        shownBox = b;
        // A change describes the difference to the text shown before, which says nothing about
        // another box's text, so that is indexed from scratch.
        text->resetText(&b->text());
    } else if (changed) {
        text->textChanged(prefix, suffix);
    }
    // The layout must be current before the caret's row is looked up, and scrolling comes before
    // caretMoved, which requests repaints by the scroll position.
    text->ensureCaretVisible();
    text->caretMoved();
    // The host's exit hides the console; its text stays for the next opening.
    if (!dlg.isVisible() && isVisible())
        hide();
}
