#include "gui/caboutdlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/capplicationicon.h"
#include "gui/ctranslation.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    keepTranslated(this, "windowTitle", "CAboutDlg", QT_TR_NOOP("About Kelvaran"));
    auto* icon = new QLabel;
    icon->setPixmap(applicationIcon().pixmap(48, 48));
    // The version of the build, the one --version prints.
    auto* text = new QLabel;
    keepTranslated(text, "text", "CAboutDlg", QT_TR_NOOP("Kelvaran Version %1"), KELVARAN_VERSION);
    auto* buttons = new QDialogButtonBox;
    keepTranslated(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), "text", "CAboutDlg", QT_TR_NOOP("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}
