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
//
// Field lists: a message or record names its fields once, in their order,
// in a static member template
//   template <class Self, class Codec> static void fields(Self& m, Codec& c)
// calling c.text(s, maxLength), c.mac(m), c.ip(a), c.integer(i) and
// c.reserved(n). A MAC is carried as its 12-digit text; the reader fails
// on a text of any other form.
// The writer and the reader are both codecs, so encodeFields and
// decodeFields (and the tables of the configuration files) cannot drift
// apart.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ipaddress.h"
#include "base/macaddress.h"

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

    // The codec side of a field list.
    void text(const std::string& s, int) { putText(s); }
    void mac(MacAddress m) { putText(m.text()); }
    void ip(IpAddress a) { putIp(a); }
    void integer(std::int32_t v) { putInt(v); }
    void reserved(int count) { putZeros(count); }

    const std::vector<std::uint8_t>& data() const { return bytes; }
    int size() const { return int(bytes.size()); }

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

    // The codec side of a field list.
    void text(std::string& s, int maxLength) { s = getText(maxLength); }
    void mac(MacAddress& m)
    {
        const std::optional<MacAddress> read = MacAddress::parse(getText(MacAddress::TEXT_LENGTH));
        if (read)
            m = *read;
        else
            good = false;
    }
    void ip(IpAddress& a) { a = getIp(); }
    void integer(int& v) { v = getInt(); }
    void reserved(int count) { skip(count); }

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

template <class T>
std::vector<std::uint8_t> encodeFields(const T& value)
{
    C_MessageWriter w;
    T::fields(value, w);
    return w.data();
}

// The fields of a T from the start of bytes (later bytes are ignored);
// false, with `out` untouched, when they are not all there.
template <class T>
bool decodeFields(std::span<const std::uint8_t> bytes, T& out)
{
    C_MessageReader r(bytes);
    T value;
    T::fields(value, r);
    if (!r.ok())
        return false;
    out = std::move(value);
    return true;
}

// A table of a configuration file: row count, capacity, then every row by
// its field list.
template <class Row>
void putTable(C_MessageWriter& w, const std::vector<Row>& rows, int capacity)
{
    w.putInt(std::int32_t(rows.size()));
    w.putInt(capacity);
    for (const Row& row : rows)
        Row::fields(row, w);
}

// Reads what putTable wrote; false for a negative count, a capacity below
// the count or above capacityLimit, or rows cut short.
template <class Row>
bool getTable(C_MessageReader& r, std::vector<Row>& rows, int& capacity, int capacityLimit)
{
    const int count = r.getInt();
    capacity = r.getInt();
    if (!r.ok() || count < 0 || capacity < count || capacity > capacityLimit)
        return false;
    for (int i = 0; i < count && r.ok(); ++i) {
        Row row;
        Row::fields(row, r);
        rows.push_back(std::move(row));
    }
    return r.ok();
}

// Whole-file helpers of the server configurations. readConfigFile refuses
// (false) a file that cannot be opened or is larger than CONFIG_FILE_LIMIT.
inline constexpr std::size_t CONFIG_FILE_LIMIT = std::size_t(64) << 20;
bool readConfigFile(const std::string& fileName, std::vector<std::uint8_t>& out);
bool writeConfigFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
