#pragma once
// The web client of a host: GO fetches the address in the field through
// the host's HTTP client; the client's status reports arrive on this
// thread and fill the status line, the progress bar and the page text.
#include <QDialog>
#include <memory>

class C_Application;
class CWSElement;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class WebClientDlg : public QDialog {
    Q_OBJECT
public:
    WebClientDlg(C_Application& app, CWSElement& host, QWidget* parent = nullptr);

    // The GO button.
    void go();
    // A status report of the HTTP client (this thread).
    void onHttpStatus(int code, const QString& page);

    QLineEdit* addressEdit;
    QPlainTextEdit* pageEdit;
    QLineEdit* statusEdit;
    QProgressBar* progress;
    QPushButton* goButton;
    QPushButton* closeButton;

protected:
    // Opened while no fetch runs: a clear status line and progress bar.
    void showEvent(QShowEvent* event) override;

private:
    bool fetching = false;
    C_Application& app;
    CWSElement& host;
    // The page name shown in the text of an unexpected code.
    QString pageName;
    // Reports of earlier fetches find the window only while this lives.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
