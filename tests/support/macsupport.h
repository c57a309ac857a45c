#pragma once
// MAC addresses in tests: gtest prints them as their text, and macOf
// reads a text made at run time.
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/macaddress.h"

inline void PrintTo(const MacAddress& mac, std::ostream* os)
{
    *os << mac.text();
}

// The address of 12 hex digits; any other text is a fault of the test.
inline MacAddress macOf(std::string_view text)
{
    const std::optional<MacAddress> mac = MacAddress::parse(text);
    if (!mac)
        throw std::invalid_argument("not a MAC text: " + std::string(text));
    return *mac;
}
