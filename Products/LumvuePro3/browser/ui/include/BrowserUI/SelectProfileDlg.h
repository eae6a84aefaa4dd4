// The workspace profile dialog: the saved layouts of the browser frame in a list, with buttons to
// make a new one, rename or delete the selected one. OK hands the chosen name back: the frame
// loads that workspace when it exists, else saves the current layout under it.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/vlbox.h>

#include "Browser/WorkspaceProfiles.h"

class wxButton;
class wxTextCtrl;

// The list of profiles: one line of text per entry, the default profile's in red.
class CSelectProfileListCtrl : public wxVListBox {
public:
    CSelectProfileListCtrl(wxWindow* parent, wxWindowID id, ProfileNames names);

    const std::vector<std::wstring>& Entries() const { return m_entries; }
    void SetEntries(std::vector<std::wstring> entries);
    // Adds `entry` where the sorting puts it (after the default entry); its index.
    int AddSorted(const std::wstring& entry);
    void ReplaceAt(int index, const std::wstring& entry);
    void RemoveAt(int index);
    std::wstring TextAt(int index) const;

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

    ProfileNames m_names;
    std::vector<std::wstring> m_entries;
};

class CSelectProfileDlg : public wxDialog {
public:
    static constexpr int kTemplate = 10816;
    static constexpr int kListId = 10923, kNewId = 10924, kRenameId = 10403, kDeleteId = 10404;
    static constexpr int kOkTextString = 11008;
    static constexpr int kHelpTopic = 450;

    // `appKey`: the application key ("LastWorkspaceName" lives there); `listKey`: the key whose
    // sub-keys are the profiles.
    CSelectProfileDlg(wxWindow* parent, std::wstring appKey, std::wstring listKey);

    // After OK: the chosen profile's key name (empty when nothing was selected), and whether it
    // names a profile the list held (the frame then loads it, else saves the layout under it).
    std::wstring GetProfileName() const { return m_chosen; }
    bool IsExistingProfile() const;
    // The frame's words for the same answers.
    std::wstring GetWorkspaceName() const { return GetProfileName(); }
    bool IsLoadMode() const { return IsExistingProfile(); }

    CSelectProfileListCtrl* List() const { return m_list; }

private:
    void UpdateButtons();
    void OnNew();
    void OnRename();
    void OnDelete();
    void OnOk();
    void FitOkText();

    std::wstring m_appKey;
    std::wstring m_listKey;
    ProfileNames m_names;
    CSelectProfileListCtrl* m_list;
    wxButton* m_ok;
    wxButton* m_rename;
    wxButton* m_delete;
    // The names the list held (key names, the default's as shown).
    std::vector<std::wstring> m_known;
    std::wstring m_chosen;
};

// Asks for a new profile's name, or a changed one: at most 32 characters, a file name, none of
// the taken or reserved names.
class CAddProfileDlg : public wxDialog {
public:
    static constexpr int kTemplate = 10820;
    static constexpr int kNameId = 10923;
    // The caption of its warnings: the product's name (647 of this bundle is the viewer's).
    static constexpr int kCaptionString = 100;

    CAddProfileDlg(wxWindow* parent, const std::wstring& name = {});
    void SetTakenNames(const std::vector<std::wstring>& taken) { m_taken = taken; }
    std::wstring GetNewName() const { return m_name; }

    wxTextCtrl* NameField() const { return m_field; }

private:
    void OnOk();

    wxTextCtrl* m_field;
    std::vector<std::wstring> m_taken;
    std::wstring m_name;
};
