#include "gui/cclockcontrol.h"

#include "app/c_bridge.h"
#include "kernel/pacer.h"
#include "kernel/simulationstate.h"
#include "app/c_refresh.h"
#include "app/c_simulator.h"

const double CClockControl::speeds[SPEED_COUNT] = {1.0, 2.0, 5.0, 10.0, Pacer::MAX_SPEED};
const char* const CClockControl::speedNames[SPEED_COUNT] = {"1x", "2x", "5x", "10x", "max"};

CClockControl::CClockControl(QObject* parent) : QObject(parent)
{
    const double now = pacer().speed();
    for (int i = 0; i < SPEED_COUNT; ++i)
        if (speeds[i] == now)
            speed = i;
    paused = pacer().isPaused();
}

QString CClockControl::speedText() const
{
    QString text = speedNames[speed];
    if (paused)
        text += " paused";
    return text;
}

void CClockControl::setPaused(bool on)
{
    if (on == paused)
        return;
    paused = on;
    if (on) {
        pacer().setPaused(true);
    } else {
        // A step may have left a gate behind.
        simulationPost([] {
            if (auto* sim = C_Simulator::running())
                sim->getBridge().setGate(NO_GATE);
        });
        pacer().setPaused(false);
    }
    emit changed();
}

void CClockControl::step()
{
    if (!paused)
        return;
    simulationPost([] {
        if (auto* sim = C_Simulator::running()) {
            sim->getBridge().setGate(sim->time() + REFRESH_PERIOD);
            pacer().setPaused(false);
        }
    });
}

void CClockControl::setSpeedIndex(int index)
{
    if (index < 0 || index >= SPEED_COUNT)
        return;
    speed = index;
    pacer().setSpeed(speeds[index]);
    emit changed();
}

void CClockControl::beforeRestart()
{
    pacer().setPaused(false);
}

void CClockControl::afterRestart()
{
    if (paused)
        pacer().setPaused(true);
}
