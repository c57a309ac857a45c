/*
 * Steps the simulation frame by frame and shows the frames as list rows, with their decoded
 * details and an envelope that travels along the cable in the workspace view. Control runs in a
 * loop: requestStep asks the application, the reply reaches stepDone, which appends rows and
 * starts the envelope, and while Play is on the end of the envelope starts a timer for the next
 * request. The rows of the list, events and outcomesOf match index for index, so code that adds or
 * removes one must do so in all three. The flag waiting marks a request in flight, and the counter
 * generation tells a current reply from an outdated one. Stepping works only between
 * setActive(true) and setActive(false), while back and reset both rerun the session through
 * restart.
 */
#include "gui/csimulationpane.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/c_sniffertext.h"
#include "gui/cdeviceicons.h"
#include "gui/ckelvaranapp.h"
#include "gui/ctranslation.h"
#include "gui/cworkspaceview.h"

namespace {
constexpr int ENVELOPE_W = 22, ENVELOPE_H = 15;
// Grey for a protocol without a descriptor; the legend's "other" entry uses the same colour so
// that the two agree.
const QColor OTHER_COLOUR(128, 128, 128);

// Draws a small envelope for the legend and the protocol column. The outline rectangle is given as
// 13 by 9 because a one-pixel pen covers one pixel more each way, which fills the 14 by 10 pixmap
// exactly.
QIcon swatch(const QColor& c)
{
    QPixmap pm(14, 10);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 13, 9);
    p.drawLine(0, 0, 7, 5);
    p.drawLine(7, 5, 13, 0);
    return QIcon(pm);
}
}  // namespace

// Built once, on the first call, from the descriptors that have a legend text; the others get no
// filter. The order matters: the constructor makes one check box per group in this order, and
// hidden and applyFilters pair filters[i] with groups()[i].
const std::vector<CSimulationPane::Group>& CSimulationPane::groups()
{
    static const std::vector<Group> all = [] {
        std::vector<Group> g;
        for (const ProtocolDescriptor& d : protocolDescriptors())
            if (d.legend)
                g.push_back({d.legend, QColor(QRgb(d.colour)), {d.name}});
        return g;
    }();
    return all;
}

QColor CSimulationPane::colourOf(const std::string& protocol)
{
    const ProtocolDescriptor* d = protocolNamed(protocol);
    return d ? QColor(QRgb(d->colour)) : OTHER_COLOUR;
}

// Builds the widgets first and connects most of them at the end, so that no slot runs on a
// half-built pane. The pane starts disabled and does nothing until setActive(true).
CSimulationPane::CSimulationPane(CKelvaranApp& initApp, CWorkspaceView& initView, QWidget* parent)
    : QWidget(parent), app(initApp), view(initView), viewAlive(&initView)
{
    setObjectName("simulationPane");
    stepBtn = kept(new QPushButton(this), "text", "CSimulationPane", QT_TR_NOOP("Step"));
    stepBtn->setObjectName("simStep");
    playBtn = kept(new QPushButton(this), "text", "CSimulationPane", QT_TR_NOOP("Play"));
    playBtn->setObjectName("simPlay");
    playBtn->setCheckable(true);
    realTimeBtn = kept(new QPushButton(this), "text", "CSimulationPane", QT_TR_NOOP("Back to real time"));
    realTimeBtn->setObjectName("simRealTime");
    backBtn = kept(new QPushButton(this), "text", "CSimulationPane", QT_TR_NOOP("Back"));
    backBtn->setObjectName("simBack");
    keepTranslated(backBtn, "toolTip", "CSimulationPane",
                   QT_TR_NOOP("The frame before: the document as opened runs again with the same inputs"));
    resetBtn = kept(new QPushButton(this), "text", "CSimulationPane", QT_TR_NOOP("Reset"));
    resetBtn->setObjectName("simReset");
    keepTranslated(resetBtn, "toolTip", "CSimulationPane", QT_TR_NOOP("The document as opened, its clock at 0"));
    pingBtn = kept(new QPushButton(this), "text", "CSimulationPane", QT_TR_NOOP("Add ping"));
    pingBtn->setObjectName("simAddPing");
    pingBtn->setCheckable(true);
    keepTranslated(pingBtn, "toolTip", "CSimulationPane",
                   QT_TR_NOOP("Click a source and a target device: one echo goes from the source to the target"));
    slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName("simSpeed");
    // The lower bound of 1 matters: envelopeEnded divides the pause by this value.
    slider->setRange(1, 10);
    slider->setValue(3);
    keepTranslated(slider, "toolTip", "CSimulationPane", QT_TR_NOOP("Play speed"));
    status = new QLabel(this);
    // A long message is cut rather than squeezing the buttons and the slider.
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backBtn);
    buttons->addWidget(stepBtn);
    buttons->addWidget(playBtn);
    buttons->addWidget(resetBtn);
    buttons->addWidget(pingBtn);
    buttons->addWidget(kept(new QLabel(this), "text", "CSimulationPane", QT_TR_NOOP("Speed")));
    buttons->addWidget(slider);
    buttons->addWidget(realTimeBtn);
    buttons->addWidget(status, 1);

    // The filters, each with its envelope colour: also the legend.
    auto* legend = new QHBoxLayout;
    legend->addWidget(kept(new QLabel(this), "text", "CSimulationPane", QT_TR_NOOP("Show:")));
    for (const Group& g : groups()) {
        auto* box = new QCheckBox(g.label, this);
        box->setObjectName(QString("simFilter") + g.label);
        // Checked before the connect below, so this does not run applyFilters, which needs the
        // list that is created further down.
        box->setChecked(true);
        box->setIcon(swatch(g.colour));
        legend->addWidget(box);
        filters.push_back(box);
        connect(box, &QCheckBox::toggled, this, [this] { applyFilters(); });
    }
    auto* other = new QLabel(this);
    other->setPixmap(swatch(OTHER_COLOUR).pixmap(14, 10));
    legend->addWidget(other);
    legend->addWidget(kept(new QLabel(this), "text", "CSimulationPane", QT_TR_NOOP("other")));
    legend->addStretch(1);

    list = new QTreeWidget(this);
    list->setObjectName("simEvents");
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    showColumns();
    list->header()->setStretchLastSection(true);
    list->setColumnWidth(TIME, 150);
    list->setColumnWidth(FROM, 90);
    list->setColumnWidth(TO, 90);
    list->setColumnWidth(PROTOCOL, 70);
    decode = new QPlainTextEdit(this);
    decode->setObjectName("simDecode");
    decode->setReadOnly(true);
    QFont mono("DejaVu Sans Mono");
    mono.setStyleHint(QFont::Monospace);
    decode->setFont(mono);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(list);
    split->addWidget(decode);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addLayout(legend);
    layout->addWidget(split, 1);

    // Runs from 0 to 1, the fraction of the cable the envelope has covered; each change repaints
    // the view, and paintOverlay reads progress.
    animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(ENVELOPE_MS);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress = v.toDouble();
        this->view.viewport()->update();
    });
    connect(animation, &QVariantAnimation::finished, this, &CSimulationPane::envelopeEnded);
    // One timer serves two waits: the pause between frames while playing, and the retry when there
    // was nothing to step. The retry also runs without Play, so the handler tests active and
    // waiting but not isPlaying.
    playTimer = new QTimer(this);
    playTimer->setSingleShot(true);
    connect(playTimer, &QTimer::timeout, this, [this] {
        if (active && !waiting)
            requestStep();
    });

    connect(stepBtn, &QPushButton::clicked, this, &CSimulationPane::step);
    connect(playBtn, &QPushButton::toggled, this, &CSimulationPane::setPlaying);
    // The lambda keeps the button's own bool argument from being taken as the `on` of setActive.
    connect(realTimeBtn, &QPushButton::clicked, this, [this] { setActive(false); });
    connect(backBtn, &QPushButton::clicked, this, [this] { back(1); });
    connect(resetBtn, &QPushButton::clicked, this, &CSimulationPane::reset);
    connect(pingBtn, &QPushButton::clicked, this, [this] { addPing(); });
    connect(list, &QTreeWidget::currentItemChanged, this, &CSimulationPane::selectionChanged);
    setEnabled(false);
}

// The overlay and the picker are callbacks that hold this pane, so the view must drop them before
// the pane goes. The view may have been destroyed first, hence the test.
CSimulationPane::~CSimulationPane()
{
    if (viewAlive) {
        view.setOverlay(nullptr);
        view.setPicker(nullptr);
    }
}

// Stops everything in progress, then lets `run` restart the session inside the view's topology
// rebuild. An empty string from `run` means success; any other text goes to the status line and
// the result is false. The listed frames are left alone: back trims them and reset clears them
// afterwards.
bool CSimulationPane::restart(const std::function<std::string()>& run)
{
    endPick();
    // A reply still on its way belongs to the session before the restart; with the counter moved
    // on, requestStep's callback ignores it. That reply will then not clear waiting, so it is
    // cleared here.
    ++generation;
    waiting = false;
    playTimer->stop();
    playBtn->setChecked(false);
    animation->stop();
    travelling = -1;
    std::string error;
    if (beforeRestart)
        beforeRestart();
    view.rebuildTopology([] {}, [&] { error = run(); });
    if (afterRestart)
        afterRestart();
    // The restart left the overlay in place; the envelope shows again below.
    status->setText(QString::fromStdString(error));
    return error.empty();
}

void CSimulationPane::showColumns()
{
    list->setHeaderLabels({tr("Time"), tr("From"), tr("To"), tr("Protocol"), tr("Summary")});
}

// The column headers are set with plain tr() calls, so a change of language has to set them again.
// The test of list covers an event that comes before the list exists.
void CSimulationPane::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && list)
        showColumns();
    QWidget::changeEvent(event);
}

// Goes back `count` frames by running the session again up to an earlier frame. It refuses when
// the application cannot rerun, and when no stepped frame would be left: with 3 frames stepped,
// back(2) stands at frame 1, while back(3) only gives a message.
void CSimulationPane::back(int count)
{
    if (!active)
        return;
    C_Application& a = app.application();
    if (!a.isRerunnable()) {
        status->setText(tr("Back cannot run the session again after edits of the topology; use Reset"));
        return;
    }
    const std::size_t before = a.framesStepped();
    if (std::size_t(count) >= before) {
        status->setText(before == 0 ? tr("No frame stepped yet")
                                    : tr("This is the first frame stepped; Reset goes further"));
        return;
    }
    if (!restart([&a, count] { return a.stepBack(count); }))
        return;
    // The frames after the one it stands at go from the list.
    const std::size_t gone = before - a.framesStepped();
    for (std::size_t i = 0; i < gone && !events.empty(); ++i) {
        // The vectors shrink before the row goes, because removing the current row moves the
        // selection and runs selectionChanged, which must find the vectors already at their new
        // length. takeTopLevelItem hands the item over, so it is deleted here.
        events.pop_back();
        outcomesOf.pop_back();
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    }
    if (events.empty()) {
        decode->clear();
    } else {
        const int index = int(events.size()) - 1;
        list->setCurrentItem(list->topLevelItem(index));
        list->scrollToItem(list->topLevelItem(index));
        // It may have been current already (the list moved to it when the
        // later rows went): its details are shown again either way.
        selectionChanged();
        showFrame(index);
    }
    status->setText(tr("Back at frame %1").arg(a.framesStepped()));
}

void CSimulationPane::reset()
{
    if (!active)
        return;
    if (!restart([this] { return app.application().resetSession(); }))
        return;
    clearFrames();
    status->setText(tr("Reset: the document as opened, the clock at 0"));
}

// Works as a toggle: a second call while picking cancels, and so does a call while the pane is
// inactive. Otherwise the view sends its clicks to picked, first for the source and then for the
// target.
void CSimulationPane::addPing()
{
    if (pickingPing() || !active) {
        endPick();
        status->clear();
        return;
    }
    pingPick = PICK_SOURCE;
    pingBtn->setChecked(true);
    status->setText(tr("Add ping: click the source host or router"));
    view.setPicker([this](CWSElement* e) { picked(e); });
}

// Clicks on anything but a device are ignored and leave the picking as it was. A device that is
// neither host nor router is refused as the source, but may be the target.
void CSimulationPane::picked(CWSElement* element)
{
    if (!element || !element->isDevice())
        return;
    if (pingPick == PICK_SOURCE) {
        if (element->kind != KIND_HOST && element->kind != KIND_ROUTER) {
            status->setText(tr("%1 sends no echoes: click a host or router as the source")
                                .arg(QString::fromStdString(element->data.name)));
            return;
        }
        // The number is kept rather than the pointer, and looked up again at the second click,
        // because the element may have been deleted in between.
        pingSource = element->number;
        pingPick = PICK_TARGET;
        status->setText(
            tr("Add ping from %1: click the target device").arg(QString::fromStdString(element->data.name)));
        return;
    }
    CWSElement* source = app.application().document().findElement(pingSource);
    // Picking ends before the source is checked, so a vanished source does not leave the view in
    // picking mode.
    endPick();
    if (!source)
        return;
    const std::string error = app.application().sendPing(*source, *element);
    status->setText(
        error.empty() ? tr("Ping from %1 to %2 sent: Step to follow it")
                            .arg(QString::fromStdString(source->data.name), QString::fromStdString(element->data.name))
                      : QString::fromStdString(error));
    // Waiting for traffic, the pane goes on to the echo's first frame.
    if (error.empty() && active && !waiting && animation->state() != QAbstractAnimation::Running)
        requestStep();
}

// Also called when no picking is going on, where it changes nothing visible. The view is tested
// because it may already be gone.
void CSimulationPane::endPick()
{
    pingPick = PICK_NONE;
    pingBtn->setChecked(false);
    if (viewAlive)
        view.setPicker(nullptr);
}

void CSimulationPane::setEnvelopeDuration(int ms)
{
    animation->setDuration(ms);
}

// Freezes the envelope at a fraction of its way. An animation stopped before its end does not emit
// finished, so envelopeEnded does not run and Play does not go on from here.
void CSimulationPane::holdEnvelopeAt(double fraction)
{
    animation->stop();
    progress = fraction;
    view.viewport()->update();
}

// Finds a check box by its legend text; null when no group has that label, which setShown relies
// on to ignore unknown labels.
QCheckBox* CSimulationPane::filter(const QString& label) const
{
    for (QCheckBox* b : filters)
        if (b->text() == label)
            return b;
    return nullptr;
}

// The button's checked state is the only record of playing, so code that ends playing unchecks the
// button.
bool CSimulationPane::isPlaying() const
{
    return playBtn->isChecked();
}

// Enters or leaves stepping; a call that changes nothing returns at once and emits no signal.
// `keepClock` counts only when leaving and is passed on inverted to leaveStepping. Frames already
// listed stay in either direction.
void CSimulationPane::setActive(bool on, bool keepClock)
{
    if (on == active)
        return;
    active = on;
    setEnabled(on);
    if (on) {
        status->clear();
        view.setOverlay([this](QPainter& p) { paintOverlay(p); });
        // The filters reach the application before the first request, so that request already runs
        // with the hidden protocols set.
        applyFilters();
        requestStep();
    } else {
        // Drops the reply of a request still in flight, which would otherwise add rows to an
        // inactive pane.
        ++generation;
        waiting = false;
        playTimer->stop();
        animation->stop();
        travelling = -1;
        playBtn->setChecked(false);
        endPick();
        app.application().leaveStepping(!keepClock);
        view.setOverlay(nullptr);
    }
    emit activeChanged(on);
}

// Does nothing while a reply is awaited. An envelope still on its way is cut short, and since that
// emits no finished signal, the play pause is not started on top of this request.
void CSimulationPane::step()
{
    if (!active || waiting)
        return;
    if (animation->state() == QAbstractAnimation::Running)
        animation->stop();
    requestStep();
}

// Called by the button and from code. From code, setChecked emits toggled and enters this method a
// second time; that inner call sets waiting when its request goes out, so the outer one does not
// ask again. If an envelope is still moving, no request is made here: envelopeEnded goes on with
// playing.
void CSimulationPane::setPlaying(bool on)
{
    if (playBtn->isChecked() != on)
        playBtn->setChecked(on);
    if (on && active && !waiting && animation->state() != QAbstractAnimation::Running)
        requestStep();
    if (!on)
        playTimer->stop();
}

// Empties the list and both vectors together and forgets the travelling frame, whose index would
// no longer point to anything.
void CSimulationPane::clearFrames()
{
    animation->stop();
    travelling = -1;
    list->clear();
    events.clear();
    outcomesOf.clear();
    decode->clear();
    view.viewport()->update();
}

void CSimulationPane::setShown(const QString& label, bool shown)
{
    if (QCheckBox* b = filter(label))
        b->setChecked(shown);
}

// A protocol that belongs to no group has no filter and so is never hidden.
bool CSimulationPane::hidden(const std::string& protocol) const
{
    for (std::size_t i = 0; i < filters.size(); ++i)
        for (const std::string& p : groups()[i].protocols)
            if (p == protocol)
                return !filters[i]->isChecked();
    return false;
}

// Passes the unchecked protocols to the application and hides their rows already listed. Rows are
// hidden, not removed, so checking the box again brings them back and the indexes stay valid. The
// repaint is needed because paintOverlay leaves out the envelope of a hidden protocol.
void CSimulationPane::applyFilters()
{
    std::set<std::string> off;
    for (std::size_t i = 0; i < filters.size(); ++i)
        if (!filters[i]->isChecked())
            off.insert(groups()[i].protocols.begin(), groups()[i].protocols.end());
    app.application().setHiddenProtocols(off);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        item->setHidden(off.count(events[std::size_t(row)].protocol) != 0);
    }
    view.viewport()->update();
}

// Asks for one step. Callers make sure that no request is in flight; a pending timer is stopped
// here so that it cannot add a second one.
void CSimulationPane::requestStep()
{
    playTimer->stop();
    waiting = true;
    // Each request remembers its own number. If this one gets 5 and a restart moves the counter to
    // 6, the late reply sees 5 != 6 and returns without touching the newer state.
    const int mine = ++generation;
    std::weak_ptr<int> token = alive;
    const bool sent = app.application().requestStep(1, [this, token, mine](StepResult r) {
        // The token must be tested first: it expires with the pane, and generation is a member
        // that can be read only while the pane exists.
        if (token.expired() || mine != generation)
            return;
        stepDone(std::move(r));
    });
    // No reply will come for a request that was not accepted, so waiting is taken back; otherwise
    // Step and Play would stay blocked.
    if (!sent) {
        waiting = false;
        status->setText(tr("The simulation is not running"));
    }
}

// Takes the reply of requestStep. NOTHING and STOPPED return early; FRAMES and HORIZON go on to
// file the outcomes and add the frames.
void CSimulationPane::stepDone(StepResult result)
{
    waiting = false;
    switch (result.end) {
    case StepResult::FRAMES:
        status->clear();
        break;
    case StepResult::NOTHING:
        // The clock stands until traffic starts (a console command, say).
        status->setText(tr("Nothing to step: no frame is going to be sent"));
        playTimer->start(IDLE_RETRY_MS);
        return;
    case StepResult::HORIZON:
        // The horizon is in nanoseconds and shown in whole seconds: 5e9 would read 5 s.
        status->setText(tr("No frame within %1 s").arg(int(STEP_HORIZON / 1e9)));
        break;
    case StepResult::STOPPED:
        // The simulation restarted under the pane: stepping is over.
        if (active && !app.application().isStepping())
            setActive(false, true);
        return;
    }
    std::size_t outcome = 0;
    // Merges outcomes and frames in order; beforeFrame says how many frames of this result come
    // ahead of an outcome. With two frames and outcomes at 0, 1 and 1, the first is filed before
    // either frame is added, the other two between them. This matters because fileOutcome picks
    // the latest row towards a device, which a later frame would change. The outcomes must be in
    // ascending order, as the loop stops at the first larger one.
    const auto fileOutcomes = [&](std::size_t before) {
        for (; outcome < result.outcomes.size() && result.outcomes[outcome].beforeFrame <= before; ++outcome)
            fileOutcome(std::move(result.outcomes[outcome].reason));
    };
    for (std::size_t i = 0; i < result.events.size(); ++i) {
        fileOutcomes(i);
        FrameEvent& e = result.events[i];
        // Constructing the item with the list as parent appends it as the last row and gives the
        // list ownership. The texts are read from `e` before it is moved into events below.
        auto* item = new QTreeWidgetItem(list);
        item->setText(TIME, QString::fromStdString(e.stamp));
        item->setText(FROM, QString::fromStdString(e.from));
        item->setText(TO, QString::fromStdString(e.to));
        item->setText(PROTOCOL, QString::fromStdString(e.protocol));
        item->setText(SUMMARY, QString::fromStdString(e.summary));
        item->setIcon(PROTOCOL, swatch(colourOf(e.protocol)));
        item->setHidden(hidden(e.protocol));
        fitNames(*item);
        events.push_back(std::move(e));
        outcomesOf.emplace_back();
    }
    fileOutcomes(result.events.size());
    if (!result.events.empty()) {
        // When several frames came at once, only the last one is selected and gets an envelope.
        const int index = int(events.size()) - 1;
        list->setCurrentItem(list->topLevelItem(index));
        list->scrollToItem(list->topLevelItem(index));
        showFrame(index);
    } else if (isPlaying()) {
        // Without a new frame there is no envelope whose end would ask for the next step, so the
        // timer keeps playing alive.
        playTimer->start(IDLE_RETRY_MS);
    }
}

// Attaches what a device did with a frame to the row of that frame. The search runs backwards with
// `row` one past the index: for frames to A, B, A and an outcome at B, it goes from 3 to 2 and
// files at index 1. An outcome without any frame towards its device is dropped. If the row is the
// selected one, its details are built again to show the addition.
void CSimulationPane::fileOutcome(FrameReason reason)
{
    // The frame that reached the device: the latest one towards it.
    std::size_t row = events.size();
    while (row > 0 && events[row - 1].to != reason.device)
        --row;
    if (row == 0)
        return;
    outcomesOf[row - 1].push_back(std::move(reason));
    if (list->currentItem() == list->topLevelItem(int(row - 1)))
        selectionChanged();
}

void CSimulationPane::fitNames(const QTreeWidgetItem& item)
{
    // Device names are never cut: the columns only grow, a width the user
    // dragged wider stays.
    const QFontMetrics metrics(list->font());
    // Room around the text: with a style metric of 2 the margin is 12, so a name 85 pixels wide
    // wants 97 and widens a column of 90.
    const int margin = 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 8;
    for (int column : {FROM, TO}) {
        const int wanted = metrics.horizontalAdvance(item.text(column)) + margin;
        if (wanted > list->columnWidth(column))
            list->setColumnWidth(column, wanted);
    }
}

// Sends the envelope of the given row on its way from the start. The stop is needed because
// start() does nothing on an animation that is already running.
void CSimulationPane::showFrame(int index)
{
    travelling = index;
    progress = 0;
    animation->stop();
    animation->start();
    emit frameArrived(index);
    view.viewport()->update();
}

// The envelope stays drawn at the receiver, since travelling keeps its index. While playing, the
// next request follows after a pause that shrinks with the slider: at speed 3 it is a third of
// PLAY_PAUSE_MS.
void CSimulationPane::envelopeEnded()
{
    progress = 1;
    view.viewport()->update();
    emit envelopeDone();
    if (isPlaying() && active && !waiting)
        playTimer->start(PLAY_PAUSE_MS / slider->value());
}

// Rebuilds the details from the current row, or clears them if there is none or its index lies
// past the end of events. Also called directly when the row stays the same but its content may
// have changed. The repaint moves the highlight in the workspace.
void CSimulationPane::selectionChanged()
{
    QTreeWidgetItem* item = list->currentItem();
    const int row = item ? list->indexOfTopLevelItem(item) : -1;
    if (row < 0 || std::size_t(row) >= events.size()) {
        decode->clear();
    } else {
        const FrameEvent& e = events[std::size_t(row)];
        QString text = tr("%1 port %2 -> %3 port %4 at %5")
                           .arg(QString::fromStdString(e.from))
                           .arg(e.fromPort)
                           .arg(QString::fromStdString(e.to))
                           .arg(e.toPort)
                           .arg(QString::fromStdString(e.stamp));
        text += "\n" + QString::fromStdString(e.summary) + "\n\n";
        text += QString::fromStdString(reasonsText(e, outcomesOf[std::size_t(row)]));
        // The layers are shown only for an event that carries its frame.
        if (e.frame)
            text += QString::fromStdString(frameLayersText(*e.frame));
        decode->setPlainText(text);
    }
    view.viewport()->update();
}

// Lists the reasons stored with the frame, then the outcomes filed for it later. Each heading
// appears only if it has entries, and the closing blank line only if there is any text, so that
// the layers follow directly otherwise.
std::string CSimulationPane::reasonsText(const FrameEvent& e, const std::vector<FrameReason>& after)
{
    const Language language = activeLanguage();
    std::string text;
    if (!e.reasons.empty()) {
        text += tr("Why it was sent:").toStdString() + "\n";
        for (const FrameReason& r : e.reasons)
            text += "  " + r.line(language) + "\n";
    }
    if (!after.empty()) {
        text += tr("Where it arrived:").toStdString() + "\n";
        for (const FrameReason& r : after)
            text += "  " + r.line(language) + "\n";
    }
    if (!text.empty())
        text += "\n";
    return text;
}

// Called by the view while it paints. Draws the highlight of the selected frame first and the
// envelope after it, so the envelope lies on top.
void CSimulationPane::paintOverlay(QPainter& p) const
{
    CKelvaranDoc& doc = app.document();
    // Devices are looked up by name at each paint and no pointer is kept, so a frame whose device
    // has been deleted or renamed is simply not drawn.
    auto ends = [&doc](const FrameEvent& e, const CWSElement*& a, const CWSElement*& b) {
        a = doc.findByName(e.from);
        b = doc.findByName(e.to);
        return a && b;
    };
    // The selected frame: its cable and both devices highlighted.
    if (QTreeWidgetItem* item = list->currentItem()) {
        const int row = list->indexOfTopLevelItem(item);
        const CWSElement *a, *b;
        if (row >= 0 && std::size_t(row) < events.size() && ends(events[std::size_t(row)], a, b)) {
            QColor c = colourOf(events[std::size_t(row)].protocol);
            // Partly transparent, so that the cable under the broad line still shows.
            c.setAlpha(110);
            p.setPen(QPen(c, 9, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(a->x, a->y, b->x, b->y);
            p.setPen(QPen(c.darker(), 3));
            p.setBrush(Qt::NoBrush);
            for (const CWSElement* d : {a, b})
                p.drawRoundedRect(d->x - ICON_SIZE / 2 - 5, d->y - ICON_SIZE / 2 - 5, ICON_SIZE + 10, ICON_SIZE + 10, 8,
                                  8);
        }
    }
    // The envelope on its way.
    const CWSElement *a, *b;
    if (travelling < 0 || std::size_t(travelling) >= events.size() || !ends(events[std::size_t(travelling)], a, b))
        return;
    const FrameEvent& e = events[std::size_t(travelling)];
    if (hidden(e.protocol))
        return;
    // From (100, 100) to (300, 100) at progress 0.25 the centre is (150, 100), and the box reaches
    // from 139 to 161 across.
    const QPointF at = QLineF(a->x, a->y, b->x, b->y).pointAt(progress);
    const QRectF box(at.x() - ENVELOPE_W / 2.0, at.y() - ENVELOPE_H / 2.0, ENVELOPE_W, ENVELOPE_H);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(colourOf(e.protocol));
    p.drawRect(box);
    QPainterPath flap;
    flap.moveTo(box.topLeft());
    // The tip of the flap lies 0.6 of the height below the top edge, which is 9 of the 15 units.
    flap.lineTo(box.center().x(), box.top() + ENVELOPE_H * 0.6);
    flap.lineTo(box.topRight());
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
}
