#pragma once
// The program-wide pool of MAC addresses in use, so that no two devices get
// the same one. Safe from any thread.
#include <string>
#include <string_view>

// A fresh random address, added to the pool: an individual address (group
// bit clear), never a reserved one. The same sequence in every run.
std::string newMac();
bool macInUse(std::string_view text);
// Removes every equal entry.
void releaseMac(std::string_view text);
// The first 12 characters are hexadecimal digits; the rest is not looked at.
bool isValidMacText(std::string_view text);
// Exactly 12 hexadecimal digits: the form a typed address must have.
bool isExactMacText(std::string_view text);
// The all-zero, broadcast and STP group addresses.
bool isReservedMac(std::string_view text);
// Marks an address as in use (one read from a document).
void reserveMac(std::string_view text);
// Empties the pool (tests, a new run).
void clearMacPool();
