#pragma once
// Chooses the interface of a router at which a new cable ends: a list of
// the router's interfaces; connected ones cannot be chosen.
#include <QDialog>
#include <QString>
#include <vector>

class QListWidget;

class CRouterPortDlg : public QDialog {
    Q_OBJECT
public:
    struct Entry {
        int index;
        QString text;
        bool connected;
    };
    CRouterPortDlg(const QString& routerName, const std::vector<Entry>& entries, QWidget* parent = nullptr);

    // The chosen interface index, or -1.
    int chosenIndex() const;
    QListWidget* list() const { return interfaces; }

private:
    QListWidget* interfaces;
};
