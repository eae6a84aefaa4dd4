// The test program's setting: the standard image plug-in loaded (its encoders' formats, its
// decoder for the metadata scan) and the program's texts as the default resources.
#include <gtest/gtest.h>

#include <memory>

#include "CodecPlugIns.h"
#include "OperationsFixture.h"

namespace {

class OperationsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        CodecPlugIns();
        texts = std::make_unique<batchtest::ProgramTexts>();
    }
    void TearDown() override { texts.reset(); }

private:
    std::unique_ptr<batchtest::ProgramTexts> texts;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new OperationsEnvironment);

}  // namespace
