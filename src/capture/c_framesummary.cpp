/*
 * Turns a frame into its summary: the sniffer decodes it into a record, and the descriptor
 * matching that record writes the text.
 */
#include "capture/c_framesummary.h"

#include "capture/c_protocols.h"
#include "net/c_sniffer.h"

const char* dhcpMessageName(bool answer)
{
    return answer ? "ACK" : "Discover";
}

std::string frameSummary(const C_Packet& frame, std::string* protocol)
{
    CaptureRecord r;
    C_Sniffer::decode(frame, r);
    const ProtocolDescriptor& d = protocolOf(r);
    if (protocol)
        *protocol = d.name;
    return d.summary(frame, r);
}
