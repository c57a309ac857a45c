#pragma once
// How the HTTP client reports a fetch to whoever started it (the web client
// window). The client writes pageContent before it reports PageReceived;
// it never writes pageName.
#include <string>

// Report codes of onHttpStatus; the web client window shows the numbers
// it has no text for.
enum class HttpStatus : int {
    PageReceived = 0,
    AddressKnown = 5,
    Connected = 8,  // known to the window; the client does not report it
    Timeout = -1001,
    NameNotResolved = -1103,
    NoDnsClient = -1104,  // a fetch by name on a device without a DNS client
    PageNotFound = -1201,
};
// The numbers the web client window shows.
static_assert(int(HttpStatus::PageReceived) == 0 && int(HttpStatus::AddressKnown) == 5 &&
              int(HttpStatus::Connected) == 8 && int(HttpStatus::Timeout) == -1001 &&
              int(HttpStatus::NameNotResolved) == -1103 && int(HttpStatus::NoDnsClient) == -1104 &&
              int(HttpStatus::PageNotFound) == -1201);

class C_HttpResultListener {
public:
    virtual ~C_HttpResultListener() = default;
    virtual void onHttpStatus(HttpStatus status) = 0;

    std::string pageName;
    std::string pageContent;
};
