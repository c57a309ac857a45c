#pragma once
// An IPv4 address typed into four octet fields. Digits and dots are typed
// as an address is written: three digits fill an octet and move on, and a
// '.' right after that is taken as the same step, not as a second one.
// Clicking or tabbing into an octet selects it, so typing replaces it.
// Backspace at the start of a field goes back to the end of the previous
// one, the arrow keys cross the field borders, and pasting "a.b.c.d" into
// any field fills all four.
#include <QWidget>
#include <array>

#include "base/ipaddress.h"

class QLineEdit;

class CIpAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit CIpAddressEdit(QWidget* parent = nullptr);

    IpAddress address() const;
    void setAddress(IpAddress address);
    QLineEdit* field(int i) const { return fields[std::size_t(i)]; }
    // Fills the four octets from "a.b.c.d"; false (nothing changed) for other text.
    bool pasteAddress(const QString& text);

signals:
    void addressEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(QObject* watched) const;
    void focusField(int i, bool atEnd);

    std::array<QLineEdit*, 4> fields{};
    // The field entered by a full octet; a '.' typed there first is swallowed.
    int advancedTo = -1;
    // Focus set by the arrows or Backspace keeps the cursor where it was put.
    bool keepCursor = false;
};
