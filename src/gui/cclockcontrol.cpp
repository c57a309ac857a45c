/*
 * Keeps the pause state and speed index that the user chose and passes changes on to the
 * application's clock. Those fields, not the clock, are what the toolbar shows, so they outlast a
 * restart: beforeRestart frees the clock without touching them, and afterRestart applies the pause
 * again.
 */
#include "gui/cclockcontrol.h"

#include "app/c_application.h"
#include "app/c_refresh.h"

const double CClockControl::speeds[SPEED_COUNT] = {1.0, 2.0, 5.0, 10.0, C_Application::MAX_CLOCK_SPEED};
const char* const CClockControl::speedNames[SPEED_COUNT] = {"1x", "2x", "5x", "10x", "max"};

CClockControl::CClockControl(QObject* parent) : QObject(parent)
{
    // The index stays 0 when the running speed is none of the listed ones.
    const double now = C_Application::clockSpeed();
    for (int i = 0; i < SPEED_COUNT; ++i)
        if (speeds[i] == now)
            speed = i;
    paused = C_Application::isClockPaused();
}

QString CClockControl::speedText() const
{
    const QString name = speedNames[speed];
    return paused ? tr("%1 paused").arg(name) : name;
}

void CClockControl::setPaused(bool on)
{
    if (on == paused)
        return;
    paused = on;
    if (on) {
        C_Application::setClockPaused(true);
    } else {
        // A step may have left a gate behind.
        C_Application::releaseClockGate();
        C_Application::setClockPaused(false);
    }
    emit changed();
}

void CClockControl::step()
{
    if (!paused)
        return;
    C_Application::advanceClock(REFRESH_PERIOD);
}

void CClockControl::setSpeedIndex(int index)
{
    if (index < 0 || index >= SPEED_COUNT)
        return;
    speed = index;
    C_Application::setClockSpeed(speeds[index]);
    emit changed();
}

void CClockControl::beforeRestart()
{
    // The field keeps its value here, for afterRestart to read.
    C_Application::setClockPaused(false);
}

void CClockControl::afterRestart()
{
    if (paused)
        C_Application::setClockPaused(true);
}
