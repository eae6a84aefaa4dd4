#include "Controls/edits/EditLocale.h"
#include "MaskedEditDrive.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace MaskedEditRandomTest_cpp {
namespace {

// The fuzz target's checks over a fixed run of random sequences, so that every test run has them.
TEST(MaskedEditRandom, SequencesKeepTheRules) {
    const EditLocale locale;
    SetUserEditLocale(&locale);
    std::mt19937 random(57);
    for (int run = 0; run < 20000; ++run) {
        std::vector<uint8_t> bytes(3 + random() % 60);
        for (auto& b : bytes)
            b = uint8_t(random());
        const std::string broken = DriveMaskedEdit(bytes.data(), bytes.size());
        if (!broken.empty()) {
            std::string hex;
            for (const uint8_t b : bytes)
                hex += std::to_string(b) + ",";
            ADD_FAILURE() << broken << " for " << hex;
            break;
        }
    }
    SetUserEditLocale(nullptr);
}

}  // namespace
}  // namespace MaskedEditRandomTest_cpp
