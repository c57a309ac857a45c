#include "gui/cipaddressedit.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

CIpAddressEdit::CIpAddressEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel("."));
        QLineEdit* f = new QLineEdit("0");
        f->setMaxLength(3);
        f->setValidator(new QIntValidator(0, 255, f));
        f->setAlignment(Qt::AlignCenter);
        f->setFixedWidth(f->fontMetrics().horizontalAdvance("0000") + 12);
        f->installEventFilter(this);
        fields[i] = f;
        layout->addWidget(f);
        // An octet above 255 becomes 255; three digits fill an octet: go on
        // to the next one.
        connect(f, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (text.toInt() > 255)
                fields[i]->setText("255");
            if (text.size() == 3 && i + 1 < fields.size() && fields[i]->cursorPosition() == 3)
                focusField(int(i) + 1, false);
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
    for (int i = 0; i < 4; ++i)
        fields[std::size_t(i)]->setText(QString::number(a.octet(i)));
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
    f->setFocus(Qt::OtherFocusReason);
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
    if (i < 0 || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* f = fields[std::size_t(i)];
    const bool atStart = f->cursorPosition() == 0 && !f->hasSelectedText();
    const bool atEnd = f->cursorPosition() == int(f->text().size()) && !f->hasSelectedText();
    switch (key->key()) {
    case Qt::Key_Period:
    case Qt::Key_Comma:
        if (i < 3 && !f->text().isEmpty())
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
            fields[std::size_t(i) + 1]->setFocus(Qt::OtherFocusReason);
            fields[std::size_t(i) + 1]->setCursorPosition(0);
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}
