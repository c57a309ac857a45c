/*
 * Passes each model event on, within the call itself, to its sink: the repaint hook, the frame
 * listener, the capture recorder or the log writer.
 */
#include "app/c_simulatorevents.h"

#include "capture/c_capturerecorder.h"
#include "net/c_frameevents.h"
#include "net/writelog.h"

void C_SimulatorEvents::repaint()
{
    // Calling an empty std::function would throw, so an unset hook is skipped.
    if (onRepaint)
        onRepaint();
}

void C_SimulatorEvents::framePut(C_Connection& cable, int direction, const C_Packet& frame)
{
    if (frames.listening())
        frames.report(&simulation(), cable, direction, frame);
}

void C_SimulatorEvents::frameCarried(C_Connection& cable, int direction, const C_Packet& frame)
{
    captures.frameCarried(cable, direction, frame);
}

void C_SimulatorEvents::cableGone(C_Connection& cable)
{
    captures.cableGone(cable);
}

void C_SimulatorEvents::logParts(std::initializer_list<std::string_view> parts, const IpAddress* address)
{
    writeLogLine(&simulation(), parts, address);
}
