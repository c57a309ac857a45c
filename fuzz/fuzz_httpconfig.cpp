// Fuzz target of the HTTP server's configuration loader: any input is
// either refused or decodes to a configuration that encodes back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "services/c_servicehttpserver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HttpConfiguration config;
    if (HttpConfiguration::decode(std::span<const std::uint8_t>(data, size), config) != ResultCode::Ok)
        return 0;
    HttpConfiguration again;
    if (HttpConfiguration::decode(config.encode(), again) != ResultCode::Ok || again.encode() != config.encode())
        std::abort();
    return 0;
}
