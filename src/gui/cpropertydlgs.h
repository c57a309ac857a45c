#pragma once
// The device property dialogs of the workspace: host, hub and switch
// properties, router interface and route table configuration, DHCP server
// configuration and the connection properties. Each is filled by its
// caller, opened window-modal and read back once accepted.
//
// The host, hub and switch dialogs check their MAC address on OK through
// the `apply` hook (the application core checks it and applies the values
// at once): a non-empty answer is shown in a message box and the dialog
// stays open.
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "app/c_devicesettings.h"
#include "base/ipaddress.h"

class CIpAddressEdit;
class QCheckBox;
class QLineEdit;
class QSpinBox;

// OK and Cancel at the foot of a dialog; OK runs accept().
class CPropertyDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPropertyDlg(const char* title, QWidget* parent = nullptr);

    // Runs on OK; an answer that is not empty keeps the dialog open.
    std::function<QString()> apply;
    // The message box of the last refused OK, while it is shown.
    QMessageBox* messageBox() const { return message; }
    void accept() override;

protected:
    void addButtons();
    // A mask field that OK refuses unless its mask is contiguous.
    void checkMask(CIpAddressEdit* edit) { maskEdits.push_back(edit); }

private:
    QPointer<QMessageBox> message;
    std::vector<CIpAddressEdit*> maskEdits;
};

// Shows a message over `parent` without blocking; the box deletes itself.
QMessageBox* showMessage(QWidget* parent, const QString& title, const QString& text);

class CHostPropertiesDlg : public CPropertyDlg {
    Q_OBJECT
public:
    // The service boxes set the core's service bits.
    using enum ServiceBit;

    explicit CHostPropertiesDlg(QWidget* parent = nullptr);

    void setValues(const QString& name, const QString& mac, IpAddress ip, IpAddress mask, IpAddress gateway,
                   int serviceFlags);
    QString name() const;
    QString mac() const;
    IpAddress ip() const;
    IpAddress mask() const;
    IpAddress gateway() const;
    int serviceFlags() const;

    QLineEdit* macEdit;
    QLineEdit* nameEdit;
    CIpAddressEdit* ipEdit;
    CIpAddressEdit* maskEdit;
    CIpAddressEdit* gatewayEdit;
    // In the order of the service bits' dialog: DHCP client, DHCP server,
    // HTTP client, HTTP server, DNS client, DNS server.
    std::array<QCheckBox*, 6> services{};
};

// Hubs, switches and managed switches: the MAC of interface 0 and the name.
class CLayer2PropertiesDlg : public CPropertyDlg {
    Q_OBJECT
public:
    // Hub: "Hub properties", "Hub name"; switches: "Switch properties", "Switch name".
    explicit CLayer2PropertiesDlg(bool hub, QWidget* parent = nullptr);

    void setValues(const QString& name, const QString& mac);
    QString name() const;
    QString mac() const;

    QLineEdit* macEdit;
    QLineEdit* nameEdit;
};

class CRouterInterfaceDlg : public CPropertyDlg {
    Q_OBJECT
public:
    explicit CRouterInterfaceDlg(QWidget* parent = nullptr);

    QLineEdit* macEdit;
    CIpAddressEdit* ipEdit;
    CIpAddressEdit* maskEdit;
    QCheckBox* useSelected;
};

class CRouteTableDlg : public CPropertyDlg {
    Q_OBJECT
public:
    explicit CRouteTableDlg(QWidget* parent = nullptr);

    CIpAddressEdit* destinationEdit;
    CIpAddressEdit* maskEdit;
    CIpAddressEdit* nextHopEdit;
    QSpinBox* interfaceEdit;
};

class CDhcpServerDlg : public CPropertyDlg {
    Q_OBJECT
public:
    explicit CDhcpServerDlg(QWidget* parent = nullptr);

    CIpAddressEdit* firstEdit;
    CIpAddressEdit* maskEdit;
    CIpAddressEdit* dnsEdit;
    CIpAddressEdit* gatewayEdit;
};

class CConnectionDlg : public CPropertyDlg {
    Q_OBJECT
public:
    explicit CConnectionDlg(QWidget* parent = nullptr);
};
