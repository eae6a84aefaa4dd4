// What the options dialog's window tests share: a frame that opens the dialog, the bundle's
// strings with a help book and registry hives of the test's own, clicks and screen captures.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include "Browser/IBrowser.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "HelpTesting.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace options_testing {

namespace fs = std::filesystem;

constexpr UINT kLongNameId = 64000;

// A frame that opens the dialog, as the browser does.
class TestFrame : public IBrowser {
public:
    TestFrame() : window(new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(0, 0), wxSize(300, 200))) { window->Show(); }
    ~TestFrame() override { window->Destroy(); }
    wxWindow* GetFrameWnd() override { return window; }
    void OnOptionsUpdated(int value, bool) override { updates.push_back(value); }
    wxFrame* window;
    std::vector<int> updates;
};

// The bundle's strings as the default module, registry hives of the test's own and the program's
// help book beside the test program.
inline void UseTestResources() {
    static const std::unique_ptr<ResourceModule> module = [] {
        wintest::ProgramScratchRegistry();
        auto m = std::make_unique<ResourceModule>();
        std::wstring error;
        EXPECT_TRUE(LoadStringTableFile(fs::path(LUMVUE_RESOURCES) / "strings.txt", *m, error)) << win::WideToUtf8(error);
        EXPECT_TRUE(LoadResourceFiles(LUMVUE_RESOURCES, *m, error)) << win::WideToUtf8(error);
        m->SetString(kLongNameId, L"A page whose name goes on " + std::wstring(300, L'x'));
        SetDefaultResourceModule(m.get());
        const fs::path path = fs::read_symlink("/proc/self/exe").replace_extension(".htb");
        const fs::path own = path.string() + "." + std::to_string(::getpid());
        WriteHelpBook(own, {101000, 102000, 102100, 103000, 103100, 103300, 111000, 112000});
        fs::rename(own, path);
        return m;
    }();
}

// Over a modal dialog the help window is modal too: a timer reads and closes it from its loop
// once it shows a page (the key that opens it arrives after queued events have run).
class HelpCloser : public wxTimer {
public:
    explicit HelpCloser(wxString& page) : m_page(page) { Start(20); }
    void Notify() override {
        m_page = OpenedHelpPage();
        if (m_page.empty() && --m_tries > 0) return;
        Stop();
        HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
    }

private:
    wxString& m_page;
    int m_tries = 250;
};

inline void Click(wxWindow* parent, int id) {
    wxWindow* button = parent->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

inline wxImage Capture(const wxWindow* window, const std::string& name = "options-dialog") {
    const wxPoint at = window->GetScreenPosition();
    const wxSize size = window->GetSize();
    const fs::path path = fs::temp_directory_path() / ("lumvue-options-shot-" + std::to_string(::getpid()) + ".png");
    const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                "+" + std::to_string(at.x) + "+" + std::to_string(at.y) + " +repage " + path.string();
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image(path.string(), wxBITMAP_TYPE_PNG);
    if (const char* keep = std::getenv("LUMVUE_KEEP_SHOTS"))
        fs::copy_file(path, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
    fs::remove(path);
    return image;
}

}  // namespace options_testing
