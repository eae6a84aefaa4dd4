// What the navigation windows' tests share: the language bundle as the default module, modal
// dialogs driven from inside their loop, and pictures of windows read back from the X server.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>
#include <wx/image.h>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "WindowTesting.h"
#include "Win/TextCodec.h"

// Loads Resources/1033's string table as the default module; once.
inline void UseTestBundle() {
    static const std::unique_ptr<ResourceModule> module = [] {
        auto m = std::make_unique<ResourceModule>();
        std::wstring error;
        EXPECT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_RESOURCES) / "strings.txt", *m, error))
            << win::WideToUtf8(error);
        SetDefaultResourceModule(m.get());
        return m;
    }();
}

// Runs `dialog` modally; `steps` run inside its loop. A dialog the steps leave open ends with -1.
inline int RunModal(wxDialog& dialog, std::function<void()> steps) {
    dialog.CallAfter([&dialog, steps] {
        Settle(3);
        steps();
        if (dialog.IsModal()) dialog.EndModal(-1);
    });
    return dialog.ShowModal();
}

inline void Click(wxWindow* parent, int id) {
    wxWindow* button = parent->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// The window's client area as the screen shows it (ImageMagick's import reads the X server).
inline wxImage CaptureClient(const wxWindow* window) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxPoint at = window->GetScreenPosition() + window->GetClientAreaOrigin();
    const wxSize size = window->GetClientSize();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lumvue-navigation-shot-" + std::to_string(::getpid()) + ".png")).string();
    const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                "+" + std::to_string(at.x) + "+" + std::to_string(at.y) + " +repage " + path;
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image(path, wxBITMAP_TYPE_PNG);
    std::filesystem::remove(path);
    return image;
}
