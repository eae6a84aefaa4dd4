// The rename of several files, until the rename wizard comes: the template, the start number and
// the case mode, with the first files' new names as the run would give them. OK runs the rename
// while the dialog stays up, so that a template the run refuses can be mended at once; the run's
// questions and messages are the boxes of CRenameQuestions over this dialog.
#pragma once

#include <filesystem>
#include <functional>

#include <wx/dialog.h>

#include "BatchRename/BatchRename.h"

class wxChoice;
class wxListBox;
class wxSpinCtrl;
class wxTextCtrl;

// The rename's questions as the program asks them: OK/Cancel boxes with "do not ask again".
class CRenameQuestions : public IRenameQuestions {
public:
    CRenameQuestions(wxWindow* owner, wxTextCtrl* templateField) : owner_(owner), template_(templateField) {}
    bool AskOkCancel(int32_t textID, bool& dontAskAgain) override;
    void ShowMessage(int32_t textID, const std::wstring& argument) override;
    void FocusTemplate() override;

private:
    wxWindow* owner_;
    wxTextCtrl* template_;
};

class CBatchRenameDlg : public wxDialog {
public:
    static constexpr int kTemplateEdit = 4498;
    static constexpr int kStartNumber = 4499;
    static constexpr int kCaseMode = 4500;
    static constexpr int kPreviewList = 4501;
    static constexpr int kPreviewLines = 10;

    // `run` renames with the settings the dialog left in `rename` and answers the run's error.
    CBatchRenameDlg(wxWindow* parent, CBatchRename& rename, std::function<int32_t()> run);

    wxTextCtrl* GetTemplateEdit() const { return template_; }
    wxListBox* GetPreviewList() const { return preview_; }
    IRenameQuestions& Questions() { return questions_; }

private:
    void Store();
    void ShowPreview();
    void OnOK(wxCommandEvent& event);

    CBatchRename& rename_;
    std::function<int32_t()> run_;
    wxTextCtrl* template_ = nullptr;
    wxSpinCtrl* start_ = nullptr;
    wxChoice* case_ = nullptr;
    wxListBox* preview_ = nullptr;
    CRenameQuestions questions_;
};

class CDataManager;

// The rename of `items` over `parent`, as the browser offers it for a selection and the viewer for
// its picture. Each run goes through `around`, which gets the run itself: it keeps what would race
// the rename at rest, and the run fills its two tables with the items that went (the old names)
// and came (the new ones, companions too). The settings are kept when a run renamed.
using BatchRenameRun = std::function<void(CDirRefTable& removed, CDirRefTable& added)>;
void RunBatchRenameDialog(wxWindow* parent, CDataManager& manager, const CDirRefTable& items,
                          const std::wstring& registryKey, const std::function<void(const BatchRenameRun&)>& around);

// At start-up: for each batch rename whose process ended before the run did, asks whether to put
// the old names back or finish the renames (or leave it for the next start), and does it from the
// journal alone. Files that keep another name are listed.
void OfferUnfinishedRenames(wxWindow* parent, const std::filesystem::path& journalFolder = CRenameJournal::DefaultFolder());
