/*
 * Carries frames between two interfaces with one process per direction. Each process takes a frame
 * from its source port's transmit buffer, holds its line for the transmission time, then captures
 * the frame and hands it to the destination interface, or drops it. The connection owns both
 * processes and the sniffer they share through plain pointers. An interface that is destroyed
 * first must be reported through interfaceGone, which clears the pointers that the processes test.
 */
#include "net/c_connection.h"

#include "kernel/pacedhold.h"
#include "kernel/simulation.h"
#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/c_interface.h"
#include "protocols/c_packet.h"

C_ConnectionProcess::C_ConnectionProcess(C_Connection* initConnection, C_Interface* source, C_Interface* destination,
                                         const char* lineName, int initDirection)
    : _process("Connection", &initConnection->events.simulation()), connection(initConnection), sourceInterface(source),
      sourcePort(source->getPort()), destinationPort(destination->getPort()),
      line(&initConnection->events.simulation(), lineName), destinationInterface(destination),
      sniffer(initConnection->sniffer.get()), direction(initDirection)
{
}

C_ConnectionProcess::~C_ConnectionProcess()
{
    // A frame in transmission holds the line: cancel and free the line; the
    // frame goes with the body's stack.
    cancel();
    if (Transaction* frame = line.getHolder())
        line.release(frame);
}

void C_ConnectionProcess::body()
{
    for (;;) {
        // The source port becomes null once its interface is gone, so this direction then stays
        // passive.
        if (simulationStopping || !sourcePort || sourcePort->transmitBuffer.empty()) {
            passivate();
            continue;
        }
        std::unique_ptr<C_Packet> frame = sourcePort->transmitBuffer.take();
        line.seize(frame.get());
        connection->events.framePut(*connection, direction, *frame);
        // Length is in bytes and speed in bits per time unit: 1250 bytes at speed 10000 hold the
        // line for 1.0.
        const double t = 8.0 * frame->length() / connection->speed;
        pacedHold(t);
        line.release(frame.get());
        // Either end may have vanished during the hold, so the pointers are tested only now, on
        // arrival.
        if (!destinationInterface) {
            // The far interface is gone: the sending device hears of it.
            if (sourceInterface)
                dropAt(*sourceInterface->getDevice(), std::move(frame), DropReason::LinkDown);
            else
                drop(std::move(frame), DropReason::LinkDown);
            continue;
        }
        if (destinationInterface->linkState != LINK_UP) {
            dropAt(*destinationInterface->getDevice(), std::move(frame), DropReason::LinkDown);
            continue;
        }
        // Capture and event come before the hand-over, which moves the frame away.
        sniffer->capture(*frame, direction);
        connection->events.frameCarried(*connection, direction, *frame);
        if (destinationInterface->bufferFrame(destinationPort->receiveBuffer, std::move(frame)))
            destinationInterface->frameArrived();
    }
}

C_Connection::C_Connection(C_Interface* first, C_Interface* second, double initSpeed, int)
    : events(first->getDevice()->events()),
      sniffer(std::make_unique<C_Sniffer>(SNIFFER_CAPACITY, &events.simulation())), speed(initSpeed)
{
    // The processes copy the sniffer pointer and read events on construction, so both members must
    // be set already, as the initialiser list ensures.
    toRight = std::make_unique<C_ConnectionProcess>(this, first, second, "to right", 0);
    toLeft = std::make_unique<C_ConnectionProcess>(this, second, first, "to left", 1);
    first->getPort()->setConnection(toRight.get());
    second->getPort()->setConnection(toLeft.get());
    toRight->peer = toLeft.get();
    toLeft->peer = toRight.get();
    // Ports and peers of both directions are wired by now, so whatever runs as an end comes up
    // finds a complete cable.
    for (C_Interface* end : {first, second}) {
        end->linkUp();
        end->markLinkChanged();
        if (end->getProcess()->idle())
            end->getProcess()->activateAfter(_process::current);
    }
}

C_Connection::~C_Connection()
{
    events.cableGone(*this);
    // Each end is the destination of exactly one direction, so the two passes disconnect both ends
    // once. An end already reported as gone is null and is skipped.
    for (C_ConnectionProcess* p : {toRight.get(), toLeft.get()}) {
        p->sniffer = nullptr;
        if (C_Interface* end = p->destinationInterface) {
            end->disconnect();
            end->markLinkChanged();
            if (end->getProcess()->idle())
                end->getProcess()->activate(0.0, 0);
        }
        // What waited for this cable never leaves by another.
        if (p->sourcePort)
            C_Interface::flushQueue(p->sourcePort->transmitBuffer, *p->sourceInterface->getDevice(),
                                    DropReason::NoCable);
    }
    toRight.reset();
    toLeft.reset();
    sniffer.reset();
}

// The interface is the destination of one direction and the source of the other. If the second end
// goes, a frame on its way there is dropped on arrival, while one already sent by it can still
// reach the first end. The port is compared here, so the interface must still have it when this is
// called.
void C_Connection::interfaceGone(C_Interface* interface)
{
    for (C_ConnectionProcess* p : {toRight.get(), toLeft.get()}) {
        if (p->destinationInterface == interface) {
            p->destinationInterface = nullptr;
            p->destinationPort = nullptr;
        }
        if (p->sourcePort == interface->getPort()) {
            p->sourceInterface = nullptr;
            p->sourcePort = nullptr;
        }
    }
}
