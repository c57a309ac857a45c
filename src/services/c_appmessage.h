#pragma once
// Data received on a TCP session, queued for a TCP application. The message
// owns its packet until someone takes it out (takePacket).
#include <cassert>
#include <memory>
#include <utility>

#include "kernel/transaction.h"
#include "protocols/c_packet.h"

class C_TcpSession;

class C_AppMessage : public Transaction {
public:
    C_AppMessage(C_TcpSession* initSession, std::unique_ptr<C_Packet> initPacket)
        : session(initSession), packet(std::move(initPacket))
    {
        assert(session && this->packet);
    }

    C_TcpSession* getSession() const { return session; }
    const C_Packet& getPacket() const { return *packet; }
    std::unique_ptr<C_Packet> takePacket() { return std::move(packet); }

private:
    C_TcpSession* session;
    std::unique_ptr<C_Packet> packet;
};
