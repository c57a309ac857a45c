/*
 * Turns readable test vectors into the raw bytes that the archive tests compare with or feed to a
 * reader.
 */
#pragma once
// Golden byte vectors written as text: hex bytes (spaces optional between
// them) and 'ASCII' runs in single quotes.
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

inline std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '\'') {
            const std::size_t end = text.find('\'', i + 1);
            if (end == std::string_view::npos)
                throw std::invalid_argument("unterminated text");
            // The quotes themselves are dropped and there is no escape, so a run cannot contain a
            // single quote; 'CWS' gives 43 57 53.
            out.insert(out.end(), text.begin() + i + 1, text.begin() + end);
            i = end + 1;
        } else {
            if (i + 1 >= text.size())
                throw std::invalid_argument("odd hex digit");
            // Either letter case works; 0A gives 10.
            out.push_back(std::uint8_t(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
            i += 2;
        }
    }
    return out;
}
