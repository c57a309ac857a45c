#pragma once
// Simulation mode of the desktop: the clock stops before each frame put on
// a cable; the frame is drawn as an envelope travelling its cable from the
// sender to the receiver; Step, Play (steps one after another, at the speed
// of the slider), Back (the frame before, by running the document as
// opened again with the same inputs), Reset (the document as opened), Add
// ping (one echo between two devices clicked on the workspace) and Back to
// real time; the list of frame events, whose
// selection follows the frame just stepped, with the decode of the selected
// one layer by layer; protocol filters, which are
// also the legend of the envelope colours. Hidden protocols neither show
// nor stop the clock.
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/c_framestepper.h"

class CKelvaranApp;
class CWorkspaceView;
class CWSElement;
class QCheckBox;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVariantAnimation;

class CSimulationPane : public QWidget {
    Q_OBJECT
public:
    // A filter: its label, its envelope colour, the protocols it covers.
    struct Group {
        const char* label;
        QColor colour;
        std::vector<std::string> protocols;
    };
    static const std::vector<Group>& groups();
    // The envelope colour of a protocol (grey for those of no group).
    static QColor colourOf(const std::string& protocol);
    static constexpr int ENVELOPE_MS = 500;
    // Play's pause after each envelope: PLAY_PAUSE_MS / slider value.
    static constexpr int PLAY_PAUSE_MS = 1000;
    // While nothing is going to happen, the pane looks again this often.
    static constexpr int IDLE_RETRY_MS = 200;
    enum Column { TIME, FROM, TO, PROTOCOL, SUMMARY };

    CSimulationPane(CKelvaranApp& app, CWorkspaceView& view, QWidget* parent = nullptr);
    ~CSimulationPane() override;

    // On: the clock runs to the first frame and stops there. Off: back to
    // real time (the clock is released unless `keepClock`).
    void setActive(bool on, bool keepClock = false);
    bool isActive() const { return active; }
    // One frame ahead; the envelope of the present one is cut short.
    void step();
    void setPlaying(bool on);
    bool isPlaying() const;
    void setShown(const QString& label, bool shown);
    // Forgets the frames of the topology that is going (New, Open): the
    // list and the decode are empty.
    void clearFrames();
    // Back `count` frames; Reset. Both restart the simulation under the view.
    void back(int count = 1);
    void reset();
    // Add ping: the next two devices clicked are the source and the target
    // of one echo; a second call cancels.
    void addPing();
    bool pickingPing() const { return pingPick != PICK_NONE; }
    // Around a restart of the simulation by back or reset (the main frame
    // clears the log and keeps the clock's pause).
    std::function<void()> beforeRestart, afterRestart;

    // What tests and the screenshot look at.
    QTreeWidget* eventList() const { return list; }
    QPlainTextEdit* decodeView() const { return decode; }
    QPushButton* stepButton() const { return stepBtn; }
    QPushButton* playButton() const { return playBtn; }
    QPushButton* realTimeButton() const { return realTimeBtn; }
    QPushButton* backButton() const { return backBtn; }
    QPushButton* resetButton() const { return resetBtn; }
    QPushButton* pingButton() const { return pingBtn; }
    QSlider* speedSlider() const { return slider; }
    QCheckBox* filter(const QString& label) const;
    QLabel* statusLabel() const { return status; }
    const std::vector<FrameEvent>& frames() const { return events; }
    // The reasons shown for a frame: what its sender decided, and the
    // decisions without a frame of the device it reached.
    static std::string reasonsText(const FrameEvent& e, const std::vector<FrameReason>& after);
    const std::vector<FrameReason>& outcomesAt(int row) const { return outcomesOf.at(std::size_t(row)); }
    // The frame whose envelope is drawn (-1: none).
    int travellingFrame() const { return travelling; }
    bool stepPending() const { return waiting; }
    void setEnvelopeDuration(int ms);
    // Stops the envelope at that fraction of its way (a still picture).
    void holdEnvelopeAt(double fraction);

signals:
    void activeChanged(bool on);
    // A frame arrived and its envelope starts.
    void frameArrived(int index);
    void envelopeDone();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showColumns();
    void requestStep();
    void stepDone(StepResult result);
    void showFrame(int index);
    void fitNames(const QTreeWidgetItem& item);
    // An outcome of a step (StepResult::outcomes) goes with the frame that
    // reached its device.
    void fileOutcome(FrameReason reason);
    void envelopeEnded();
    void selectionChanged();
    void paintOverlay(QPainter& p) const;
    bool hidden(const std::string& protocol) const;
    void applyFilters();

    CKelvaranApp& app;
    CWorkspaceView& view;
    QPointer<CWorkspaceView> viewAlive;  // the main frame may destroy the view first
    QTreeWidget* list = nullptr;
    QPlainTextEdit* decode;
    QPushButton *stepBtn, *playBtn, *realTimeBtn, *backBtn, *resetBtn, *pingBtn;
    // Add ping: what the next click picks.
    enum Pick { PICK_NONE, PICK_SOURCE, PICK_TARGET };
    Pick pingPick = PICK_NONE;
    std::uint32_t pingSource = 0;
    void picked(CWSElement* element);
    void endPick();
    // Restarts the simulation under the view with `run`; false when it failed
    // (the status says why).
    bool restart(const std::function<std::string()>& run);
    QSlider* slider;
    QLabel* status;
    std::vector<QCheckBox*> filters;
    QVariantAnimation* animation;
    QTimer* playTimer;
    std::vector<FrameEvent> events;
    // By row: what the device the frame reached decided without a frame.
    std::vector<std::vector<FrameReason>> outcomesOf;
    bool active = false;
    bool waiting = false;  // a step request is out
    int generation = 0;    // of the step request out; older answers are ignored
    int travelling = -1;
    double progress = 0;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
