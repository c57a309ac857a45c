#pragma once
// How the HTTP client reports a fetch to whoever started it (the web client
// window). The client writes pageContent before it reports 0; it never
// writes pageName.
#include <string>

// Report codes of onHttpStatus.
inline constexpr int HTTP_ADDRESS_KNOWN = 5;
inline constexpr int HTTP_PAGE_RECEIVED = 0;
inline constexpr int HTTP_TIMEOUT = -1001;
inline constexpr int HTTP_NAME_NOT_RESOLVED = -1103;
// A fetch by name on a device without a DNS client.
inline constexpr int HTTP_NO_DNS_CLIENT = -1104;
inline constexpr int HTTP_PAGE_NOT_FOUND = -1201;

class C_HttpResultListener {
public:
    virtual ~C_HttpResultListener() = default;
    virtual void onHttpStatus(int code) = 0;

    std::string pageName;
    std::string pageContent;
};
