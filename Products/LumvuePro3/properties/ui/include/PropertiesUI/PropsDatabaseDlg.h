// The catalog page of the properties pane: caption, author, notes, catalog date, keywords and
// categories of the pane's selection. The request worker reads them off the user-interface thread;
// each field is written when the user leaves it. The page is also the owner of the keyword names,
// which the keyword picker and the keywords box write through.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/font.h>
#include <wx/textctrl.h>

#include "Properties/CatalogFieldWrites.h"
#include "Properties/MultiValueOwner.h"
#include "Properties/PropsDatabaseRequestManager.h"
#include "PropertiesUI/PropertyDialog.h"

class CDBDateTimeCtrl;
class CDataManager;
class IBrowser;
class wxRichTextCtrl;
class wxThreadEvent;

class CPropsDatabaseDlg : public CPropertyDialog, public CMultiValueOwner, private IPropsResultSink {
public:
    static constexpr int kDateId = 3324, kPickerButtonId = 3344, kCategoriesId = 3355, kKeywordsId = 3426;
    static constexpr int kKeywordsField = 22, kPickerGroup = 2, kPickerTitle = 17080;

    CPropsDatabaseDlg(CPropertyBar2* pane, IBrowser* frame, wxWindow* host);
    ~CPropsDatabaseDlg() override;

    void Refresh() override;
    bool IsApplicable(const CDirRefTable& selection) override;
    int GetPageHeight() override;
    void Commit() override { CommitAll(); }
    void CommitAll();
    void ReloadKeywordList();

    wxTextCtrl* GetTextEdit(int control) const;
    CDBDateTimeCtrl* GetDateCtrl() const { return m_date; }
    wxRichTextCtrl* GetKeywordsEdit() const { return m_keywords; }
    wxRichTextCtrl* GetCategoriesBox() const { return m_categories; }
    wxButton* GetPickerButton() const { return m_picker; }
    const TextFieldState& GetTextState(int control) const { return m_states[Slot(control)]; }
    bool IsDateMulti() const { return m_dateMulti; }
    // Results shown since construction (tests wait for them).
    int GetResultCount() const { return m_results; }

    // The yes/no question before values that differ are overwritten; the window tests answer it.
    virtual bool AskYesNo(const wxString& text);
    virtual void ShowMessage(const wxString& text);
    // The keyword picker; wxID_OK once it wrote.
    virtual int RunKeywordPicker();

    void OnEnterText(int control);
    void CommitTextField(int control);
    void EnterDate();
    void CommitDate();
    void CommitKeywords();

private:
    void PostResult(std::unique_ptr<PropsResult> result) override;
    void OnResult(wxThreadEvent& event);
    void ShowText(int control, const PropsTextResult& result);
    void ShowDate(const PropsDateResult& result);
    void ShowKeywords(const PropsKeywordsResult& result);
    void SetItalic(wxWindow* window, bool italic);
    void ApplyColours();
    CDataManager* DataManager() const;
    static int Slot(int control);

    IBrowser* m_frame;
    std::unique_ptr<CPropsDatabaseRequestManager> m_requests;
    std::array<wxTextCtrl*, 3> m_texts{};
    std::array<TextFieldState, 3> m_states;
    CDBDateTimeCtrl* m_date = nullptr;
    bool m_dateMulti = false;
    SYSTEMTIME m_storedDate{};
    wxRichTextCtrl* m_keywords = nullptr;
    wxRichTextCtrl* m_categories = nullptr;
    wxButton* m_picker = nullptr;
    std::wstring m_keywordsShown;
    bool m_keywordsEdited = false;
    std::vector<std::wstring> m_partialNames;
    wxFont m_normal, m_italic;
    int m_selectionCount = 0;
    int m_results = 0;
};
