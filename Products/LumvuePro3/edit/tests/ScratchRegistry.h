// A registry of the test's own in a scratch folder, for the tests of settings kept per user.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Registry/RegistryStore.h"

class ScratchRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        std::string folder = (std::filesystem::temp_directory_path() / "lumvue-registry-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        registryDir_ = folder;
        ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        std::filesystem::remove_all(registryDir_);
    }
    std::filesystem::path registryDir_;
};
