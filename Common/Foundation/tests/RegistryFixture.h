// A fresh hive folder per test (LUMVUE_REGISTRY_DIR) with a read-only machine hive.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

class FreshHives : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array.
        char tmpl[] = "/tmp/lumvue-hives-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ::setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        // Drops hives left open by an earlier test, so that the next access opens them in the new
        // folder.
        registry::CloseHives();
        registry::SetMachineHiveWritable(false);
    }
    void TearDown() override {
        // Hives are closed before their folder is deleted.
        registry::CloseHives();
        registry::SetMachineHiveWritable(false);
        std::filesystem::remove_all(dir_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    std::filesystem::path dir_;
};
