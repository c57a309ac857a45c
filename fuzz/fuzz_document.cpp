// Fuzz target for the document reader: the input is read both as
// "Contents" bytes and as the "Settings" bytes of a fixed document.
//
// A refused input must leave the document as it was. An accepted input
// must store again as bytes that load back to the same bytes, never longer
// than the input (the stored form is the shortest encoding); "Contents"
// stores equal to the input when as long (settings records may come back
// in element order).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document/documentfile.h"
#include "mutate.h"

namespace {
void checkSettings(std::span<const std::uint8_t> input)
{
    CKelvaranDoc doc;
    fuzzing::seedDocument(doc);
    const std::vector<std::uint8_t> before = storeSettings(doc);
    if (!loadSettings(input, doc).empty()) {
        if (storeSettings(doc) != before)
            std::abort();
        return;
    }
    const std::vector<std::uint8_t> stored = storeSettings(doc);
    if (stored.size() > input.size())
        std::abort();
    CKelvaranDoc again;
    fuzzing::seedDocument(again);
    if (!loadSettings(stored, again).empty() || storeSettings(again) != stored)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkSettings(std::span<const std::uint8_t>(data, size));
    CKelvaranDoc doc;
    doc.addElement(KIND_HUB, 1, 2).data.name = "Hub_1";
    const std::vector<std::uint8_t> before = storeContents(doc);

    const std::span<const std::uint8_t> input(data, size);
    if (!loadContents(input, doc).empty()) {
        if (storeContents(doc) != before)
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> stored = storeContents(doc);
    if (stored.size() > size || (stored.size() == size && !std::equal(stored.begin(), stored.end(), data)))
        std::abort();
    CKelvaranDoc again;
    if (!loadContents(stored, again).empty() || storeContents(again) != stored)
        std::abort();
    return 0;
}
