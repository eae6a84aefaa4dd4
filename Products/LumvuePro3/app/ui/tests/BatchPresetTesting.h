// A batch preset for the program tests: the default settings as the program makes them (its texts
// loaded, so that the output option writes its choices by the names the program reads), changed
// by the test, written under the test's data folder and made the last used preset.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "BatchProfileSet/BatchProfile.h"
#include "BatchWizard/BatchWizardRules.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "LumvueProgramTest.h"
#include "Registry/RegistryStore.h"

inline void StoreLastUsedBatchPreset(const std::filesystem::path& root, const std::wstring& name,
                                     const std::function<void(CBatchProfile&)>& change) {
    ResourceModule texts;
    std::wstring error;
    ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", texts, error));
    const ResourceModule* savedTexts = GetDefaultResourceModule();
    SetDefaultResourceModule(&texts);
    CBatchProfile set;
    SetDefaultResourceModule(savedTexts);
    change(set);
    const std::filesystem::path folder = root / "data" / "Vyk Systems" / "BatchProcess" / "Profile";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (std::filesystem::path(name).string() + ".xml")) << wxString(set.GetXML()).utf8_string();
    ASSERT_TRUE(WriteLastUsedPreset(kAppKey, name));
    registry::CloseHives();
}
