/*
 * Converts between document values and archive bytes. The writer appends to a growing buffer; the
 * reader walks a borrowed span with pos_, checking the bytes left before it takes them and
 * throwing with the offset when they run out. Longer values are built from the little-endian
 * integer primitives, with escape values announcing a wider length or count. Both sides number
 * classes and objects alike as headers pass, so headers must be read in the order they were
 * written.
 */
#include "document/archive.h"

using namespace archive;

void ArchiveWriter::writeUint8(std::uint8_t v)
{
    bytes_.push_back(v);
}

void ArchiveWriter::writeUint16(std::uint16_t v)
{
    bytes_.push_back(std::uint8_t(v));
    bytes_.push_back(std::uint8_t(v >> 8));
}

void ArchiveWriter::writeUint32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(std::uint8_t(v >> (8 * i)));
}

void ArchiveWriter::writeIp(IpAddress ip)
{
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(ip.octet(i));
}

void ArchiveWriter::writeText(std::string_view text)
{
    const std::size_t n = text.size();
    // The shortest prefix that fits is used: length 254 is stored as FE, 255 as FF FF 00, and
    // 65534 as FF FF FF FE FF 00 00. 65534 already takes the 32-bit form because FFFE in the
    // 16-bit place is the wide-character mark.
    if (n < TEXT_ESCAPE_BYTE) {
        writeUint8(std::uint8_t(n));
    } else if (n < TEXT_UNICODE_MARK) {
        writeUint8(TEXT_ESCAPE_BYTE);
        writeUint16(std::uint16_t(n));
    } else {
        // The all-ones length is refused because readText rejects it.
        if (n >= 0xFFFFFFFFu)
            throw ArchiveError("text too long to store");
        writeUint8(TEXT_ESCAPE_BYTE);
        writeUint16(TEXT_ESCAPE_WORD);
        writeUint32(std::uint32_t(n));
    }
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ArchiveWriter::writeCount(std::size_t count)
{
    // 65535 itself equals the escape, so it is written as FFFF followed by the 32-bit count.
    if (count < COUNT_ESCAPE) {
        writeUint16(std::uint16_t(count));
    } else {
        if (count >= 0xFFFFFFFFu)
            throw ArchiveError("list too long to store");
        writeUint16(COUNT_ESCAPE);
        writeUint32(std::uint32_t(count));
    }
}

void ArchiveWriter::writeObjectHeader(std::string_view className, std::uint16_t schema)
{
    auto it = classIndex_.find(className);
    if (it != classIndex_.end()) {
        const std::uint32_t index = it->second;
        // Index 0x7FFF cannot use the short form: with the class bit set it would become 0xFFFF,
        // the new-class tag.
        if (index < BIG_OBJECT_TAG) {
            writeUint16(std::uint16_t(CLASS_TAG | index));
        } else {
            writeUint16(BIG_OBJECT_TAG);
            writeUint32(BIG_CLASS_TAG | index);
        }
    } else {
        writeUint16(NEW_CLASS_TAG);
        writeUint16(schema);
        writeUint16(std::uint16_t(className.size()));
        bytes_.insert(bytes_.end(), className.begin(), className.end());
        // A new class uses up one number and its object the next. The first object of class A
        // gives A index 1 and itself 2; a second A is written as tag 8001 and becomes 3; a new
        // class B then gets 4.
        classIndex_.emplace(std::string(className), mapCount_++);
    }
    ++mapCount_;  // the object itself
}

ArchiveReader::ArchiveReader(std::span<const std::uint8_t> data, std::span<const ArchiveClass> classes)
    : data_(data), classes_(classes)
{
}

void ArchiveReader::fail(std::string_view message) const
{
    throw ArchiveError(std::string(message) + " (at byte " + std::to_string(pos_) + ")");
}

void ArchiveReader::need(std::size_t n, std::string_view what) const
{
    // Compared with the bytes left rather than by adding n to pos_, so a huge n cannot wrap
    // around. Callers check before moving pos_, so the reported offset is where the missing value
    // starts.
    if (n > remaining())
        fail("truncated data: " + std::string(what) + " needs " + std::to_string(n) + " bytes, " +
             std::to_string(remaining()) + " left");
}

std::uint8_t ArchiveReader::readUint8()
{
    need(1, "a byte");
    return data_[pos_++];
}

std::uint16_t ArchiveReader::readUint16()
{
    need(2, "a 16-bit value");
    std::uint16_t v = std::uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
}

std::uint32_t ArchiveReader::readUint32()
{
    need(4, "a 32-bit value");
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}

IpAddress ArchiveReader::readIp()
{
    need(4, "an address");
    IpAddress ip(data_[pos_], data_[pos_ + 1], data_[pos_ + 2], data_[pos_ + 3]);
    pos_ += 4;
    return ip;
}

std::string ArchiveReader::readText()
{
    std::size_t n = readUint8();
    if (n == TEXT_ESCAPE_BYTE) {
        n = readUint16();
        if (n == TEXT_UNICODE_MARK)
            fail("wide-character text is not supported");
        if (n == TEXT_ESCAPE_WORD) {
            n = readUint32();
            if (n == 0xFFFFFFFFu)
                fail("text length beyond 32 bits");
        }
    }
    // Checked before the string is built, so a corrupt length fails here instead of causing a huge
    // allocation.
    if (n > remaining())
        fail("text length " + std::to_string(n) + " exceeds the " + std::to_string(remaining()) + " bytes left");
    std::string text(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return text;
}

std::size_t ArchiveReader::readCount(std::size_t minItemSize, std::string_view what)
{
    std::size_t n = readUint16();
    if (n == COUNT_ESCAPE)
        n = readUint32();
    // Dividing avoids the overflow that n * minItemSize could have. With 10 bytes left and items
    // of at least 4, a count of 2 passes and 3 fails. A minItemSize of 0 turns the check off.
    if (minItemSize > 0 && n > remaining() / minItemSize)
        fail(std::string(what) + " count " + std::to_string(n) + " exceeds the " + std::to_string(remaining()) +
             " bytes left");
    return n;
}

std::string_view ArchiveReader::readObjectHeader()
{
    const std::size_t start = pos_;
    const std::uint16_t tag = readUint16();
    int cls = -1;
    if (tag == NEW_CLASS_TAG) {
        const std::uint16_t schema = readUint16();
        const std::uint16_t len = readUint16();
        // A name of 63 characters passes, one of 64 fails.
        if (len >= MAX_CLASS_NAME)
            fail("class name length " + std::to_string(len) + " too long");
        need(len, "a class name");
        std::string_view name(reinterpret_cast<const char*>(data_.data() + pos_), len);
        pos_ += len;
        for (std::size_t i = 0; i < classes_.size(); ++i)
            if (classes_[i].name == name)
                cls = int(i);
        if (cls < 0) {
            // Unprintable characters become question marks, so damaged data cannot garble the
            // message.
            std::string shown;
            for (char c : name)
                shown += (c >= 0x20 && c < 0x7F) ? c : '?';
            fail("unknown class name \"" + shown + "\"");
        }
        if (schema != classes_[cls].schema)
            fail("class " + std::string(name) + " has schema " + std::to_string(schema) + ", expected " +
                 std::to_string(classes_[cls].schema));
        // The class is entered before its object, matching the writer's numbering.
        map_.push_back(cls);
    } else {
        std::uint32_t index;
        bool isClass;
        // Tested before the class bit, which is clear in 0x7FFF; otherwise the tag would pass for
        // a reference to an object.
        if (tag == BIG_OBJECT_TAG) {
            const std::uint32_t big = readUint32();
            isClass = (big & BIG_CLASS_TAG) != 0;
            index = big & ~BIG_CLASS_TAG;
        } else {
            isClass = (tag & CLASS_TAG) != 0;
            index = tag & ~CLASS_TAG;
        }
        if (!isClass) {
            // Rewinds so that the error names the offset of the tag, not the byte after it.
            pos_ = start;
            fail(index == NULL_TAG ? std::string("null object")
                                   : "reference to earlier object " + std::to_string(index));
        }
        // Index 0 is a placeholder, and a negative entry marks an object, which cannot serve as a
        // class.
        if (index == 0 || index >= map_.size() || map_[index] < 0) {
            pos_ = start;
            fail("class tag names no class (index " + std::to_string(index) + ")");
        }
        cls = map_[index];
    }
    map_.push_back(-1);  // the object
    // The view refers to the name in the caller's class table, not to the archive bytes.
    return classes_[cls].name;
}
