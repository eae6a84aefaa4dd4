// A registry of the test's own in a scratch folder, for the tests of settings kept per user: what
// they write never reaches the user's own settings, and nothing a run before left there (a key
// named for a process id that came round again) is read back.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "Registry/RegistryStore.h"

namespace wintest {

// Points $LUMVUE_REGISTRY_DIR at a folder of its own while it lives, then restores the variable.
class ScratchRegistry {
public:
    ScratchRegistry() {
        std::string folder = (std::filesystem::temp_directory_path() / "lumvue-registry-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) throw std::system_error(errno, std::generic_category(), folder);
        folder_ = folder;
        if (const char* old = ::getenv("LUMVUE_REGISTRY_DIR")) saved_ = old;
        registry::CloseHives();
        ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
    }
    ~ScratchRegistry() {
        registry::CloseHives();
        if (saved_) ::setenv("LUMVUE_REGISTRY_DIR", saved_->c_str(), 1);
        else ::unsetenv("LUMVUE_REGISTRY_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

private:
    std::filesystem::path folder_;
    std::optional<std::string> saved_;
};

}  // namespace wintest

// The same for every test of a fixture.
class ScratchRegistryTest : public testing::Test {
protected:
    void SetUp() override { registry_.emplace(); }
    void TearDown() override { registry_.reset(); }
    std::optional<wintest::ScratchRegistry> registry_;
};
