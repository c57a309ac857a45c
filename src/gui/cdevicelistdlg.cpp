/*
 * Lets the user choose a device kind, a name and six services, and converts between these widgets
 * and a UserDevice. setEntry fills the form, accept checks it and stores the chosen kind, and
 * readEntry then copies the form into an entry. That order matters, because readEntry takes the
 * kind stored by accept and not the list's present selection. The services are matched by index
 * alone across the texts, the check boxes and the two value arrays.
 */
#include "gui/cdevicelistdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/cwselement.h"
#include "gui/ctranslation.h"

namespace {
// Rows appear in this order, but the kind travels as item data, so rows can be reordered without
// touching setEntry or accept.
const std::pair<const char*, int> kindEntries[] = {
    {QT_TRANSLATE_NOOP("CDeviceListDlg", "Host"), KIND_HOST},
    {QT_TRANSLATE_NOOP("CDeviceListDlg", "Switch"), KIND_SWITCH},
    {QT_TRANSLATE_NOOP("CDeviceListDlg", "Managed switch"), KIND_MANAGED_SWITCH},
    {QT_TRANSLATE_NOOP("CDeviceListDlg", "Hub"), KIND_HUB},
    {QT_TRANSLATE_NOOP("CDeviceListDlg", "Router"), KIND_ROUTER},
    {QT_TRANSLATE_NOOP("CDeviceListDlg", "Connection"), KIND_CONNECTION},
};
// The index is the only link to the value arrays in setEntry and readEntry, so a new order here
// has to be made there too.
const char* const serviceTexts[6] = {QT_TRANSLATE_NOOP("CDeviceListDlg", "Make DHCP client"),
                                     QT_TRANSLATE_NOOP("CDeviceListDlg", "Make DHCP server"),
                                     QT_TRANSLATE_NOOP("CDeviceListDlg", "Make DNS client"),
                                     QT_TRANSLATE_NOOP("CDeviceListDlg", "Make DNS server"),
                                     QT_TRANSLATE_NOOP("CDeviceListDlg", "Make HTTP client"),
                                     QT_TRANSLATE_NOOP("CDeviceListDlg", "Make HTTP server")};
}  // namespace

CDeviceListDlg::CDeviceListDlg(QWidget* parent) : QDialog(parent), kinds(new QListWidget), name(new QLineEdit)
{
    keepTranslated(this, "windowTitle", "CDeviceListDlg", QT_TR_NOOP("Device configuration"));
    for (auto [text, kind] : kindEntries) {
        auto* item = new QListWidgetItem(tr(text), kinds);
        item->setData(Qt::UserRole, kind);
    }
    name->setMaxLength(int(UserDevice::MAX_NAME_LENGTH));

    auto* group = kept(new QGroupBox(), "title", "CDeviceListDlg", QT_TR_NOOP("Aplication services"));
    auto* grid = new QGridLayout(group);
    // Two columns put each client beside its server: index 3, the DNS server, lands in row 1,
    // column 1.
    for (int i = 0; i < 6; ++i) {
        services[i] = kept(new QCheckBox, "text", "CDeviceListDlg", serviceTexts[i]);
        grid->addWidget(services[i], i / 2, i % 2);
    }
    // Shown as in the original dialog; the palette has no use for it.
    auto* ports = new QSpinBox;
    ports->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(translatedLabel("CDeviceListDlg", QT_TR_NOOP("Device name")), name);
    form->addRow(translatedLabel("CDeviceListDlg", QT_TR_NOOP("Default count port")), ports);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDeviceListDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(kinds);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void CDeviceListDlg::setEntry(const QString& text, int kind, const UserDevice& flags)
{
    name->setText(text.left(int(UserDevice::MAX_NAME_LENGTH)));
    // A kind without a row, such as -1, must leave nothing selected so that accept asks for a
    // choice; the old selection is therefore dropped before the search.
    kinds->clearSelection();
    kinds->setCurrentItem(nullptr);
    for (int i = 0; i < kinds->count(); ++i)
        if (kinds->item(i)->data(Qt::UserRole).toInt() == kind)
            kinds->setCurrentRow(i);
    const std::int32_t values[6] = {flags.dhcpClient, flags.dhcpServer, flags.dnsClient,
                                    flags.dnsServer,  flags.httpClient, flags.httpServer};
    for (int i = 0; i < 6; ++i)
        services[i]->setChecked(values[i] != 0);
}

// Call this after accept has succeeded, since chosenKind is set only there. The id is not written:
// an edited entry keeps its own, and a new one needs it from the caller.
void CDeviceListDlg::readEntry(UserDevice& entry) const
{
    entry.kind = chosenKind;
    entry.setName(name->text().toLatin1().toStdString());
    std::int32_t* values[6] = {&entry.dhcpClient, &entry.dhcpServer, &entry.dnsClient,
                               &entry.dnsServer,  &entry.httpClient, &entry.httpServer};
    for (int i = 0; i < 6; ++i)
        *values[i] = services[i]->isChecked() ? 1 : 0;
}

void CDeviceListDlg::accept()
{
    const QList<QListWidgetItem*> chosen = kinds->selectedItems();
    // Returning without QDialog::accept keeps the dialog open with the input intact.
    if (chosen.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), NO_KIND_MESSAGE);
        return;
    }
    // Measured in Latin-1 bytes, the form in which readEntry stores the name.
    if (name->text().toLatin1().size() > qsizetype(UserDevice::MAX_NAME_LENGTH)) {
        QMessageBox::warning(this, windowTitle(), tr("The device name has at most 15 characters."));
        return;
    }
    chosenKind = chosen.front()->data(Qt::UserRole).toInt();
    QDialog::accept();
}
