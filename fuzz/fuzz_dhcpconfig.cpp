// Fuzz target of the DHCP server's configuration loader: any input is
// either refused or decodes to a configuration that encodes back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "devices/c_servicedhcpserver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DhcpConfiguration config;
    if (DhcpConfiguration::decode(std::span<const std::uint8_t>(data, size), config) != ResultCode::Ok)
        return 0;
    DhcpConfiguration again;
    if (DhcpConfiguration::decode(config.encode(), again) != ResultCode::Ok || again.encode() != config.encode())
        std::abort();
    return 0;
}
