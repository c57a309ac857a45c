#pragma once
// The OLE compound file that holds a document: exactly one stream,
// "Contents". Errors come back as text (empty on success); GLib's warnings
// from the container library become part of that text instead of going to
// standard error.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CompoundFile {
public:
    static constexpr const char* CONTENTS_STREAM = "Contents";
    // Largest "Contents" stream we read.
    static constexpr std::size_t MAX_CONTENTS_SIZE = 64u << 20;

    // Writes a compound file whose only stream "Contents" holds `bytes`
    // (replacing the file only once it is complete).
    static std::string writeContents(const std::string& path, std::span<const std::uint8_t> bytes);
    // Reads the "Contents" stream of the file into `bytes`.
    static std::string readContents(const std::string& path, std::vector<std::uint8_t>& bytes);
};
