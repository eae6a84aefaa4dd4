// A frame or dialog driven inside the test's own process: its settings in a folder of the test's
// own, the language bundle's string table as the default module (and the registry in a scratch
// folder of its own where asked), modal
// dialogs driven from inside their loop, buttons pressed as their clicks reach the handlers, and
// a window's client area read back from the X server. It stands on the window tests' Settle
// (Common/Controls/ui/tests/WindowTesting.h), which every window test program has on its path.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <wx/dialog.h>
#include <wx/image.h>

#include "Foundation/ResourceBundle.h"
#include "ProgramTesting/ScreenArea.h"
#include "Foundation/ResourceModule.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace testing_frame {

// Loads `strings` (a bundle's strings.txt) as the default module, once a run; with
// `scratchRegistry` the registry's hives first move to a folder of the run's own.
inline void UseStringTable(const std::filesystem::path& strings, bool scratchRegistry = false) {
    static const std::unique_ptr<ResourceModule> module = [&] {
        if (scratchRegistry) {
            char pattern[] = "/tmp/lumvue-frame-test-XXXXXX";
            const std::filesystem::path dir = ::mkdtemp(pattern);
            std::filesystem::create_directories(dir / "hives");
            ::setenv("LUMVUE_REGISTRY_DIR", (dir / "hives").c_str(), 1);
            registry::CloseHives();
        }
        auto m = std::make_unique<ResourceModule>();
        std::wstring error;
        EXPECT_TRUE(LoadStringTableFile(strings, *m, error)) << win::WideToUtf8(error);
        SetDefaultResourceModule(m.get());
        return m;
    }();
}

// A window test whose frames keep their settings in a folder of the test's own: the registry's
// hives lie in `folder_` while it runs (named after `prefix` and the process), removed with it.
class FrameHarness : public ::testing::Test {
protected:
    explicit FrameHarness(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / (prefix_ + "-" + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        std::filesystem::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        if (ownTemporaryFolder_) {
            if (savedTemporaryFolder_) ::setenv("TMPDIR", savedTemporaryFolder_->c_str(), 1);
            else ::unsetenv("TMPDIR");
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // The temporary folder (TMPDIR) becomes folder_/tmp until the test ends: a new catalog keeps
    // the temporary folder out, so pictures of the test must not lie inside it.
    void UseOwnTemporaryFolder() {
        ownTemporaryFolder_ = true;
        if (const char* saved = std::getenv("TMPDIR")) savedTemporaryFolder_ = saved;
        std::filesystem::create_directories(folder_ / "tmp");
        ::setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
    }

    std::string prefix_;
    std::filesystem::path folder_;

private:
    bool ownTemporaryFolder_ = false;
    std::optional<std::string> savedTemporaryFolder_;
};

// Runs `dialog` modally; `steps` run inside its loop. A dialog the steps leave open ends with -1.
inline int RunModal(wxDialog& dialog, std::function<void()> steps) {
    dialog.CallAfter([&dialog, steps] {
        Settle(3);
        steps();
        if (dialog.IsModal()) dialog.EndModal(-1);
    });
    return dialog.ShowModal();
}

// The button `id` below `parent` pressed: its click event reaches its handlers.
inline void Click(wxWindow* parent, int id) {
    wxWindow* button = parent->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// The window's client area as the screen shows it.
inline wxImage CaptureClient(const wxWindow* window) {
    return CaptureScreenArea(wxRect(window->GetScreenPosition() + window->GetClientAreaOrigin(), window->GetClientSize()));
}

}  // namespace testing_frame
