// The browser frame opened for a layout test: a registry of its own per run, the frame shown at
// a fixed size, and its commands and their menu states driven as the menus drive them.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BrowserUI/Browser.h"
#include "ChromeUI/DockingPanes.h"
#include "ProgramTesting/Commands.h"
#include "ChromeUI/LumvueToolBar.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace fs = std::filesystem;

namespace {

// Points the registry and the data home at a temporary folder, so the frames of one test share
// stored settings and the next test starts without them. Commands and menu-state queries go to the
// frame as wx events handled before the call returns, so a test can check the result on the next
// line. A frame closed and reopened within a test reads back what was saved, as the folder lasts
// until teardown.
const std::wstring kKey = L"Software\\Vyk Systems\\BrowserLayoutTest";

using testing_program::Output;

// Throws on an unknown name, so a misspelt pane ends the test.
const DockingPaneSpec& Spec(const char* name) {
    for (const DockingPaneSpec& spec : DockingPanes())
        if (std::string(spec.name) == name) return spec;
    throw std::runtime_error(name);
}

class BrowserLayout : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent runs apart; tests in one process reuse the path.
        folder_ = fs::temp_directory_path() / ("browser-layout-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    }
    void TearDown() override {
        // Must precede the folder's removal below.
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(folder_);
    }
    static void Run(CBrowser* browser, int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        event.SetEventObject(browser);
        browser->ProcessWindowEvent(event);
    }
    static std::optional<bool> Checked(CBrowser* browser, int command) {
        wxUpdateUIEvent event(command);
        event.SetEventObject(browser);
        browser->ProcessWindowEvent(event);
        // No handler set a check state, which differs from unchecked: command 2004 gives nullopt.
        if (!event.GetSetChecked()) return std::nullopt;
        return event.GetChecked();
    }
    static bool Enabled(CBrowser* browser, int command) {
        wxUpdateUIEvent event(command);
        event.SetEventObject(browser);
        browser->ProcessWindowEvent(event);
        // A command whose handlers set no enabled state counts as enabled.
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    // The visibility of every pane and of the tool bar.
    static std::vector<bool> Visibilities(CBrowser* browser) {
        // The tool bar is entry 0, then the panes in DockingPanes() order.
        std::vector<bool> shown{browser->Manager().GetPane(browser->ToolBar()).IsShown()};
        for (const DockingPaneSpec& spec : DockingPanes()) shown.push_back(browser->PaneLayout().IsPaneVisible(spec));
        return shown;
    }
    static CBrowser* Open(const char* title) {
        auto* browser = new CBrowser(title, kKey);
        browser->SetSize(wxSize(900, 600));
        browser->Show();
        Settle(3);
        return browser;
    }
    static void Close(CBrowser* browser) {
        // Forced, so a handler cannot veto it.
        browser->Close(true);
        Settle(3);
    }
    fs::path folder_;
};

}  // namespace
