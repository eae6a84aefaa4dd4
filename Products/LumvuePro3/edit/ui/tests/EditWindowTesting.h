// What the edit windows' tests share: the program's strings and icons with the controls' artwork,
// as the program's bundle holds them, settings of the test's own, waiting for a state, and the
// pictures left for a person to look at.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "Chrome/UiColorScheme.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Registry/RegistryStore.h"

struct EditBundle {
    EditBundle() {
        std::wstring error;
        LoadStringTableFile(std::string(LUMVUE_BUNDLE) + "/strings.txt", module, error);
        LoadResourceFiles(LUMVUE_BUNDLE, module, error);
        LoadResourceFiles(CONTROLS_ARTWORK, module, error);
        previous = GetDefaultResourceModule();
        SetDefaultResourceModule(&module);
    }
    ~EditBundle() { SetDefaultResourceModule(previous); }
    ResourceModule module;
    const ResourceModule* previous = nullptr;
};

// The registry's hives in a folder of the test's own (named after `prefix` and the process, gone
// with it) and the light colour scheme, while it lives.
struct ScratchSettings {
    explicit ScratchSettings(const std::string& prefix)
        : dir(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
    }
    ~ScratchSettings() {
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        std::filesystem::remove_all(dir);
        ResetUiColorSchemeForTesting();
    }
    const std::filesystem::path dir;
};

// Lets the event loop run until `done` holds (tries times 1 ms at the most); whether it holds.
template <class Done>
bool Pump(Done done, int tries = 5000) {
    for (int i = 0; i < tries && !done(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    return done();
}

// A picture left for a person to look at, when LUMVUE_SHOT_DIR names a folder.
inline void KeepShot(const wxImage& image, const std::string& name) {
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }
}
