// The background engine's pictures for the status bars: the general tasks' and the imports'
// eight-frame animations and the paused strip, 16 x 16 from the language resource library, made
// on first use (on the user-interface thread).
#pragma once

#include <memory>

#include <wx/imaglist.h>

class ResourceModule;

class CBackgroundEngineImages {
public:
    static constexpr int kGeneralIcons[8] = {4673, 4674, 4676, 4675, 4803, 4804, 4805, 4806};
    static constexpr int kImportIcons[8] = {4811, 4812, 4813, 4814, 4815, 4816, 4817, 4818};
    static constexpr int kPausedIcon = 4673;

    // `module` null: the program's default module.
    explicit CBackgroundEngineImages(const ResourceModule* module = nullptr) : m_module(module) {}

    // The imports' animation for 2, the general one for anything else; null when the icons are
    // missing.
    const wxImageList* GetStatusImageList(int which);
    const wxImageList* GetPausedImageList();

private:
    std::unique_ptr<wxImageList> Make(const int* ids, int count) const;

    const ResourceModule* m_module;
    bool m_made = false;
    std::unique_ptr<wxImageList> m_general, m_imports, m_paused;
};
