// A registry of the test's own in a fresh folder (and a data folder inside it), so that option
// groups start from missing values and the folders they make land there.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "Registry/RegistryStore.h"

class TempHiveTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-options-page-XXXXXX";
        m_root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        std::filesystem::remove_all(m_root);
    }
    std::filesystem::path m_root;
};
