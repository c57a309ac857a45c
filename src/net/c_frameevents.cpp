/*
 * Builds a FrameEvent for each frame a cable reports and passes it on in the same call, and
 * forwards decision events stamped with the current time. Both methods use the listener pointer
 * without a test, so callers check listening() first.
 */
#include "net/c_frameevents.h"

#include "kernel/formatsimtime.h"
#include "kernel/simulation.h"
#include "net/c_connection.h"
#include "net/c_device.h"
#include "net/c_interface.h"
#include "protocols/c_packet.h"

void C_FrameEvents::report(CSimulation* simulation, const C_Connection& cable, int direction, const C_Packet& frame)
{
    if (!listener->wants(simulation->time()))
        return;
    FrameEvent e;
    e.time = simulation->time();
    e.stamp = formatSimTime(simulation, true);
    e.cable = &cable;
    e.direction = direction;
    // Direction 1 swaps the ends: the second interface is then the source.
    const C_Interface* source = direction == 0 ? cable.getFirst() : cable.getSecond();
    const C_Interface* destination = direction == 0 ? cable.getSecond() : cable.getFirst();
    // An end without a device leaves its name empty and its port at -1.
    if (source && source->getDevice()) {
        e.from = source->getDevice()->getName();
        e.sender = source->getDevice();
        e.fromPort = source->getIndex();
    }
    if (destination && destination->getDevice()) {
        e.to = destination->getDevice()->getName();
        e.toPort = destination->getIndex();
    }
    if (summary)
        e.summary = summary(frame, &e.protocol);
    e.frame = std::make_shared<const C_Packet>(frame.data(), frame.length());
    listener->framePut(e);
}

void C_FrameEvents::decided(CSimulation* simulation, const ModelEvent& event)
{
    listener->decided(event, simulation->time());
}
