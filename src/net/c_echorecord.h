#pragma once
// The queue item that ping and the ICMP service exchange: a request (what to
// ping) on the way down, a result (who answered, and how) on the way up.
#include <cstddef>

#include "base/freelist.h"
#include "base/ipaddress.h"
#include "kernel/transaction.h"

class C_EchoRecord final : public Transaction {
public:
    // Two records are made and freed per echo: they come from a per-thread
    // free list.
    static void* operator new(std::size_t) { return FreeList<sizeof(C_EchoRecord)>::allocate(); }
    static void operator delete(void* p, std::size_t) { FreeList<sizeof(C_EchoRecord)>::release(p); }

    // Request: the destination; result: the source of the answer.
    IpAddress address;
    // The echo number; the ICMP sequence field carries its low 16 bits.
    int sequence = 0;
    int replyFlag = 0;
    int timeExceededFlag = 0;
    // Time to live of the request (low 8 bits used).
    int ttl = 0;
};
