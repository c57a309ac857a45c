#include "gui/crouterpropertiesdlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "app/c_application.h"
#include "document/c_macpool.h"
#include "gui/cipaddressedit.h"
#include "gui/cpropertydlgs.h"

namespace {
QString ipText(IpAddress a)
{
    return QString("%1.%2.%3.%4").arg(a.octet(0)).arg(a.octet(1)).arg(a.octet(2)).arg(a.octet(3));
}

QTreeWidget* makeList(const QStringList& columns, const std::vector<int>& widths)
{
    auto* list = new QTreeWidget;
    list->setRootIsDecorated(false);
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(columns);
    for (std::size_t i = 0; i < widths.size(); ++i)
        list->setColumnWidth(int(i), widths[i]);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}
}  // namespace

CRouterInterfaceDlg* openRouterInterfaceDlg(C_Application& app, CWSElement& router, QWidget* parent,
                                            std::function<void()> done)
{
    auto* dlg = new CRouterInterfaceDlg(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // A cancelled dialog leaves the new address in the pool.
    const std::string offered = newMac();
    dlg->macEdit->setText(QString::fromStdString(offered));
    dlg->apply = [&app, &router, dlg, offered] {
        return QString::fromStdString(app.addRouterInterface(router, dlg->macEdit->text().toStdString(),
                                                             dlg->ipEdit->address(), dlg->maskEdit->address(),
                                                             offered));
    };
    if (done)
        QObject::connect(dlg, &QDialog::accepted, parent, done);
    dlg->open();
    return dlg;
}

CRouterPropertiesDlg::CRouterPropertiesDlg(C_Application& app, CWSElement& router, QWidget* parent)
    : QDialog(parent), app(app), router(router),
      interfaces(
          makeList({"Port", "Status", "IP address", "Net mask", "MAC address", " "}, {50, 50, 100, 100, 100, 10})),
      routes(makeList({"Number", "IP address", "Net mask", "Next hop", "Metric", "Port", " "},
                      {50, 100, 100, 100, 50, 50, 10})),
      connectBtn(new QPushButton("Connect"))
{
    setWindowTitle("Router properties");
    auto* insertIf = new QPushButton("Insert interface");
    auto* insertRoute = new QPushButton("Insert table item");
    auto* close = new QPushButton("OK");
    connectBtn->setDefault(true);
    connect(insertIf, &QPushButton::clicked, this, [this] { insertInterface(); });
    connect(insertRoute, &QPushButton::clicked, this, [this] { insertTableItem(); });
    connect(connectBtn, &QPushButton::clicked, this, &CRouterPropertiesDlg::connectSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Interfaces"));
    layout->addWidget(interfaces);
    auto* ifButtons = new QHBoxLayout;
    ifButtons->addWidget(insertIf);
    ifButtons->addWidget(connectBtn);
    ifButtons->addStretch();
    layout->addLayout(ifButtons);
    layout->addWidget(new QLabel("Routing table"));
    layout->addWidget(routes);
    auto* routeButtons = new QHBoxLayout;
    routeButtons->addWidget(insertRoute);
    routeButtons->addStretch();
    routeButtons->addWidget(close);
    layout->addLayout(routeButtons);
    resize(560, 420);
    refill();
}

void CRouterPropertiesDlg::refill()
{
    const C_Application::RouterView view = app.routerView(router);
    interfaces->clear();
    for (const auto& in : view.interfaces)
        new QTreeWidgetItem(interfaces, {QString::number(in.index), in.connected ? "Connected" : "", ipText(in.ip),
                                         ipText(in.mask), QString::fromStdString(in.mac)});
    routes->clear();
    int row = 0;
    for (const SavedRoute& r : view.routes)
        new QTreeWidgetItem(routes, {QString::number(row++), ipText(r.network), ipText(r.mask), ipText(r.nextHop),
                                     QString::number(r.metric), QString::number(r.interfaceIndex)});
}

CRouterInterfaceDlg* CRouterPropertiesDlg::insertInterface()
{
    return openRouterInterfaceDlg(app, router, this, [this] { refill(); });
}

CRouteTableDlg* CRouterPropertiesDlg::insertTableItem()
{
    auto* dlg = new CRouteTableDlg(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->apply = [this, dlg] {
        return QString::fromStdString(app.addStaticRoute(router, dlg->destinationEdit->address(),
                                                         dlg->maskEdit->address(), dlg->nextHopEdit->address(),
                                                         dlg->interfaceEdit->value()));
    };
    connect(dlg, &QDialog::accepted, this, &CRouterPropertiesDlg::refill);
    dlg->open();
    return dlg;
}

void CRouterPropertiesDlg::connectSelected()
{
    const QList<QTreeWidgetItem*> chosen = interfaces->selectedItems();
    if (chosen.isEmpty()) {
        showError("Select the interface to connect");
        return;
    }
    port = chosen.front()->text(0).toInt();
    done(CONNECT_RESULT);
}

void CRouterPropertiesDlg::showError(const QString& text)
{
    message = showMessage(this, windowTitle(), text);
}
