/*
 * Shows a router's interfaces and routing table in two lists and offers to add to them, to
 * configure an interface or to pick one for a cable. The lists are mere copies of what the
 * application reports: changes go to the application from the apply hook of a sub-dialog, and
 * refill() then rebuilds both lists. Successful changes are also reported through the optional
 * callbacks. After setChooser() the same window serves as a port chooser, which preselects a free
 * interface and ends with CONNECT_RESULT and the chosen number in port.
 */
#include "gui/crouterpropertiesdlg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "app/c_application.h"
#include "document/c_macpool.h"
#include "gui/cipaddressedit.h"
#include "gui/cpropertydlgs.h"
#include "gui/ctranslation.h"

namespace {
QString ipText(IpAddress a)
{
    return QString("%1.%2.%3.%4").arg(a.octet(0)).arg(a.octet(1)).arg(a.octet(2)).arg(a.octet(3));
}

// The column titles; the last column only fills the width.
const char* const INTERFACE_COLUMNS[] = {QT_TRANSLATE_NOOP("CRouterPropertiesDlg", "Port"),
                                         QT_TRANSLATE_NOOP("CRouterPropertiesDlg", "Status"),
                                         QT_TRANSLATE_NOOP("CRouterPropertiesDlg", "IP address"),
                                         QT_TRANSLATE_NOOP("CRouterPropertiesDlg", "Net mask"),
                                         QT_TRANSLATE_NOOP("CRouterPropertiesDlg", "MAC address"),
                                         " "};
// The titles must stay in the order in which refill() fills the cells. They are kept untranslated,
// so that showColumns() can look them up anew for each language.
const char* const ROUTE_COLUMNS[] = {QT_TRANSLATE_NOOP("CRouterPropertiesDlg", "Number"),
                                     QT_TRANSLATE_NOOP("CRouterPropertiesDlg", "IP address"),
                                     QT_TRANSLATE_NOOP("CRouterPropertiesDlg", "Net mask"),
                                     QT_TRANSLATE_NOOP("CRouterPropertiesDlg", "Next hop"),
                                     QT_TRANSLATE_NOOP("CRouterPropertiesDlg", "Metric"),
                                     QT_TRANSLATE_NOOP("CRouterPropertiesDlg", "Port"),
                                     " "};

// Taking the array by reference lets the compiler deduce its length, so a table and its header
// cannot differ in size. A repeated call replaces the titles, which changeEvent() relies on.
template <std::size_t N>
void showColumns(QTreeWidget* list, const char* const (&columns)[N])
{
    QStringList titles;
    for (const char* c : columns)
        titles << QCoreApplication::translate("CRouterPropertiesDlg", c);
    list->setHeaderLabels(titles);
}

// The starting widths are also stored on the list as the properties "width0", "width1" and so on,
// where refill() reads them back as lower limits.
QTreeWidget* makeList(int columns, const std::vector<int>& widths)
{
    auto* list = new QTreeWidget;
    list->setRootIsDecorated(false);
    list->setColumnCount(columns);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        list->setColumnWidth(int(i), widths[i]);
        list->setProperty(qPrintable(QString("width%1").arg(i)), widths[i]);
    }
    // At most one row can be selected, which is why the handlers take the front of selectedItems()
    // once it is not empty.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}
}  // namespace

// Opens the dialog and returns at once; the interface is added later, when OK runs the apply hook.
// The hook holds app and router by reference, so both must outlive the dialog. On success inserted
// runs first, from the hook, and done follows with accepted(). The returned pointer is valid only
// until the dialog closes.
CRouterInterfaceDlg* openRouterInterfaceDlg(C_Application& app, CWSElement& router, QWidget* parent,
                                            std::function<void()> done,
                                            std::function<void(int, const RouterInterfaceValues&)> inserted)
{
    auto* dlg = new CRouterInterfaceDlg(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // A cancelled dialog leaves the new address in the pool.
    const std::string offered = newMac();
    dlg->macEdit->setText(QString::fromStdString(offered));
    dlg->apply = [&app, &router, dlg, offered, inserted] {
        // The fields are read at each OK, so a second try after a refusal uses the corrected
        // entries.
        const RouterInterfaceValues values{dlg->macEdit->text().toStdString(), dlg->ipEdit->address(),
                                           dlg->maskEdit->address()};
        const std::string error = app.addRouterInterface(router, values.mac, values.ip, values.mask, offered);
        if (error.empty() && inserted)
            inserted(int(app.routerView(router).interfaces.size()) - 1, values);
        return QString::fromStdString(error);
    };
    // The parent is the context of the connection: done is no longer called once the parent is
    // gone, and a null parent would make the connection fail.
    if (done)
        QObject::connect(dlg, &QDialog::accepted, parent, done);
    dlg->open();
    return dlg;
}

CRouterPropertiesDlg::CRouterPropertiesDlg(C_Application& initApp, CWSElement& initRouter, QWidget* parent)
    : QDialog(parent), app(initApp), router(initRouter),
      interfaces(makeList(int(std::size(INTERFACE_COLUMNS)), {50, 50, 100, 100, 100, 10})),
      routes(makeList(int(std::size(ROUTE_COLUMNS)), {50, 100, 100, 100, 50, 50, 10})),
      connectBtn(kept(new QPushButton(), "text", "CRouterPropertiesDlg", QT_TR_NOOP("Connect"))),
      configureBtn(kept(new QPushButton(), "text", "CRouterPropertiesDlg", QT_TR_NOOP("Configure interface"))),
      chooserLine(new QLabel),
      emptyLine(kept(new QLabel(), "text", "CRouterPropertiesDlg",
                     QT_TR_NOOP("This router has no interface yet: press Insert interface to add one.")))
{
    keepTranslated(this, "windowTitle", "CRouterPropertiesDlg", QT_TR_NOOP("Router properties"));
    chooserLine->setWordWrap(true);
    chooserLine->hide();
    emptyLine->setWordWrap(true);
    emptyLine->setObjectName("noInterfaces");
    auto* insertIf = kept(new QPushButton(), "text", "CRouterPropertiesDlg", QT_TR_NOOP("Insert interface"));
    auto* insertRoute = kept(new QPushButton(), "text", "CRouterPropertiesDlg", QT_TR_NOOP("Insert table item"));
    auto* close = kept(new QPushButton(), "text", "CRouterPropertiesDlg", QT_TR_NOOP("OK"));
    // Enter presses Connect as long as no other button has the focus.
    connectBtn->setDefault(true);
    connect(insertIf, &QPushButton::clicked, this, [this] { insertInterface(); });
    connect(configureBtn, &QPushButton::clicked, this, [this] { configureSelected(); });
    connect(interfaces, &QTreeWidget::itemDoubleClicked, this, [this] { configureSelected(); });
    connect(insertRoute, &QPushButton::clicked, this, [this] { insertTableItem(); });
    connect(connectBtn, &QPushButton::clicked, this, &CRouterPropertiesDlg::connectSelected);
    // This button has nothing left to apply, since each sub-dialog has already passed its change
    // to the application. Leaving by it does not undo those changes.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chooserLine);
    layout->addWidget(kept(new QLabel(), "text", "CRouterPropertiesDlg", QT_TR_NOOP("Interfaces")));
    layout->addWidget(interfaces);
    layout->addWidget(emptyLine);
    auto* ifButtons = new QHBoxLayout;
    ifButtons->addWidget(insertIf);
    ifButtons->addWidget(configureBtn);
    ifButtons->addWidget(connectBtn);
    ifButtons->addStretch();
    layout->addLayout(ifButtons);
    layout->addWidget(kept(new QLabel(), "text", "CRouterPropertiesDlg", QT_TR_NOOP("Routing table")));
    layout->addWidget(routes);
    auto* routeButtons = new QHBoxLayout;
    routeButtons->addWidget(insertRoute);
    routeButtons->addStretch();
    routeButtons->addWidget(close);
    layout->addLayout(routeButtons);
    // The titles and rows come before resize(), because the column widths, and with them the
    // header length, depend on both.
    showColumns(interfaces, INTERFACE_COLUMNS);
    showColumns(routes, ROUTE_COLUMNS);
    refill();
    // The 40 pixels are added to the columns, and 560 is the least width: a header of 450 gives
    // 490 and so 560, one of 600 gives 640.
    resize(std::max(560, interfaces->header()->length() + 40), 420);
}

// Turns the window into a port chooser. The other end's name is stored first because showChooser()
// puts it into the text, and the flag makes later refills select a free interface again.
void CRouterPropertiesDlg::setChooser(const QString& otherEnd)
{
    chooserEnd = otherEnd;
    showChooser();
    chooserLine->show();
    chooser = true;
    selectFirstFree();
    interfaces->setFocus();
}

// Kept apart from setChooser() so that a change of language can renew the texts without moving the
// focus.
void CRouterPropertiesDlg::showChooser()
{
    const QString name = QString::fromStdString(router.data.name);
    setWindowTitle(tr("Router properties - choose the port of %1").arg(name));
    // Both names are inserted in one pass. With chained arg() calls, a "%2" inside the first name
    // would be taken for a placeholder.
    chooserLine->setText(
        tr("A cable from %1 is being connected to %2: select the interface and press Connect.").arg(chooserEnd, name));
}

// The headers, the chooser texts and the "Connected" cells are plain strings once set, so they are
// built again in the new language.
void CRouterPropertiesDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        showColumns(interfaces, INTERFACE_COLUMNS);
        showColumns(routes, ROUTE_COLUMNS);
        if (chooser)
            showChooser();
        refill();
    }
    QDialog::changeEvent(event);
}

// The first interface without a cable is the one Connect (and Enter) takes.
void CRouterPropertiesDlg::selectFirstFree()
{
    // Column 1 is the status, which refill() leaves empty for an unconnected interface, so the
    // test works in every language. With interfaces 0 and 1 connected and 2 free, row 2 is
    // selected; if none is free, the selection is left as it is.
    for (int i = 0; i < interfaces->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = interfaces->topLevelItem(i); item->text(1).isEmpty()) {
            interfaces->setCurrentItem(item);
            return;
        }
}

// Rebuilds both lists from a fresh view of the router. Clearing deletes the old items, so the
// selection is lost and no item pointer may be kept across this call.
void CRouterPropertiesDlg::refill()
{
    const C_Application::RouterView view = app.routerView(router);
    interfaces->clear();
    // The first cell is more than display: configureSelected() and connectSelected() turn it back
    // into the interface index, so it must remain a plain number.
    for (const auto& in : view.interfaces)
        new QTreeWidgetItem(interfaces, {QString::number(in.index), in.connected ? tr("Connected") : QString(),
                                         ipText(in.ip), ipText(in.mask), QString::fromStdString(in.mac)});
    routes->clear();
    // The route number is only the position in the list, counted from 0.
    int row = 0;
    for (const SavedRoute& r : view.routes)
        new QTreeWidgetItem(routes, {QString::number(row++), ipText(r.network), ipText(r.mask), ipText(r.nextHop),
                                     QString::number(r.metric), QString::number(r.interfaceIndex)});
    emptyLine->setVisible(view.interfaces.empty());
    if (chooser)
        selectFirstFree();
    // Columns as wide as their texts, never narrower than they start.
    for (QTreeWidget* list : {interfaces, routes})
        for (int c = 0; c + 1 < list->columnCount(); ++c) {
            // The loop stops before the last column, which only fills the width. A column that
            // starts at 100 stays at 130 if its texts need that much, but goes back to 100 if they
            // need only 80.
            const int start = list->property(qPrintable(QString("width%1").arg(c))).toInt();
            list->resizeColumnToContents(c);
            if (list->columnWidth(c) < start)
                list->setColumnWidth(c, start);
        }
}

// Opens the sub-dialog with the current values of the selected interface. Returns null if nothing
// is selected, after a message, or if the index does not fit the router.
CRouterInterfaceDlg* CRouterPropertiesDlg::configureSelected()
{
    const QList<QTreeWidgetItem*> chosen = interfaces->selectedItems();
    if (chosen.isEmpty()) {
        showError(tr("Select the interface to configure"));
        return nullptr;
    }
    const int index = chosen.front()->text(0).toInt();
    const C_Application::RouterView view = app.routerView(router);
    // The index comes from the text of a row, while the view is fetched anew, so it is checked
    // before it is used as a position. A mismatch ends the call without a message.
    if (index < 0 || index >= int(view.interfaces.size()))
        return nullptr;
    const auto& in = view.interfaces[std::size_t(index)];
    auto* dlg = new CRouterInterfaceDlg(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->macEdit->setText(QString::fromStdString(in.mac));
    dlg->ipEdit->setAddress(in.ip);
    dlg->maskEdit->setAddress(in.mask);
    // The hook runs after this method has returned and its view is gone, so it captures its own
    // copy of the old values.
    const RouterInterfaceValues before{in.mac, in.ip, in.mask};
    dlg->apply = [this, dlg, index, before] {
        const RouterInterfaceValues after{dlg->macEdit->text().toStdString(), dlg->ipEdit->address(),
                                          dlg->maskEdit->address()};
        const std::string error = app.configureRouterInterface(router, index, after.mac, after.ip, after.mask);
        if (error.empty() && after != before && onInterfaceConfigured)
            onInterfaceConfigured(index, before, after);
        return QString::fromStdString(error);
    };
    connect(dlg, &QDialog::accepted, this, &CRouterPropertiesDlg::refill);
    dlg->open();
    return dlg;
}

CRouterInterfaceDlg* CRouterPropertiesDlg::insertInterface()
{
    return openRouterInterfaceDlg(
        app, router, this, [this] { refill(); },
        [this](int index, const RouterInterfaceValues& values) {
            // The callback is tested when the interface is added, not when the dialog opens, so it
            // may be set in between.
            if (onInterfaceInserted)
                onInterfaceInserted(index, values);
        });
}

CRouteTableDlg* CRouterPropertiesDlg::insertTableItem()
{
    auto* dlg = new CRouteTableDlg(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->apply = [this, dlg] {
        const SavedRoute route{dlg->destinationEdit->address(), dlg->maskEdit->address(), dlg->nextHopEdit->address(),
                               0, dlg->interfaceEdit->value()};
        // Success and insertion are separate answers: an empty error with added still false closes
        // the dialog but reports no new route.
        bool added = false;
        const std::string error =
            app.addStaticRoute(router, route.network, route.mask, route.nextHop, route.interfaceIndex, &added);
        if (added && onRouteInserted)
            onRouteInserted(route);
        return QString::fromStdString(error);
    };
    connect(dlg, &QDialog::accepted, this, &CRouterPropertiesDlg::refill);
    dlg->open();
    return dlg;
}

void CRouterPropertiesDlg::connectSelected()
{
    const QList<QTreeWidgetItem*> chosen = interfaces->selectedItems();
    if (chosen.isEmpty()) {
        showError(tr("Select the interface to connect"));
        return;
    }
    // The number is stored before done() closes the dialog, so that code reacting to the result
    // already finds it in port.
    port = chosen.front()->text(0).toInt();
    done(CONNECT_RESULT);
}

// Does not wait for the user, so the callers return right after it and this window stays open.
void CRouterPropertiesDlg::showError(const QString& text)
{
    message = showMessage(this, windowTitle(), text);
}
