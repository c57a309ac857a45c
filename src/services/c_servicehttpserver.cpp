/*
 * Answers page requests from a table of paths, and loads and saves that table as a configuration
 * file. The process sleeps until a request is queued, then run takes it and answer looks up the
 * path and replies on the session the request came from. One size rule, fits, is applied when a
 * page is added, when a file is loaded and when a message is decoded, so that an answer built from
 * a page stays within one segment.
 */
#include "services/c_servicehttpserver.h"

#include <algorithm>
#include <memory>

#include "kernel/simulationstate.h"
#include "net/c_device.h"
#include "net/writelog.h"
#include "protocols/c_packet.h"
#include "services/c_appmessage.h"
#include "services/c_messagecodec.h"
#include "services/c_servicetcp.h"
#include "services/c_tcpsession.h"

namespace {
class C_HttpServerProcess : public C_TcpAppProcess {
public:
    using C_TcpAppProcess::C_TcpAppProcess;
    void body() override { static_cast<C_ServiceHttpServer*>(service)->run(); }
};

// The two texts share one budget: with a 10-byte path, content may take MAX_TEXT_LENGTH - 10
// bytes.
bool fits(const std::string& path, const std::string& content)
{
    return path.size() + content.size() <= std::size_t(HttpMessage::MAX_TEXT_LENGTH);
}
}  // namespace

std::vector<std::uint8_t> HttpMessage::encode() const
{
    return encodeFields(*this);
}

bool HttpMessage::decode(std::span<const std::uint8_t> bytes, HttpMessage& out)
{
    // Decoding goes into a local, so a failure leaves `out` as it was. The field codec is given
    // the full limit for each text separately, hence the extra check of their sum.
    HttpMessage m;
    if (!decodeFields(bytes, m) || !fits(m.path, m.content))
        return false;
    out = std::move(m);
    return true;
}

std::vector<std::uint8_t> HttpConfiguration::encode() const
{
    C_MessageWriter w;
    putTable(w, pages, capacity);
    return w.data();
}

ResultCode HttpConfiguration::decode(std::span<const std::uint8_t> bytes, HttpConfiguration& out)
{
    C_MessageReader r(bytes);
    HttpConfiguration c;
    // Bytes left over after the table make the file malformed too.
    if (!getTable(r, c.pages, c.capacity, SERVER_TABLE_CAPACITY_LIMIT) || !r.atEnd())
        return ResultCode::FileMalformed;
    for (const HttpPage& page : c.pages)
        if (!fits(page.path, page.content))
            return ResultCode::FileMalformed;
    out = std::move(c);
    return ResultCode::Ok;
}

C_ServiceHttpServer::C_ServiceHttpServer(C_Device* initDevice) : C_TcpAppService("HTTP Server", initDevice)
{
    setProcess(std::make_unique<C_HttpServerProcess>(this));
}

C_ServiceHttpServer::~C_ServiceHttpServer() = default;

ResultCode C_ServiceHttpServer::addPage(const std::string& path, const std::string& content)
{
    const auto& p = config.pages;
    // Duplicates are looked for first, so a known path gives Exists even when the new content is
    // too long. The stored page is not replaced.
    if (std::any_of(p.begin(), p.end(), [&](const HttpPage& e) { return e.path == path; }))
        return ResultCode::Exists;
    if (!fits(path, content))
        return ResultCode::TextTooLong;
    // A full table doubles its capacity: 4 pages in 4 places make it 8. The max covers a capacity
    // of 0, which doubling would leave at 0.
    if (int(p.size()) >= config.capacity)
        config.capacity = std::max(1, config.capacity * 2);
    config.pages.push_back(HttpPage{path, content});
    return ResultCode::Ok;
}

ResultCode C_ServiceHttpServer::saveConfiguration(const std::string& fileName)
{
    log(EventKind::ConfigSaved, {{"service", "HTTP"}, {"file", fileName}});
    return writeConfigFile(fileName, config.encode()) ? ResultCode::Ok : ResultCode::FileNotOpened;
}

ResultCode C_ServiceHttpServer::loadConfiguration(const std::string& fileName)
{
    log(EventKind::ConfigLoaded, {{"service", "HTTP"}, {"file", fileName}});
    std::vector<std::uint8_t> bytes;
    if (!readConfigFile(fileName, bytes))
        return ResultCode::FileNotOpened;
    return HttpConfiguration::decode(bytes, config);
}

void C_ServiceHttpServer::run()
{
    log(EventKind::HttpServerStarted);
    for (;;) {
        // The continue makes every wake-up test both conditions again, so a wake-up with nothing
        // queued just puts the process back to sleep.
        if (simulationStopping || incomingQueue.empty()) {
            passivate();
            continue;
        }
        log(EventKind::ServerRequest, {{"service", "HTTP"}});
        std::unique_ptr<C_AppMessage> request = incomingQueue.take();
        answer(*request);
    }
}

void C_ServiceHttpServer::answer(C_AppMessage& request)
{
    C_TcpSession* session = request.getSession();
    HttpMessage message;
    const bool valid = HttpMessage::decode(request.getPacket().bytes(), message);
    // Tested per request, after it has left the queue, so requests reaching a stopped server are
    // used up and not answered later.
    if (!isRunning()) {
        log(EventKind::ServerStopped, {{"service", "HTTP"}});
        return;
    }
    // A malformed request, or one whose session is gone, gets no answer.
    if (!valid || !tcpService->hasSession(session))
        return;
    // The decoded request is reused as the answer and keeps its path. Content and flag are reset
    // so that nothing the client sent in them comes back when the path is unknown.
    message.content.clear();
    message.found = 0;
    for (const HttpPage& page : config.pages) {
        if (page.path == message.path) {
            message.content = page.content;
            message.found = 1;
            break;
        }
    }
    // The page was sized to fit when it was added; an unknown path fits as
    // the request did.
    const std::vector<std::uint8_t> bytes = message.encode();
    if (int(bytes.size()) > TCP_MESSAGE_ROOM)
        return;
    session->deliverOutgoing(std::make_unique<C_Packet>(bytes.data(), int(bytes.size())));
    log(EventKind::ServerReplied, {{"service", "HTTP"}});
}
