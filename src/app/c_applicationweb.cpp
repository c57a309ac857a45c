// The application's web client: a host fetches a page, its reports reach
// the front end.
#include "app/c_application.h"

#include <cstdio>
#include <map>

#include "app/c_applicationparts.h"
#include "app/c_eventqueue.h"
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
    WebListener(C_EventQueue& initFrontEnd, std::function<void(int, const std::string&)> initOnStatus)
        : frontEnd(initFrontEnd), onStatus(std::move(initOnStatus))
    {
    }
    void onHttpStatus(HttpStatus status) override
    {
        const int code = static_cast<int>(status);
        frontEnd.post([f = onStatus, code, page = pageContent] { f(code, page); });
    }
    C_EventQueue& frontEnd;
    std::function<void(int, const std::string&)> onStatus;
};

// One listener per host, alive as long as its fetches can report.
std::map<const void*, std::unique_ptr<WebListener>>& webListeners()
{
    static std::map<const void*, std::unique_ptr<WebListener>> listeners;
    return listeners;
}
}  // namespace

bool C_Application::webFetch(CWSElement& host, const std::string& address,
                             std::function<void(int, const std::string&)> onStatus)
{
    // The server name ends at the first "/"; the path is the address
    // without the leading characters that occur in the server name.
    std::string server, path = address;
    if (const auto slash = address.find('/'); slash != std::string::npos) {
        server = address.substr(0, slash);
        std::size_t start = 0;
        while (start < address.size() && server.find(address[start]) != std::string::npos)
            ++start;
        path = address.substr(start);
    }
    bool started = false;
    std::shared_ptr<ElementSlot> slot = host.slot;
    simulationCall([&] {
        auto* h = dynamic_cast<C_Host*>(slot->device);
        C_ServiceHttpClient* client = h ? h->getHttpClient() : nullptr;
        if (!client)
            return;
        std::unique_ptr<WebListener>& listener = webListeners()[client];
        listener = std::make_unique<WebListener>(frontEnd, onStatus);
        client->fetchByName(server, path, listener.get());
        started = true;
    });
    return started;
}
