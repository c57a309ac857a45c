#pragma once
// An IPv4 address typed into four octet fields. Typing '.' (or a fourth
// digit) moves on to the next field, Backspace at the start of a field goes
// back to the end of the previous one, and the arrow keys cross the field
// borders.
#include <QWidget>
#include <array>

#include "global/ipaddress.h"

class QLineEdit;

class CIpAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit CIpAddressEdit(QWidget* parent = nullptr);

    IpAddress address() const;
    void setAddress(IpAddress address);
    QLineEdit* field(int i) const { return fields[std::size_t(i)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(QObject* watched) const;
    void focusField(int i, bool atEnd);

    std::array<QLineEdit*, 4> fields{};
};
