// What the edit windows' tests share: the program's strings and icons with the controls' artwork,
// as the program's bundle holds them, and the pictures left for a person to look at.
#pragma once

#include <cstdlib>
#include <string>

#include <wx/image.h>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"

struct Bundle {
    Bundle() {
        std::wstring error;
        LoadStringTableFile(std::string(LUMVUE_BUNDLE) + "/strings.txt", module, error);
        LoadResourceFiles(LUMVUE_BUNDLE, module, error);
        LoadResourceFiles(CONTROLS_ARTWORK, module, error);
        previous = GetDefaultResourceModule();
        SetDefaultResourceModule(&module);
    }
    ~Bundle() { SetDefaultResourceModule(previous); }
    ResourceModule module;
    const ResourceModule* previous = nullptr;
};

// A picture left for a person to look at, when LUMVUE_SHOT_DIR names a folder.
inline void KeepShot(const wxImage& image, const std::string& name) {
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }
}
