// The program's bundle for the edit windows' tests.
#pragma once

#include <string>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"

// The program's strings and icons with the controls' artwork, as the program's bundle holds them.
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
