#pragma once
// Saving and opening topology documents (.ntw): the "Contents" archive of
// the document (element counter, element list, connection list) inside a
// compound file, and beside it the "Settings" stream: what the "Contents"
// layout has no room for (host services and their settings, router
// configuration), with a version number of its own. A reader of
// "Contents" alone sees the document as before; a document without
// "Settings" opens as before.
//
// Every device element is written with its device data (the data are kept
// in the element, so an element whose device the simulation has not made
// yet still saves readably). Loading reads into a fresh document and
// replaces the caller's document only when the whole file is sound; on any
// error the caller's document is left as it was and the error names the
// reason. Loading fills each element's device data, router interfaces and
// saved routes included.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "document/ckelvarandoc.h"

inline constexpr std::uint16_t ELEMENT_SCHEMA = 100;
inline constexpr const char* ELEMENT_CLASS = "CWSElement";
inline constexpr const char* CONNECTION_CLASS = "CWSConnection";

// The bytes of the "Contents" stream for the document (ArchiveError only
// for a text or list beyond 32-bit lengths).
std::vector<std::uint8_t> storeContents(const CKelvaranDoc& doc);
// Reads "Contents" bytes into `out`: empty on success, else the reason
// (and `out` untouched). The current tool of `out` is kept.
std::string loadContents(std::span<const std::uint8_t> bytes, CKelvaranDoc& out);

inline constexpr std::uint16_t SETTINGS_VERSION = 1;

// The bytes of the "Settings" stream: the version, then for each host and
// router its number, kind and settings.
std::vector<std::uint8_t> storeSettings(const CKelvaranDoc& doc);
// Reads "Settings" bytes into the elements of `doc` (loaded from the same
// file's "Contents"): empty on success, else the reason (and `doc`
// untouched). Elements without a record keep settings.known false.
std::string loadSettings(std::span<const std::uint8_t> bytes, CKelvaranDoc& doc);

// The whole file. Empty on success, else the reason, which names the file
// as the user gave it and says plainly what went wrong. Saving goes through
// writeFileSafely.
std::string saveDocument(const CKelvaranDoc& doc, const std::string& path);
std::string loadDocument(const std::string& path, CKelvaranDoc& out);

// Writes a file whole or not at all: `write` fills a temporary file in the
// same directory (it gets that file's path and returns empty or a reason);
// the file is flushed to disk and renamed over `path`, keeping the old
// file's permissions. On any failure the temporary file is removed and the
// old file is left as it was; the result is then "cannot write "PATH": "
// and a plain reason.
std::string writeFileSafely(const std::string& path, const std::function<std::string(const std::string&)>& write);
