/*
 * Formats addresses, and splits and checks text, keeping no state between calls.
 */
#include "base/texthelpers.h"

#include <cassert>

std::string octetText(std::uint32_t address, int n)
{
    assert(n >= 1 && n <= 4 && "octet number out of range");
    return std::to_string((address >> (8 * (n - 1))) & 0xFF);
}

std::string macColonText(std::string_view mac)
{
    constexpr std::size_t GROUPS = 6;
    std::string text;
    for (std::size_t i = 0; i < GROUPS; ++i) {
        if (i > 0)
            text += ':';
        // The guard keeps substr from throwing when the text ends early: "00112" gives
        // "00:11:2:::".
        if (2 * i < mac.size())
            text += mac.substr(2 * i, 2);
    }
    return text;
}

std::string nextToken(std::string_view line, std::size_t& position)
{
    if (position >= line.size()) {
        position = line.size();
        return {};
    }
    const std::size_t blank = line.find(' ', position);
    std::string word;
    if (blank == std::string_view::npos) {
        word = line.substr(position);
        position = line.size();
    } else {
        word = line.substr(position, blank - position);
        // A blank that ends the line leaves position at its size, so the next call gives an empty
        // word.
        position = blank + 1;
    }
    return word;
}

bool hasControlCharacter(std::string_view text)
{
    // The cast keeps bytes above 127 from comparing as negative where char is signed.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return true;
    return false;
}
