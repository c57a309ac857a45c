#include "gui/cconsolewindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>


namespace {
constexpr int CONSOLE_POINT_SIZE = 9;
constexpr int DEFAULT_WIDTH = 640;
constexpr int DEFAULT_HEIGHT = 400;
}  // namespace

CConsoleText::CConsoleText(CConsoleWindow& window) : QPlainTextEdit(&window), window(window)
{
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // As a terminal wraps: anywhere. Looking for word breaks in a long line
    // without blanks makes each key cost the square of the line's length.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void CConsoleText::insertFromMimeData(const QMimeData* source)
{
    if (CConsoleBox* box = window.box(); box && source->hasText())
        box->paste(source->text().toStdString());
    window.render();
}

void CConsoleText::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    // A mouse selection is free, as in any text field.
    if (CConsoleBox* box = window.box()) {
        const QTextCursor c = textCursor();
        box->setSelection(window.toBox(c.anchor()), window.toBox(c.position()));
    }
}

void CConsoleText::keyPressEvent(QKeyEvent* event)
{
    CConsoleBox* box = window.box();
    if (!box) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto copy = [&] {
        const std::string s = box->selectedText();
        if (!s.empty())
            clipboard->setText(QString::fromStdString(s));
    };
    auto cut = [&] {
        const std::string s = box->cut();
        if (!s.empty())
            clipboard->setText(QString::fromStdString(s));
    };

    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: box->typeChar(CConsoleBox::KEY_ENTER); break;
    case Qt::Key_Tab: box->typeChar(CConsoleBox::KEY_TAB); break;
    case Qt::Key_Backspace: box->typeChar(CConsoleBox::KEY_BACKSPACE); break;
    case Qt::Key_Up: box->pressKey(ConsoleKey::up); break;
    case Qt::Key_Down: box->pressKey(ConsoleKey::down); break;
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
    case Qt::Key_PageDown: {
        // Navigation is the text field's own; the box then keeps the caret out of the prompt.
        QPlainTextEdit::keyPressEvent(event);
        const QTextCursor c = textCursor();
        box->selectByKey(window.toBox(c.anchor()), window.toBox(c.position()));
        break;
    }
    default:
        if (ctrl) {
            switch (event->key()) {
            case Qt::Key_C:
                if (!box->typeChar(CConsoleBox::KEY_CTRL_C))
                    copy();
                break;
            case Qt::Key_Z: box->typeChar(CConsoleBox::KEY_CTRL_Z); break;
            case Qt::Key_V: box->paste(clipboard->text().toStdString()); break;
            case Qt::Key_X: cut(); break;
            default: break;
            }
            break;
        }
        for (QChar ch : event->text())
            if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F)
                box->typeChar(char(ch.unicode()));
        break;
    }
    window.render();
}

CConsoleWindow::CConsoleWindow(C_ConsoleDlg& dlg, QWidget* parent)
    : QWidget(parent, Qt::Window), dlg(dlg), text(new CConsoleText(*this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    text->setFont(consoleFont());
    QPalette pal = text->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Highlight, Qt::white);
    pal.setColor(QPalette::HighlightedText, Qt::black);
    text->setPalette(pal);
    text->setCursorWidth(2);
    resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
}

CConsoleWindow::~CConsoleWindow() = default;

QFont CConsoleWindow::consoleFont()
{
    QFont font("Lucida Console", CONSOLE_POINT_SIZE);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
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
    setWindowTitle(QString::fromStdString(dlg.title()));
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
    event->ignore();
}

namespace {
// The box text as shown: without its carriage returns.
QString withoutReturns(const std::string& text, std::size_t from, std::size_t to)
{
    QString out = QString::fromLatin1(text.data() + from, qsizetype(to - from));
    out.remove('\r');
    return out;
}
}  // namespace

std::size_t CConsoleWindow::toBox(int shownPos) const
{
    // Returns before the character shown at shownPos: those whose own shown
    // position (box position less the returns before it) is not after it.
    const auto s = std::size_t(shownPos < 0 ? 0 : shownPos);
    std::size_t lo = 0, hi = returns.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (returns[mid] - mid <= s)
            lo = mid + 1;
        else
            hi = mid;
    }
    return std::min(s + lo, shownSize);
}

int CConsoleWindow::toShown(std::size_t boxPos) const
{
    const auto before = std::lower_bound(returns.begin(), returns.end(), boxPos) - returns.begin();
    return int(std::min(boxPos, shownSize) - std::size_t(before));
}

void CConsoleWindow::render()
{
    CConsoleBox* b = dlg.box();
    if (!b)
        return;
    const std::string& t = b->text();
    std::size_t prefix = 0, suffix = 0;
    const bool changed = b->takeChange(prefix, suffix);
    if (b != shownBox) {
        shownBox = b;
        text->setPlainText(withoutReturns(t, 0, t.size()));
        returns.clear();
        for (std::size_t i = t.find('\r'); i != std::string::npos; i = t.find('\r', i + 1))
            returns.push_back(i);
    } else if (changed) {
        // Old [prefix, oldEnd) became new [prefix, newEnd).
        const std::size_t oldEnd = shownSize - suffix;
        const std::size_t newEnd = t.size() - suffix;
        QTextCursor edit(text->document());
        edit.setPosition(toShown(prefix));
        edit.setPosition(toShown(oldEnd), QTextCursor::KeepAnchor);
        const QString inserted = withoutReturns(t, prefix, newEnd);
        if (inserted.isEmpty())
            edit.removeSelectedText();
        else
            edit.insertText(inserted);
        const auto first = std::lower_bound(returns.begin(), returns.end(), prefix);
        const auto last = std::lower_bound(first, returns.end(), oldEnd);
        std::vector<std::size_t> added;
        for (std::size_t i = t.find('\r', prefix); i < newEnd; i = t.find('\r', i + 1))
            added.push_back(i);
        for (auto it = last; it != returns.end(); ++it)
            *it = *it - oldEnd + newEnd;
        const auto at = returns.erase(first, last);
        returns.insert(at, added.begin(), added.end());
    }
    shownSize = t.size();
    QTextCursor c(text->document());
    c.setPosition(toShown(b->selectionStart() == b->caret() ? b->selectionEnd() : b->selectionStart()));
    c.setPosition(toShown(b->caret()), QTextCursor::KeepAnchor);
    text->setTextCursor(c);
    text->ensureCursorVisible();
}
