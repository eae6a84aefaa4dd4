// The batch rename's wizard: the main page edits the template in three tabs (template and
// counter, search and replace, advanced) and the case mode, and lists every selected file with
// the new name the run will give it; the progress page hands the files to the rename core, whose
// two-phase rename never loses a file; the finish page shows the log. The questions and messages
// of the core are the boxes of CRenameQuestions.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <wx/listctrl.h>

#include "BatchRename/BatchRename.h"

class CDataManager;
class CDirRefTable;
class wxComboBox;

// The rename's questions as the program asks them: OK/Cancel boxes with "do not ask again".
class CRenameQuestions : public IRenameQuestions {
public:
    CRenameQuestions(wxWindow* owner, wxComboBox* templateField) : owner_(owner), template_(templateField) {}
    bool AskOkCancel(int32_t textID, bool& dontAskAgain) override;
    void ShowMessage(int32_t textID, const std::wstring& argument) override;
    void FocusTemplate() override;

private:
    wxWindow* owner_;
    wxComboBox* template_;
};

// The main page's list: every selected file with its new name, worked out only for the rows
// drawn (GetPreviewName, the run's own name function); the new names stay empty while the
// template is.
class CRenamePreviewList : public wxListCtrl {
public:
    static constexpr int kId = 4531;
    CRenamePreviewList(wxWindow* parent, const CBatchRename& rename);
    // The new-name column as wide as the widest name of the rows in view.
    void SizeNewNameColumn();
    // Shows the names of the settings as they are now.
    void ShowNames();

protected:
    wxString OnGetItemText(long row, long column) const override;

private:
    const CBatchRename& m_rename;
};

// The page and tab templates and the controls the tests reach.
namespace rename_wizard {
inline constexpr int kMainPage = 4603, kProgressPage = 4604, kFinishPage = 4602;
inline constexpr int kTemplateTab = 4606, kSearchTab = 4605, kAdvancedTab = 4601;
inline constexpr int kCaseCombo = 4285, kTabs = 4342;
inline constexpr int kUseTemplate = 4288, kDigits = 4551, kLetters = 4550, kTemplateCombo = 4498,
                     kInsertFields = 4549, kClearHistory = 4289, kFixedStart = 4702, kFixedSpin = 4703,
                     kFixedEdit = 4704, kFromName = 4701, kFromNameEdit = 4528, kFromNameSpin = 4556;
inline constexpr int kUseSearch = 4482, kSearchFor = 4346, kReplaceWith = 4344, kCaseSensitive = 4340;
inline constexpr int kAutoClose = 4282, kRemember = 4510, kResolveConflicts = 4503, kWarnExtension = 4512;
inline constexpr int kHelpContext = 3000;
}  // namespace rename_wizard

// The rename of `items` over `parent`, as the browser offers it for a selection and the viewer for
// its picture. The run goes through `around`, which gets the run itself: it keeps what would race
// the rename at rest, and the run fills its two tables with the items that went (the old names)
// and came (the new ones, companions too). The settings are kept when the wizard ends with Finish
// and they are to be remembered.
using BatchRenameRun = std::function<void(CDirRefTable& removed, CDirRefTable& added)>;
void RunBatchRenameWizard(wxWindow* parent, CDataManager& manager, const CDirRefTable& items,
                          const std::wstring& registryKey, const std::function<void(const BatchRenameRun&)>& around);

// At start-up: for each batch rename whose process ended before the run did, asks whether to put
// the old names back or finish the renames (or leave it for the next start), and does it from the
// journal alone. Files that keep another name are listed.
void OfferUnfinishedRenames(wxWindow* parent, const std::filesystem::path& journalFolder = CRenameJournal::DefaultFolder());
