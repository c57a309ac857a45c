#include "document/c_macpool.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <unordered_set>

#include "global/standardrandom.h"

namespace {
std::mutex mutex;
// Every address in use, once each; a set, as large topologies hold tens of
// thousands.
std::unordered_set<std::string> pool;

bool inPool(std::string_view text)
{
    return pool.find(std::string(text)) != pool.end();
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
            for (int i = 0; i < 12; ++i)
                mac += DIGITS[standardRandom() % 16];
        } while (mac == "ffffffffffff" || mac == "0180c2000000");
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
    pool.erase(std::string(text));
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
    if (!text.empty())
        pool.emplace(text);
}

void clearMacPool()
{
    std::lock_guard lock(mutex);
    pool.clear();
}
