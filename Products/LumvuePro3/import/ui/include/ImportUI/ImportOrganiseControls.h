// The import dialog's organising into subfolders: the switch, the mode box, the subfolder box with
// the history of its mode (what is typed filtered as it comes), and today's date through the
// pattern. When the import starts the text is checked, put in its normal form, pushed into its
// history and given to the session.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CImportSession;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxCommandEvent;
class wxSizer;
class wxStaticText;
class wxWindow;

class CImportOrganiseControls {
public:
    static constexpr int kOrganiseId = 21448, kModeId = 21454, kSubfolderId = 21450, kSubfolderLabelId = 21451,
                         kPreviewLabelId = 21452, kPreviewId = 21453;

    // The controls on `parent`, the histories under `keyPath`; `modified` runs on every change
    // the user makes.
    CImportOrganiseControls(wxWindow* parent, int sourceKind, const std::wstring& keyPath,
                            std::function<void()> modified);
    CImportOrganiseControls(const CImportOrganiseControls&) = delete;
    CImportOrganiseControls& operator=(const CImportOrganiseControls&) = delete;

    wxSizer* GetSizer() const { return m_sizer; }

    void FillOrganiseModes();
    // The entry of `mode`; the first when none has it.
    void SelectOrganiseMode(int mode);
    void UpdateOrganiseControls();
    // The subfolder box again with the history of the mode shown (its defaults when empty).
    void RefreshSubfolderList();
    void PushSubfolderHistory(const std::wstring& text);
    // Today's date through the edit text, or through the selected entry's text.
    void UpdateDatePreview(bool useSelected);

    bool IsOn() const;
    // The switch as a preset sets it: no notice of a change.
    void SetOn(bool on);
    int GetMode() const;
    // The subfolder box's text; setting it tells no change.
    std::wstring GetSubfolderText() const;
    void SetSubfolderText(const std::wstring& text);
    // `text` at the top of the shown mode's history, which is saved.
    void KeepSubfolderText(const std::wstring& text);
    // The next update reloads the subfolder box whatever mode it shows.
    void ForgetModeShown() { m_modeShown = -1; }
    // The mode whose history the box shows; -1 before one is loaded.
    int GetModeShown() const { return m_modeShown; }
    std::vector<std::wstring> GetEntries() const;

    // At the import's start: false, its message shown over the dialog, when the text is refused;
    // else the normal form in the box and its history, and the session's subfolder set.
    bool Apply(CImportSession& session);
    void Enable(bool on);

private:
    void OnEdited(wxCommandEvent& event);
    void OnSelected(wxCommandEvent& event);
    void SaveSubfolderHistory();
    void SetEntries(const std::vector<std::wstring>& entries, int selected);

    wxWindow* m_parent;
    int m_sourceKind;
    std::wstring m_keyPath;
    std::function<void()> m_modified;
    int m_modeShown = -1;
    bool m_filtering = false;
    wxSizer* m_sizer = nullptr;
    wxCheckBox* m_organise = nullptr;
    wxChoice* m_mode = nullptr;
    wxStaticText* m_subfolderLabel = nullptr;
    wxComboBox* m_subfolder = nullptr;
    wxStaticText* m_previewLabel = nullptr;
    wxStaticText* m_preview = nullptr;
};
