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


namespace {
constexpr int CONSOLE_POINT_SIZE = 9;
constexpr int DEFAULT_WIDTH = 640;
constexpr int DEFAULT_HEIGHT = 400;
}  // namespace

CConsoleText::CConsoleText(CConsoleWindow& window) : QPlainTextEdit(&window), window(window)
{
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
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

std::size_t CConsoleWindow::toBox(int shownPos) const
{
    const std::string& t = dlg.box() ? dlg.box()->text() : std::string();
    std::size_t i = 0;
    for (int seen = 0; i < t.size(); ++i) {
        if (t[i] == '\r')
            continue;
        if (seen == shownPos)
            break;
        ++seen;
    }
    return i;
}

int CConsoleWindow::toShown(std::size_t boxPos) const
{
    const std::string& t = dlg.box() ? dlg.box()->text() : std::string();
    int shownPos = 0;
    for (std::size_t i = 0; i < boxPos && i < t.size(); ++i)
        if (t[i] != '\r')
            ++shownPos;
    return shownPos;
}

void CConsoleWindow::render()
{
    const CConsoleBox* b = dlg.box();
    if (!b)
        return;
    QString now = QString::fromLatin1(b->text().data(), qsizetype(b->text().size()));
    now.remove('\r');
    if (now != shown) {
        if (now.startsWith(shown) && !shown.isEmpty()) {
            QTextCursor end(text->document());
            end.movePosition(QTextCursor::End);
            end.insertText(now.mid(shown.size()));
        } else {
            text->setPlainText(now);
        }
        shown = now;
    }
    QTextCursor c(text->document());
    c.setPosition(toShown(b->selectionStart() == b->caret() ? b->selectionEnd() : b->selectionStart()));
    c.setPosition(toShown(b->caret()), QTextCursor::KeepAnchor);
    text->setTextCursor(c);
    text->ensureCursorVisible();
}
