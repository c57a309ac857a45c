// The application's web client: a host fetches a page, its reports reach
// the front end.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string_view>

#include "app/c_application.h"
#include "app/c_applicationparts.h"
#include "app/c_eventqueue.h"
#include "console/c_consolebox.h"
#include "devices/c_host.h"
#include "services/c_httpresultlistener.h"
#include "services/c_servicehttpclient.h"

using namespace application_impl;

std::string C_Application::defaultWebAddress()
{
    return std::string(DEFAULT_WEB_SERVER) + DEFAULT_PAGE_PATH;
}

std::string webStatusText(int code, const std::string& pageName)
{
    // An int that matches no case, even one the enum does not name, falls to default and is shown
    // as a number with the page name.
    switch (HttpStatus(code)) {
    case HttpStatus::PageReceived:
        return "OK";
    case HttpStatus::AddressKnown:
        return "Server found, connecting...";
    case HttpStatus::Connected:
        return "Connected success, getting data...";
    case HttpStatus::Timeout:
        return "Timeout to get page reached!";
    case HttpStatus::PageNotFound:
        return "File on server not exist!";
    case HttpStatus::NameNotResolved:
        return "Error resolving server name with DNS client.";
    case HttpStatus::NoDnsClient:
        return "Error resolving server name, DNS client does not exist on this device.";
    default: {
        // snprintf cuts the text at 255 characters plus the terminator, so a very long page name
        // shortens the message instead of overrunning the buffer.
        char buf[256];
        std::snprintf(buf, sizeof buf, "Error '%d' in HTTP protocol, while loading page '%s'.", code, pageName.c_str());
        return buf;
    }
    }
}

namespace {
// Carries the HTTP client's reports (simulation thread) to the front end.
class WebListener : public C_HttpResultListener {
public:
    // The queue is held by reference and must outlive the listener; the callback is the listener's
    // own copy.
    WebListener(C_EventQueue& initFrontEnd, std::function<void(int, const std::string&)> initOnStatus)
        : frontEnd(initFrontEnd), onStatus(std::move(initOnStatus))
    {
    }
    void onHttpStatus(HttpStatus status) override
    {
        const int code = static_cast<int>(status);
        // Callback, code and page text are captured by value, so a job still queued does not need
        // the listener, which a later webFetch may have replaced.
        frontEnd.post([f = onStatus, code, page = pageContent] { f(code, page); });
    }
    C_EventQueue& frontEnd;
    std::function<void(int, const std::string&)> onStatus;
};

// One listener per host, alive as long as its fetches can report.
std::map<const void*, std::unique_ptr<WebListener>>& webListeners()
{
    // The key is the HTTP client's address. webFetch touches the map only inside its
    // simulationCall closure, which keeps all access on the simulation thread without a lock.
    static std::map<const void*, std::unique_ptr<WebListener>> listeners;
    return listeners;
}
}  // namespace

WebAddress splitWebAddress(const std::string& address)
{
    // An optional scheme, then the server up to the first "/", then the
    // path; without a path the server's default page.
    std::string rest = address;
    static constexpr std::string_view SCHEME = "http://";
    if (rest.size() >= SCHEME.size() && std::equal(SCHEME.begin(), SCHEME.end(), rest.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
        }))
        rest.erase(0, SCHEME.size());
    WebAddress out;
    // "srv/a/b" gives server "srv" and path "/a/b", slash included. Without a slash, npos makes
    // substr take the whole text as the server.
    const std::size_t slash = rest.find('/');
    out.server = rest.substr(0, slash);
    out.path = slash == std::string::npos ? std::string(DEFAULT_PAGE_PATH) : rest.substr(slash);
    out.byAddress = CConsoleBox::parseIp(out.server, out.address);
    return out;
}

bool C_Application::webFetch(CWSElement& host, const std::string& address,
                             std::function<void(int, const std::string&)> onStatus)
{
    const WebAddress target = splitWebAddress(address);
    bool started = false;
    std::shared_ptr<ElementSlot> slot = host.slot;
    // Capturing locals by reference works because simulationCall returns only after the closure
    // has run or been dropped; when dropped, started stays false.
    simulationCall([&] {
        auto* h = dynamic_cast<C_Host*>(slot->device);
        C_ServiceHttpClient* client = h ? h->getHttpClient() : nullptr;
        if (!client)
            return;
        std::unique_ptr<WebListener>& listener = webListeners()[client];
        listener = std::make_unique<WebListener>(frontEnd, onStatus);
        // An address needs no name server.
        if (target.byAddress)
            client->fetchByAddress(target.address, target.path, listener.get());
        else
            client->fetchByName(target.server, target.path, listener.get());
        started = true;
    });
    // True means only that a fetch was handed to the client; its outcome arrives later through
    // onStatus.
    return started;
}
