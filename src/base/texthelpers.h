#pragma once
// Small text helpers of the global module: address octets, MAC addresses in
// colon form and the console's word splitter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Decimal text of octet n (1 to 4) of an address held as a 32-bit integer;
// octet 1 is the least significant byte, the first octet of the dotted form.
std::string octetText(std::uint32_t address, int n);

// "0011223344AA" -> "00:11:22:33:44:AA": six groups of two characters taken
// in order. A shorter text gives shorter (possibly empty) groups.
std::string macColonText(std::string_view mac);

// The word from position up to the next blank (or the end of the line);
// position moves just past that blank (or to the end). At the end of the
// line the word is empty, so two blanks in a row yield an empty word.
std::string nextToken(std::string_view line, std::size_t& position);

// True when the text holds a NUL or another control character (below 32,
// or DEL): such a name cannot be a file's or a device's, the system would
// cut it or show it wrongly.
bool hasControlCharacter(std::string_view text);
