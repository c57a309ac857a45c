// Fuzz target of the DNS server's configuration loader: any input is
// either refused or decodes to a configuration that encodes back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "services/c_servicednsserver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DnsConfiguration config;
    if (DnsConfiguration::decode(std::span<const std::uint8_t>(data, size), config) != ResultCode::Ok)
        return 0;
    DnsConfiguration again;
    if (DnsConfiguration::decode(config.encode(), again) != ResultCode::Ok || again.encode() != config.encode())
        std::abort();
    return 0;
}
