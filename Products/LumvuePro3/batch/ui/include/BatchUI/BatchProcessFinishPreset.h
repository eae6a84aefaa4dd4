// The finish page's preset dialog: the presets in a list, the settings of the run saved over the
// selected one or as a new one, a preset deleted; OK saves over the selected preset.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>

class CBatchContext;
class wxBitmapButton;
class wxChoice;

class CBatchProcessFinishPreset : public wxDialog {
public:
    // The dialog's controls and commands.
    enum : int {
        kTemplate = 11022,
        kPresetList = 3429,
        kSaveMenuButton = 10653,
        kSaveCommand = 10665,
        kSaveAsCommand = 10666,
        kDeleteButton = 10403,
        kSaveMenu = 10706,
    };
    // The message of a new name that begins an existing one.
    static constexpr unsigned kNameTakenMessage = 12202;

    CBatchProcessFinishPreset(CBatchContext* context, wxWindow* parent);

    std::vector<std::wstring> GetPresetNames() const;
    int GetSelectedPreset() const;
    void SelectPreset(int index);
    bool IsDeleteEnabled() const;

    // The commands, as their buttons and menu items run them.
    void Save();
    void SaveAs();
    bool SaveAs(const std::wstring& name);
    void Delete();
    // OK: the settings go to the selected preset, then the dialog closes.
    void Accept();

private:
    void FillList();
    void ShowSaveMenu();

    CBatchContext* m_context;
    wxChoice* m_list = nullptr;
    wxBitmapButton* m_saveMenu = nullptr;
    wxBitmapButton* m_delete = nullptr;
};
