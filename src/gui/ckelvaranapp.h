#pragma once
// The desktop application's own state: the application core, the command
// trees, the working directory and the host services chosen in the palette.
// It also pumps the core's front-end events onto the user-interface thread.
#include <QObject>
#include <atomic>
#include <cstdint>
#include <string>

#include "app/c_application.h"
#include "console/c_treecommanddlg.h"

class CKelvaranApp : public QObject {
    Q_OBJECT
public:
    // Reads the working directory and routes the front-end events to this
    // thread. The simulation starts with start().
    explicit CKelvaranApp(QObject* parent = nullptr);
    ~CKelvaranApp() override;

    // Event log to the log view, command trees built, simulation running.
    void start();

    C_Application& application() { return app; }
    CKelvaranDoc& document() { return app.document(); }
    const C_TreeCommandDlg& commandTrees() const { return app.commandTrees(); }

    // Where the user device file and the saved log live.
    const std::string& workingDirectory() const { return workingDir; }
    void setWorkingDirectory(const std::string& dir) { workingDir = dir; }

    // Host service bits of the user device picked in the palette (0 for a
    // plain device kind); given to hosts the workspace creates.
    std::int32_t serviceFlags = 0;

    // Runs every queued front-end event now (tests, and the queued wake).
    void deliverEvents();

signals:
    // After each delivery of front-end events.
    void eventsDelivered();

private:
    std::atomic<bool> deliveryScheduled{false};
    std::string workingDir;
    C_Application app;
};
