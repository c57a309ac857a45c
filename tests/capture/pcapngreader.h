/*
 * read loads a whole file into memory and walks it block by block, checking the bounds before it
 * copies anything. readOptions then splits the tail of the block types it knows into code and
 * value. Any mismatch returns early with ok still false, though the blocks read before it stay in
 * the result.
 */
#pragma once
// Reads back a little-endian pcapng file for the tests: its blocks, the
// options of each, and the fields of enhanced packet blocks. A file that
// does not hold whole blocks reads as not ok.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace pcapng_test {

struct Block {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> body;  // between the two length words
    // A multimap, since an option code may occur more than once in a block.
    std::multimap<std::uint16_t, std::string> options;
    // Enhanced packet blocks:
    std::uint32_t interfaceId = 0;
    // Raw ticks; the interface's time resolution option says how long a tick is.
    std::uint64_t time = 0;
    std::vector<std::uint8_t> frame;
};

struct File {
    bool ok = false;
    std::vector<Block> blocks;
    // The pointers lead into blocks, so the File must outlive them and its blocks must not change
    // meanwhile.
    std::vector<const Block*> of(std::uint32_t type) const
    {
        std::vector<const Block*> out;
        for (const Block& b : blocks)
            if (b.type == type)
                out.push_back(&b);
        return out;
    }
};

inline std::uint32_t u32(const std::uint8_t* p)
{
    std::uint32_t v;
    // memcpy allows any alignment and takes the bytes in the host's order, which matches the file
    // on a little-endian host.
    std::memcpy(&v, p, 4);
    return v;
}
inline std::uint16_t u16(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline bool readOptions(const std::vector<std::uint8_t>& body, std::size_t at, Block& b)
{
    while (at + 4 <= body.size()) {
        const std::uint16_t code = u16(&body[at]), length = u16(&body[at + 2]);
        at += 4;
        // Code 0 closes the list and is the sole way to succeed; a body that runs out first counts
        // as damaged.
        if (code == 0)
            return true;
        if (at + length > body.size())
            return false;
        b.options.emplace(code,
                          std::string(body.begin() + std::ptrdiff_t(at), body.begin() + std::ptrdiff_t(at + length)));
        // Values are padded to four bytes: a length of 5 moves on by 8.
        at += (length + 3u) & ~3u;
    }
    return false;
}

inline File read(const std::string& path)
{
    File f;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Twelve bytes are the smallest block: type, length and the repeated length.
        if (at + 12 > bytes.size())
            return f;
        Block b;
        b.type = u32(&bytes[at]);
        const std::uint32_t length = u32(&bytes[at + 4]);
        // The order of the tests matters: the closing length word is read last, once the block is
        // known to lie within the file.
        if (length < 12 || length % 4 || at + length > bytes.size() || u32(&bytes[at + length - 4]) != length)
            return f;
        b.body.assign(bytes.begin() + std::ptrdiff_t(at + 8), bytes.begin() + std::ptrdiff_t(at + length - 4));
        std::size_t options = 0;
        if (b.type == 0x0A0D0D0A)
            options = 16;
        else if (b.type == 1)
            options = 8;
        else if (b.type == 6 && b.body.size() >= 20) {
            b.interfaceId = u32(&b.body[0]);
            // The high half comes first: words 1 and 5 give 4294967301.
            b.time = std::uint64_t(u32(&b.body[4])) << 32 | u32(&b.body[8]);
            const std::uint32_t captured = u32(&b.body[12]);
            if (20 + captured > b.body.size())
                return f;
            b.frame.assign(b.body.begin() + 20, b.body.begin() + 20 + std::ptrdiff_t(captured));
            options = 20 + ((captured + 3u) & ~3u);
        }
        // Block types not listed above keep options at 0 and are stored without a look at their
        // options.
        if (options && !readOptions(b.body, options, b))
            return f;
        f.blocks.push_back(std::move(b));
        at += length;
    }
    f.ok = !f.blocks.empty() && f.blocks.front().type == 0x0A0D0D0A;
    return f;
}

}  // namespace pcapng_test
