/*
 * Builds pcapng blocks in memory and writes them to a file so that a failed write leaves whole
 * blocks behind. The append functions add one complete block each to a byte vector, little-endian
 * and padded to four bytes. C_PcapngFile collects blocks in `pending`, and `flush` moves them to
 * the file and advances `written`, the length known to hold whole blocks. On an error `fail` cuts
 * the file back to `written` and closes it, after which `flush` and `close` do nothing until the
 * next `open`.
 */
#include "capture/c_pcapng.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/texthelpers.h"

namespace pcapng {
namespace {

constexpr std::uint16_t VERSION_MAJOR = 1;
constexpr std::uint16_t VERSION_MINOR = 0;
// All ones means the length is not given, so the header need not be rewritten as blocks are added.
constexpr std::uint64_t SECTION_LENGTH_UNKNOWN = ~std::uint64_t(0);
// Option codes count per block type, which is why IF_NAME and EPB_FLAGS can both be 2.
constexpr std::uint16_t OPT_END = 0;
constexpr std::uint16_t OPT_COMMENT = 1;
constexpr std::uint16_t SHB_USERAPPL = 4;
constexpr std::uint16_t IF_NAME = 2;
constexpr std::uint16_t IF_TSRESOL = 9;
constexpr std::uint16_t EPB_FLAGS = 2;
constexpr std::uint32_t SNAPLEN_UNLIMITED = 0;

void put16(std::vector<std::uint8_t>& o, std::uint16_t v)
{
    o.push_back(std::uint8_t(v));
    o.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& o, std::uint32_t v)
{
    put16(o, std::uint16_t(v));
    put16(o, std::uint16_t(v >> 16));
}
// Pads with zeros until the bytes since `from` are a multiple of four; an exact multiple gets
// none.
void pad4(std::vector<std::uint8_t>& o, std::size_t from)
{
    while ((o.size() - from) % 4)
        o.push_back(0);
}
void option(std::vector<std::uint8_t>& o, std::uint16_t code, std::span<const std::uint8_t> value)
{
    const std::size_t at = o.size();
    put16(o, code);
    // The length field leaves out the padding: a 1-byte value stores 1 but takes 8 bytes with its
    // code and length.
    put16(o, std::uint16_t(value.size()));
    o.insert(o.end(), value.begin(), value.end());
    pad4(o, at);
}
void option(std::vector<std::uint8_t>& o, std::uint16_t code, std::string_view text)
{
    option(o, code, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Opens a block; closeBlock fills in its length at both ends.
std::size_t openBlock(std::vector<std::uint8_t>& o, std::uint32_t type)
{
    const std::size_t at = o.size();
    put32(o, type);
    put32(o, 0);
    return at;
}
// Ends the option list and writes the total length behind the block, then copies it to the front.
// The 4 added is that trailing length itself. An interface named "eth0" has 36 bytes at this
// point, so both ends say 40.
void closeBlock(std::vector<std::uint8_t>& o, std::size_t at)
{
    put16(o, OPT_END);
    put16(o, 0);
    const std::uint32_t length = std::uint32_t(o.size() - at + 4);
    put32(o, length);
    std::memcpy(&o[at + 4], &o[o.size() - 4], 4);
}

}  // namespace

void appendSectionHeader(std::vector<std::uint8_t>& out, std::string_view application, std::string_view topology)
{
    const std::size_t at = openBlock(out, SECTION_HEADER);
    put32(out, BYTE_ORDER_MAGIC);
    put16(out, VERSION_MAJOR);
    put16(out, VERSION_MINOR);
    put32(out, std::uint32_t(SECTION_LENGTH_UNKNOWN));
    put32(out, std::uint32_t(SECTION_LENGTH_UNKNOWN >> 32));
    option(out, SHB_USERAPPL, application);
    option(out, OPT_COMMENT, "Kelvaran topology: " + std::string(topology));
    closeBlock(out, at);
}

void appendInterface(std::vector<std::uint8_t>& out, std::string_view name)
{
    const std::size_t at = openBlock(out, INTERFACE_DESCRIPTION);
    put16(out, LINKTYPE_ETHERNET);
    put16(out, 0);
    put32(out, SNAPLEN_UNLIMITED);
    option(out, IF_NAME, name);
    const std::uint8_t resolution = TSRESOL_NANOSECONDS;
    option(out, IF_TSRESOL, std::span<const std::uint8_t>(&resolution, 1));
    closeBlock(out, at);
}

void appendPacket(std::vector<std::uint8_t>& out, std::uint32_t interfaceId, std::uint64_t timeNs,
                  std::span<const std::uint8_t> frame, int direction)
{
    const std::size_t at = openBlock(out, ENHANCED_PACKET);
    put32(out, interfaceId);
    // The time goes in as two 32-bit halves, the upper one first, although the bytes within each
    // half are little-endian.
    put32(out, std::uint32_t(timeNs >> 32));
    put32(out, std::uint32_t(timeNs));
    // The captured and the original length are equal because frames are stored whole.
    put32(out, std::uint32_t(frame.size()));
    put32(out, std::uint32_t(frame.size()));
    out.insert(out.end(), frame.begin(), frame.end());
    // The 28 bytes before the frame are a multiple of four, so counting from the block's start
    // pads the frame correctly: 61 bytes get 3 zeros.
    pad4(out, at);
    std::uint8_t flags[4];
    const std::uint32_t value = direction == 0 ? FLAG_OUTBOUND : FLAG_INBOUND;
    for (int i = 0; i < 4; ++i)
        flags[i] = std::uint8_t(value >> (8 * i));
    option(out, EPB_FLAGS, flags);
    closeBlock(out, at);
}

std::uint64_t timeStamp(double simulatedNs)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0 like zero and
    // negative times.
    if (!(simulatedNs > 0))
        return 0;
    if (simulatedNs >= 1.8e19)
        return ~std::uint64_t(0);
    return std::uint64_t(std::llround(simulatedNs));
}

std::string cableName(std::string_view first, std::string_view second)
{
    return std::string(first) + "\u2013" + std::string(second);
}

}  // namespace pcapng

namespace {
std::uint32_t read32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The length of the whole blocks at the front of `bytes` that end within
// `limit`; `packets` counts the enhanced packet blocks among them.
std::size_t wholeBlocks(const std::vector<std::uint8_t>& bytes, std::size_t limit, std::uint64_t& packets)
{
    std::size_t at = 0;
    // The smallest block has 12 bytes: its type and the length at both ends.
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = read32(bytes.data() + at + 4);
        // `at` never passes `limit`, so the subtraction cannot wrap. With blocks of 40 and 104
        // bytes and a limit of 100, the second is refused and the result is 40. A length below 12
        // also stops the walk, so a zero cannot loop forever.
        if (length < 12 || length > limit - at || at + length > bytes.size())
            break;
        if (read32(bytes.data() + at) == pcapng::ENHANCED_PACKET)
            ++packets;
        at += length;
    }
    return at;
}
}  // namespace

C_PcapngFile::~C_PcapngFile()
{
    (void)close();
}

// Takes the error number as a value, since the calls below may change errno. `written` must be up
// to date before the call, because the file is cut to it.
std::string C_PcapngFile::fail(const std::string& what, int error)
{
    const std::string reason = what + " " + fileName + ": " + std::strerror(error);
    if (fd >= 0) {
        // Keep the whole blocks written so far.
        if (::ftruncate(fd, off_t(written)) != 0) {
            // A device (not a regular file) cannot be truncated: nothing to keep.
        }
        ::close(fd);
        fd = -1;
    }
    pending.clear();
    return reason;
}

bool C_PcapngFile::isFile(const std::string& path) const
{
    struct stat st {};
    // Device and inode identify the file itself, so another spelling of the path or a link to it
    // matches too. Inode 0 stands for no file opened yet.
    return inode != 0 && ::stat(path.c_str(), &st) == 0 && std::uint64_t(st.st_dev) == device &&
           std::uint64_t(st.st_ino) == inode;
}

std::string C_PcapngFile::open(const std::string& path, std::span<const std::uint8_t> head)
{
    (void)close();
    if (hasControlCharacter(path))
        return "cannot open: the file name holds a control character";
    fileName = path;
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    // A file nobody may write stays as it is, also for the superuser.
    if (existed && S_ISREG(before.st_mode) && (before.st_mode & 0222) == 0)
        return fail("cannot open", EACCES);
    // No O_TRUNC: an existing file keeps its bytes until the new head is written, and the
    // ftruncate() below then removes the old tail.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("cannot open", errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        device = std::uint64_t(st.st_dev);
        inode = std::uint64_t(st.st_ino);
    }
    pending.assign(head.begin(), head.end());
    written = 0;
    packets = 0;
    std::string error = flush();
    // EINVAL is accepted because a target that is not a regular file cannot be truncated.
    if (error.empty() && ::ftruncate(fd, off_t(written)) != 0 && errno != EINVAL)
        error = fail("cannot write", errno);
    // Only a file created by this call is removed again; one that was there before stays.
    if (!error.empty() && !existed)
        ::unlink(path.c_str());
    return error;
}

std::string C_PcapngFile::flush()
{
    if (fd < 0)
        return {};
    std::size_t done = 0;
    while (done < pending.size()) {
        const ssize_t n = ::write(fd, pending.data() + done, pending.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so it is reported as a full disk. Without this case
        // the loop would never end.
        if (n <= 0) {
            // The whole blocks that reached the file stay in it.
            const int error = n < 0 ? errno : ENOSPC;
            // Only blocks that lie entirely within the `done` bytes count; fail() then cuts off
            // the partial one behind them.
            written += wholeBlocks(pending, done, packets);
            return fail("cannot write", error);
        }
        done += std::size_t(n);
    }
    (void)wholeBlocks(pending, pending.size(), packets);
    // Adding the full size relies on `pending` holding nothing but whole blocks.
    written += pending.size();
    pending.clear();
    return {};
}

std::string C_PcapngFile::close()
{
    if (fd < 0)
        return {};
    std::string error = flush();
    // Checked again because a failed flush() has already closed the descriptor through fail().
    if (fd >= 0) {
        const int f = fd;
        fd = -1;
        if (::close(f) != 0 && error.empty())
            error = "cannot write " + fileName + ": " + std::strerror(errno);
    }
    return error;
}
