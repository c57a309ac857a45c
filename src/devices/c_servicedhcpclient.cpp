/*
 * Runs one DHCP exchange per wake-up, in a process of its own. The constructor and renew() merely
 * wake that process; run() then broadcasts a request, waits for one packet on the incoming queue,
 * applies it if its transaction id matches, and goes passive until the next wake-up. A failed or
 * unanswered attempt leaves the host's settings as they were and is not repeated until the client
 * is woken again.
 */
#include "devices/c_servicedhcpclient.h"

#include <memory>

#include "devices/c_host.h"
#include "devices/c_servicedhcpserver.h"
#include "kernel/receive.h"
#include "kernel/simulationstate.h"
#include "net/c_interface.h"
#include "net/wakeup.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "protocols/c_protethernet.h"

namespace {
// Lets the kernel run the client's loop. The cast holds because only the client's constructor
// creates this process, passing itself as the service.
class C_DhcpClientProcess : public C_ServiceProcess {
public:
    using C_ServiceProcess::C_ServiceProcess;
    void body() override { static_cast<C_ServiceDhcpClient*>(service)->run(); }
};
}  // namespace

C_ServiceDhcpClient::C_ServiceDhcpClient(C_Device* initDevice) : C_Service(initDevice)
{
    setProcess(std::make_unique<C_DhcpClientProcess>("DHCP Client", this));
    wake(process.get());
}

C_ServiceDhcpClient::~C_ServiceDhcpClient() = default;

int C_ServiceDhcpClient::newTransaction(MacAddress mac)
{
    // Clients start apart (the low bytes of their MAC), and each request
    // takes the next id.
    if (nextTransaction == 0)
        nextTransaction = int(std::uint32_t(mac.toInt() & 0xFFFFFFFFu) * 2654435761u | 1u);
    const int id = nextTransaction;
    // Counted unsigned so that the wrap is well defined; a wrap to zero becomes 1, otherwise the
    // next call would seed again from the MAC.
    nextTransaction = int(std::uint32_t(nextTransaction) + 1u);
    if (nextTransaction == 0)
        nextTransaction = 1;
    return id;
}

void C_ServiceDhcpClient::renew()
{
    wake(process.get());
}

bool C_ServiceDhcpClient::isWaiting() const
{
    return !process->idle();
}

// Fields the answer does not carry leave the present setting alone. The gateway is set only when
// the device is a C_Host.
void C_ServiceDhcpClient::apply(const DhcpMessage& answer)
{
    if (C_Interface* first = device->getInterface(0); first && answer.hasAddress)
        first->setIpMask(answer.ip, answer.mask);
    if (answer.hasPreferredDns)
        device->setPreferredDns(answer.preferredDns);
    if (answer.hasAlternateDns)
        device->setAlternateDns(answer.alternateDns);
    if (answer.hasGateway)
        if (auto* host = dynamic_cast<C_Host*>(device))
            host->setDefaultGateway(answer.gateway);
}

void C_ServiceDhcpClient::run()
{
    for (;;) {
        // Going passive and looping, rather than returning, keeps the process available; a later
        // wake-up checks this condition and the interface afresh.
        if (simulationStopping) {
            passivate();
            continue;
        }
        C_Interface* first = device->getInterface(0);
        if (!first) {
            passivate();
            continue;
        }
        // The request: only the client MAC and a new transaction id.
        DhcpMessage request;
        request.mac = first->getMac();
        request.transactionId = newTransaction(request.mac);
        const std::vector<std::uint8_t> bytes = request.encode();
        auto frame = std::make_unique<C_Packet>(bytes.data(), int(bytes.size()));
        if (!C_ProtEthernet::encapsulate(*frame, MAC_BROADCAST, first->getMac(), ETHERTYPE_DHCP_REQUEST)) {
            passivate();
            continue;
        }
        // Checked before sending, so with no link neither the network nor a server on this host
        // gets the request.
        if (!first->isLinked()) {
            log(EventKind::DhcpClientInterfaceDown);
            dropAt(*device, std::move(frame), DropReason::LinkDown);
            passivate();
            continue;
        }
        first->sendFrame(std::move(frame));
        log(EventKind::DhcpClientRequest);
        // A server on the same host hears the request directly.
        if (auto* host = dynamic_cast<C_Host*>(device); host && host->getDhcpServer())
            host->getDhcpServer()->deliverIncoming(std::make_unique<C_Packet>(bytes.data(), int(bytes.size())));
        // The server's answer, if it comes in time.
        if (auto packet = receive(incomingQueue, DHCP_ANSWER_WAIT)) {
            DhcpMessage answer;
            if (!DhcpMessage::decode(packet->bytes(), answer)) {
                dropAt(*device, std::move(packet), DropReason::Malformed);
            } else if (answer.transactionId != request.transactionId) {
                dropAt(*device, std::move(packet), DropReason::Stale);
                log(EventKind::DhcpUnexpectedResponse);
            } else {
                packet.reset();
                apply(answer);
                log(EventKind::DhcpClientDone);
            }
        }
        passivate();
        // Woken by renew: answers that came too late are stale.
        while (!incomingQueue.empty()) {
            dropAt(*device, incomingQueue.take(), DropReason::Stale);
            log(EventKind::DhcpUnexpectedResponse);
        }
    }
}
