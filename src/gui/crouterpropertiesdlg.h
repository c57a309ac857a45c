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
#include <string>

#include "document/ckelvarandoc.h"

class C_Application;
class CWSElement;
class CRouterInterfaceDlg;
class CRouteTableDlg;
class QLabel;
class QPushButton;
class QTreeWidget;

// The values of one router interface in the interface dialog.
struct RouterInterfaceValues {
    std::string mac;
    IpAddress ip, mask;
    bool operator==(const RouterInterfaceValues&) const = default;
};

class CRouterPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int CONNECT_RESULT = 1035;

    CRouterPropertiesDlg(C_Application& app, CWSElement& router, QWidget* parent = nullptr);

    // Fills both lists from the router.
    void refill();
    // The interface chosen with "Connect", or -1.
    int chosenPort() const { return port; }

    // As the port chooser of a new cable from `otherEnd`: the title and a
    // line of text say so.
    void setChooser(const QString& otherEnd);
    QLabel* chooserText() const { return chooserLine; }
    // Shown while the router has no interface: how to add one.
    QLabel* emptyText() const { return emptyLine; }

    // Opens the sub-dialogs (also the buttons' actions).
    CRouterInterfaceDlg* insertInterface();
    // The interface dialog filled with the selected row; OK changes that
    // interface. Null (with a message) without a selected row.
    CRouterInterfaceDlg* configureSelected();
    CRouteTableDlg* insertTableItem();
    void connectSelected();

    QTreeWidget* interfaceList() const { return interfaces; }
    QTreeWidget* routeList() const { return routes; }
    QPushButton* connectButton() const { return connectBtn; }
    QPushButton* configureButton() const { return configureBtn; }
    QMessageBox* messageBox() const { return message; }

    // Told after each change the dialog made, to be undone later.
    std::function<void(int index, const RouterInterfaceValues& values)> onInterfaceInserted;
    std::function<void(int index, const RouterInterfaceValues& before, const RouterInterfaceValues& after)>
        onInterfaceConfigured;
    std::function<void(const SavedRoute& route)> onRouteInserted;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showError(const QString& text);
    void selectFirstFree();
    void showChooser();

    C_Application& app;
    CWSElement& router;
    QTreeWidget* interfaces;
    QTreeWidget* routes;
    QPushButton* connectBtn;
    QPushButton* configureBtn;
    QLabel* chooserLine;
    QString chooserEnd;
    QLabel* emptyLine;
    bool chooser = false;
    QPointer<QMessageBox> message;
    int port = -1;
};

// Runs "Insert interface" of a router without its properties dialog (the
// workspace's "Configure interface").
// `inserted` is told the new interface's index and values.
CRouterInterfaceDlg* openRouterInterfaceDlg(C_Application& app, CWSElement& router, QWidget* parent,
                                            std::function<void()> done = nullptr,
                                            std::function<void(int, const RouterInterfaceValues&)> inserted = nullptr);
