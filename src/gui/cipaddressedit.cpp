/*
 * Four line edits hold one octet each, and an event filter watches their keys so that the row
 * behaves as one field. Typed digits reach the textEdited handler, which clamps the value and may
 * move on; dots, arrows, Backspace and paste are handled in eventFilter before the field sees
 * them. focusField makes the moves and raises keepCursor meanwhile, while advancedTo links a move
 * made by a full octet with the dot that may follow.
 */
#include "gui/cipaddressedit.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
// An octet field: entered by the keyboard or a click, it selects its text.
class COctetEdit : public QLineEdit {
public:
    // The flag is the parent's own member, held by reference, so that a value raised in focusField
    // is seen during the focus event it causes.
    explicit COctetEdit(bool& initKeepCursor) : QLineEdit("0"), keepCursor(initKeepCursor) {}

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        if (!keepCursor)
            selectAll();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QLineEdit::mousePressEvent(event);
        // The base handler would put the cursor under the mouse and drop the selection, so a left
        // click skips it.
        setFocus(Qt::MouseFocusReason);
        selectAll();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            QLineEdit::mouseMoveEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { selectAll(); }

private:
    bool& keepCursor;
};
}  // namespace

CIpAddressEdit::CIpAddressEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel("."));
        QLineEdit* f = new COctetEdit(keepCursor);
        f->setMaxLength(3);
        // QIntValidator lets 256 to 999 through as unfinished input, since they have no more
        // digits than 255; the handler below clamps them.
        f->setValidator(new QIntValidator(0, 255, f));
        f->setAlignment(Qt::AlignCenter);
        f->setFixedWidth(f->fontMetrics().horizontalAdvance("0000") + 12);
        f->installEventFilter(this);
        f->setContextMenuPolicy(Qt::NoContextMenu);
        fields[i] = f;
        layout->addWidget(f);
        // An octet above 255 becomes 255; three digits fill an octet: go on
        // to the next one.
        connect(f, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            advancedTo = -1;
            if (text.toInt() > 255)
                fields[i]->setText("255");
            // The cursor test keeps a correction inside an octet from jumping on. Typing 300
            // becomes 255, and setText puts the cursor at 3, so that case advances as well.
            if (text.size() == 3 && i + 1 < fields.size() && fields[i]->cursorPosition() == 3) {
                focusField(int(i) + 1, false);
                advancedTo = int(i) + 1;
            }
            emit addressEdited();
        });
    }
    layout->addStretch();
    setFocusProxy(fields[0]);
}

IpAddress CIpAddressEdit::address() const
{
    IpAddress a;
    for (int i = 0; i < 4; ++i)
        a.octet(i) = std::uint8_t(std::min(255, fields[std::size_t(i)]->text().toInt()));
    return a;
}

void CIpAddressEdit::setAddress(IpAddress a)
{
    // setText does not raise textEdited, so an address set by the program sends no addressEdited.
    for (int i = 0; i < 4; ++i)
        fields[std::size_t(i)]->setText(QString::number(a.octet(i)));
}

bool CIpAddressEdit::pasteAddress(const QString& text)
{
    static const QRegularExpression dotted(R"(^\s*(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})\s*$)");
    const QRegularExpressionMatch m = dotted.match(text);
    if (!m.hasMatch())
        return false;
    for (int i = 0; i < 4; ++i)
        fields[std::size_t(i)]->setText(QString::number(std::min(255, m.captured(i + 1).toInt())));
    advancedTo = -1;
    focusField(3, true);
    emit addressEdited();
    return true;
}

int CIpAddressEdit::indexOf(QObject* watched) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == watched)
            return int(i);
    return -1;
}

void CIpAddressEdit::focusField(int i, bool atEnd)
{
    QLineEdit* f = fields[std::size_t(i)];
    // The focus event must find the flag raised: otherwise the field would select all and
    // eventFilter would forget advancedTo.
    keepCursor = true;
    f->setFocus(Qt::OtherFocusReason);
    keepCursor = false;
    if (atEnd) {
        f->deselect();
        f->setCursorPosition(int(f->text().size()));
    } else {
        f->selectAll();
    }
}

bool CIpAddressEdit::eventFilter(QObject* watched, QEvent* event)
{
    const int i = indexOf(watched);
    if (i < 0)
        return QWidget::eventFilter(watched, event);
    QLineEdit* f = fields[std::size_t(i)];
    if (event->type() == QEvent::FocusIn && !keepCursor)
        advancedTo = -1;
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
        const QString text = QApplication::clipboard()->text();
        if (pasteAddress(text))
            return true;
        return QWidget::eventFilter(watched, event);
    }
    // Typing 192 in field 0 moves to field 1 and sets advancedTo to 1; a dot there is swallowed,
    // and since the mark is cleared below, a second dot moves on if the field has text.
    const bool justAdvanced = advancedTo == i;
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Shift)
        advancedTo = -1;
    // A selection counts as neither edge, so the key first acts on the selected text.
    const bool atStart = f->cursorPosition() == 0 && !f->hasSelectedText();
    const bool atEnd = f->cursorPosition() == int(f->text().size()) && !f->hasSelectedText();
    switch (key->key()) {
    case Qt::Key_Period:
    case Qt::Key_Comma:
        // The dot after a full octet: the move already happened.
        if (!justAdvanced && i < 3 && !f->text().isEmpty())
            focusField(i + 1, false);
        return true;
    case Qt::Key_Backspace:
        if (atStart && i > 0) {
            focusField(i - 1, true);
            return true;
        }
        break;
    case Qt::Key_Left:
        if (atStart && i > 0) {
            focusField(i - 1, true);
            return true;
        }
        break;
    case Qt::Key_Right:
        if (atEnd && i < 3) {
            focusField(i + 1, true);
            // focusField left the cursor at the end; coming from the left it belongs at the start.
            fields[std::size_t(i) + 1]->setCursorPosition(0);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
