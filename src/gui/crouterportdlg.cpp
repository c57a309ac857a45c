/*
 * Lists a router's interfaces, lets the user pick one that is still free, and hands its index back
 * through chosenIndex() after the dialog closes.
 */
#include "gui/crouterportdlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CRouterPortDlg::CRouterPortDlg(const QString& routerName, const std::vector<Entry>& entries, QWidget* parent)
    : QDialog(parent), interfaces(new QListWidget)
{
    setWindowTitle("Router interface");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Nothing is selected at first; the selection handler below enables OK as soon as a row is.
    ok->setEnabled(false);
    for (const Entry& e : entries) {
        auto* item = new QListWidgetItem(e.text + (e.connected ? "  (connected)" : ""), interfaces);
        // Keeps the interface index with the row, so the result depends on neither the row's
        // position nor its text.
        item->setData(Qt::UserRole, e.index);
        if (e.connected)
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    connect(interfaces, &QListWidget::itemSelectionChanged, this,
            [this, ok] { ok->setEnabled(!interfaces->selectedItems().isEmpty()); });
    connect(interfaces, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Interface of " + routerName + " for the new connection:"));
    layout->addWidget(interfaces);
    layout->addWidget(buttons);
}

// Cancel does not clear the selection, so check the dialog's result before using this index.
int CRouterPortDlg::chosenIndex() const
{
    const QList<QListWidgetItem*> chosen = interfaces->selectedItems();
    return chosen.isEmpty() ? -1 : chosen.front()->data(Qt::UserRole).toInt();
}
