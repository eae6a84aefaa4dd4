// A fresh registry folder and plug-in folder per test, and a manager without default folders.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

// Test plug-ins are built files named TP_ plus the short name, so TestPlugIn("pane") gives
// TP_pane.apl in the build's plug-in folder.
inline fs::path TestPlugIn(const char* name) { return fs::path(LUMVUE_TEST_PLUGINS) / (std::string("TP_") + name + ".apl"); }

class PlugInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the X's, so this has to be a writable array
        // and not a literal.
        char tmpl[] = "/tmp/lumvue-plugins-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "hives");
        fs::create_directories(folder_ = dir_ / "PlugIns");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir_ / "hives").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
        // Hives still open belong to the folder used before; closing them makes the next registry
        // access start from the variable set above.
        registry::CloseHives();
    }
    void TearDown() override {
        // The manager goes while its registry and plug-in files still exist, and the hives are
        // closed before their folder is deleted.
        manager_.reset();
        registry::CloseHives();
        fs::remove_all(dir_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        ::unsetenv("XDG_CACHE_HOME");
    }
    // A manager over the test's plug-in folder.
    CPlugInManager& Manager() {
        // Built on first use, so a test can install files before the manager exists.
        if (!manager_) {
            manager_ = std::make_unique<CPlugInManager>();
            PlugInHostInfo host;
            host.maker = L"Vyk Systems";
            host.product = L"Lumvue Test";
            host.versionText = L"3.0";
            host.defaultFolders = false;
            host.journalFolder = (dir_ / "journal").string();
            // The lambda captures nothing, so the fixture reaches it through faultContext.
            host.faultCallback = [](const PlugIn*, const char* entry, const wchar_t*, void* ctx) {
                static_cast<PlugInTest*>(ctx)->faults_.push_back(entry);
            };
            host.faultContext = this;
            manager_->Init(host, 1);
            manager_->AddPlugInFolder(win::Utf8ToWide(folder_.string()).c_str());
        }
        return *manager_;
    }
    // Acts as a second program run: the manager's memory is lost, while registry, cache and
    // plug-ins stay on disk.
    void Restart() {
        manager_.reset();
        Manager();
    }
    // Copies a test plug-in into the folder under a file name.
    fs::path Install(const char* plugIn, const std::string& fileName, const fs::path& folder = {}) {
        const fs::path target = (folder.empty() ? folder_ : folder) / fileName;
        fs::copy_file(TestPlugIn(plugIn), target, fs::copy_options::overwrite_existing);
        return target;
    }
    static std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

    fs::path dir_, folder_;
    std::unique_ptr<CPlugInManager> manager_;
    std::vector<std::string> faults_;
};
