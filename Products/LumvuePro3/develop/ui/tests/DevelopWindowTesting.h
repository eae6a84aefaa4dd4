// What the develop window tests share: a temporary registry, the light scheme to start with and a
// shown frame for each test, and the screen's picture of a window once two captures agree.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "EditWindowTesting.h"
#include "ProgramTesting/ScreenArea.h"
#include "Registry/RegistryStore.h"

class DevelopWindowTestBase : public testing::Test {
protected:
    DevelopWindowTestBase(std::string name, wxSize frameSize) : m_name(std::move(name)), m_frameSize(frameSize) {}
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / (m_name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, m_name, wxPoint(0, 0), m_frameSize);
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        std::filesystem::remove_all(dir);
        ResetUiColorSchemeForTesting();
    }

    std::filesystem::path dir;
    wxFrame* frame = nullptr;

private:
    std::string m_name;
    wxSize m_frameSize;
};

// The window as the screen shows it, repainted until two captures in a row agree; empty when they
// never do.
inline wxImage SettledShot(wxWindow* window) {
    wxImage shot;
    const bool settled = Pump([&] {
        window->Refresh();
        window->Update();
        const wxImage next = CaptureScreenArea(window->GetScreenRect());
        const bool same = next.IsOk() && shot.IsOk() && next.GetSize() == shot.GetSize() &&
                          std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3, shot.GetData());
        shot = next;
        return same;
    });
    return settled ? shot : wxImage();
}
