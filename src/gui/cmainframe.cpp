#include "gui/cmainframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>

#include "gui/caboutdlg.h"
#include "gui/cclockcontrol.h"
#include "gui/cdevicelistview.h"
#include "gui/cdocumentfiles.h"
#include "gui/ckelvaranapp.h"
#include "gui/ckelvaranview.h"
#include "gui/csimulationpane.h"
#include "gui/cworkspaceview.h"

namespace {
constexpr const char* DOCUMENT_NAME = "Kelvaran";
constexpr const char* FILE_FILTER = "Kelvaran topology (*.ntw)";
constexpr const char* RECENT_GROUP = "Recent File List";
// The memory limit, MB.
constexpr const char* MEMORY_LIMIT_KEY = "Settings/MemoryLimitMB";
constexpr int STATUS_TIMEOUT_MS = 8000;
constexpr int SIMULATION_PANE_HEIGHT = 240;
}  // namespace

CMainFrame::CMainFrame(CKelvaranApp& initApp, QWidget* parent) : QMainWindow(parent), app(initApp)
{
    clockControl = new CClockControl(this);
    createPanes();
    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    createSimulationMode();
    updateRecentMenu();
    showTitle();

    C_Application& core = initApp.application();
    core.onModified = [this] {
        setModified(true);
        // Edits of the desktop are not recorded for Back.
        app.application().noteUntracked();
    };
    core.onConsoleModified = [this] { changedOutsideHistory = true; };
    // Undo and redo back to the saved state clear the mark, unless a change
    // the history does not hold was made since.
    connect(workspaceView->undoStack(), &QUndoStack::indexChanged, this, [this] {
        setWindowModified(changedOutsideHistory || !workspaceView->undoStack()->isClean());
        showTitle();
    });
    core.onClock = [this](const std::string& text) {
        timeText = QString::fromStdString(text);
        // Many ticks may arrive in one delivery (fast clocks): show the last.
        if (!clockUpdateScheduled) {
            clockUpdateScheduled = true;
            QTimer::singleShot(0, this, &CMainFrame::showClock);
        }
    };
    core.onRepaint = [this] {
        workspaceView->refreshState();
        workspaceView->viewport()->update();
    };
    // The clock stands already; the toolbar shows it, a message says why.
    core.onMemoryPaused = [this](const std::string& text) {
        pauseAct->setChecked(true);
        const QString message = QString::fromStdString(text);
        statusBar()->showMessage(message);
        auto* box = new QMessageBox(QMessageBox::Warning, "Kelvaran", message, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
    {
        QSettings settings(SETTINGS_KEY, "Kelvaran");
        const qulonglong mb =
            settings.value(MEMORY_LIMIT_KEY, qulonglong(megabytes(defaultMemoryLimit()))).toULongLong();
        setMemoryLimit(std::size_t(mb) * MEGABYTE);
    }
    connect(clockControl, &CClockControl::changed, this, &CMainFrame::showSpeed);
    connect(workspaceView, &CWorkspaceView::statusMessage, this,
            [this](const QString& text) { statusBar()->showMessage(text, STATUS_TIMEOUT_MS); });
    connect(paletteView, &CDeviceListView::toolChanged, this, [this](int) {
        workspaceView->setFocus();
        statusBar()->showMessage(workspaceView->toolHint(), STATUS_TIMEOUT_MS);
    });
    workspaceView->clockHeld = [this]() -> QString {
        if (simPane && simPane->isActive() && !simPane->isPlaying() && !simPane->stepPending())
            return "simulation mode holds at a frame: press Step or Play to finish the edit";
        if (clockControl->isPaused())
            return "is paused: press Resume or Step to finish the edit";
        return {};
    };
    connect(workspaceView, &CWorkspaceView::changedWithoutHistory, this, &CMainFrame::changedWithoutHistory);
    // The palette shows the tool the workspace chose.
    connect(workspaceView, &CWorkspaceView::toolChanged, paletteView, &CDeviceListView::showTool);
}

CMainFrame::~CMainFrame()
{
    // The workspace goes with the frame's children and tells of its history
    // as it goes: no longer to this frame.
    QObject::disconnect(workspaceView->undoStack(), nullptr, this, nullptr);
    QObject::disconnect(workspaceView, nullptr, this, nullptr);
    app.application().onClock = nullptr;
    app.application().onRepaint = nullptr;
    app.application().onMemoryPaused = nullptr;
    app.application().onModified = nullptr;
    app.application().onConsoleModified = nullptr;
}

void CMainFrame::createPanes()
{
    // The workspace fills the window; the palette and the event log are
    // docks that fold away, move to another side or float.
    workspaceView = new CWorkspaceView(app, this);
    setCentralWidget(workspaceView);
    paletteView = new CDeviceListView(app);
    log = new CKelvaranView;
    paletteDock = new QDockWidget("Devices", this);
    paletteDock->setObjectName("paletteDock");
    paletteDock->setWidget(paletteView);
    logDock = new QDockWidget("Event log", this);
    logDock->setObjectName("logDock");
    logDock->setWidget(log);
    addDockWidget(Qt::BottomDockWidgetArea, paletteDock);
    addDockWidget(Qt::BottomDockWidgetArea, logDock);
    splitDockWidget(paletteDock, logDock, Qt::Horizontal);
    // A third of the height for the lower docks, a third of their width for the palette.
    const QSize screen = this->screen() ? this->screen()->availableSize() : QSize(1200, 800);
    resizeDocks({paletteDock, logDock}, {screen.width() / 3, 2 * screen.width() / 3}, Qt::Horizontal);
    resizeDocks({logDock}, {std::max(150, screen.height() / 4)}, Qt::Vertical);
}

void CMainFrame::createSimulationMode()
{
    simPane = new CSimulationPane(app, *workspaceView, this);
    auto* dock = new QDockWidget("Simulation", this);
    dock->setObjectName("simulationDock");
    dock->setWidget(simPane);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    // In a tab with the event log: the drawing keeps its height.
    tabifyDockWidget(logDock, dock);
    dock->hide();
    simulationModeAct = new QAction("Simulation &mode", this);
    simulationModeAct->setObjectName("simulationMode");
    simulationModeAct->setCheckable(true);
    simulationModeAct->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    simulationModeAct->setToolTip("Stop the clock before each frame and watch it travel its cable");
    connect(simulationModeAct, &QAction::toggled, this, [this, dock](bool on) {
        // Stepping holds the clock itself; a paused clock would hold the steps.
        if (on && clockControl->isPaused()) {
            pauseAct->setChecked(false);
            clockControl->setPaused(false);
        }
        dock->setVisible(on);
        if (on) {
            dock->raise();
            // Room for the frame list and its decode.
            if (!dock->isFloating() && dock->height() < SIMULATION_PANE_HEIGHT)
                resizeDocks({dock}, {SIMULATION_PANE_HEIGHT}, Qt::Vertical);
            // Every device stays in view while the frames travel.
            QTimer::singleShot(0, workspaceView, [this] {
                if (!workspaceView->devicesInView())
                    workspaceView->fitToWindow();
            });
        }
        simPane->setActive(on, clockControl->isPaused());
    });
    connect(simPane, &CSimulationPane::activeChanged, this, [this, dock](bool on) {
        simulationModeAct->setChecked(on);
        dock->setVisible(on);
    });
    simPane->beforeRestart = [this] {
        clockControl->beforeRestart();
        log->clearLog();
    };
    simPane->afterRestart = [this] { clockControl->afterRestart(); };
    auto* addPingAct = new QAction("Add &ping", this);
    addPingAct->setObjectName("simAddPingAction");
    addPingAct->setToolTip("In simulation mode: click a source and a target device to send one echo");
    addPingAct->setEnabled(false);
    connect(addPingAct, &QAction::triggered, simPane, [this] { simPane->addPing(); });
    connect(simPane, &CSimulationPane::activeChanged, addPingAct, &QAction::setEnabled);
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == "&View") {
            a->menu()->addAction(simulationModeAct);
            a->menu()->addAction(addPingAct);
        }
    toolBar->addAction(simulationModeAct);
}

void CMainFrame::createActions()
{
    QStyle* s = style();
    auto make = [this](const QString& text, const char* name) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    newAct = make("&New", "new");
    newAct->setShortcut(QKeySequence("Ctrl+N"));
    newAct->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    connect(newAct, &QAction::triggered, this, [this] {
        if (maybeSave())
            newDocument();
    });
    openAct = make("&Open...", "open");
    openAct->setShortcut(QKeySequence("Ctrl+O"));
    openAct->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    connect(openAct, &QAction::triggered, this, [this] {
        if (!documentFilesAvailable())
            return notAvailable(documentFilesUnavailableText());
        if (!maybeSave())
            return;
        const QString path = QFileDialog::getOpenFileName(this, "Open", QString(), FILE_FILTER);
        if (!path.isEmpty())
            openDocument(path);
    });
    saveAsAct = make("Save &As...", "saveAs");
    connect(saveAsAct, &QAction::triggered, this, [this] {
        if (!documentFilesAvailable())
            return notAvailable(documentFilesUnavailableText());
        QString path = QFileDialog::getSaveFileName(this, "Save As", documentPath, FILE_FILTER);
        if (path.isEmpty())
            return;
        if (!path.endsWith(".ntw"))
            path += ".ntw";
        saveDocument(path);
    });
    saveAct = make("&Save", "save");
    saveAct->setShortcut(QKeySequence("Ctrl+S"));
    saveAct->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    connect(saveAct, &QAction::triggered, this, [this] {
        if (documentPath.isEmpty())
            saveAsAct->trigger();
        else
            saveDocument(documentPath);
    });
    exitAct = make("E&xit", "exit");
    connect(exitAct, &QAction::triggered, this, &QWidget::close);

    // Undo and redo of the workspace's gestures; the texts name them.
    QUndoStack* history = workspaceView->undoStack();
    undoAct = make("&Undo", "undo");
    undoAct->setShortcuts({QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")});
    redoAct = make("&Redo", "redo");
    redoAct->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    undoAct->setEnabled(false);
    redoAct->setEnabled(false);
    connect(history, &QUndoStack::canUndoChanged, undoAct, &QAction::setEnabled);
    connect(history, &QUndoStack::canRedoChanged, redoAct, &QAction::setEnabled);
    connect(history, &QUndoStack::undoTextChanged, this,
            [this](const QString& text) { undoAct->setText(text.isEmpty() ? "&Undo" : "&Undo " + text); });
    connect(history, &QUndoStack::redoTextChanged, this,
            [this](const QString& text) { redoAct->setText(text.isEmpty() ? "&Redo" : "&Redo " + text); });
    // Not while a device or cable is on its way.
    connect(undoAct, &QAction::triggered, this, [this, history] {
        if (!workspaceView->requestPending())
            history->undo();
        else if (const QString text = workspaceView->waitText(); !text.isEmpty())
            statusBar()->showMessage(text, STATUS_TIMEOUT_MS);
    });
    connect(redoAct, &QAction::triggered, this, [this, history] {
        if (!workspaceView->requestPending())
            history->redo();
        else if (const QString text = workspaceView->waitText(); !text.isEmpty())
            statusBar()->showMessage(text, STATUS_TIMEOUT_MS);
    });
    // Paste Special (of embedded objects) has no use here: shown, disabled.
    cutAct = make("Cu&t", "cut");
    cutAct->setShortcuts({QKeySequence("Ctrl+X"), QKeySequence("Shift+Delete")});
    cutAct->setIcon(QIcon::fromTheme("edit-cut"));
    copyAct = make("&Copy", "copy");
    copyAct->setShortcuts({QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Insert")});
    copyAct->setIcon(QIcon::fromTheme("edit-copy"));
    pasteAct = make("&Paste", "paste");
    pasteAct->setShortcuts({QKeySequence("Ctrl+V"), QKeySequence("Shift+Insert")});
    pasteAct->setIcon(QIcon::fromTheme("edit-paste"));
    pasteSpecialAct = make("Paste &Special...", "pasteSpecial");
    for (QAction* a : {cutAct, copyAct, pasteAct, pasteSpecialAct})
        a->setEnabled(false);
    // Devices with their settings, within the workspace.
    connect(cutAct, &QAction::triggered, workspaceView, &CWorkspaceView::cutSelection);
    connect(copyAct, &QAction::triggered, workspaceView, &CWorkspaceView::copySelection);
    connect(pasteAct, &QAction::triggered, workspaceView, &CWorkspaceView::paste);
    connect(workspaceView, &CWorkspaceView::selectionChanged, this, [this] {
        cutAct->setEnabled(workspaceView->canCopy());
        copyAct->setEnabled(workspaceView->canCopy());
        pasteAct->setEnabled(workspaceView->canPaste());
    });
    deleteAct = make("Delete", "delete");
    deleteAct->setShortcut(QKeySequence::Delete);
    connect(deleteAct, &QAction::triggered, this, [this] {
        if (paletteView->tree()->hasFocus())
            paletteView->deleteUserDevice();
        else
            workspaceView->deleteSelection();
    });
    propertiesAct = make("Properties", "properties");
    propertiesAct->setShortcut(QKeySequence("Alt+Return"));
    connect(propertiesAct, &QAction::triggered, this, [this] {
        if (paletteView->tree()->hasFocus())
            paletteView->properties();
        else
            workspaceView->properties();
    });

    toolbarAct = make("&Toolbar", "viewToolbar");
    toolbarAct->setCheckable(true);
    toolbarAct->setChecked(true);
    statusBarAct = make("&Status Bar", "viewStatusBar");
    statusBarAct->setCheckable(true);
    statusBarAct->setChecked(true);
    connect(statusBarAct, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    fitAct = make("&Fit to window", "fitToWindow");
    fitAct->setShortcut(QKeySequence("Ctrl+9"));
    connect(fitAct, &QAction::triggered, workspaceView, &CWorkspaceView::fitToWindow);
    zoomInAct = make("Zoom &in", "zoomIn");
    zoomInAct->setShortcuts({QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
    connect(zoomInAct, &QAction::triggered, workspaceView, &CWorkspaceView::zoomIn);
    zoomOutAct = make("Zoom &out", "zoomOut");
    zoomOutAct->setShortcut(QKeySequence("Ctrl+-"));
    connect(zoomOutAct, &QAction::triggered, workspaceView, &CWorkspaceView::zoomOut);
    zoomResetAct = make("&Actual size", "zoomReset");
    zoomResetAct->setShortcut(QKeySequence("Ctrl+0"));
    connect(zoomResetAct, &QAction::triggered, workspaceView, [this] { workspaceView->setZoom(1.0); });
    legendAct = make("Spanning-tree &legend", "legend");
    legendAct->setCheckable(true);
    connect(legendAct, &QAction::toggled, workspaceView, &CWorkspaceView::setLegendVisible);

    arrowAct = make("Arrow", "toolArrow");
    hostAct = make("Host", "toolHost");
    switchAct = make("Switch", "toolSwitch");
    routerAct = make("Router", "toolRouter");
    connectionAct = make("Connection", "toolConnection");
    const std::pair<QAction*, int> tools[] = {{arrowAct, KIND_NONE},
                                              {hostAct, KIND_HOST},
                                              {switchAct, KIND_SWITCH},
                                              {routerAct, KIND_ROUTER},
                                              {connectionAct, KIND_CONNECTION}};
    for (auto [a, tool] : tools)
        connect(a, &QAction::triggered, this, [this, tool = tool] { setTool(tool); });
    insertDeviceAct = make("Insert new device", "insertDevice");
    connect(insertDeviceAct, &QAction::triggered, paletteView, &CDeviceListView::insertNewDevice);

    aboutAct = make("&About Kelvaran...", "about");
    aboutAct->setIcon(s->standardIcon(QStyle::SP_MessageBoxQuestion));
    connect(aboutAct, &QAction::triggered, this, [this] {
        CAboutDlg dlg(this);
        dlg.exec();
    });
    saveLogAct = make("Save log window", "saveLog");
    connect(saveLogAct, &QAction::triggered, this, &CMainFrame::saveLog);
    saveLogJsonAct = make("Save log as JSON", "saveLogJson");
    connect(saveLogJsonAct, &QAction::triggered, this, &CMainFrame::saveLogJson);

    memoryLimitAct = make("Memory limit...", "memoryLimit");
    connect(memoryLimitAct, &QAction::triggered, this, &CMainFrame::askMemoryLimit);

    pauseAct = make("Pause", "pause");
    pauseAct->setCheckable(true);
    pauseAct->setIcon(s->standardIcon(QStyle::SP_MediaPause));
    pauseAct->setToolTip("Pause or resume the simulated clock");
    connect(pauseAct, &QAction::toggled, this, [this](bool on) {
        clockControl->setPaused(on);
        stepAct->setEnabled(on);
        pauseAct->setIcon(style()->standardIcon(on ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
        pauseAct->setText(on ? "Resume" : "Pause");
    });
    stepAct = make("Step", "step");
    stepAct->setIcon(s->standardIcon(QStyle::SP_MediaSkipForward));
    stepAct->setToolTip("Advance the paused clock by one refresh period");
    stepAct->setEnabled(false);
    connect(stepAct, &QAction::triggered, clockControl, &CClockControl::step);

    nextPaneAct = make("Next pane", "nextPane");
    nextPaneAct->setShortcut(QKeySequence("F6"));
    connect(nextPaneAct, &QAction::triggered, this, [this] { cyclePane(1); });
    previousPaneAct = make("Previous pane", "previousPane");
    previousPaneAct->setShortcut(QKeySequence("Shift+F6"));
    connect(previousPaneAct, &QAction::triggered, this, [this] { cyclePane(-1); });
    // Escape goes back to the arrow wherever the focus is in the window.
    escapeAct = make("Back to the arrow", "escape");
    escapeAct->setShortcut(QKeySequence(Qt::Key_Escape));
    escapeAct->setShortcutContext(Qt::WindowShortcut);
    connect(escapeAct, &QAction::triggered, workspaceView, &CWorkspaceView::cancelTool);
    addAction(escapeAct);
    addAction(nextPaneAct);
    addAction(previousPaneAct);
}

void CMainFrame::createMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction(newAct);
    file->addAction(openAct);
    file->addAction(saveAct);
    file->addAction(saveAsAct);
    file->addSeparator();
    recentMenu = file->addMenu("Recent File");
    file->addSeparator();
    file->addAction(exitAct);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->addAction(undoAct);
    edit->addAction(redoAct);
    edit->addSeparator();
    edit->addAction(cutAct);
    edit->addAction(copyAct);
    edit->addAction(pasteAct);
    edit->addAction(pasteSpecialAct);
    edit->addSeparator();
    edit->addAction(deleteAct);
    edit->addAction(propertiesAct);

    QMenu* view = menuBar()->addMenu("&View");
    view->addAction(toolbarAct);
    view->addAction(statusBarAct);
    view->addAction(paletteDock->toggleViewAction());
    view->addAction(logDock->toggleViewAction());
    view->addSeparator();
    view->addAction(fitAct);
    view->addAction(zoomInAct);
    view->addAction(zoomOutAct);
    view->addAction(zoomResetAct);
    view->addSeparator();
    view->addAction(legendAct);
    // A lab with a managed switch always shows the legend: the item says so.
    connect(view, &QMenu::aboutToShow, this, [this] {
        const bool always = workspaceView->legendAlways();
        const QSignalBlocker quiet(legendAct);
        legendAct->setEnabled(!always);
        legendAct->setChecked(always || workspaceView->legendAsked());
    });

    QMenu* device = menuBar()->addMenu("Device");
    for (QAction* a : {arrowAct, hostAct, switchAct, routerAct, connectionAct})
        device->addAction(a);
    device->addSeparator();
    device->addAction(insertDeviceAct);

    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction(aboutAct);

    QMenu* logMenu = menuBar()->addMenu("Log");
    logMenu->addAction(saveLogAct);
    logMenu->addAction(saveLogJsonAct);

    QMenu* options = menuBar()->addMenu("Options");
    options->addAction(memoryLimitAct);
}

void CMainFrame::askMemoryLimit()
{
    bool ok = false;
    const int mb =
        QInputDialog::getInt(this, "Memory limit",
                             QString("The clock pauses when the program uses more memory than this (now %1 MB), MB:")
                                 .arg(qulonglong(megabytes(residentBytes()))),
                             int(megabytes(memoryLimit())), 1, 1024 * 1024, 64, &ok);
    if (!ok)
        return;
    setMemoryLimit(std::size_t(mb) * MEGABYTE);
    QSettings(SETTINGS_KEY, "Kelvaran").setValue(MEMORY_LIMIT_KEY, mb);
}

void CMainFrame::createToolBars()
{
    toolBar = addToolBar("Standard");
    toolBar->setObjectName("toolbar");
    toolBar->setMovable(true);
    toolBar->setFloatable(true);
    toolBar->addAction(newAct);
    toolBar->addAction(openAct);
    toolBar->addAction(saveAct);
    toolBar->addSeparator();
    toolBar->addAction(cutAct);
    toolBar->addAction(copyAct);
    toolBar->addAction(pasteAct);
    toolBar->addSeparator();
    toolBar->addAction(aboutAct);
    toolBar->addSeparator();
    toolBar->addAction(pauseAct);
    toolBar->addAction(stepAct);
    speedBox = new QComboBox;
    speedBox->setObjectName("speed");
    speedBox->setToolTip("Speed of the simulated clock");
    for (const char* name : CClockControl::speedNames)
        speedBox->addItem(name);
    speedBox->setCurrentIndex(clockControl->speedIndex());
    connect(speedBox, &QComboBox::currentIndexChanged, clockControl, &CClockControl::setSpeedIndex);
    toolBar->addWidget(speedBox);
    connect(toolbarAct, &QAction::toggled, toolBar, &QToolBar::setVisible);
}

void CMainFrame::createStatusBar()
{
    statusBar()->showMessage("Ready");
    timeLabel = new QLabel(TIME_PANE_SIZE_TEXT);
    timeLabel->setObjectName("simulatedTime");
    timeLabel->setAlignment(Qt::AlignCenter);
    timeLabel->setMinimumWidth(timeLabel->fontMetrics().horizontalAdvance(TIME_PANE_SIZE_TEXT) + 12);
    timeLabel->setToolTip("Simulated time");
    speedLabel = new QLabel;
    speedLabel->setObjectName("speedText");
    speedLabel->setToolTip("Speed of the simulated clock");
    statusBar()->addPermanentWidget(timeLabel);
    statusBar()->addPermanentWidget(speedLabel);
    showSpeed();
}

void CMainFrame::showClock()
{
    clockUpdateScheduled = false;
    timeLabel->setText(timeText);
    workspaceView->refreshState();
}

void CMainFrame::showSpeed()
{
    speedLabel->setText(clockControl->speedText());
}

void CMainFrame::setTool(int tool)
{
    app.document().currentTool = tool;
    app.serviceFlags = 0;
    if (QTreeWidgetItem* root = paletteView->rootOf(tool))
        paletteView->tree()->setCurrentItem(root);
    workspaceView->setFocus();
}

void CMainFrame::cyclePane(int step)
{
    QWidget* panes[] = {workspaceView, paletteView->tree(), log};
    int at = 0;
    for (int i = 0; i < 3; ++i)
        if (panes[i]->hasFocus())
            at = i;
    panes[(at + step + 3) % 3]->setFocus();
}

void CMainFrame::notAvailable(const QString& what)
{
    QMessageBox::information(this, DOCUMENT_NAME, what);
}

void CMainFrame::newDocument()
{
    clockControl->beforeRestart();
    workspaceView->resetTopology([this] {
        log->clearLog();
        simPane->clearFrames();
    });
    clockControl->afterRestart();
    documentPath.clear();
    setModified(false);
}

bool CMainFrame::openDocument(const QString& path)
{
    if (!documentFilesAvailable()) {
        notAvailable(documentFilesUnavailableText());
        return false;
    }
    // Read into a scratch document first: a bad file leaves the topology as it is.
    CKelvaranDoc scratch;
    std::string error;
    if (!loadDocumentFile(scratch, path.toStdString(), error)) {
        QMessageBox::warning(this, DOCUMENT_NAME, QString::fromStdString(error));
        return false;
    }
    clockControl->beforeRestart();
    workspaceView->rebuildTopology(
        [this] {
            log->clearLog();
            simPane->clearFrames();
        },
        [this, &path, &error] { error = app.application().open(path.toStdString()); });
    clockControl->afterRestart();
    if (!error.empty()) {
        QMessageBox::warning(this, DOCUMENT_NAME, QString::fromStdString(error));
        return false;
    }
    documentPath = path;
    setModified(false);
    addRecentFile(path);
    return true;
}

bool CMainFrame::saveDocument(const QString& path)
{
    std::string error;
    if (!documentFilesAvailable() || !saveDocumentFile(app.application(), path.toStdString(), error)) {
        notAvailable(error.empty() ? QString(documentFilesUnavailableText()) : QString::fromStdString(error));
        return false;
    }
    documentPath = path;
    setModified(false);
    addRecentFile(path);
    return true;
}

void CMainFrame::setModified(bool on)
{
    if (!on) {
        changedOutsideHistory = false;
        workspaceView->undoStack()->setClean();
    }
    setWindowModified(on);
    showTitle();
}

void CMainFrame::showTitle()
{
    const QString name = documentPath.isEmpty() ? QString("Untitled") : QFileInfo(documentPath).fileName();
    setWindowTitle(name + "[*] - " + DOCUMENT_NAME);
}

bool CMainFrame::maybeSave()
{
    if (!isWindowModified())
        return true;
    const QString name = documentPath.isEmpty() ? QString("Untitled") : QFileInfo(documentPath).fileName();
    QMessageBox box(QMessageBox::Warning, DOCUMENT_NAME, "Save changes to " + name + "?",
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText("The topology has changes that are not saved.");
    box.setDefaultButton(QMessageBox::Save);
    question = &box;
    const int answer = box.exec();
    question = nullptr;
    if (answer == QMessageBox::Discard)
        return true;
    if (answer != QMessageBox::Save)
        return false;
    if (documentPath.isEmpty()) {
        if (!documentFilesAvailable()) {
            notAvailable(documentFilesUnavailableText());
            return false;
        }
        QString path = QFileDialog::getSaveFileName(this, "Save As", QString(), FILE_FILTER);
        if (path.isEmpty())
            return false;
        if (!path.endsWith(".ntw"))
            path += ".ntw";
        return saveDocument(path);
    }
    return saveDocument(documentPath);
}

void CMainFrame::saveLog()
{
    const QString path = log->saveLog(QString::fromStdString(app.workingDirectory()));
    if (path.isEmpty())
        statusBar()->showMessage("The log could not be written", STATUS_TIMEOUT_MS);
    else
        statusBar()->showMessage("Log written to " + path, STATUS_TIMEOUT_MS);
}

void CMainFrame::saveLogJson()
{
    QString problem;
    const QString path = log->saveLogJson(QString::fromStdString(app.workingDirectory()), &problem);
    if (path.isEmpty())
        statusBar()->showMessage("The log could not be written: " + problem, STATUS_TIMEOUT_MS);
    else
        statusBar()->showMessage("Log written as JSON to " + path, STATUS_TIMEOUT_MS);
}

QStringList CMainFrame::recentFiles() const
{
    QSettings settings(SETTINGS_KEY, "Kelvaran");
    settings.beginGroup(RECENT_GROUP);
    QStringList files;
    for (int i = 1; i <= RECENT_FILES; ++i) {
        const QString f = settings.value(QString("File%1").arg(i)).toString();
        if (!f.isEmpty())
            files << f;
    }
    return files;
}

void CMainFrame::addRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    files.removeAll(path);
    files.prepend(path);
    QSettings settings(SETTINGS_KEY, "Kelvaran");
    settings.beginGroup(RECENT_GROUP);
    for (int i = 1; i <= RECENT_FILES; ++i)
        settings.setValue(QString("File%1").arg(i), i <= files.size() ? files[i - 1] : QString());
    updateRecentMenu();
}

void CMainFrame::updateRecentMenu()
{
    recentMenu->clear();
    const QStringList files = recentFiles();
    recentMenu->setEnabled(!files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        recentMenu->addAction(QString("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this, [this, path] {
            if (maybeSave())
                openDocument(path);
        });
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    // The simulation thread ends before the window goes.
    app.application().stopSimulation();
    event->accept();
}
