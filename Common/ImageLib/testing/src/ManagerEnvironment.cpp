#include "ImageLib/DIBManager.h"

#include <gtest/gtest.h>

// Every test runs with the process-wide image manager in place.
class ManagerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InitDIBManager(); }
    void TearDown() override { ShutdownDIBManager(); }
};

[[maybe_unused]] static ::testing::Environment* const g_manager =
    ::testing::AddGlobalTestEnvironment(new ManagerEnvironment);
