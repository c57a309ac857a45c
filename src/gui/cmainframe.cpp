/*
 * Builds the application's main window around a central workspace, with the device palette, the
 * event log and the simulation pane as docks, and ties menus, toolbar and status bar to them. The
 * constructor creates the parts in dependency order, then hangs callbacks on the application core,
 * which report edits, clock ticks, repaints and the memory pause back to the frame. User commands
 * run the other way, from actions to the workspace, the palette, the clock control or the document
 * methods. Whether the window counts as modified comes from the undo stack's clean state together
 * with changedOutsideHistory. Replacing the topology first asks about unsaved changes and is
 * framed by the clock control's beforeRestart() and afterRestart().
 */
#include "gui/cmainframe.h"

#include <QActionGroup>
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
#include "gui/ctranslation.h"
#include "gui/cworkspaceview.h"

namespace {
// Binds a property to its source text in the context that QT_TR_NOOP uses inside this class, so
// the marked texts are found under the same key. Texts composed at run time, such as the title,
// are not given to it; changeEvent() rebuilds those.
void keep(QObject* target, const char* property, const char* source)
{
    keepTranslated(target, property, "CMainFrame", source);
}

constexpr const char* DOCUMENT_NAME = "Kelvaran";
// Marked with an explicit context because it stands outside the class; tr(FILE_FILTER) in the
// members then looks it up under "CMainFrame".
constexpr const char* FILE_FILTER = QT_TRANSLATE_NOOP("CMainFrame", "Kelvaran topology (*.ntw)");
constexpr const char* RECENT_GROUP = "Recent File List";
// The memory limit, MB.
constexpr const char* MEMORY_LIMIT_KEY = "Settings/MemoryLimitMB";
constexpr int STATUS_TIMEOUT_MS = 8000;
constexpr int SIMULATION_PANE_HEIGHT = 240;
}  // namespace

// The order of the create calls matters. The clock control and the panes must exist before
// createActions() connects to them, the actions before the menus and toolbar that hold them, and
// the View menu, its language separator and the toolbar before createSimulationMode() inserts into
// them. updateRecentMenu() needs the submenu made by createMenus().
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

    // The callbacks set on the core capture this frame, so one added here also has to be cleared
    // in the destructor.
    C_Application& core = initApp.application();
    core.onModified = [this] {
        setModified(true);
        // Edits go through the application as inputs of the session; a
        // change that none recorded leaves only Reset.
        app.application().noteUntracked();
    };
    // Only the flag is set here. While it stands, undoing to the saved index no longer clears the
    // modified mark; setModified(false) lowers it again.
    core.onConsoleModified = [this] { changedOutsideHistory = true; };
    // Undo and redo back to the saved state clear the mark, unless a change
    // the history does not hold was made since.
    connect(workspaceView->undoStack(), &QUndoStack::indexChanged, this, [this] {
        // Saved at index 3, a gesture moves the stack to 4 and sets the mark; undoing it returns
        // to 3, which is clean, and the mark goes. With changedOutsideHistory set, the mark stays
        // even at 3.
        setWindowModified(changedOutsideHistory || !workspaceView->undoStack()->isClean());
        showTitle();
    });
    core.onClock = [this](const std::string& text) {
        // Five ticks in one delivery overwrite timeText five times but start a single timer, so
        // showClock() runs once, with the fifth text.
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
        // Checking the action runs its toggled handler, which pauses the clock control, enables
        // Step and turns the button into Resume. If it is checked already, nothing more happens.
        pauseAct->setChecked(true);
        const QString message = QString::fromStdString(text);
        // Shown without a timeout, unlike the other messages, so the reason stays until another
        // message replaces it.
        statusBar()->showMessage(message);
        // Opened with open() instead of exec(), so the callback returns to the core at once and no
        // nested event loop runs inside it. The box therefore has to live on the heap and delete
        // itself when closed.
        auto* box = new QMessageBox(QMessageBox::Warning, "Kelvaran", message, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
    {
        QSettings settings(SETTINGS_KEY, "Kelvaran");
        // The setting is kept in megabytes while setMemoryLimit() takes bytes. The default is used
        // when the key has never been written.
        const qulonglong mb =
            settings.value(MEMORY_LIMIT_KEY, qulonglong(megabytes(defaultMemoryLimit()))).toULongLong();
        setMemoryLimit(std::size_t(mb) * MEGABYTE);
    }
    connect(clockControl, &CClockControl::changed, this, &CMainFrame::showSpeed);
    connect(workspaceView, &CWorkspaceView::statusMessage, this,
            [this](const QString& text) { statusBar()->showMessage(text, STATUS_TIMEOUT_MS); });
    // Picking a device kind hands the focus to the workspace, where the next click is expected,
    // and shows the hint for the tool just chosen.
    connect(paletteView, &CDeviceListView::toolChanged, this, [this](int) {
        workspaceView->setFocus();
        statusBar()->showMessage(workspaceView->toolHint(), STATUS_TIMEOUT_MS);
    });
    // Gives the workspace the reason why an edit cannot finish now, or an empty text when neither
    // the simulation mode nor the pause holds the clock. The simulation mode is tested first
    // because its hold is released by other buttons than the toolbar's pause. A step already under
    // way does not count as a hold.
    workspaceView->clockHeld = [this]() -> QString {
        if (simPane && simPane->isActive() && !simPane->isPlaying() && !simPane->stepPending())
            return tr("simulation mode holds at a frame: press Step or Play to finish the edit");
        if (clockControl->isPaused())
            return tr("is paused: press Resume or Step to finish the edit");
        return {};
    };
    connect(workspaceView, &CWorkspaceView::changedWithoutHistory, this, &CMainFrame::changedWithoutHistory);
    // The palette shows the tool the workspace chose.
    connect(workspaceView, &CWorkspaceView::toolChanged, paletteView, &CDeviceListView::showTool);
}

// The child widgets are deleted by the base class destructor, after this body has run and the
// frame's own members are gone. Whatever could still call into the frame has to be cut here.
CMainFrame::~CMainFrame()
{
    // The workspace goes with the frame's children and tells of its history
    // as it goes: no longer to this frame.
    QObject::disconnect(workspaceView->undoStack(), nullptr, this, nullptr);
    // Cuts just the connections that have the frame as receiver; those from the workspace to
    // actions or to the palette are left to Qt.
    QObject::disconnect(workspaceView, nullptr, this, nullptr);
    // The core belongs to the application object, which is still in use here and may deliver
    // events later. A callback left in place would then run on a destroyed frame.
    app.application().onClock = nullptr;
    app.application().onRepaint = nullptr;
    app.application().onMemoryPaused = nullptr;
    app.application().onModified = nullptr;
    app.application().onConsoleModified = nullptr;
}

// Runs before the actions and menus, which connect to these widgets and take the docks' toggle
// actions.
void CMainFrame::createPanes()
{
    // The workspace fills the window; the palette and the event log are
    // docks that fold away, move to another side or float.
    workspaceView = new CWorkspaceView(app, this);
    setCentralWidget(workspaceView);
    // Created without a parent, like the log below; QDockWidget::setWidget() takes ownership of
    // both.
    paletteView = new CDeviceListView(app);
    log = new CKelvaranView;
    paletteDock = new QDockWidget(this);
    keep(paletteDock, "windowTitle", QT_TR_NOOP("Devices"));
    paletteDock->setObjectName("paletteDock");
    paletteDock->setWidget(paletteView);
    logDock = new QDockWidget(this);
    keep(logDock, "windowTitle", QT_TR_NOOP("Event log"));
    logDock->setObjectName("logDock");
    logDock->setWidget(log);
    addDockWidget(Qt::BottomDockWidgetArea, paletteDock);
    addDockWidget(Qt::BottomDockWidgetArea, logDock);
    splitDockWidget(paletteDock, logDock, Qt::Horizontal);
    // A third of the height for the lower docks, a third of their width for the palette.
    const QSize screen = this->screen() ? this->screen()->availableSize() : QSize(1200, 800);
    // On a 1200 by 800 screen the palette gets a width of 400, the log 800, and the docks a height
    // of max(150, 200) = 200. The floor of 150 applies to screens less than 600 high.
    resizeDocks({paletteDock, logDock}, {screen.width() / 3, 2 * screen.width() / 3}, Qt::Horizontal);
    resizeDocks({logDock}, {std::max(150, screen.height() / 4)}, Qt::Vertical);
}

// Runs last of the create methods, as it needs the log dock to tab with, the View menu with its
// language separator, and the toolbar.
void CMainFrame::createSimulationMode()
{
    simPane = new CSimulationPane(app, *workspaceView, this);
    auto* dock = new QDockWidget(this);
    keep(dock, "windowTitle", QT_TR_NOOP("Simulation"));
    dock->setObjectName("simulationDock");
    dock->setWidget(simPane);
    // The closable feature is left out on purpose of the mode: the dock is shown and hidden with
    // it, and a close button would hide the pane while the simulation mode stayed on.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    // In a tab with the event log: the drawing keeps its height.
    tabifyDockWidget(logDock, dock);
    dock->hide();
    simulationModeAct = new QAction(this);
    keep(simulationModeAct, "text", QT_TR_NOOP("Simulation &mode"));
    simulationModeAct->setObjectName("simulationMode");
    simulationModeAct->setCheckable(true);
    simulationModeAct->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    keep(simulationModeAct, "toolTip", QT_TR_NOOP("Stop the clock before each frame and watch it travel its cable"));
    // Carries the whole switch into and out of the mode. It listens to toggled, so it also runs
    // when the pane's activeChanged changes the check mark.
    connect(simulationModeAct, &QAction::toggled, this, [this, dock](bool on) {
        // Stepping holds the clock itself; a paused clock would hold the steps.
        if (on && clockControl->isPaused()) {
            // Unchecking already resumes the clock through the action's handler when it was
            // checked. The direct call also covers a clock that is paused while the action is
            // unchecked.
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
        // Comes after the pause was lifted above, so on entering the mode the second argument is
        // false; on leaving, it passes on the clock control's current pause state.
        simPane->setActive(on, clockControl->isPaused());
    });
    // The pane can change its mode by itself, and the action and dock follow. This does not loop:
    // setChecked() emits toggled only on a real change, so the echo of a switch begun by the
    // action ends here.
    connect(simPane, &CSimulationPane::activeChanged, this, [this, dock](bool on) {
        simulationModeAct->setChecked(on);
        dock->setVisible(on);
    });
    // A restart begun by the pane gets the same frame as newDocument(): the clock control is told
    // before and after, and the log is emptied in between.
    simPane->beforeRestart = [this] {
        clockControl->beforeRestart();
        log->clearLog();
    };
    simPane->afterRestart = [this] { clockControl->afterRestart(); };
    auto* addPingAct = new QAction(this);
    keep(addPingAct, "text", QT_TR_NOOP("Add &ping"));
    addPingAct->setObjectName("simAddPingAction");
    keep(addPingAct, "toolTip", QT_TR_NOOP("In simulation mode: click a source and a target device to send one echo"));
    addPingAct->setEnabled(false);
    connect(addPingAct, &QAction::triggered, simPane, [this] { simPane->addPing(); });
    connect(simPane, &CSimulationPane::activeChanged, addPingAct, &QAction::setEnabled);
    // Inserting before the separator that createMenus() kept places both items above the language
    // submenu although that menu is already complete.
    viewMenu->insertAction(languageSeparator, simulationModeAct);
    viewMenu->insertAction(languageSeparator, addPingAct);
    toolBar->addAction(simulationModeAct);
}

void CMainFrame::createActions()
{
    QStyle* s = style();
    // Makes an action whose text follows the language. The object name stays the same in every
    // language, so the action can be found by it.
    auto make = [this](const char* text, const char* name) {
        auto* a = new QAction(this);
        keep(a, "text", text);
        a->setObjectName(name);
        return a;
    };
    newAct = make(QT_TR_NOOP("&New"), "new");
    newAct->setShortcut(QKeySequence("Ctrl+N"));
    newAct->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    // A cancelled question or a failed save makes maybeSave() return false, and the topology stays
    // as it is.
    connect(newAct, &QAction::triggered, this, [this] {
        if (maybeSave())
            newDocument();
    });
    openAct = make(QT_TR_NOOP("&Open..."), "open");
    openAct->setShortcut(QKeySequence("Ctrl+O"));
    openAct->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    // Availability is tested first, so the user is not asked to save changes for an operation that
    // would then be refused.
    connect(openAct, &QAction::triggered, this, [this] {
        if (!documentFilesAvailable())
            return notAvailable(documentFilesUnavailableText());
        if (!maybeSave())
            return;
        const QString path = QFileDialog::getOpenFileName(this, tr("Open"), QString(), tr(FILE_FILTER));
        if (!path.isEmpty())
            openDocument(path);
    });
    saveAsAct = make(QT_TR_NOOP("Save &As..."), "saveAs");
    connect(saveAsAct, &QAction::triggered, this, [this] {
        if (!documentFilesAvailable())
            return notAvailable(documentFilesUnavailableText());
        QString path = QFileDialog::getSaveFileName(this, tr("Save As"), documentPath, tr(FILE_FILTER));
        if (path.isEmpty())
            return;
        // "lab" becomes "lab.ntw", while "lab.ntw" stays as it is. The comparison is
        // case-sensitive.
        if (!path.endsWith(".ntw"))
            path += ".ntw";
        saveDocument(path);
    });
    saveAct = make(QT_TR_NOOP("&Save"), "save");
    saveAct->setShortcut(QKeySequence("Ctrl+S"));
    saveAct->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    // A document without a path goes through the Save As action, which asks for one;
    // saveDocument() then remembers it for the next time.
    connect(saveAct, &QAction::triggered, this, [this] {
        if (documentPath.isEmpty())
            saveAsAct->trigger();
        else
            saveDocument(documentPath);
    });
    exitAct = make(QT_TR_NOOP("E&xit"), "exit");
    connect(exitAct, &QAction::triggered, this, &QWidget::close);

    // Undo and redo of the workspace's gestures; the texts name them.
    QUndoStack* history = workspaceView->undoStack();
    // Made without the helper because the text changes with the history: showUndoTexts() sets it
    // again on each change of the gesture's name and of the language.
    undoAct = new QAction(tr("&Undo"), this);
    undoAct->setObjectName("undo");
    undoAct->setShortcuts({QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")});
    redoAct = new QAction(tr("&Redo"), this);
    redoAct->setObjectName("redo");
    redoAct->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    // The stack reports only changes of its state, so the initial state of an empty history has to
    // be set by hand.
    undoAct->setEnabled(false);
    redoAct->setEnabled(false);
    connect(history, &QUndoStack::canUndoChanged, undoAct, &QAction::setEnabled);
    connect(history, &QUndoStack::canRedoChanged, redoAct, &QAction::setEnabled);
    connect(history, &QUndoStack::undoTextChanged, this, [this](const QString&) { showUndoTexts(); });
    connect(history, &QUndoStack::redoTextChanged, this, [this](const QString&) { showUndoTexts(); });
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
    cutAct = make(QT_TR_NOOP("Cu&t"), "cut");
    cutAct->setShortcuts({QKeySequence("Ctrl+X"), QKeySequence("Shift+Delete")});
    cutAct->setIcon(QIcon::fromTheme("edit-cut"));
    copyAct = make(QT_TR_NOOP("&Copy"), "copy");
    copyAct->setShortcuts({QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Insert")});
    copyAct->setIcon(QIcon::fromTheme("edit-copy"));
    pasteAct = make(QT_TR_NOOP("&Paste"), "paste");
    pasteAct->setShortcuts({QKeySequence("Ctrl+V"), QKeySequence("Shift+Insert")});
    pasteAct->setIcon(QIcon::fromTheme("edit-paste"));
    pasteSpecialAct = make(QT_TR_NOOP("Paste &Special..."), "pasteSpecial");
    // Cut, Copy and Paste are enabled later by the selectionChanged handler below; Paste Special
    // is not among the actions it touches.
    for (QAction* a : {cutAct, copyAct, pasteAct, pasteSpecialAct})
        a->setEnabled(false);
    // Devices with their settings, within the workspace.
    connect(cutAct, &QAction::triggered, workspaceView, &CWorkspaceView::cutSelection);
    connect(copyAct, &QAction::triggered, workspaceView, &CWorkspaceView::copySelection);
    connect(pasteAct, &QAction::triggered, workspaceView, &CWorkspaceView::paste);
    // This is the only place that enables these three. A change in what can be copied or pasted
    // shows in the menus only once the workspace emits selectionChanged.
    connect(workspaceView, &CWorkspaceView::selectionChanged, this, [this] {
        cutAct->setEnabled(workspaceView->canCopy());
        copyAct->setEnabled(workspaceView->canCopy());
        pasteAct->setEnabled(workspaceView->canPaste());
    });
    deleteAct = make(QT_TR_NOOP("Delete"), "delete");
    deleteAct->setShortcut(QKeySequence::Delete);
    // One shortcut serves two targets: with the focus in the palette's tree it removes the user
    // device, and otherwise, also with the focus in the log, it acts on the workspace selection.
    connect(deleteAct, &QAction::triggered, this, [this] {
        if (paletteView->tree()->hasFocus())
            paletteView->deleteUserDevice();
        else
            workspaceView->deleteSelection();
    });
    propertiesAct = make(QT_TR_NOOP("Properties"), "properties");
    propertiesAct->setShortcut(QKeySequence("Alt+Return"));
    connect(propertiesAct, &QAction::triggered, this, [this] {
        if (paletteView->tree()->hasFocus())
            paletteView->properties();
        else
            workspaceView->properties();
    });

    toolbarAct = make(QT_TR_NOOP("&Toolbar"), "viewToolbar");
    toolbarAct->setCheckable(true);
    toolbarAct->setChecked(true);
    statusBarAct = make(QT_TR_NOOP("&Status Bar"), "viewStatusBar");
    statusBarAct->setCheckable(true);
    statusBarAct->setChecked(true);
    connect(statusBarAct, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    fitAct = make(QT_TR_NOOP("&Fit to window"), "fitToWindow");
    fitAct->setShortcut(QKeySequence("Ctrl+9"));
    connect(fitAct, &QAction::triggered, workspaceView, &CWorkspaceView::fitToWindow);
    zoomInAct = make(QT_TR_NOOP("Zoom &in"), "zoomIn");
    // Two shortcuts, because on many keyboards the plus sign is Shift with the equals key; Ctrl+=
    // then zooms in without Shift.
    zoomInAct->setShortcuts({QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
    connect(zoomInAct, &QAction::triggered, workspaceView, &CWorkspaceView::zoomIn);
    zoomOutAct = make(QT_TR_NOOP("Zoom &out"), "zoomOut");
    zoomOutAct->setShortcut(QKeySequence("Ctrl+-"));
    connect(zoomOutAct, &QAction::triggered, workspaceView, &CWorkspaceView::zoomOut);
    zoomResetAct = make(QT_TR_NOOP("&Actual size"), "zoomReset");
    zoomResetAct->setShortcut(QKeySequence("Ctrl+0"));
    connect(zoomResetAct, &QAction::triggered, workspaceView, [this] { workspaceView->setZoom(1.0); });
    legendAct = make(QT_TR_NOOP("Spanning-tree &legend"), "legend");
    legendAct->setCheckable(true);
    connect(legendAct, &QAction::toggled, workspaceView, &CWorkspaceView::setLegendVisible);

    arrowAct = make(QT_TR_NOOP("Arrow"), "toolArrow");
    hostAct = make(QT_TR_NOOP("Host"), "toolHost");
    switchAct = make(QT_TR_NOOP("Switch"), "toolSwitch");
    routerAct = make(QT_TR_NOOP("Router"), "toolRouter");
    connectionAct = make(QT_TR_NOOP("Connection"), "toolConnection");
    const std::pair<QAction*, int> tools[] = {{arrowAct, KIND_NONE},
                                              {hostAct, KIND_HOST},
                                              {switchAct, KIND_SWITCH},
                                              {routerAct, KIND_ROUTER},
                                              {connectionAct, KIND_CONNECTION}};
    // The init capture copies the tool number into the lambda, since before C++20 a structured
    // binding cannot be captured directly.
    for (auto [a, tool] : tools)
        connect(a, &QAction::triggered, this, [this, tool = tool] { setTool(tool); });
    insertDeviceAct = make(QT_TR_NOOP("Insert new device"), "insertDevice");
    connect(insertDeviceAct, &QAction::triggered, paletteView, &CDeviceListView::insertNewDevice);

    aboutAct = make(QT_TR_NOOP("&About Kelvaran..."), "about");
    aboutAct->setIcon(s->standardIcon(QStyle::SP_MessageBoxQuestion));
    connect(aboutAct, &QAction::triggered, this, [this] {
        CAboutDlg dlg(this);
        dlg.exec();
    });
    saveLogAct = make(QT_TR_NOOP("Save log window"), "saveLog");
    connect(saveLogAct, &QAction::triggered, this, &CMainFrame::saveLog);
    saveLogJsonAct = make("Save log as JSON", "saveLogJson");
    connect(saveLogJsonAct, &QAction::triggered, this, &CMainFrame::saveLogJson);

    memoryLimitAct = make(QT_TR_NOOP("Memory limit..."), "memoryLimit");
    connect(memoryLimitAct, &QAction::triggered, this, &CMainFrame::askMemoryLimit);

    pauseAct = make(QT_TR_NOOP("Pause"), "pause");
    pauseAct->setCheckable(true);
    pauseAct->setIcon(s->standardIcon(QStyle::SP_MediaPause));
    keep(pauseAct, "toolTip", QT_TR_NOOP("Pause or resume the simulated clock"));
    // The one place that turns the check mark into a paused clock. It listens to toggled, so it
    // runs alike for a click, for the memory pause and for entering the simulation mode. The text
    // is bound anew with the helper, so that a later language change translates "Resume" or
    // "Pause" according to the state. It uses stepAct, which is created just below, before the
    // action can be toggled.
    connect(pauseAct, &QAction::toggled, this, [this](bool on) {
        clockControl->setPaused(on);
        stepAct->setEnabled(on);
        pauseAct->setIcon(style()->standardIcon(on ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
        keep(pauseAct, "text", on ? QT_TR_NOOP("Resume") : QT_TR_NOOP("Pause"));
    });
    stepAct = make(QT_TR_NOOP("Step"), "step");
    stepAct->setIcon(s->standardIcon(QStyle::SP_MediaSkipForward));
    keep(stepAct, "toolTip", QT_TR_NOOP("Advance the paused clock by one refresh period"));
    // The pause action starts unchecked, and stepping is for a paused clock; the toggled handler
    // above enables it.
    stepAct->setEnabled(false);
    connect(stepAct, &QAction::triggered, clockControl, &CClockControl::step);

    nextPaneAct = make(QT_TR_NOOP("Next pane"), "nextPane");
    nextPaneAct->setShortcut(QKeySequence("F6"));
    connect(nextPaneAct, &QAction::triggered, this, [this] { cyclePane(1); });
    previousPaneAct = make(QT_TR_NOOP("Previous pane"), "previousPane");
    previousPaneAct->setShortcut(QKeySequence("Shift+F6"));
    connect(previousPaneAct, &QAction::triggered, this, [this] { cyclePane(-1); });
    // Escape goes back to the arrow wherever the focus is in the window.
    escapeAct = make(QT_TR_NOOP("Back to the arrow"), "escape");
    escapeAct->setShortcut(QKeySequence(Qt::Key_Escape));
    escapeAct->setShortcutContext(Qt::WindowShortcut);
    connect(escapeAct, &QAction::triggered, workspaceView, &CWorkspaceView::cancelTool);
    // These three actions are in no menu or toolbar. A shortcut works only when its action belongs
    // to a widget, so they are added to the frame itself.
    addAction(escapeAct);
    addAction(nextPaneAct);
    addAction(previousPaneAct);
}

// Menus are created with empty titles, which the helper fills in and keeps in the current
// language.
void CMainFrame::createMenus()
{
    QMenu* file = menuBar()->addMenu(QString());
    keep(file, "title", QT_TR_NOOP("&File"));
    file->addAction(newAct);
    file->addAction(openAct);
    file->addAction(saveAct);
    file->addAction(saveAsAct);
    file->addSeparator();
    // Left empty here; updateRecentMenu() fills it from the settings at the end of construction
    // and after each change of the list.
    recentMenu = file->addMenu(QString());
    keep(recentMenu, "title", QT_TR_NOOP("Recent File"));
    file->addSeparator();
    file->addAction(exitAct);

    QMenu* edit = menuBar()->addMenu(QString());
    keep(edit, "title", QT_TR_NOOP("&Edit"));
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

    QMenu* view = menuBar()->addMenu(QString());
    keep(view, "title", QT_TR_NOOP("&View"));
    viewMenu = view;
    view->addAction(toolbarAct);
    view->addAction(statusBarAct);
    // The docks supply their own checkable show and hide actions, which stay in step when a dock
    // is closed by its button.
    view->addAction(paletteDock->toggleViewAction());
    view->addAction(logDock->toggleViewAction());
    view->addSeparator();
    view->addAction(fitAct);
    view->addAction(zoomInAct);
    view->addAction(zoomOutAct);
    view->addAction(zoomResetAct);
    view->addSeparator();
    view->addAction(legendAct);
    // The simulation mode's items come before the language.
    languageSeparator = view->addSeparator();
    QMenu* language = view->addMenu(QString());
    language->setObjectName("languageMenu");
    keep(language, "title", QT_TR_NOOP("&Language"));
    // An action group is exclusive by default, so one language is checked at a time.
    languageGroup = new QActionGroup(this);
    const std::pair<Language, const char*> languages[] = {{Language::Slovak, QT_TR_NOOP("&Slovak")},
                                                          {Language::English, QT_TR_NOOP("&English")}};
    for (auto [code, name] : languages) {
        QAction* a = language->addAction(QString());
        keep(a, "text", name);
        a->setObjectName(QString("language_") + languageCode(code));
        // The language is stored as a number so that changeEvent() can find the entry to check
        // without comparing texts.
        a->setData(int(code));
        a->setCheckable(true);
        a->setChecked(code == activeLanguage());
        languageGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, code = code] { setLanguage(code); });
    }
    // A lab with a managed switch always shows the legend: the item says so.
    connect(view, &QMenu::aboutToShow, this, [this] {
        const bool always = workspaceView->legendAlways();
        // Without the blocker the new check mark would reach setLegendVisible() through toggled,
        // as if the user had asked for the legend. A legend forced by the topology would then
        // count as requested.
        const QSignalBlocker quiet(legendAct);
        legendAct->setEnabled(!always);
        legendAct->setChecked(always || workspaceView->legendAsked());
    });

    QMenu* device = menuBar()->addMenu(QString());
    keep(device, "title", QT_TR_NOOP("Device"));
    for (QAction* a : {arrowAct, hostAct, switchAct, routerAct, connectionAct})
        device->addAction(a);
    device->addSeparator();
    device->addAction(insertDeviceAct);

    QMenu* help = menuBar()->addMenu(QString());
    keep(help, "title", QT_TR_NOOP("&Help"));
    help->addAction(aboutAct);

    QMenu* logMenu = menuBar()->addMenu(QString());
    keep(logMenu, "title", QT_TR_NOOP("Log"));
    logMenu->addAction(saveLogAct);
    logMenu->addAction(saveLogJsonAct);

    QMenu* options = menuBar()->addMenu(QString());
    keep(options, "title", QT_TR_NOOP("Options"));
    options->addAction(memoryLimitAct);
}

// An empty text from the stack means there is nothing to take back, and the plain command name is
// shown. For a gesture named "move" the English text becomes "Undo move".
void CMainFrame::showUndoTexts()
{
    // The texts name the gesture they take back.
    const QUndoStack* history = workspaceView->undoStack();
    const QString undo = history->undoText(), redo = history->redoText();
    undoAct->setText(undo.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(undo));
    redoAct->setText(redo.isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(redo));
}

void CMainFrame::setLanguage(Language language)
{
    applyLanguage(language);
    rememberLanguage(language);
}

// Redoes the texts that are composed at run time, which a fixed source text cannot cover, and
// moves the check mark to the active language. setChecked() does not emit triggered, so
// setLanguage() is not entered again from here.
void CMainFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        showUndoTexts();
        showTitle();
        showSpeed();
        const QSignalBlocker quiet(languageGroup);
        for (QAction* a : languageGroup->actions())
            a->setChecked(a->data().toInt() == int(activeLanguage()));
    }
    QMainWindow::changeEvent(event);
}

// Accepts 1 to 1048576 MB in steps of 64, starting from the limit in force. Cancelling leaves both
// the running limit and the stored setting alone.
void CMainFrame::askMemoryLimit()
{
    bool ok = false;
    const int mb =
        QInputDialog::getInt(this, tr("Memory limit"),
                             tr("The clock pauses when the program uses more memory than this (now %1 MB), MB:")
                                 .arg(qulonglong(megabytes(residentBytes()))),
                             int(megabytes(memoryLimit())), 1, 1024 * 1024, 64, &ok);
    if (!ok)
        return;
    // The cast comes before the multiplication, so the product is formed in std::size_t; 4096 MB
    // in bytes would already exceed a 32-bit int.
    setMemoryLimit(std::size_t(mb) * MEGABYTE);
    QSettings(SETTINGS_KEY, "Kelvaran").setValue(MEMORY_LIMIT_KEY, mb);
}

void CMainFrame::createToolBars()
{
    toolBar = addToolBar(QString());
    keep(toolBar, "windowTitle", QT_TR_NOOP("Standard"));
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
    keep(speedBox, "toolTip", QT_TR_NOOP("Speed of the simulated clock"));
    // The position in the list serves as the speed index, so the items have to keep the order of
    // speedNames.
    for (const char* name : CClockControl::speedNames)
        speedBox->addItem(name);
    speedBox->setCurrentIndex(clockControl->speedIndex());
    // Connected only after the list is filled and the current speed selected. The first item added
    // makes index 0 current, which would otherwise be sent to the clock control as a chosen speed.
    connect(speedBox, &QComboBox::currentIndexChanged, clockControl, &CClockControl::setSpeedIndex);
    toolBar->addWidget(speedBox);
    // Connected here and not with the other actions, because the toolbar does not exist yet when
    // createActions() runs.
    connect(toolbarAct, &QAction::toggled, toolBar, &QToolBar::setVisible);
}

void CMainFrame::createStatusBar()
{
    statusBar()->showMessage(tr("Ready"));
    timeLabel = new QLabel(TIME_PANE_SIZE_TEXT);
    timeLabel->setObjectName("simulatedTime");
    timeLabel->setAlignment(Qt::AlignCenter);
    // The width is measured on the sample text plus 12 pixels, so the neighbouring fields do not
    // shift as the digits of the time change.
    timeLabel->setMinimumWidth(timeLabel->fontMetrics().horizontalAdvance(TIME_PANE_SIZE_TEXT) + 12);
    keep(timeLabel, "toolTip", QT_TR_NOOP("Simulated time"));
    speedLabel = new QLabel;
    speedLabel->setObjectName("speedText");
    keep(speedLabel, "toolTip", QT_TR_NOOP("Speed of the simulated clock"));
    // Permanent widgets stay visible while showMessage() puts up temporary texts.
    statusBar()->addPermanentWidget(timeLabel);
    statusBar()->addPermanentWidget(speedLabel);
    showSpeed();
}

// Ends the collecting begun in onClock. The flag is lowered so that the next tick can schedule an
// update again; left up, the time display would stand still.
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

// Selects a plain device kind from the menu. The service bits are cleared because they belong to a
// user device picked earlier, and hosts created from now on would otherwise receive them. The
// palette highlight moves only if it has a root for this tool.
void CMainFrame::setTool(int tool)
{
    app.document().currentTool = tool;
    app.serviceFlags = 0;
    if (QTreeWidgetItem* root = paletteView->rootOf(tool))
        paletteView->tree()->setCurrentItem(root);
    workspaceView->setFocus();
}

// Moves the focus among workspace, palette and log, wrapping at both ends; step is 1 or -1. If
// none of them has the focus, the count starts from the workspace.
void CMainFrame::cyclePane(int step)
{
    QWidget* panes[] = {workspaceView, paletteView->tree(), log};
    int at = 0;
    for (int i = 0; i < 3; ++i)
        if (panes[i]->hasFocus())
            at = i;
    // Adding 3 keeps the remainder from going negative: from pane 0 with step -1 it gives 2 % 3 =
    // 2, the log, and from pane 2 with step 1 it gives 6 % 3 = 0, the workspace.
    panes[(at + step + 3) % 3]->setFocus();
}

void CMainFrame::notAvailable(const QString& what)
{
    QMessageBox::information(this, DOCUMENT_NAME, what);
}

// Does not ask about unsaved changes; the caller has to have called maybeSave(). The log and the
// frame list are emptied in the callback, as part of the reset itself.
void CMainFrame::newDocument()
{
    clockControl->beforeRestart();
    workspaceView->resetTopology([this] {
        log->clearLog();
        simPane->clearFrames();
    });
    clockControl->afterRestart();
    documentPath.clear();
    // Comes last, so that a modified report raised during the reset does not leave the empty
    // document marked, and the title is rebuilt after the path was cleared.
    setModified(false);
}

// Reads the file twice, first into a scratch document as a check and then through the application
// while the topology is rebuilt. Returns true only when both succeed. Like newDocument(), it
// leaves the question about unsaved changes to the caller.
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
    // The second callback captures path and error by reference, and error is tested right after.
    // rebuildTopology() therefore has to run its callbacks before it returns; deferring them would
    // leave dangling references.
    workspaceView->rebuildTopology(
        [this] {
            log->clearLog();
            simPane->clearFrames();
        },
        [this, &path, &error] { error = app.application().open(path.toStdString()); });
    clockControl->afterRestart();
    // The second read can fail although the first succeeded, for example if the file changed in
    // between. The path, the modified mark and the recent list are updated only past this point.
    if (!error.empty()) {
        QMessageBox::warning(this, DOCUMENT_NAME, QString::fromStdString(error));
        return false;
    }
    documentPath = path;
    setModified(false);
    addRecentFile(path);
    return true;
}

// When the format is unavailable the save is not attempted and error stays empty, which selects
// the general text below; otherwise the reason given by the writer is shown. The new path is taken
// over only after a successful write, so a failed Save As keeps the old one.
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

// Clearing makes the present undo index the saved state and forgets changes made outside the
// history. Setting only raises the mark and leaves both alone, so a later undo to the saved index
// can lower it again.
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
    const QString name = documentPath.isEmpty() ? tr("Untitled") : QFileInfo(documentPath).fileName();
    // Qt replaces "[*]" with an asterisk while the window is marked as modified, and with nothing
    // otherwise: "lab.ntw* - Kelvaran" or "lab.ntw - Kelvaran".
    setWindowTitle(name + "[*] - " + DOCUMENT_NAME);
}

// Returns true when the caller may go on and discard the present topology: nothing was changed,
// the user chose to discard, or the save succeeded. A cancelled question, a cancelled file dialog
// and a failed save all return false.
bool CMainFrame::maybeSave()
{
    if (!isWindowModified())
        return true;
    const QString name = documentPath.isEmpty() ? tr("Untitled") : QFileInfo(documentPath).fileName();
    QMessageBox box(QMessageBox::Warning, DOCUMENT_NAME, tr("Save changes to %1?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(tr("The topology has changes that are not saved."));
    box.setDefaultButton(QMessageBox::Save);
    // Points to the box on the stack only while exec() runs its event loop. It is reset right
    // after, before the box goes out of scope.
    question = &box;
    const int answer = box.exec();
    question = nullptr;
    if (answer == QMessageBox::Discard)
        return true;
    // Cancel lands here, and so does closing the box with Escape, which Qt answers with the Cancel
    // button.
    if (answer != QMessageBox::Save)
        return false;
    // Asks for the path here instead of triggering the Save As action, because the caller needs to
    // know whether the file was really written.
    if (documentPath.isEmpty()) {
        if (!documentFilesAvailable()) {
            notAvailable(documentFilesUnavailableText());
            return false;
        }
        QString path = QFileDialog::getSaveFileName(this, tr("Save As"), QString(), tr(FILE_FILTER));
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
        statusBar()->showMessage(tr("The log could not be written"), STATUS_TIMEOUT_MS);
    else
        statusBar()->showMessage(tr("Log written to %1").arg(path), STATUS_TIMEOUT_MS);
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

// The entries are stored under File1, File2 and so on. Empty slots are skipped, so the result has
// no gaps and may be shorter than RECENT_FILES.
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

// Puts the path in front and removes its earlier entry: a, b, c becomes b, a, c when b is opened.
// Paths are compared as plain text, so two spellings of one file count as two entries.
void CMainFrame::addRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    files.removeAll(path);
    files.prepend(path);
    QSettings settings(SETTINGS_KEY, "Kelvaran");
    settings.beginGroup(RECENT_GROUP);
    // Writes every slot, not just the used ones. Slots beyond the list get an empty text, which
    // recentFiles() skips, and entries past RECENT_FILES drop out.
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
        // The first entry reads "&1 lab.ntw", so the digit is its keyboard mnemonic. The lambda
        // holds its own copy of the full path, as the list is local and the menu shows only the
        // file name.
        recentMenu->addAction(QString("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this, [this, path] {
            if (maybeSave())
                openDocument(path);
        });
    }
}

// The Exit action and the window's close button both end up here. Ignoring the event keeps the
// window open with the simulation still running, so the question has to come before the simulation
// is stopped.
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
