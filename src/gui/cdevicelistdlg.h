#pragma once
// The device dialog of the palette: kind, name and the six host services of
// a user device.
#include <QDialog>

#include "document/cdevicelist.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

class CDeviceListDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* NO_KIND_MESSAGE = "Musis vybrat typ zariadenia";

    explicit CDeviceListDlg(QWidget* parent = nullptr);

    // Fills the dialog from an entry (kind -1: none selected).
    void setEntry(const QString& name, int kind, const UserDevice& flags);
    // The dialog's kind, name and flags into an entry.
    void readEntry(UserDevice& entry) const;
    int kind() const { return chosenKind; }

    QListWidget* kindList() const { return kinds; }
    QLineEdit* nameEdit() const { return name; }
    QCheckBox* service(int i) const { return services[i]; }

    // Refuses OK without a kind.
    void accept() override;

private:
    QListWidget* kinds;
    QLineEdit* name;
    // DHCP client, DHCP server, DNS client, DNS server, HTTP client, HTTP server.
    QCheckBox* services[6];
    int chosenKind = -1;
};
