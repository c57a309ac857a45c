// Fuzz target for the document reader ("Contents" bytes).
//
// A refused input must leave the document as it was. An accepted input
// must store again as bytes that load back to the same bytes, never longer
// than the input (the stored form is the shortest encoding) and equal to
// it when as long.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document/documentfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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
