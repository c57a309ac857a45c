#pragma once
// Pieces of text joined on the stack, for log lines built on every frame:
// no heap use up to CAPACITY characters; a longer text falls back to a
// string of its own.
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

class JoinedText {
public:
    static constexpr std::size_t CAPACITY = 192;

    JoinedText(std::initializer_list<std::string_view> parts)
    {
        std::size_t total = 0;
        for (std::string_view p : parts)
            total += p.size();
        if (total > CAPACITY) {
            overflow.reserve(total);
            for (std::string_view p : parts)
                overflow += p;
            text = overflow;
            return;
        }
        std::size_t n = 0;
        for (std::string_view p : parts) {
            std::memcpy(buffer + n, p.data(), p.size());
            n += p.size();
        }
        text = std::string_view(buffer, n);
    }
    JoinedText(const JoinedText&) = delete;
    JoinedText& operator=(const JoinedText&) = delete;

    std::string_view view() const { return text; }
    operator std::string_view() const { return text; }

private:
    char buffer[CAPACITY];
    std::string overflow;
    std::string_view text;
};
