/*
 * Builds the small forms in which a device's settings are edited. The base class supplies the
 * title, a vertical layout, the OK/Cancel row and the acceptance check; each subclass constructor
 * fills a form, registers its mask field if it has one, and adds the buttons last. OK passes
 * through the mask check and then the optional hook, and the dialog closes only when both agree.
 * The values live in the widgets alone, so the getters return whatever is typed at that moment.
 */
#include "gui/cpropertydlgs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "gui/cipaddressedit.h"
#include "gui/ctranslation.h"

namespace {
// A MAC address has 6 bytes, two hexadecimal digits each, which makes 12 characters and leaves no
// room for separators.
constexpr int MAC_LENGTH = 12;

// Only the length is limited here: shorter texts and characters that are not hexadecimal digits
// still get through, so the check belongs to the apply hook. A longer text set by the program is
// cut to the limit as well.
QLineEdit* macField()
{
    auto* edit = new QLineEdit;
    edit->setMaxLength(MAC_LENGTH);
    edit->setObjectName("mac");
    return edit;
}
}  // namespace

// The call returns at once, before the user has answered, so callers must leave their own work in
// a finished state. The returned pointer dies with the box when it is closed; keep it in a
// QPointer, as CPropertyDlg does.
QMessageBox* showMessage(QWidget* parent, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
    return box;
}

// The title is the untranslated source text. Callers mark it with QT_TRANSLATE_NOOP in the context
// "CPropertyDlg", which has to match the context passed on here, or the translation is not found.
CPropertyDlg::CPropertyDlg(const char* title, QWidget* parent) : QDialog(parent)
{
    keepTranslated(this, "windowTitle", "CPropertyDlg", title);
    // The subclasses fetch this layout through layout() and cast it to QVBoxLayout without a
    // check, so its type must not change.
    new QVBoxLayout(this);
}

// Appends the row to the layout, so a constructor calls this after adding its forms; anything
// added later would end up below the buttons.
void CPropertyDlg::addButtons()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropertyDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout()->addWidget(buttons);
}

void CPropertyDlg::accept()
{
    for (const CIpAddressEdit* edit : maskEdits)
        if (!edit->address().isContiguousMask()) {
            // The QPointer turns null when the box deletes itself, so messageBox() answers null
            // again once the user has closed it.
            message = showMessage(this, windowTitle(), tr("The net mask must be contiguous"));
            return;
        }
    // The hook is optional, and calling an empty std::function would throw. Without one, OK closes
    // the dialog as soon as the masks pass.
    if (apply) {
        const QString error = apply();
        if (!error.isEmpty()) {
            message = showMessage(this, windowTitle(), error);
            return;
        }
    }
    // The hook has already run successfully here, so handlers of accepted() can rely on its work
    // being done.
    QDialog::accept();
}

// --- host -----------------------------------------------------------------

CHostPropertiesDlg::CHostPropertiesDlg(QWidget* parent)
    : CPropertyDlg(QT_TRANSLATE_NOOP("CPropertyDlg", "Host properties"), parent), macEdit(macField()),
      nameEdit(new QLineEdit), ipEdit(new CIpAddressEdit), maskEdit(new CIpAddressEdit), gatewayEdit(new CIpAddressEdit)
{
    auto* form = new QFormLayout;
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "MAC address")), macEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "IP address")), ipEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "Net mask")), maskEdit);
    checkMask(maskEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "Default gateway")), gatewayEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "Host name")), nameEdit);
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
    // The order must stay the same as in SERVICE_BITS, because setValues() and serviceFlags() pair
    // box and bit by index alone.
    const char* texts[6] = {QT_TRANSLATE_NOOP("CPropertyDlg", "Make DHCP client"),
                            QT_TRANSLATE_NOOP("CPropertyDlg", "Make DHCP server"),
                            QT_TRANSLATE_NOOP("CPropertyDlg", "Make HTTP client"),
                            QT_TRANSLATE_NOOP("CPropertyDlg", "Make HTTP server"),
                            QT_TRANSLATE_NOOP("CPropertyDlg", "Make DNS client"),
                            QT_TRANSLATE_NOOP("CPropertyDlg", "Make DNS server")};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        services[std::size_t(i)] = kept(new QCheckBox, "text", "CPropertyDlg", texts[i]);
        // Two boxes per row put the clients on the left and the servers on the right: index 3, the
        // HTTP server, goes to row 1, column 1.
        grid->addWidget(services[std::size_t(i)], i / 2, i % 2);
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(grid);
    addButtons();
}

namespace {
// The service bit of each check box, in the boxes' order.
constexpr int SERVICE_BITS[6] = {CHostPropertiesDlg::DHCP_CLIENT, CHostPropertiesDlg::DHCP_SERVER,
                                 CHostPropertiesDlg::HTTP_CLIENT, CHostPropertiesDlg::HTTP_SERVER,
                                 CHostPropertiesDlg::DNS_CLIENT,  CHostPropertiesDlg::DNS_SERVER};
}  // namespace

void CHostPropertiesDlg::setValues(const QString& name, const QString& mac, IpAddress ip, IpAddress mask,
                                   IpAddress gateway, int serviceFlags)
{
    nameEdit->setText(name);
    macEdit->setText(mac);
    ipEdit->setAddress(ip);
    maskEdit->setAddress(mask);
    gatewayEdit->setAddress(gateway);
    // Each box is set either way, so ticks from an earlier call do not linger. Bits without a box
    // are dropped here and do not come back from serviceFlags().
    for (int i = 0; i < 6; ++i)
        services[std::size_t(i)]->setChecked(serviceFlags & SERVICE_BITS[i]);
}

QString CHostPropertiesDlg::name() const
{
    return nameEdit->text();
}
QString CHostPropertiesDlg::mac() const
{
    return macEdit->text();
}
IpAddress CHostPropertiesDlg::ip() const
{
    return ipEdit->address();
}
IpAddress CHostPropertiesDlg::mask() const
{
    return maskEdit->address();
}
IpAddress CHostPropertiesDlg::gateway() const
{
    return gatewayEdit->address();
}

// Rebuilds the flags from the boxes alone: with boxes 0 and 3 ticked the result is DHCP_CLIENT |
// HTTP_SERVER, and with none ticked it is 0.
int CHostPropertiesDlg::serviceFlags() const
{
    int flags = 0;
    for (int i = 0; i < 6; ++i)
        if (services[std::size_t(i)]->isChecked())
            flags |= SERVICE_BITS[i];
    return flags;
}

// --- hub and switches -----------------------------------------------------

CLayer2PropertiesDlg::CLayer2PropertiesDlg(bool hub, QWidget* parent)
    : CPropertyDlg(hub ? QT_TRANSLATE_NOOP("CPropertyDlg", "Hub properties")
                       : QT_TRANSLATE_NOOP("CPropertyDlg", "Switch properties"),
                   parent),
      macEdit(macField()), nameEdit(new QLineEdit)
{
    auto* form = new QFormLayout;
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "MAC address")), macEdit);
    // The hub flag affects only the texts. Both alternatives are marked separately because the
    // text extraction sees literals, not the choice made at run time.
    form->addRow(translatedLabel("CPropertyDlg", hub ? QT_TRANSLATE_NOOP("CPropertyDlg", "Hub name")
                                                     : QT_TRANSLATE_NOOP("CPropertyDlg", "Switch name")),
                 nameEdit);
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
    addButtons();
}

void CLayer2PropertiesDlg::setValues(const QString& name, const QString& mac)
{
    nameEdit->setText(name);
    macEdit->setText(mac);
}

QString CLayer2PropertiesDlg::name() const
{
    return nameEdit->text();
}
QString CLayer2PropertiesDlg::mac() const
{
    return macEdit->text();
}

// --- router interface and route -------------------------------------------

CRouterInterfaceDlg::CRouterInterfaceDlg(QWidget* parent)
    : CPropertyDlg(QT_TRANSLATE_NOOP("CPropertyDlg", "Router interface configuration"), parent), macEdit(macField()),
      ipEdit(new CIpAddressEdit), maskEdit(new CIpAddressEdit),
      useSelected(
          kept(new QCheckBox, "text", "CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "Use selected address")))
{
    auto* form = new QFormLayout;
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "MAC address")), macEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "IP address")), ipEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "NET mask")), maskEdit);
    checkMask(maskEdit);
    form->addRow(useSelected);
    // An explicit hide outlasts the showing of the dialog, so the box stays out of sight until
    // something shows it by itself.
    useSelected->hide();
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
    addButtons();
}

CRouteTableDlg::CRouteTableDlg(QWidget* parent)
    : CPropertyDlg(QT_TRANSLATE_NOOP("CPropertyDlg", "Route table configuration"), parent),
      destinationEdit(new CIpAddressEdit), maskEdit(new CIpAddressEdit), nextHopEdit(new CIpAddressEdit),
      interfaceEdit(new QSpinBox)
{
    // A spin box is limited to 0 to 99 by default and would clamp other values. The full int range
    // lets the number through as typed, negative ones included, and leaves judging it to the hook.
    interfaceEdit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    auto* form = new QFormLayout;
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "Destination")), destinationEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "Net mask")), maskEdit);
    checkMask(maskEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "Next hop")), nextHopEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "Interface")), interfaceEdit);
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
    addButtons();
}

// --- DHCP server and connection -------------------------------------------

CDhcpServerDlg::CDhcpServerDlg(QWidget* parent)
    : CPropertyDlg(QT_TRANSLATE_NOOP("CPropertyDlg", "DHCP Server configuration"), parent),
      firstEdit(new CIpAddressEdit), maskEdit(new CIpAddressEdit), dnsEdit(new CIpAddressEdit),
      gatewayEdit(new CIpAddressEdit)
{
    auto* form = new QFormLayout;
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "First free IP address")),
                 firstEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "Prefered net mask")), maskEdit);
    // Only the mask is checked for its form; the three other addresses go to the caller as
    // entered.
    checkMask(maskEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "Prefered DNS server")), dnsEdit);
    form->addRow(translatedLabel("CPropertyDlg", QT_TRANSLATE_NOOP("CPropertyDlg", "Default gateway")), gatewayEdit);
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
    addButtons();
}

CConnectionDlg::CConnectionDlg(QWidget* parent)
    : CPropertyDlg(QT_TRANSLATE_NOOP("CPropertyDlg", "Connection properties"), parent)
{
    // With no fields and no registered masks, OK closes at once unless the caller has set a hook.
    addButtons();
}
