// The set-metadata wizard: the main page with the DB, EXIF, IPTC (four sub-tabs) and Advanced
// tabs of field controls, the templates, the field list and a preview of the chosen field's new
// value per file; the progress page that runs the operation and the finish page with its log.
// Every field control reports to the main page, which stores each change into its item at once.
// Control ids repeat across the tabs and the page (4370 is the rating's pop-up button and the
// page's delete button), so every handler is bound to its window object, never by id.
#pragma once

#include <string>
#include <vector>

#include <wx/wizard.h>

#include "BatchClassic/BatchSetMetadata.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "BatchClassicUI/SetMetadataControls.h"

class CCategoryTree;
class CDirRefTable;
class IBrowser;
class wxButton;
class wxComboBox;
class wxListCtrl;
class wxNotebook;

// The commands that start it in the browser and the viewer.
inline constexpr int kBatchSetMetadataCommand = 2435;
inline constexpr int kViewerBatchSetMetadataCommand = 21853;

class CBatchSetMetadataMainDialog;

class CBatchSetMetadataPropertySheet : public CPropertySheetWithHelp {
public:
    enum : int { kResetButton = 666 };
    CBatchSetMetadataPropertySheet(wxWindow* parent, CBatchSetMetadata& operation);

    // The reset button in the sheet's button row, beside help; `page` is what it resets.
    void CreateResetButton(CBatchSetMetadataMainDialog* page);
    void ShowResetButton();
    void HideResetButton();
    wxButton* GetResetButton() const { return m_reset; }
    // The fields back to their defaults once the user agreed.
    void OnReset();

private:
    CBatchSetMetadata& m_operation;
    CBatchSetMetadataMainDialog* m_page = nullptr;
    wxButton* m_reset = nullptr;
};

class CBatchSetMetadataMainDialog : public wxWizardPageSimple, public IFieldUpdate, public CPopUpButton::IUpdate {
public:
    enum : int { kDialogID = 4622, kTabs = 4433, kTemplateList = 4456, kNewTemplate = 4450, kDeleteTemplate = 4370,
                 kFieldList = 4312, kPreview = 4322 };
    // The tab ids are the tabs' own; the IPTC tab is remembered by its shown sub-tab.
    enum : int { kDBTab = 4616, kExifTab = 4617, kIptcTab = 4621, kAdvancedTab = 4615, kIptcMainTab = 4619,
                 kIptcKeywordsTab = 4634, kIptcCreditTab = 4635, kIptcOtherTab = 4620 };
    static constexpr uint32_t kHelpContext = 900;

    // What each tab does for the page's remembered tab.
    class IRemeberStateTab {
    public:
        virtual ~IRemeberStateTab() = default;
        // Selects and shows itself when `tabID` is its own (a sub-tab's for the IPTC tab).
        virtual void RestoreTab(int tabID) = 0;
        virtual int GetTabId() const = 0;
        // Its controls into the items (`save`) or back.
        virtual void Exchange(bool save) = 0;
        // Makes its controls, once, before it first shows.
        virtual void EnsureControls() {}
        virtual wxWindow* GetWindow() = 0;
    };

    CBatchSetMetadataMainDialog(CBatchSetMetadataPropertySheet* sheet, CBatchSetMetadata& operation,
                                const std::wstring& registryKeyPath, bool includeIptc);
    ~CBatchSetMetadataMainDialog() override;

    void UpdateTabs(bool save);
    void RefreshPreview();
    void FitPreviewColumn();
    void CloseWizard();
    void LoadLastTab();
    void SaveLastTab();
    // Shows the tab 4433 has selected and remembers it.
    void ShowSelectedTab();

    // The template the new-template dialog stored: its entry selected, added when new.
    void TemplateStored(const std::wstring& name);
    // Deletes the selected template; a template the store keeps stays listed, with a message.
    void DeleteSelectedTemplate();
    void TemplateChosen();
    // Whether every file's counter fits, with a message and the Advanced tab shown otherwise.
    bool CheckStartNumber();

    void OnValueChanged() override;
    void OnControlFocused(wxWindow* control) override;
    int OnPopUp(int fieldControlID, wxWindow* parent, const wxPoint& point) override;

    int GetLastTab() const { return m_lastTab; }
    void SetLastTab(int tabID) { m_lastTab = tabID; }
    bool IncludesIptc() const { return m_includeIptc; }
    wxNotebook* GetTabs() const { return m_tabs; }
    // DB, EXIF, IPTC (null without), Advanced.
    IRemeberStateTab* GetTab(int index) const { return m_tabDialogs[size_t(index)]; }
    // The tab the index of 4433 stands for, null for none.
    IRemeberStateTab* TabAtIndex(int index) const;
    wxComboBox* GetTemplateList() const { return m_templates; }
    wxButton* GetNewTemplateButton() const { return m_newTemplate; }
    wxButton* GetDeleteTemplateButton() const { return m_deleteTemplate; }
    wxComboBox* GetFieldList() const { return m_fieldList; }
    wxListCtrl* GetPreview() const { return m_preview; }
    CBatchSetMetadata::IFieldList& FieldList();
    CBatchSetMetadata& Operation() const { return m_operation; }
    // The preview cells of the new values formatted so far (the list formats only what it shows).
    int GetFormattedCells() const { return m_formatted; }
    // A cell's text, as the list asks for it.
    std::wstring PreviewText(long row, long column);
    // Where the shown tab's controls and the page's are, for the event log.
    void ReportPlacement();
    // The field controls of every tab, for those that report to the page.
    void AddReporter(wxWindow* control) { m_reporters.push_back(control); }

private:
    class CFieldListAccess;
    void NewTemplate();
    void AskDeleteTemplate();
    void OnShown();

    CBatchSetMetadataPropertySheet* m_sheet;
    CBatchSetMetadata& m_operation;
    std::wstring m_registryKeyPath;
    bool m_includeIptc;
    int m_lastTab = kDBTab;
    std::vector<IRemeberStateTab*> m_tabDialogs;
    wxNotebook* m_tabs = nullptr;
    wxComboBox* m_templates = nullptr;
    wxButton* m_newTemplate = nullptr;
    wxButton* m_deleteTemplate = nullptr;
    wxComboBox* m_fieldList = nullptr;
    wxListCtrl* m_preview = nullptr;
    CFieldListAccess* m_fieldAccess = nullptr;
    std::vector<wxWindow*> m_reporters;
    int m_formatted = 0;
    bool m_shownOnce = false;
};

// The tab dialogs, made on `parent` (4433's page area, or the IPTC tab's 4425).
CBatchSetMetadataMainDialog::IRemeberStateTab* MakeSetMetadataFieldTab(wxWindow* parent, int tabID,
                                                                      CBatchSetMetadataMainDialog& page);
CBatchSetMetadataMainDialog::IRemeberStateTab* MakeSetMetadataIptcTab(wxWindow* parent,
                                                                     CBatchSetMetadataMainDialog& page);
CBatchSetMetadataMainDialog::IRemeberStateTab* MakeSetMetadataAdvancedTab(wxWindow* parent,
                                                                         CBatchSetMetadataMainDialog& page);
// The pop-up button of a field control; 0 for none.
int SetMetadataPopUpButtonOf(int fieldControlID);

// Shows the wizard over `items`; `categoriesCreated` (the caller's) becomes 1 when the run made
// a category, found and made in `categories` (may be null: the categories field then fails).
// True when the wizard ended with Finish.
bool RunBatchSetMetadata(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                         CDirRefTable* added, CDirRefTable* removed, int* categoriesCreated, CCategoryTree* categories,
                         const std::wstring& registryKey, const std::wstring& defaultFolder);
// The wizard over an operation already initialised; for RunBatchSetMetadata and the tests.
bool ShowBatchSetMetadataWizard(wxWindow* parent, CBatchSetMetadata& operation);
