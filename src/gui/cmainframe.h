#pragma once
// The main window: menus, toolbar with the clock control, status bar with
// the simulated clock and the speed, and the three panes (workspace on top,
// device palette and event log below).
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include "base/language.h"

class CClockControl;
class CDeviceListView;
class CKelvaranApp;
class CKelvaranView;
class CSimulationPane;
class CWorkspaceView;
class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int RECENT_FILES = 4;
    static constexpr const char* SETTINGS_KEY = "Local AppWizard-Generated Applications";
    static constexpr const char* TIME_PANE_SIZE_TEXT = "000:00:00";

    explicit CMainFrame(CKelvaranApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CWorkspaceView* workspace() const { return workspaceView; }
    CDeviceListView* palette() const { return paletteView; }
    CKelvaranView* logView() const { return log; }
    CClockControl* clock() const { return clockControl; }
    const QString& simulatedTimeText() const { return timeText; }
    CSimulationPane* simulationPane() const { return simPane; }
    QAction* simulationModeAction() const { return simulationModeAct; }

    // File commands; false (with a message) when the document was not opened or saved.
    bool openDocument(const QString& path);
    bool saveDocument(const QString& path);
    void newDocument();
    void saveLog();
    void saveLogJson();
    // Options > Memory limit: asks for the limit and keeps it in the settings.
    void askMemoryLimit();
    // The recent-file list, newest first.
    QStringList recentFiles() const;
    // With unsaved changes: asks Save / Discard / Cancel. True when the
    // caller may go on (saved or discarded), false on Cancel or a failed save.
    bool maybeSave();
    // The open Save / Discard / Cancel question, while it is shown.
    QMessageBox* saveQuestion() const { return question; }
    void setModified(bool on);
    // A change that undo cannot take back: the document stays modified.
    void changedWithoutHistory() { changedOutsideHistory = true; setModified(true); }

    // View > Language: the windows and the model's texts in `language`,
    // remembered in the settings.
    void setLanguage(Language language);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void createPanes();
    void createSimulationMode();
    void updateRecentMenu();
    void addRecentFile(const QString& path);
    void showClock();
    void showSpeed();
    void setTool(int tool);
    void cyclePane(int step);
    void notAvailable(const QString& what);
    void showTitle();
    void showUndoTexts();

    CKelvaranApp& app;
    CWorkspaceView* workspaceView = nullptr;
    CDeviceListView* paletteView = nullptr;
    CKelvaranView* log = nullptr;
    CClockControl* clockControl = nullptr;
    QLabel* timeLabel = nullptr;
    QLabel* speedLabel = nullptr;
    QComboBox* speedBox = nullptr;
    QMenu* recentMenu = nullptr;
    QString timeText;
    QString documentPath;
    QPointer<QMessageBox> question;
    bool clockUpdateScheduled = false;
    // A change the undo history does not hold (console configuration, the
    // DHCP server settings) was made since the last save.
    bool changedOutsideHistory = false;

    QAction *newAct, *openAct, *saveAct, *saveAsAct, *exitAct;
    QAction *undoAct, *redoAct, *cutAct, *copyAct, *pasteAct, *pasteSpecialAct, *deleteAct, *propertiesAct;
    QAction *toolbarAct, *statusBarAct;
    QAction *fitAct, *zoomInAct, *zoomOutAct, *zoomResetAct, *legendAct;
    QAction *arrowAct, *hostAct, *switchAct, *routerAct, *connectionAct, *insertDeviceAct;
    QAction *aboutAct, *saveLogAct, *saveLogJsonAct;
    QAction *pauseAct, *stepAct;
    QAction* memoryLimitAct = nullptr;
    QAction *nextPaneAct, *previousPaneAct, *escapeAct;
    QToolBar* toolBar = nullptr;
    CSimulationPane* simPane = nullptr;
    QDockWidget* paletteDock = nullptr;
    QDockWidget* logDock = nullptr;
    QAction* simulationModeAct = nullptr;
    QMenu* viewMenu = nullptr;
    QAction* languageSeparator = nullptr;
    QActionGroup* languageGroup = nullptr;
};
