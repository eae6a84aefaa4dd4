// A registry of the test's own in a scratch folder, for the tests of settings kept per user: what
// they write never reaches the user's own settings, and nothing a run before left there (a key
// named for a process id that came round again) is read back.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// One scratch registry for the whole test program, for suites whose hives stay open from one test
// to the next: made by the first call, removed when the program ends.
inline const std::filesystem::path& ProgramScratchRegistry() {
    // Never destroyed: the exit handler below runs after the destructors of the statics made
    // before it returns, this one's among them.
    static const auto* const folder = [] {
        std::string made = (std::filesystem::temp_directory_path() / "lumvue-registry-XXXXXX").string();
        if (::mkdtemp(made.data()) == nullptr) throw std::system_error(errno, std::generic_category(), made);
        registry::CloseHives();
        ::setenv("LUMVUE_REGISTRY_DIR", made.c_str(), 1);
        static const pid_t owner = ::getpid();
        std::atexit([] {
            // Forked children end with _exit, or with exit while the parent still runs.
            if (::getpid() != owner) return;
            std::error_code ignored;
            std::filesystem::remove_all(ProgramScratchRegistry(), ignored);
        });
        return new std::filesystem::path(made);
    }();
    return *folder;
}

}  // namespace wintest

// The same for every test of a fixture.
class ScratchRegistryTest : public testing::Test {
protected:
    void SetUp() override { registry_.emplace(); }
    void TearDown() override { registry_.reset(); }
    std::optional<wintest::ScratchRegistry> registry_;
};
