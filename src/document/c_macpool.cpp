#include "document/c_macpool.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <unordered_set>

#include "base/standardrandom.h"
#include "protocols/c_protocol.h"

namespace {
std::mutex mutex;
// Every address in use, once each, in lower case; a set, as large
// topologies hold tens of thousands.
std::unordered_set<std::string> pool;

// Hexadecimal digits name the same address in either case.
std::string key(std::string_view text)
{
    std::string k(text);
    for (char& c : k)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

bool inPool(std::string_view text)
{
    return pool.find(key(text)) != pool.end();
}
}  // namespace

std::string newMac()
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::lock_guard lock(mutex);
    std::string mac;
    do {
        do {
            mac.clear();
            for (int i = 0; i < 12; ++i) {
                int digit = standardRandom() % 16;
                // The second digit holds the group bit: individual addresses only.
                if (i == 1)
                    digit &= ~1;
                mac += DIGITS[digit];
            }
        } while (isReservedMac(mac));
    } while (inPool(mac));
    pool.insert(mac);
    return mac;
}

bool macInUse(std::string_view text)
{
    std::lock_guard lock(mutex);
    return inPool(text);
}

void releaseMac(std::string_view text)
{
    std::lock_guard lock(mutex);
    pool.erase(key(text));
}

bool isReservedMac(std::string_view text)
{
    // Spelt as they are: another spelling is another address.
    const std::optional<MacAddress> mac = MacAddress::parse(text);
    return mac && (*mac == MAC_ZERO || *mac == MAC_BROADCAST || *mac == MAC_STP_GROUP);
}

bool isExactMacText(std::string_view text)
{
    return text.size() == 12 && isValidMacText(text);
}

bool isValidMacText(std::string_view text)
{
    if (text.size() < 12)
        return false;
    return std::all_of(text.begin(), text.begin() + 12,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

void reserveMac(std::string_view text)
{
    std::lock_guard lock(mutex);
    if (!text.empty())
        pool.insert(key(text));
}

void clearMacPool()
{
    std::lock_guard lock(mutex);
    pool.clear();
}
