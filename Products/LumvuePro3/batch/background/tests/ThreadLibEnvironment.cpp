// The engines' workers are threads of the thread layer, which runs once per test program.
#include <gtest/gtest.h>

#include "Foundation/ThreadLib.h"

namespace {

class ThreadLibEnvironment : public testing::Environment {
public:
    void SetUp() override { ThreadLib::Init(0); }
    void TearDown() override { ThreadLib::Shutdown(); }
};

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ThreadLibEnvironment);

}  // namespace
