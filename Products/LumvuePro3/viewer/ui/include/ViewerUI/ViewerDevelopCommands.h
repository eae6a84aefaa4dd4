// The viewer frame's side of the develop settings commands: the current item's settings in its
// asset, the originals controller, develop mode. The frame keeps one and routes the commands
// and their update events through it.
#pragma once

#include <functional>
#include <memory>

#include "Data/Originals.h"
#include "Viewer/DevelopPresets.h"
#include "Viewer/DevelopSettingsCommands.h"
#include "ViewerUI/ClipboardDevelopSettingsDocuments.h"

class CDataManager;
class CDirRefTable;
class CImageCache;
class DirEntryRefCountPtr;
class Viewer;
class ViewerDevelopHost;
class wxUpdateUIEvent;
class wxWindow;

// The dialog that chooses the groups a copy takes, seeded with `groups`; false when cancelled.
// Develop mode's copy dialog, which the program installs at start: the viewer does not link
// develop mode, which builds on the viewer. Without one a copy takes the remembered groups.
using DevelopCopyGroupsDialog = std::function<bool(wxWindow* parent, DevelopGroupSelection& groups)>;
void SetDevelopCopyGroupsDialog(DevelopCopyGroupsDialog dialog);

class ViewerDevelopCommands {
public:
    explicit ViewerDevelopCommands(Viewer& viewer);
    ~ViewerDevelopCommands();

    DevelopSettingsCommands& Commands() { return *m_commands; }
    CDevelopPresetList& Presets() { return m_presets; }
    // False for a command that is not one of these.
    bool OnCommand(int command);
    bool OnUpdate(wxUpdateUIEvent& event);

    // The filmstrip's menu on its selected items: the clipboard's settings, or the preset at
    // `index` of the list. Items that cannot take them are named in one message after the run.
    void PasteOnItems(const CDirRefTable& items);
    void ApplyPresetOnItems(size_t index, const CDirRefTable& items);

private:
    void ApplyOnItems(const CDirRefTable& items, const CDevelopParams& params, const DevelopGroupSelection& groups);

    Viewer& m_viewer;
    std::unique_ptr<ViewerDevelopHost> m_host;
    ClipboardDevelopSettingsDocuments m_documents;
    CDevelopPresetList m_presets;
    std::unique_ptr<DevelopSettingsCommands> m_commands;
};
