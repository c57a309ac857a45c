#pragma once
// Clock control of the desktop: pause and resume, a single step of one
// refresh period while paused, and the speed factor.
//
// Pause stops the pacing of the simulation thread; a step moves the clock
// gate one period ahead and lets the clock run up to it, so the clock
// stands again at the gate while the window still shows "paused".
#include <QObject>
#include <QString>

class CClockControl : public QObject {
    Q_OBJECT
public:
    // The speed choices of the toolbar, in order.
    static constexpr int SPEED_COUNT = 5;
    static const double speeds[SPEED_COUNT];
    static const char* const speedNames[SPEED_COUNT];

    explicit CClockControl(QObject* parent = nullptr);

    bool isPaused() const { return paused; }
    int speedIndex() const { return speed; }
    // "1x", "2x", "5x", "10x" or "max", with " paused" while paused.
    QString speedText() const;

    void setPaused(bool on);
    // Only while paused: the clock advances one refresh period.
    void step();
    void setSpeedIndex(int index);

    // A new simulation starts unpaused (its first pass must run); the
    // control brings it back to the chosen state afterwards.
    void beforeRestart();
    void afterRestart();

signals:
    void changed();

private:
    bool paused = false;
    int speed = 0;
};
