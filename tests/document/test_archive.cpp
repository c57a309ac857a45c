// The archive writer and reader: integer, count and text encodings, object
// headers and their numbering, and the reader's refusals.
#include <gtest/gtest.h>

#include "bytes.h"
#include "document/archive.h"

namespace {

// Checks ArchiveWriter and ArchiveReader against byte vectors written by hand. The round-trip
// tests write values, compare the bytes and read them back in the same order, which matters
// because plain integers carry no type mark. The refusal tests feed malformed bytes to a reader
// and look for part of the ArchiveError message. All readers share this table of class names with
// the schema number accepted for each.
constexpr ArchiveClass CLASSES[] = {{"CWSElement", 100}, {"CWSConnection", 100}};

TEST(Archive, IntegersAreLittleEndianAndAddressesFirstOctetFirst)
{
    ArchiveWriter w;
    w.writeUint16(0x1234);
    w.writeInt32(-2);
    w.writeUint32(0xA1B2C3D4);
    w.writeIp({192, 168, 1, 3});
    // -2 is stored in two's complement as FE FF FF FF. The address keeps its written order, C0 A8
    // 01 03, while the 32-bit number before it is reversed.
    EXPECT_EQ(w.bytes(), bytesOf("3412 FEFFFFFF D4C3B2A1 C0A80103"));

    ArchiveReader r(w.bytes(), CLASSES);
    EXPECT_EQ(r.readUint16(), 0x1234);
    EXPECT_EQ(r.readInt32(), -2);
    EXPECT_EQ(r.readUint32(), 0xA1B2C3D4u);
    EXPECT_EQ(r.readIp(), IpAddress(192, 168, 1, 3));
    EXPECT_TRUE(r.atEnd());
}

// For texts the prefix is what stands before the characters; for counts it is the whole encoding.
struct LengthCase {
    const char* name;
    std::size_t length;
    const char* prefix;
};
// GoogleTest finds this by argument-dependent lookup and shows the case name instead of the raw
// bytes of the struct.
void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(TextLength, PrefixAndRoundTrip)
{
    const std::string text(GetParam().length, 'x');
    ArchiveWriter w;
    w.writeText(text);
    const auto prefix = bytesOf(GetParam().prefix);
    // Must stop the test on a mismatch, because std::equal below reads prefix.size() bytes from
    // the output without checking its end.
    ASSERT_EQ(w.bytes().size(), prefix.size() + text.size());
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), w.bytes().begin()));
    ArchiveReader r(w.bytes(), CLASSES);
    EXPECT_EQ(r.readText(), text);
    EXPECT_TRUE(r.atEnd());
}

// Lengths up to 254 take one byte, FF leads to a 16-bit length and a further FFFF to a 32-bit one.
// 65534 already needs the long form, since FFFE after FF marks wide-character text. 70000 is
// 0x11170, hence 70 11 01 00.
INSTANTIATE_TEST_SUITE_P(Archive, TextLength,
                         ::testing::Values(LengthCase{"Empty", 0, "00"}, LengthCase{"Byte254", 254, "FE"},
                                           LengthCase{"Word255", 255, "FF FF00"},
                                           LengthCase{"Word65533", 65533, "FF FDFF"},
                                           LengthCase{"Long65534", 65534, "FF FFFF FEFF0000"},
                                           LengthCase{"Long70000", 70000, "FF FFFF 70110100"}),
                         [](const auto& row) { return std::string(row.param.name); });

class CountLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CountLength, EncodingAndRoundTrip)
{
    ArchiveWriter w;
    w.writeCount(GetParam().length);
    EXPECT_EQ(w.bytes(), bytesOf(GetParam().prefix));
    ArchiveReader r(w.bytes(), CLASSES);
    // The first argument is the least number of bytes per element. Zero lets the count pass
    // although no elements follow it.
    EXPECT_EQ(r.readCount(0, "list"), GetParam().length);
}

// A count starts with 16 bits, so 65534 still fits here, unlike a text length; only FFFF is the
// escape to 32 bits.
INSTANTIATE_TEST_SUITE_P(Archive, CountLength,
                         ::testing::Values(LengthCase{"Zero", 0, "0000"}, LengthCase{"Short65534", 65534, "FEFF"},
                                           LengthCase{"Escaped65535", 65535, "FFFF FFFF0000"},
                                           LengthCase{"Escaped100000", 100000, "FFFF A0860100"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Classes and objects share the numbering: CWSElement 1, its objects 2 and
// 3, CWSConnection 4, its objects 5 and 6.
TEST(Archive, ClassesAndObjectsAreNumberedTogether)
{
    ArchiveWriter w;
    w.writeObjectHeader("CWSElement", 100);
    w.writeObjectHeader("CWSElement", 100);
    w.writeObjectHeader("CWSConnection", 100);
    w.writeObjectHeader("CWSConnection", 100);
    w.writeObjectHeader("CWSElement", 100);
    // The first use of a class writes FFFF, the schema, the name length and the name. Later
    // objects write 0x8000 plus the class index: 0180 is 0x8001 for class 1, 0480 is 0x8004 for
    // class 4.
    EXPECT_EQ(w.bytes(), bytesOf("FFFF 6400 0A00 'CWSElement' 0180 FFFF 6400 0D00 'CWSConnection' 0480 0180"));

    ArchiveReader r(w.bytes(), CLASSES);
    for (const char* name : {"CWSElement", "CWSElement", "CWSConnection", "CWSConnection", "CWSElement"})
        EXPECT_EQ(r.readObjectHeader(), name);
    EXPECT_TRUE(r.atEnd());
}

// From index 0x7FFF on a class tag takes the big form: 0x7FFF and 32 bits.
TEST(Archive, BigClassIndex)
{
    ArchiveWriter w;
    w.writeObjectHeader("CWSElement", 100);  // class 1, object 2
    for (int i = 0; i < 0x7FFF - 3; ++i)     // objects 3 to 0x7FFE
        w.writeObjectHeader("CWSElement", 100);
    w.writeObjectHeader("CWSConnection", 100);  // class 0x7FFF
    // Only the last header is compared: 0x7FFF as the escape, then 0x80007FFF, which is the class
    // index with the top bit of 32 set.
    const std::size_t mark = w.bytes().size();
    w.writeObjectHeader("CWSConnection", 100);
    EXPECT_EQ(std::vector<std::uint8_t>(w.bytes().begin() + std::ptrdiff_t(mark), w.bytes().end()),
              bytesOf("FF7F FF7F0080"));

    ArchiveReader r(w.bytes(), CLASSES);
    // One header before the writer's loop and 0x7FFC in it make 0x7FFD. ASSERT ends the test at
    // the first mismatch instead of reporting thousands.
    for (int i = 0; i < 0x7FFF - 2; ++i)
        ASSERT_EQ(r.readObjectHeader(), "CWSElement");
    EXPECT_EQ(r.readObjectHeader(), "CWSConnection");
    EXPECT_EQ(r.readObjectHeader(), "CWSConnection");
    EXPECT_TRUE(r.atEnd());
}

struct BadCase {
    const char* name;
    const char* bytes;
    const char* error;  // part of the message
};
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadObjectHeader : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadObjectHeader, IsRefused)
{
    const auto b = bytesOf(GetParam().bytes);
    ArchiveReader r(b, CLASSES);
    try {
        // Some vectors open with a valid header, so the refusal may come on the second read. No
        // vector holds four headers, and FAIL is reached only if none of the reads throws.
        for (int i = 0; i < 4; ++i)
            r.readObjectHeader();
        FAIL() << "accepted";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
    }
}

// After the valid header the class has index 1 and its object index 2. So 0280 is a class tag
// pointing at an object, 0980 points past the last index, and 0200, without the top bit, refers
// back to the object itself.
INSTANTIATE_TEST_SUITE_P(
    Archive, BadObjectHeader,
    ::testing::Values(BadCase{"UnknownClass", "FFFF 6400 0A00 'CWSElemenX'", "unknown class name \"CWSElemenX\""},
                      BadCase{"WrongSchema", "FFFF 6500 0A00 'CWSElement'", "schema 101, expected 100"},
                      BadCase{"NameLongerThanData", "FFFF 6400 0A00 'CWS'", "truncated data"},
                      BadCase{"NameTooLong", "FFFF 6400 FFFF", "too long"},
                      BadCase{"ClassTagBeforeAnyClass", "0180", "names no class"},
                      BadCase{"ClassTagNamingAnObject", "FFFF 6400 0A00 'CWSElement' 0280", "names no class"},
                      BadCase{"ClassTagBeyondTheMap", "FFFF 6400 0A00 'CWSElement' 0980", "names no class"},
                      BadCase{"NullObject", "0000", "null object"},
                      BadCase{"EarlierObject", "FFFF 6400 0A00 'CWSElement' 0200", "reference to earlier object 2"},
                      BadCase{"BigObjectReference", "FFFF 6400 0A00 'CWSElement' FF7F 02000000", "earlier object"},
                      BadCase{"TruncatedTag", "FF", "truncated data"}),
    [](const auto& row) { return std::string(row.param.name); });

class BadValue : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadValue, IsRefused)
{
    const auto b = bytesOf(GetParam().bytes);
    ArchiveReader r(b, CLASSES);
    try {
        // The case name picks the method under test: a new case for readCount must have a name
        // starting with Count, or its bytes go to readText.
        if (std::string_view(GetParam().name).starts_with("Count"))
            r.readCount(18, "element list");
        else
            r.readText();
        FAIL() << "accepted";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
    }
}

// Two elements of at least 18 bytes need 36, but only 18 follow. FFFFFFFE is still taken as a text
// length and fails against the data left, while FFFFFFFF is refused as a marker for longer
// lengths. For a count, FFFFFFFF is an ordinary value and fails on size.
INSTANTIATE_TEST_SUITE_P(
    Archive, BadValue,
    ::testing::Values(BadCase{"TextLongerThanData", "05 'abcd'", "text length 5 exceeds the 4 bytes left"},
                      BadCase{"TextHugeLength", "FF FFFF FEFFFFFF 'ab'", "text length 4294967294 exceeds"},
                      BadCase{"TextBeyond32Bits", "FF FFFF FFFFFFFF", "beyond 32 bits"},
                      BadCase{"TextWideCharacters", "FF FEFF 02 'ab'", "wide-character"},
                      BadCase{"TextTruncatedPrefix", "FF FF", "truncated data"},
                      BadCase{"CountExceedsData", "0200 000000000000000000000000000000000000",
                              "element list count 2 exceeds the 18 bytes left"},
                      BadCase{"CountHuge", "FFFF FFFFFFFF", "count 4294967295 exceeds"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
