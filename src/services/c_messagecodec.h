#pragma once
// Byte codec of the application messages (DNS, HTTP, DHCP) and of the server
// configuration files.
//
// Encoding: integers and flags are little-endian int32; addresses are four
// bytes, first octet first; a text is carried by value as an int32 byte
// count n followed by exactly n bytes, with no terminator. Wherever a
// message or file layout has a 4-byte text field, that field is replaced by
// such an encoded text and every other field keeps its place in the order.
//
// The reader never reads past its data: a short field, a negative count or
// a text longer than the caller's limit marks the reader failed, after which
// every read returns zero values. Callers check ok() (and atEnd()) once.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ipaddress.h"

class C_MessageWriter {
public:
    void putInt(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
    }
    void putIp(IpAddress ip)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(ip.octet(i));
    }
    void putText(std::string_view text)
    {
        putInt(std::int32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    void putZeros(int count) { bytes.insert(bytes.end(), std::size_t(count), 0); }

    const std::vector<std::uint8_t>& data() const { return bytes; }
    int size() const { return int(bytes.size()); }

    // Encoded size of a text field.
    static constexpr int textSize(std::size_t length) { return 4 + int(length); }

private:
    std::vector<std::uint8_t> bytes;
};

class C_MessageReader {
public:
    explicit C_MessageReader(std::span<const std::uint8_t> data) : data(data) {}

    std::int32_t getInt()
    {
        if (!need(4))
            return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(data[pos + std::size_t(i)]) << (8 * i);
        pos += 4;
        return std::int32_t(v);
    }
    IpAddress getIp()
    {
        if (!need(4))
            return IpAddress();
        IpAddress ip(data[pos], data[pos + 1], data[pos + 2], data[pos + 3]);
        pos += 4;
        return ip;
    }
    // A text of at most maxLength bytes.
    std::string getText(int maxLength)
    {
        const std::int32_t n = getInt();
        if (!good || n < 0 || n > maxLength || !need(std::size_t(n))) {
            good = false;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(data.data() + pos), std::size_t(n));
        pos += std::size_t(n);
        return text;
    }
    void skip(int count)
    {
        if (need(std::size_t(count)))
            pos += std::size_t(count);
    }

    bool ok() const { return good; }
    bool atEnd() const { return good && pos == data.size(); }

private:
    bool need(std::size_t n)
    {
        if (!good || data.size() - pos < n) {
            good = false;
            return false;
        }
        return true;
    }

    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
    bool good = true;
};

// Whole-file helpers of the server configurations. readConfigFile refuses
// (false) a file that cannot be opened or is larger than CONFIG_FILE_LIMIT.
inline constexpr std::size_t CONFIG_FILE_LIMIT = std::size_t(64) << 20;
bool readConfigFile(const std::string& fileName, std::vector<std::uint8_t>& out);
bool writeConfigFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
