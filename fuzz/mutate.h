/*
 * Builds small documents in memory, stores them as bytes and damages copies of these bytes, which
 * gives inputs that stay close to the stored form. One function fills the document, two others
 * store its contents or its settings as seed lists, and the mutator picks a seed from such a list
 * and edits it. All random choices of a mutator come from its one generator, so the same seed
 * number, seed list and number of earlier calls give the same bytes again.
 */
#pragma once
// Seed documents and a small byte mutator, so that the document fuzz
// target also runs without libFuzzer (the test suite and fuzz_driver).
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "document/documentfile.h"

namespace fuzzing {

// A document with every kind and a connection list.
inline void seedDocument(CKelvaranDoc& doc)
{
    // The connections below and the lookups in seedSettings() refer to elements by number, 1 for
    // this host up to 5 for the router. This relies on an empty document and on the order of the
    // calls here, so a new element belongs after the router.
    CWSElement& host = doc.addElement(KIND_HOST, 10, 20);
    host.data = {"Host_1", {192, 168, 1, 1}, {255, 255, 255, 0}, {192, 168, 1, 100}, "00AA00BB00CC", {}, {}};
    doc.addElement(KIND_HUB, 30, 40).data = {"Hub_2", {}, {}, {}, "00AA00BB00CD", {}, {}};
    doc.addElement(KIND_SWITCH, 50, 60).data = {"Switch_3", {}, {}, {}, "00AA00BB00CE", {}, {}};
    doc.addElement(KIND_MANAGED_SWITCH, 70, 80).data = {"Managed_switch_4", {}, {}, {}, "00AA00BB00CF", {}, {}};
    CWSElement& router = doc.addElement(KIND_ROUTER, 90, 100);
    router.data.name = "Router_5";
    router.data.interfaces = {{{10, 0, 0, 1}, {255, 0, 0, 0}, "00AA00BB00D0"},
                              {{192, 168, 1, 100}, {255, 255, 255, 0}, "00AA00BB00D1"}};
    router.data.routes = {{{172, 16, 0, 0}, {255, 255, 0, 0}, {10, 0, 0, 2}, 1, 0}};
    auto& c1 = doc.addConnection(1, 2);
    c1.firstPort = 0;
    c1.secondPort = 0;
    // Runs from the router (5) to the switch (3). Ports count from 0, so firstPort 1 needs the
    // second of the two router interfaces above.
    auto& c2 = doc.addConnection(5, 3);
    c2.firstPort = 1;
    c2.secondPort = 0;
}

// "Contents" of a few documents covering every kind and a connection list.
inline std::vector<std::vector<std::uint8_t>> seedContents()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    CKelvaranDoc empty;
    seeds.push_back(storeContents(empty));
    CKelvaranDoc doc;
    seedDocument(doc);
    seeds.push_back(storeContents(doc));
    return seeds;
}

// "Settings" of the seed document: none, and every service and router setting.
inline std::vector<std::vector<std::uint8_t>> seedSettings()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    CKelvaranDoc doc;
    seedDocument(doc);
    // Stored before the settings below are filled in, so that the list holds both the bare and the
    // full form of the same document.
    seeds.push_back(storeSettings(doc));
    CWSElement& host = *doc.findElement(1);
    host.settings.known = true;
    // The values go to the members by position, so a change in the order of the members has to be
    // followed here and in the router settings below.
    host.settings.host = {63,
                          {192, 168, 1, 50},
                          {255, 255, 255, 0},
                          {192, 168, 1, 100},
                          {192, 168, 1, 5},
                          {},
                          true,
                          true,
                          true,
                          false,
                          {{"www.kelvaran.sk", {192, 168, 1, 5}}},
                          {{"/index.html", "Welcome"}, {"/a", "b"}}};
    CWSElement& router = *doc.findElement(5);
    router.settings.known = true;
    router.settings.router = {"R1",
                              {{false, true}, {true, false}},
                              true,
                              {{10, 0, 0, 0}},
                              {{{172, 16, 0, 0}, {255, 255, 0, 0}, {10, 0, 0, 2}, 0, 5}}};
    seeds.push_back(storeSettings(doc));
    return seeds;
}

// Applies one to four random edits to a copy of a seed.
class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : Mutator(seed, seedContents()) {}
    // Mutates the given seeds instead of the seed documents.
    Mutator(std::uint64_t seed, std::vector<std::vector<std::uint8_t>> seeds) : rng_(seed), seeds_(std::move(seeds)) {}

    std::vector<std::uint8_t> next()
    {
        // A copy, so edits never build up in the stored seeds. Within one call they do build up,
        // and a later edit may work on bytes that an earlier one inserted or moved.
        std::vector<std::uint8_t> b = seeds_[pick(seeds_.size())];
        const int edits = 1 + int(pick(4));
        for (int i = 0; i < edits; ++i)
            edit(b);
        return b;
    }

private:
    // Gives 0 to n - 1. For n = 0 it gives 0 without drawing a number, which avoids a modulo by
    // zero; the caller must still not index an empty buffer with it.
    std::size_t pick(std::size_t n) { return n ? std::size_t(rng_() % n) : 0; }

    // Overwrites width bytes with the low bytes of v, lowest first: 0x8001 with width 2 becomes 01
    // 80. The length stays the same, and a buffer shorter than width is left alone.
    void put(std::vector<std::uint8_t>& b, std::uint64_t v, std::size_t width)
    {
        if (b.size() < width)
            return;
        // The + 1 lets the value end on the last byte: with 10 bytes and width 4 the start is 0 to
        // 6, and 6 fills bytes 6 to 9.
        const std::size_t at = pick(b.size() - width + 1);
        for (std::size_t k = 0; k < width; ++k)
            b[at + k] = std::uint8_t(v >> (8 * k));
    }

    void edit(std::vector<std::uint8_t>& b)
    {
        // Mostly values at the edges of integer ranges. A narrower width keeps just the low bytes,
        // so 0x10000 written with width 2 gives two zero bytes.
        static constexpr std::uint32_t interesting[] = {0,          1,          2,          0x7F,      0x80,
                                                        0xFE,       0xFF,       0x7FFF,     0x8000,    0x8001,
                                                        0x8002,     0x8006,     0xFFFE,     0xFFFF,    0x10000,
                                                        0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
        switch (pick(9)) {
        case 0:  // flip a bit
            if (!b.empty())
                b[pick(b.size())] ^= std::uint8_t(1u << pick(8));
            break;
        case 1:  // a random byte
            if (!b.empty())
                b[pick(b.size())] = std::uint8_t(rng_());
            break;
        case 2:
            put(b, interesting[pick(std::size(interesting))], 1);
            break;
        case 3:
            put(b, interesting[pick(std::size(interesting))], 2);
            break;
        case 4:
            put(b, interesting[pick(std::size(interesting))], 4);
            break;
        case 5: {  // insert random bytes
            // The end of the buffer is a valid place too, so this edit also works on an empty
            // buffer, which truncation can leave behind.
            const std::size_t at = pick(b.size() + 1);
            const std::size_t n = 1 + pick(8);
            for (std::size_t k = 0; k < n; ++k)
                b.insert(b.begin() + std::ptrdiff_t(at), std::uint8_t(rng_()));
            break;
        }
        case 6: {  // erase a range
            if (b.empty())
                break;
            const std::size_t at = pick(b.size());
            // The length is capped by what is left after the start: with 20 bytes and at = 15 it
            // is 1 to 5, so the range never passes the end.
            const std::size_t n = 1 + pick(std::min<std::size_t>(16, b.size() - at));
            b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
            break;
        }
        case 7: {  // duplicate a range
            if (b.empty())
                break;
            const std::size_t at = pick(b.size());
            const std::size_t n = 1 + pick(std::min<std::size_t>(32, b.size() - at));
            // The range is copied out first, because a vector must not insert a range of its own
            // elements into itself.
            std::vector<std::uint8_t> piece(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
            b.insert(b.begin() + std::ptrdiff_t(pick(b.size() + 1)), piece.begin(), piece.end());
            break;
        }
        default:  // truncate
            // The new length runs from 0, which empties the buffer, to the present size, which
            // changes nothing.
            b.resize(pick(b.size() + 1));
            break;
        }
    }

    std::mt19937_64 rng_;
    std::vector<std::vector<std::uint8_t>> seeds_;
};

}  // namespace fuzzing
