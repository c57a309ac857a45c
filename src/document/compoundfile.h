#pragma once
// The OLE compound file that holds a document: the stream "Contents" and,
// in documents of this version, the stream "Settings". Errors come back as text (empty on success); GLib's warnings
// from the container library become part of that text instead of going to
// standard error.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CompoundFile {
public:
    static constexpr const char* CONTENTS_STREAM = "Contents";
    static constexpr const char* SETTINGS_STREAM = "Settings";
    // Largest "Contents" stream we read.
    static constexpr std::size_t MAX_CONTENTS_SIZE = 64u << 20;

    // Writes a compound file whose only stream "Contents" holds `bytes`
    // (replacing the file only once it is complete).
    static std::string writeContents(const std::string& path, std::span<const std::uint8_t> bytes);
    // Reads the "Contents" stream of the file into `bytes`.
    static std::string readContents(const std::string& path, std::vector<std::uint8_t>& bytes);

    // The same with a "Settings" stream after "Contents".
    static std::string writeDocument(const std::string& path, std::span<const std::uint8_t> contents,
                                     std::span<const std::uint8_t> settings);
    // "Contents" is required; `hasSettings` tells whether "Settings" was there.
    static std::string readDocument(const std::string& path, std::vector<std::uint8_t>& contents,
                                    std::vector<std::uint8_t>& settings, bool& hasSettings);
};
