// What the helper windows' tests share: the language bundle as the default module, registry hives
// of their own, and modal dialogs driven from inside their loop.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include <wx/dialog.h>

#include "Foundation/ResourceModule.h"
#include "Foundation/ResourceBundle.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"
#include "Win/TextCodec.h"

// Loads Resources/1033 as the default module and gives the registry a scratch folder; once.
inline void UseTestBundle() {
    static const std::unique_ptr<ResourceModule> module = [] {
        char pattern[] = "/tmp/lumvue-viewer-ui-XXXXXX";
        const std::filesystem::path dir = ::mkdtemp(pattern);
        std::filesystem::create_directories(dir / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "hives").c_str(), 1);
        registry::CloseHives();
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
