#pragma once
// Listener at the point where a cable hands a frame to the far interface:
// the recordings of captures, and any other party that follows frames as
// they cross cables. Called on the simulation thread; a cable with no
// listener pays one emptiness test per frame.
class C_Connection;
class C_Packet;

class C_FrameObserver {
public:
    virtual ~C_FrameObserver() = default;
    // `frame` has just crossed `connection` in `direction` (0 first end to
    // second, 1 back) at simulated time `time`; it is not to be kept or
    // changed. The observer must not add or remove observers of this cable
    // from here.
    virtual void frameCarried(C_Connection& connection, int direction, const C_Packet& frame, double time) = 0;
    // The cable is being destroyed: the observer is removed with it.
    virtual void connectionGone(C_Connection& connection) = 0;
};
