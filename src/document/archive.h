#pragma once
// Writer and reader of the persistent-object archive format of our .ntw
// documents (the byte layout of an MFC CArchive):
//  - integers little-endian;
//  - counts as 16 bits, or 0xFFFF followed by 32 bits from 65535 on;
//  - texts as a length prefix (one byte below 255; 0xFF and 16 bits below
//    0xFFFE; 0xFF, 0xFFFF and 32 bits otherwise) and the characters;
//  - each object preceded by its class: the first time the new-class tag
//    0xFFFF, the 16-bit schema, the 16-bit name length and the name; later
//    the class tag 0x8000 | index. Classes and objects share one numbering
//    from 1 in order of first appearance.
//
// The reader never reads past its data: every read checks the bytes left
// and throws ArchiveError (with the offset) when they are missing.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/ipaddress.h"

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace archive {
inline constexpr std::uint16_t NULL_TAG = 0x0000;
inline constexpr std::uint16_t NEW_CLASS_TAG = 0xFFFF;
inline constexpr std::uint16_t CLASS_TAG = 0x8000;
inline constexpr std::uint16_t BIG_OBJECT_TAG = 0x7FFF;
inline constexpr std::uint32_t BIG_CLASS_TAG = 0x80000000u;
inline constexpr std::uint16_t COUNT_ESCAPE = 0xFFFF;
inline constexpr std::uint8_t TEXT_ESCAPE_BYTE = 0xFF;
inline constexpr std::uint16_t TEXT_ESCAPE_WORD = 0xFFFF;
inline constexpr std::uint16_t TEXT_UNICODE_MARK = 0xFFFE;
// Longest class name a reader accepts.
inline constexpr std::size_t MAX_CLASS_NAME = 64;
}  // namespace archive

class ArchiveWriter {
public:
    void writeUint8(std::uint8_t v);
    void writeUint16(std::uint16_t v);
    void writeUint32(std::uint32_t v);
    void writeInt32(std::int32_t v) { writeUint32(std::uint32_t(v)); }
    // First octet first.
    void writeIp(IpAddress ip);
    void writeText(std::string_view text);
    void writeCount(std::size_t count);
    // The header of a new object of the class: the class description the
    // first time the class appears, its class tag afterwards. Numbers the
    // object. Every object is taken to be a new one (no shared objects).
    void writeObjectHeader(std::string_view className, std::uint16_t schema);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
    std::map<std::string, std::uint32_t, std::less<>> classIndex_;
    std::uint32_t mapCount_ = 1;
};

// A class the reader accepts in an object header.
struct ArchiveClass {
    std::string_view name;
    std::uint16_t schema;
};

class ArchiveReader {
public:
    ArchiveReader(std::span<const std::uint8_t> data, std::span<const ArchiveClass> classes);

    std::uint8_t readUint8();
    std::uint16_t readUint16();
    std::uint32_t readUint32();
    std::int32_t readInt32() { return std::int32_t(readUint32()); }
    IpAddress readIp();
    std::string readText();
    // A list count; at most what `minItemSize` bytes per item leave room for.
    std::size_t readCount(std::size_t minItemSize, std::string_view what);
    // Reads the header of a new object and returns its class (one of the
    // classes given at construction). Null objects, references to earlier
    // objects, unknown classes and wrong schemas are errors.
    std::string_view readObjectHeader();

    std::size_t offset() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ == data_.size(); }
    // Throws an ArchiveError naming the current offset.
    [[noreturn]] void fail(std::string_view message) const;

private:
    void need(std::size_t n, std::string_view what) const;

    std::span<const std::uint8_t> data_;
    std::span<const ArchiveClass> classes_;
    std::size_t pos_ = 0;
    // Index -> class (position in classes_), or -1 for an object.
    std::vector<int> map_{-1};
};
