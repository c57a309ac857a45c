#include "document/c_macpool.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

#include "global/standardrandom.h"

namespace {
std::mutex mutex;
std::vector<std::string> pool;

// Hexadecimal digits name the same address in either case.
bool sameMac(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool inPool(std::string_view text)
{
    return std::any_of(pool.begin(), pool.end(), [&](const std::string& m) { return sameMac(m, text); });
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
    pool.push_back(mac);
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
    pool.erase(std::remove_if(pool.begin(), pool.end(), [&](const std::string& m) { return sameMac(m, text); }),
               pool.end());
}

bool isReservedMac(std::string_view text)
{
    return text == "000000000000" || text == "ffffffffffff" || text == "0180c2000000";
}

bool isExactMacText(std::string_view text)
{
    return text.size() == 12 && isValidMacText(text);
}

bool isValidMacText(std::string_view text)
{
    if (text.size() < 12)
        return false;
    return std::all_of(text.begin(), text.begin() + 12, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

void reserveMac(std::string_view text)
{
    std::lock_guard lock(mutex);
    if (!text.empty() && !inPool(text))
        pool.emplace_back(text);
}

void clearMacPool()
{
    std::lock_guard lock(mutex);
    pool.clear();
}
