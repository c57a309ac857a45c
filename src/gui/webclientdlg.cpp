/*
 * Builds the web client window, starts a fetch through the application and shows the numbered
 * reports that come back. go() renews a token that the report callback holds weakly, so the latest
 * fetch alone reaches onHttpStatus(), which turns a code into status text, a bar position and, for
 * code 0, the page. go() and onHttpStatus() keep a flag for a running fetch, and showEvent() reads
 * it when the window is shown again.
 */
#include "gui/webclientdlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/c_application.h"
#include "gui/ctranslation.h"

namespace {
constexpr int SELECTED_CHARACTERS = 128;
// Fixed steps on the bar's range of 0 to 100, not measured shares of a transfer.
constexpr int PROGRESS_SERVER_FOUND = 10;
constexpr int PROGRESS_CONNECTED = 20;
}  // namespace

WebClientDlg::WebClientDlg(C_Application& initApp, CWSElement& initHost, QWidget* parent)
    : QDialog(parent), addressEdit(new QLineEdit(QString::fromStdString(C_Application::defaultWebAddress()))),
      pageEdit(new QPlainTextEdit), statusEdit(new QLineEdit), progress(new QProgressBar),
      goButton(kept(new QPushButton(), "text", "WebClientDlg", QT_TR_NOOP("GO"))),
      closeButton(kept(new QPushButton(), "text", "WebClientDlg", QT_TR_NOOP("Close"))), app(initApp), host(initHost)
{
    keepTranslated(this, "windowTitle", "WebClientDlg", QT_TR_NOOP("Web client - %1"),
                   QString::fromStdString(initHost.data.name));
    pageEdit->setReadOnly(true);
    statusEdit->setReadOnly(true);
    progress->setRange(0, 100);
    progress->setValue(0);
    goButton->setDefault(true);
    connect(goButton, &QPushButton::clicked, this, &WebClientDlg::go);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(kept(new QLabel(), "text", "WebClientDlg", QT_TR_NOOP("Address")));
    top->addWidget(addressEdit, 1);
    top->addWidget(goButton);
    layout->addLayout(top, 0, 0, 1, 2);
    layout->addWidget(pageEdit, 1, 0, 1, 2);
    layout->addWidget(statusEdit, 2, 0, 1, 2);
    layout->addWidget(progress, 3, 0);
    layout->addWidget(closeButton, 3, 1);
    resize(520, 380);
}

void WebClientDlg::go()
{
    const QString address = addressEdit->text().section('\n', 0, 0);
    // The length is capped by the text: 20 characters select 20, 300 select the first 128. The
    // cast gives std::min two arguments of one type.
    addressEdit->setSelection(0, std::min(SELECTED_CHARACTERS, int(addressEdit->text().size())));
    // The previous page goes, and so do the reports of its fetch.
    pageEdit->clear();
    // Replacing the pointer destroys the old token, so a late report of the earlier fetch cannot
    // lock its copy and is dropped. Destroying the dialog ends the token too, which keeps the
    // callback from using a dead this.
    alive = std::make_shared<int>(0);
    std::weak_ptr<int> token = alive;
    const bool started = app.webFetch(host, address.toStdString(), [this, token](int code, const std::string& page) {
        if (token.lock())
            onHttpStatus(code, QString::fromStdString(page));
    });
    progress->setRange(0, 100);
    progress->setValue(0);
    statusEdit->setText(started ? tr("Finding server...") : tr("HTTP client service is not running on this machine"));
    fetching = started;
}

void WebClientDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window shown again in the middle of a fetch keeps its status and bar, since the next
    // report continues from them.
    if (!fetching) {
        statusEdit->clear();
        progress->setValue(0);
    }
}

void WebClientDlg::onHttpStatus(int code, const QString& page)
{
    statusEdit->setText(QString::fromStdString(webStatusText(code, pageName.toStdString())));
    // Codes 5 and 8 report progress; every other code ends the fetch.
    fetching = code == 5 || code == 8;
    switch (code) {
    case 0:
        pageEdit->setPlainText(page);
        break;
    case 5:
        progress->setValue(PROGRESS_SERVER_FOUND);
        break;
    case 8:
        progress->setValue(PROGRESS_CONNECTED);
        break;
    default:
        break;
    }
}
