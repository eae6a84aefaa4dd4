// The private folder's password dialogs and the restore dialog. The password dialogs only collect
// text: whether it opens anything is the private folder root's to decide. A password lives in our
// memory only until the caller has taken it; the dialog wipes its copy when it ends.
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>

class CDataManager;
class wxTextCtrl;

// The longest password: 38 characters, and at most 39 bytes of UTF-8 (the store refuses more).
inline constexpr size_t kMaxPasswordChars = 38;
inline constexpr size_t kMaxPasswordBytes = 39;
// The longest prefix of `text` within both limits.
std::wstring LimitPassword(const std::wstring& text);

class CPrivateFolderPasswordDlg : public wxDialog {
public:
    enum : int { kPasswordEditID = 12078, kConfirmEditID = 12079 };
    // Message texts: empty password (text, caption), differing confirmation (text, caption).
    static constexpr unsigned kEmptyText = 12239, kEmptyCaption = 12238, kDifferText = 2997, kDifferCaption = 2998;

    ~CPrivateFolderPasswordDlg() override;
    // The typed password, handed over once: the dialog keeps no copy.
    std::wstring TakePassword();
    wxTextCtrl* GetPasswordEdit() const { return m_password; }
    wxTextCtrl* GetConfirmEdit() const { return m_confirm; }

protected:
    CPrivateFolderPasswordDlg(wxWindow* parent, int id, const wxString& title, const wxString& prompt, bool confirm);
    // The OK rule: true closes the dialog.
    virtual bool Accept();
    void Wipe();
    std::wstring m_value;
    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_confirm = nullptr;

private:
    void OnOK(wxCommandEvent& event);
};

class CCreatePrivateFolderDlg : public CPrivateFolderPasswordDlg {
public:
    enum : int { kTemplateID = 12221 };
    explicit CCreatePrivateFolderDlg(wxWindow* parent);

protected:
    bool Accept() override;
};

class CGetPrivateFolderPasswordDlg : public CPrivateFolderPasswordDlg {
public:
    enum : int { kTemplateID = 12220 };
    explicit CGetPrivateFolderPasswordDlg(wxWindow* parent);
};

// The password, or a new private folder: start over ends with OK, an empty password and the
// flag set.
class CIncorrectPrivateFolderPasswordDlg : public CPrivateFolderPasswordDlg {
public:
    enum : int { kTemplateID = 12222, kStartOverID = 12223 };
    explicit CIncorrectPrivateFolderPasswordDlg(wxWindow* parent);
    int GetStartOver() const { return m_startOver; }

private:
    int m_startOver = 0;
};

// Where restored files of the private folder go: a folder typed or chosen with the browse button.
class CRestorePrivateFolderFilesDlg : public wxDialog {
public:
    enum : int { kTemplateID = 12228, kPathEditID = 4045, kBrowseID = 12239, kBrowseIconID = 306 };
    static constexpr unsigned kPickerTitle = 12243;

    CRestorePrivateFolderFilesDlg(const std::wstring& initialPath, CDataManager* manager, wxWindow* parent);
    std::wstring GetDestination() const { return m_path; }
    wxTextCtrl* GetPathEdit() const { return m_edit; }
    // The folder picker; a test puts its own in (an empty answer is a cancel).
    void SetPicker(std::function<std::wstring(wxWindow*, const std::wstring& title, const std::wstring& start)> picker) {
        m_picker = std::move(picker);
    }
    void Browse();

private:
    std::wstring m_path;
    CDataManager* m_manager;
    wxTextCtrl* m_edit = nullptr;
    std::function<std::wstring(wxWindow*, const std::wstring&, const std::wstring&)> m_picker;
};

// The data layer's password prompts and its question after a wrong password, asked from any thread: each runs its dialog on the
// user-interface thread while the asking thread waits (no lock held across the wait). `owner` is
// the frame window that asked, or null.
int32_t AskPrivateFolderPassword(std::wstring* text, void* owner);
int32_t CreatePrivateFolderPassword(std::wstring* text, void* owner);
int32_t ReenterPrivateFolderPassword(std::wstring* text, int32_t* startOver, void* owner);
// After a wrong password: a yes/no question whether to try again.
inline constexpr unsigned kWrongPasswordText = 17295, kWrongPasswordCaption = 17296;
bool AskToTryPasswordAgain(void* owner);
// Installs the four as the data layer's hooks.
void InstallPrivateFolderPrompts();
