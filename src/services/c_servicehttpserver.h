#pragma once
// HTTP server on TCP port 80: a table of path -> page text. Each request
// arriving on a session is answered on that session with the page (found
// flag 1) or without it (flag 0); a stopped server logs the request and
// stays silent.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocols/c_protethernet.h"
#include "protocols/c_protip.h"
#include "protocols/c_prottcp.h"
#include "services/c_appservice.h"
#include "services/c_server.h"

class C_AppMessage;

inline constexpr int HTTP_SERVER_PORT = 80;
inline constexpr int HTTP_CLIENT_PORT = 1080;

// The largest TCP payload that still fits one frame.
inline constexpr int TCP_MESSAGE_ROOM =
    ENCAPSULATION_AREA_SIZE - C_ProtEthernet::HEADER_SIZE - C_ProtIp::HEADER_SIZE - C_ProtTcp::HEADER_SIZE;

// HTTP message, the payload of a request and of an answer, in this order
// (encoding of c_messagecodec.h):
//   path      text: int32 byte count n, then n bytes
//   content   text: int32 byte count m, then m bytes; empty in a request
//   reserved  12 bytes, zero
//   found     int32, 1 in an answer when the path exists
struct HttpMessage {
    static constexpr int RESERVED_SIZE = 12;
    static constexpr int FIXED_SIZE = 4 + 4 + RESERVED_SIZE + 4;
    // Path and content together, so that an answer fits one segment.
    static constexpr int MAX_TEXT_LENGTH = TCP_MESSAGE_ROOM - FIXED_SIZE;

    std::string path;
    std::string content;
    int found = 0;

    template <class Self, class Codec>
    static void fields(Self& m, Codec& c)
    {
        c.text(m.path, MAX_TEXT_LENGTH);
        c.text(m.content, MAX_TEXT_LENGTH);
        c.reserved(RESERVED_SIZE);
        c.integer(m.found);
    }

    std::vector<std::uint8_t> encode() const;
    static bool decode(std::span<const std::uint8_t> bytes, HttpMessage& out);
};

struct HttpPage {
    std::string path;
    std::string content;
    bool operator==(const HttpPage&) const = default;

    template <class Self, class Codec>
    static void fields(Self& p, Codec& c)
    {
        c.text(p.path, HttpMessage::MAX_TEXT_LENGTH);
        c.text(p.content, HttpMessage::MAX_TEXT_LENGTH);
    }
};

// The page table as its configuration file holds it: page count, capacity,
// then the pages {path text, content text} in table order.
struct HttpConfiguration {
    std::vector<HttpPage> pages;
    int capacity = SERVER_TABLE_CAPACITY;

    std::vector<std::uint8_t> encode() const;
    // Ok, or FileMalformed with `out` untouched.
    static ResultCode decode(std::span<const std::uint8_t> bytes, HttpConfiguration& out);
};

class C_ServiceHttpServer : public C_Server, public C_TcpAppService {
public:
    explicit C_ServiceHttpServer(C_Device* device);
    ~C_ServiceHttpServer() override;

    // 0 added; -11 when the path exists; SERVER_TEXT_TOO_LONG when path and
    // content together would not fit an answer.
    ResultCode addPage(const std::string& path, const std::string& content);
    const std::vector<HttpPage>& getPages() const { return config.pages; }
    int getCapacity() const { return config.capacity; }

    ResultCode loadConfiguration(const std::string& fileName) override;
    ResultCode saveConfiguration(const std::string& fileName) override;

    // The body of the server process.
    void run();

private:
    void answer(C_AppMessage& request);

    HttpConfiguration config;
};
