// The catalog page of the properties pane: caption, author, notes, catalog date, rating, tag,
// keywords and categories of the pane's selection. The request worker reads them off the user-interface thread;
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

class CCategoryTreeCtrl;
class CDBDateTimeCtrl;
class CDataManager;
class CMultiValueRichEditCtrl;
class CRatingPopup;
class CTaggingWnd;
class IBrowser;
class wxStaticText;
class wxRichTextCtrl;
class wxThreadEvent;

class CPropsDatabaseDlg : public CPropertyDialog, public CMultiValueOwner, private IPropsResultSink {
public:
    static constexpr int kDateId = 3324, kPickerButtonId = 3344, kCategoriesId = 3355, kKeywordsId = 3426;
    static constexpr int kKeywordsField = 22, kPickerGroup = 2, kPickerTitle = 17080;
    static constexpr int kRatingId = 3350, kTagId = 3351, kCategoryTreeId = 3594;
    // The category tree: the categories head with assignment marks, in the scheme's colours.
    static constexpr int kCategoryTreeStyle = 196;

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
    wxRichTextCtrl* GetKeywordsEdit() const;
    CMultiValueRichEditCtrl* GetKeywordsBox() const { return m_keywords; }
    CRatingPopup* GetRatingCtrl() const { return m_rating; }
    CTaggingWnd* GetTagBox() const { return m_tag; }
    wxRichTextCtrl* GetCategoriesBox() const { return m_categories; }
    wxButton* GetPickerButton() const { return m_picker; }
    CCategoryTreeCtrl* GetCategoryTree() const { return m_tree; }
    const TextFieldState& GetTextState(int control) const { return m_states[Slot(control)]; }
    bool IsDateMulti() const { return m_dateMulti; }
    bool IsRatingMulti() const { return m_ratingMulti; }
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
    void OnDateChanged();
    void OnRatingChanged();
    void OnTaggingChanged();

private:
    void PostResult(std::unique_ptr<PropsResult> result) override;
    void OnResult(wxThreadEvent& event);
    void ShowText(int control, const PropsTextResult& result);
    void ShowDate(const PropsDateResult& result);
    void ShowKeywords(const PropsKeywordsResult& result);
    void ShowRating(const PropsValueResult& result);
    void ShowTag(const PropsValueResult& result, bool taggable);
    // The written value's message; a count when several items failed.
    void ReportFailures(int32_t failed, int32_t items, const wchar_t* field);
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
    CRatingPopup* m_rating = nullptr;
    bool m_ratingMulti = false;
    int m_shownRating = 0;
    wxStaticText* m_tagLabel = nullptr;
    CTaggingWnd* m_tag = nullptr;
    bool m_tagMulti = false;
    CMultiValueRichEditCtrl* m_keywords = nullptr;
    wxRichTextCtrl* m_categories = nullptr;
    CCategoryTreeCtrl* m_tree = nullptr;
    wxButton* m_picker = nullptr;
    std::wstring m_keywordsShown;
    bool m_keywordsEdited = false;
    std::vector<std::wstring> m_partialNames;
    wxFont m_normal, m_italic;
    int m_selectionCount = 0;
    int m_results = 0;
};
