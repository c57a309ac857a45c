#pragma once
// The address table of learning switches: MAC text -> the interface on
// which the address was first seen and when. At most MAC_TABLE_LIMIT
// entries; a full table loses its oldest entry to a new one.
#include <string>
#include <unordered_map>

// Room for every station of a large LAN: a smaller table than the active
// addresses behind a switch floods nearly every unicast frame.
inline constexpr int MAC_TABLE_LIMIT = 8192;

struct MacTableEntry {
    int interfaceIndex;
    double learnedAt;
};

class C_MacTable {
public:
    using Map = std::unordered_map<std::string, MacTableEntry>;

    const MacTableEntry* lookup(const std::string& mac) const;
    // Adds an entry learned now; a full table first loses its oldest entry.
    void learn(int interfaceIndex, const std::string& mac);
    // A known address seen again counts as learned now (its interface
    // stays), so a full table loses the address unseen for longest; false
    // for an unknown address.
    bool refresh(const std::string& mac);
    void clear() { entries.clear(); }
    const Map& getEntries() const { return entries; }

private:
    Map entries;
};
