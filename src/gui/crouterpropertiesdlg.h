#pragma once
// The router properties dialog: the router's interfaces and routes in two
// lists, "Insert interface" and "Insert table item" (both wait for the
// simulation, then refill the lists), and "Connect", which closes the
// dialog with CONNECT_RESULT and the interface of the selected row as the
// chosen port. It also serves as the interface chooser when a cable is
// drawn to a router.
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <functional>

class C_Application;
class CWSElement;
class CRouterInterfaceDlg;
class CRouteTableDlg;
class QPushButton;
class QTreeWidget;

class CRouterPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int CONNECT_RESULT = 1035;

    CRouterPropertiesDlg(C_Application& app, CWSElement& router, QWidget* parent = nullptr);

    // Fills both lists from the router.
    void refill();
    // The interface chosen with "Connect", or -1.
    int chosenPort() const { return port; }

    // Opens the sub-dialogs (also the buttons' actions).
    CRouterInterfaceDlg* insertInterface();
    CRouteTableDlg* insertTableItem();
    void connectSelected();

    QTreeWidget* interfaceList() const { return interfaces; }
    QTreeWidget* routeList() const { return routes; }
    QPushButton* connectButton() const { return connectBtn; }
    QMessageBox* messageBox() const { return message; }

private:
    void showError(const QString& text);

    C_Application& app;
    CWSElement& router;
    QTreeWidget* interfaces;
    QTreeWidget* routes;
    QPushButton* connectBtn;
    QPointer<QMessageBox> message;
    int port = -1;
};

// Runs "Insert interface" of a router without its properties dialog (the
// workspace's "Configure interface").
CRouterInterfaceDlg* openRouterInterfaceDlg(C_Application& app, CWSElement& router, QWidget* parent,
                                            std::function<void()> done = nullptr);
