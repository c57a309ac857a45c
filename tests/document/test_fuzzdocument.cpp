// The document fuzz target over mutated seed documents, without libFuzzer
// (a short run; fuzz_document_driver or the libFuzzer build runs longer).
#include <gtest/gtest.h>

#include "../../fuzz/fuzz_document.cpp"
#include "../../fuzz/mutate.h"

namespace {

TEST(DocumentFuzz, MutatedInputsHoldTheTargetChecks)
{
    for (const auto& seed : fuzzing::seedContents()) {
        CKelvaranDoc doc;
        ASSERT_EQ(loadContents(seed, doc), "");
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    }
    fuzzing::Mutator mutator(20240611);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::vector<std::uint8_t> input = mutator.next();
        CKelvaranDoc doc;
        accepted += loadContents(input, doc).empty();
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    // Some mutations (positions, names, addresses) keep the file valid.
    EXPECT_GT(accepted, 0);
}

TEST(DocumentFuzz, MutatedSettingsHoldTheTargetChecks)
{
    fuzzing::Mutator mutator(20261218, fuzzing::seedSettings());
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::vector<std::uint8_t> input = mutator.next();
        CKelvaranDoc doc;
        fuzzing::seedDocument(doc);
        accepted += loadSettings(input, doc).empty();
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 20000);
}

}  // namespace
