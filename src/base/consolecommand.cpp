/*
 * Reads and writes the address and number words of the device consoles. parseConsoleIp() is strict
 * and leaves its output untouched on failure, while consoleLeadingValue() accepts any word and
 * takes what digits it can. Both hold long digit runs within bounds, so typed input cannot
 * overflow the arithmetic.
 */
#include "base/consolecommand.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace {

// Reads a decimal integer as scanf's "%d" does: blanks, an optional sign,
// at least one digit. Values beyond `limit` are held at it.
bool readInteger(std::string_view s, std::size_t& pos, long long& value)
{
    constexpr long long LIMIT = 1000000000000LL;
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos])))
        ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos])))
        return false;
    value = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        // The test precedes the multiplication, so a value can pass LIMIT by one digit at most and
        // stays below ten times LIMIT, well inside long long. Further digits are still consumed,
        // so pos ends after the whole number.
        if (value < LIMIT)
            value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    if (negative)
        value = -value;
    return true;
}

}  // namespace

bool parseConsoleIp(std::string_view word, IpAddress& out)
{
    std::size_t dots = 0;
    // With blanks in place of dots, readInteger() steps over the separators by its own skipping of
    // blanks.
    std::string spaced(word);
    for (char& c : spaced)
        if (c == '.') {
            c = ' ';
            ++dots;
        }
    if (dots != 3)
        return false;

    long long values[4];
    std::size_t pos = 0;
    std::string written;
    for (long long& value : values) {
        if (!readInteger(spaced, pos, value))
            return false;
        written += std::to_string(value);
    }
    // Written back without separators the numbers must be exactly as long
    // as the word without its dots: no leading zeros, signs or other text.
    if (written.size() != word.size() - dots)
        return false;
    constexpr long long OCTET_MAX = 255;
    if (values[0] < 1 || values[0] > OCTET_MAX)
        return false;
    // A minus sign is written back too and so passes the length test; the lower bound is what
    // refuses "10.-1.2.3".
    for (int i = 1; i < 4; ++i)
        if (values[i] < 0 || values[i] > OCTET_MAX)
            return false;
    out = IpAddress(static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                    static_cast<std::uint8_t>(values[2]), static_cast<std::uint8_t>(values[3]));
    return true;
}

int consoleMaskPrefixLength(IpAddress mask)
{
    int count = 0;
    bool zeroSeen = false;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t octet = mask.octet(i);
        // Deliberately stops at the first zero octet.
        if (octet == 0)
            break;
        for (int bit = 7; bit >= 0; --bit) {
            if (octet & (1u << bit)) {
                if (zeroSeen)
                    return -1;
                ++count;
            } else {
                zeroSeen = true;
            }
        }
    }
    return count;
}

std::string formatConsoleIp(IpAddress address)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d.%d", address.octet(0), address.octet(1), address.octet(2),
                  address.octet(3));
    return buffer;
}

int consoleLeadingValue(const std::string& word)
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < word.size() && (word[pos] == '+' || word[pos] == '-')) {
        negative = word[pos] == '-';
        ++pos;
    }
    // Growth stops once the value exceeds INT_MAX, and the clamp below brings it back before the
    // sign is applied. The lowest result is therefore -INT_MAX; "-7x" gives -7.
    long long value = 0;
    for (; pos < word.size() && std::isdigit(static_cast<unsigned char>(word[pos])); ++pos)
        if (value <= INT_MAX)
            value = value * 10 + (word[pos] - '0');
    if (value > INT_MAX)
        value = INT_MAX;
    return int(negative ? -value : value);
}
