// The base of every page of the options dialog: a child panel of the dialog, made on demand the
// first time its page is shown (or by restore-all). A page builds its controls in
// CreateControls, binds them to its members with validators, and exchanges them with
// UpdateData, as the walks of the dialog ask.
#pragma once

#include <string>

#include <wx/panel.h>

#include "OptionsDialog/IOptionsPage.h"
#include "Win/WinTypes.h"

class CDataManager;
class COptions;
class COptionsDlg;

class COptionsDlgTemplate : public wxPanel, public IOptionsPage {
public:
    // `nameId` 0 leaves the name empty; the window is not made yet.
    COptionsDlgTemplate(int pageNumber, UINT nameId, COptions* options);
    ~COptionsDlgTemplate() override;

    int GetPageNumber() const override { return m_nPageNumber; }
    const std::wstring& GetPageName() const override { return m_strName; }
    int GetModified() const override { return m_bModified; }
    void SetModified(int modified) { m_bModified = modified; }
    COptions* GetOptions() const { return m_pOptions; }
    bool HasWindow() const override { return m_bCreated; }

    // Makes the page window, hidden, as a child of `parent` (the options dialog), then
    // initialises it (OnInitDialog). False when it cannot be made.
    bool CreatePageWindow(wxWindow* parent);

    // The page's operations, in this order.
    virtual void LoadOptions() = 0;
    void SaveOptions() override = 0;
    void RestoreDefaults() override = 0;
    int CanLeave() override { return 1; }
    void AddChangeFlags(int* flags) override = 0;

    // Data exchange through the controls' validators: controls to members with `save`, members
    // to controls without. False when a control refuses its value.
    bool UpdateData(bool save) override;

    // The dialog the page lives in (its parent window); null before the window is made.
    COptionsDlg* GetOptionsDlg() const;

protected:
    // The tiles picker over the file-list settings in `mode` (thumbnail, tile or info-tip
    // lines); it stores at its own OK, so the dialog hears that fields changed.
    void ChooseTileLines(CDataManager* manager, int mode);
    // Builds the page's controls; the page's layout.
    virtual void CreateControls() {}
    // Controls, then LoadOptions, then members to controls.
    virtual bool OnInitDialog();

private:
    int m_nPageNumber;
    std::wstring m_strName;
    COptions* m_pOptions;
    int m_bModified = 0;
    bool m_bCreated = false;
};
