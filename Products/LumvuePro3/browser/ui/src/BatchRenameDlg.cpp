/*
 * Lets the user set a rename template, start number and case, with a live preview, then runs the
 * batch. The dialog edits a CBatchRename owned by RunBatchRenameDialog: each change is stored
 * there first and the preview is read back from it. OK calls the run callback, whose error code
 * decides whether the dialog closes or stays for another try. OfferUnfinishedRenames works apart
 * from the dialog, on journals that earlier runs left in a folder.
 */
#include "BrowserUI/BatchRenameDlg.h"

#include <climits>

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ControlsUI/NoShowMessageBox.h"
#include "Data/DataManager.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"

namespace {

std::wstring Text(int32_t id, const wchar_t* fallback) {
    return LoadResourceStringOr(nullptr, UINT(id), fallback);
}

// The position in this table is the value kept in fileNameCase, so entries may not be reordered
// without changing what a stored number means.
const wchar_t* const kCaseModes[] = {
    L"Unchanged",           L"Base name in lower case", L"Extension in lower case", L"Whole name in lower case",
    L"Base name in upper case", L"Extension in upper case", L"Whole name in upper case",
};

}  // namespace

// dontAskAgain goes both ways: it presets the check box and takes its final state, even when the
// answer is Cancel.
bool CRenameQuestions::AskOkCancel(int32_t textID, bool& dontAskAgain) {
    COkCancelNoShowMessageBox box(UINT(textID), kTextRenameDontAskAgain, kTextRenameCaption, IDI_QUESTION_ID,
                                  dontAskAgain ? TRUE : FALSE, owner_, FALSE, FALSE);
    const bool ok = box.DoModal() == 1;
    dontAskAgain = box.GetDontShowAgain() != 0;
    return ok;
}

void CRenameQuestions::ShowMessage(int32_t textID, const std::wstring& argument) {
    std::wstring text = Text(textID, L"The files could not be renamed: %s");
    // Plain replacement, not a format call, so percent signs in file names stay as they are. Only
    // the first %s is filled; a text without one gets the argument at its end.
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, argument);
    else text += argument;
    wxMessageBox(text, Text(kTextRenameMessageCaption, L"Batch rename"), wxOK | wxICON_WARNING, owner_);
}

void CRenameQuestions::FocusTemplate() {
    // Null when the questions are asked without a dialog, as OfferUnfinishedRenames does.
    if (!template_) return;
    template_->SetFocus();
    template_->SelectAll();
}

CBatchRenameDlg::CBatchRenameDlg(wxWindow* parent, CBatchRename& rename, std::function<int32_t()> run)
    : wxDialog(parent, wxID_ANY, Text(kTextRenameCaption, L"Batch rename")),
      rename_(rename),
      run_(std::move(run)),
      questions_(this, nullptr) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Template:"), 0, wxALIGN_CENTER_VERTICAL);
    template_ = new wxTextCtrl(this, kTemplateEdit, rename.templ, wxDefaultPosition, wxSize(320, -1));
    template_->SetToolTip("# a counter digit, * the old name, \\ makes the next character plain, <Group:Field> metadata");
    grid->Add(template_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Start at:"), 0, wxALIGN_CENTER_VERTICAL);
    start_ = new wxSpinCtrl(this, kStartNumber, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                            INT_MAX / 2, rename.startNumber);
    grid->Add(start_, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Case:"), 0, wxALIGN_CENTER_VERTICAL);
    case_ = new wxChoice(this, kCaseMode);
    for (const wchar_t* mode : kCaseModes) case_->Append(mode);
    // A stored case outside the table selects entry 0, "Unchanged".
    case_->SetSelection(rename.fileNameCase >= 0 && rename.fileNameCase < int(std::size(kCaseModes)) ? rename.fileNameCase : 0);
    grid->Add(case_, 0, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "New names:"), 0, wxLEFT | wxRIGHT, 10);
    preview_ = new wxListBox(this, kPreviewList, wxDefaultPosition, wxSize(-1, 180));
    sizer->Add(preview_, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // Replaces the questions made in the initialiser list, when the template box did not exist
    // yet, so that FocusTemplate has a box to go to.
    questions_ = CRenameQuestions(this, template_);
    ShowPreview();
    template_->SetFocus();
    template_->SelectAll();
    const auto changed = [this](wxCommandEvent&) {
        Store();
        ShowPreview();
    };
    template_->Bind(wxEVT_TEXT, changed);
    // wxSpinEvent derives from wxCommandEvent, so the shared handler can take it; the wrapper is
    // there for the parameter type.
    start_->Bind(wxEVT_SPINCTRL, [changed](wxSpinEvent& e) { changed(e); });
    case_->Bind(wxEVT_CHOICE, changed);
    Bind(wxEVT_BUTTON, &CBatchRenameDlg::OnOK, this, wxID_OK);
    CentreOnParent();
}

// Writes straight into the caller's object, so Cancel does not undo the edits;
// RunBatchRenameDialog saves them as settings only after a run that got through.
void CBatchRenameDlg::Store() {
    rename_.templ = template_->GetValue().ToStdWstring();
    rename_.startNumber = start_->GetValue();
    rename_.fileNameCase = case_->GetSelection() < 0 ? 0 : case_->GetSelection();
}

// Preview names come from the rename object, not from the controls, so Store has to run before
// this.
void CBatchRenameDlg::ShowPreview() {
    wxArrayString lines;
    const int count = std::min(rename_.GetItemCount(), kPreviewLines);
    for (int i = 0; i < count; ++i) {
        const DirEntryRefCountPtr item = rename_.GetItem(i);
        lines.Add(wxString(item->GetName()) + L"  \u2192  " + wxString(rename_.GetPreviewName(i)));
    }
    // If kPreviewLines were 20, a batch of 50 would list 20 names and then "… and 30 more".
    if (rename_.GetItemCount() > count) lines.Add(wxString::Format(L"\u2026 and %d more", rename_.GetItemCount() - count));
    preview_->Set(lines);
}

void CBatchRenameDlg::OnOK(wxCommandEvent&) {
    Store();
    // Without a callback the run counts as successful and the dialog closes with OK.
    const int32_t error = run_ ? run_() : 0;
    test_events::Event("batch rename").Add("error", int(error)).Add("renamed", int(rename_.GetRenamedPaths().size()));
    // A name the template made that the run refused, or a question the user cancelled: the
    // dialog stays for another template.
    if (error >= CBatchRename::kRenameInvalidName) return;
    // The log is shown only when the failure left nothing over; the dialog then closes like after
    // any other error below kRenameInvalidName.
    if (error == CBatchRename::kRenameFailed && rename_.GetLeftOvers().empty()) {
        std::wstring lines;
        for (const std::wstring& line : rename_.GetLog()) lines += L"\n" + line;
        questions_.ShowMessage(kTextRenameFileFailed, lines);
    }
    EndModal(error == 0 ? wxID_OK : wxID_CANCEL);
}

void OfferUnfinishedRenames(wxWindow* parent, const std::filesystem::path& journalFolder) {
    if (journalFolder.empty()) return;
    for (const std::filesystem::path& journal : CRenameJournal::FindLeftBehind(journalFolder)) {
        wxMessageDialog question(parent, Text(kTextRenameUnfinished, L"A batch rename did not finish. Some files may "
                                                                      L"still have temporary names."),
                                 Text(kTextRenameCaption, L"Batch rename"), wxYES_NO | wxCANCEL | wxICON_QUESTION);
        // Yes puts the old names back, No finishes the renames and Cancel means later. The tests
        // below rely on this mapping.
        question.SetYesNoCancelLabels(wxString(Text(kTextRenamePutBack, L"Put the old names back")),
                                      wxString(Text(kTextRenameFinish, L"Finish the renames")),
                                      wxString(Text(kTextRenameLater, L"Later")));
        const int answer = question.ShowModal();
        test_events::Event("unfinished rename").Add("answer", answer == wxID_YES ? "old names" : answer == wxID_NO ? "finish" : "later");
        // Later skips this journal without calling Recover and goes on to the next one.
        if (answer != wxID_YES && answer != wxID_NO) continue;
        std::vector<RenameLeftOver> left;
        if (!CRenameJournal::Recover(journal, answer == wxID_YES, left)) continue;
        if (left.empty()) continue;
        std::wstring names;
        // One line per file, the wanted name first: "/photos/b.jpg → tmp1" for a file still called
        // tmp1, or "→ ?" when its current name is not known.
        for (const RenameLeftOver& file : left)
            names += L"\n" + file.folder + L"/" + file.wantedName + L" \u2192 " +
                     (file.currentName.empty() ? std::wstring(L"?") : file.currentName);
        CRenameQuestions(parent, nullptr).ShowMessage(kTextRenameNotRestored, names);
    }
}

void RunBatchRenameDialog(wxWindow* parent, CDataManager& manager, const CDirRefTable& items,
                          const std::wstring& registryKey, const std::function<void(const BatchRenameRun&)>& around) {
    CBatchRename rename(&manager, nullptr);
    rename.Prepare(registryKey, items);
    bool ran = false;
    // The dialog needs the callback and the callback needs the dialog. The pointer breaks the
    // circle: it is set after construction and before ShowModal, so it is valid by the time OK can
    // call run.
    CBatchRenameDlg* shown = nullptr;
    const auto run = [&]() -> int32_t {
        rename.SetQuestions(&shown->Questions());
        // The caller's wrapper surrounds the renaming and hands in the two tables. They are filled
        // after RenameFiles, because the pairs of old and new paths exist only then.
        around([&](CDirRefTable& removed, CDirRefTable& added) {
            rename.RenameFiles(shown, nullptr, nullptr);
            for (const auto& [from, to] : rename.GetRenamedPaths()) {
                removed.Add(manager.GetDirEntry(from));
                added.Add(manager.GetDirEntry(to));
            }
        });
        // Stays true once an attempt got through, even if it ended in a lower error. A refused
        // template or a cancelled question does not count.
        ran = ran || rename.GetRunError() < CBatchRename::kRenameInvalidName;
        return rename.GetRunError();
    };
    // Declared after rename, to which it keeps a reference, so it is destroyed first.
    CBatchRenameDlg dialog(parent, rename, run);
    shown = &dialog;
    dialog.ShowModal();
    if (ran && rename.saveSettings) rename.SaveSettings();
}
