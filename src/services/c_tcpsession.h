#pragma once
// One connection of the TCP service, with its own process ("tcp session
// process"): the four-segment opening (open 1, answer 3, acknowledgement 2,
// acknowledgement 2), stop-and-wait data (one unacknowledged segment;
// sequence numbers count segments), retransmission after
// TCP_RETRANSMIT_TIMEOUT with three tries, and a close as TCP closes: the
// side that closes sends 18 and answers the peer's 18 with 2; the peer
// answers 18 with its own 18 and waits for that acknowledgement.
//
// The outgoing queue holds application data packets (payload only) waiting
// to be sent; the incoming queue the segments the TCP service routes here
// (IP header first). Data received goes to the application as C_AppMessage.
//
// Sequence numbers are 16-bit values: the session keeps them modulo 65536
// and compares them in serial-number order, so a count that passes 32767 or
// 65535 still reads as "greater".
#include <memory>

#include "base/ipaddress.h"
#include "services/c_service.h"

class C_Packet;
class C_ServiceTcp;
class C_TcpAppService;

// Segment kinds: the whole flags byte.
inline constexpr int TCP_FLAGS_OPEN = 1;
inline constexpr int TCP_FLAGS_ACK = 2;
inline constexpr int TCP_FLAGS_OPEN_ANSWER = 3;
inline constexpr int TCP_FLAGS_DATA = 6;
inline constexpr int TCP_FLAGS_CLOSE = 18;

enum class TcpState : int {
    New = 255,
    OpenAnswered = 3,
    Established = 4,
    Closed = 10,
    DataSent = 11,
    // Close sent by an open session; the peer's close is answered by the
    // TCP service (the session's process has ended).
    Closing = 12,
    // The peer's close answered; waits for its acknowledgement.
    LastAck = 13,
};

inline constexpr double TCP_RETRANSMIT_TIMEOUT = 10000.0;
inline constexpr double TCP_IDLE_TIMEOUT = 1e7;
inline constexpr double TCP_SEGMENT_COST = 50.0;
inline constexpr int TCP_OPEN_ATTEMPTS = 3;
inline constexpr int TCP_CONFIRM_ROUNDS = 2;
inline constexpr int TCP_MAX_RETRIES = 3;
inline constexpr int TCP_TIME_TO_LIVE = 128;
// How long a session that gave up after TCP_MAX_RETRIES time-outs waits for
// traffic before it is released.
inline constexpr double TCP_GIVE_UP_LIFETIME = 30e9;

class C_TcpSession : public C_Service {
public:
    // A passive session (created by an arriving segment) starts from the
    // sequence number of that segment; an active one from 0. The process is
    // woken at once.
    C_TcpSession(C_ServiceTcp* tcp, C_TcpAppService* application, int localPort, int remotePort,
                 IpAddress remoteAddress, bool passive, int remoteSequence);
    ~C_TcpSession() override;

    // Adds the TCP and IP headers, spends TCP_SEGMENT_COST, logs the segment
    // and hands it to the TCP service. Runs in the session process.
    void sendSegment(std::unique_ptr<C_Packet> packet, int flags);
    // deadline = now + delta, and the timer recomputes its wait.
    void setTimeout(double delta);
    // Sends the close segment at once (called by the application). A
    // session that was open waits in TcpState::Closing for the peer's close
    // (at most TCP_IDLE_TIMEOUT); any other is left to the timer to release.
    void close();
    // The TCP service's delivery to a session in TcpState::Closing: the
    // peer's close is acknowledged and the session is closed; anything
    // else is dropped.
    void closingSegment(std::unique_ptr<C_Packet> segment);

    TcpState getState() const { return state; }
    double getDeadline() const { return deadline; }
    int getLocalPort() const { return localPort; }
    int getRemotePort() const { return remotePort; }
    IpAddress getLocalAddress() const { return localAddress; }
    IpAddress getRemoteAddress() const { return remoteAddress; }
    int getOwnSequence() const { return ownSequence; }
    int getRemoteSequence() const { return remoteSequence; }
    int getAcknowledgement() const { return acknowledgement; }
    int getLastAcknowledgement() const { return lastAcknowledgement; }
    C_TcpAppService* getApplication() const { return application; }

    // The body of the session process.
    void run();

private:
    bool openActive();
    bool openPassive();
    void dataLoop();
    // False when the segment closed the session.
    bool handleSegment(std::unique_ptr<C_Packet> segment);
    // The peer closed: answers with a close and waits for its acknowledgement.
    void answerClose(const C_Packet& segment);
    void deliverToApplication(std::unique_ptr<C_Packet> payload);
    void sendEmpty(int flags);
    void resendCopy(int flags);
    std::unique_ptr<C_Packet> takeSegment();
    std::unique_ptr<C_Packet> buildSegment(std::unique_ptr<C_Packet> packet, int flags) const;
    // Every change of state; the opening of the session is logged.
    void setState(TcpState next);
    void logEstablished() const;
    double now() const;
    [[noreturn]] void sleepForGood();

    C_ServiceTcp* tcp;
    C_TcpAppService* application;
    IpAddress localAddress;
    IpAddress localMask;
    IpAddress remoteAddress;
    int ownSequence;
    int remoteSequence;
    int acknowledgement;
    int lastAcknowledgement = 0;
    std::unique_ptr<C_Packet> retransmission;
    int localPort;
    int remotePort;
    TcpState state = TcpState::New;
    double deadline = 0.0;
    int acknowledgementOwed = 0;
    int retries = 0;
};
