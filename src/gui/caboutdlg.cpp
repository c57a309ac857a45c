/*
 * Builds the whole dialog in its constructor: a row with the router icon and the version text,
 * above a button box whose OK closes the dialog as accepted.
 */
#include "gui/caboutdlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/cwselement.h"
#include "gui/cdeviceicons.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About Kelvaran");
    auto* icon = new QLabel;
    icon->setPixmap(deviceIcon(KIND_ROUTER));
    auto* text = new QLabel("Kelvaran Version 1.0");
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text, 1);
    // The widgets above are created without a parent; this layout belongs to the dialog and makes
    // it their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}
