/*
 * Renames a set of files through a wizard with a live preview, and offers to settle renames that
 * were cut short. The pages share one CBatchRename: the tabs write their controls into it in Read
 * and show it in Write, and the preview draws its new names from it. Next reads all tabs and
 * checks the template; then the progress page runs the whole rename in BeforeWalk, and EndsRun
 * picks the way out from the recorded error. What the finish page shows comes from a separate
 * CRenameRunLog.
 */
#include "BatchClassicUI/RenameWizard.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "BatchClassic/BatchOperation.h"
#include "BatchClassicUI/BatchRunPages.h"
#include "BatchRename/RenameStartEditor.h"
#include "ControlsUI/NoShowMessageBox.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "FoundationUI/WindowPlacement.h"
#include "PropertiesUI/PropertyPickers.h"
#include "Win/TextCodec.h"

using namespace rename_wizard;

namespace {

constexpr uint32_t kTextNext = 4274;
constexpr uint32_t kTextFileCount = 4125;
constexpr uint32_t kTextOldName = 4106;
constexpr uint32_t kTextNewName = 4113;
constexpr uint32_t kTextTemplateTab = 4238;
constexpr uint32_t kTextSearchTab = 4203;
constexpr uint32_t kTextAdvancedTab = 4000;
constexpr uint32_t kTextStopped = 4117;
constexpr uint32_t kTextFailed = 4019;
constexpr uint32_t kTextReadOnly = 4123;
constexpr uint32_t kTextReadOnlyCaption = 4136;
constexpr unsigned kHistoryEntries = 20, kHistoryLength = 1024;

// The row is the value of fileNameCase, 0 to 6, so the entries must keep their order.
const wchar_t* const kCaseModes[] = {
    L"Unchanged",           L"Base name in lower case", L"Extension in lower case", L"Whole name in lower case",
    L"Base name in upper case", L"Extension in upper case", L"Whole name in upper case",
};

// Gives b.jpg for /a/b.jpg, the whole text when there is no slash, and an empty text for a path
// that ends in one.
std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring Caption() { return BatchText(kTextRenameCaption, L"Batch rename"); }

// The log the finish page shows; the rename keeps its own items and tables.
class CRenameRunLog : public CBatchOperation {
public:
    // The base class is constructed before m_items exists, so the items are handed over in the
    // body. It gets the address of this object's own copy; a copied CRenameRunLog would still
    // point at the items of the first one.
    explicit CRenameRunLog(const CDirRefTable& items)
        : CBatchOperation(nullptr, nullptr, nullptr, nullptr, L"LumvuePro3.chm"), m_items(items) {
        SetItems(&m_items);
    }
    // Replaces the log instead of adding to it: first the line for firstLine, then the lines of
    // the rename.
    void TakeLog(const std::vector<std::wstring>& lines, uint32_t firstLine, const wchar_t* fallback) {
        Log.clear();
        Log.push_back(BatchText(firstLine, fallback));
        Log.insert(Log.end(), lines.begin(), lines.end());
    }
    void ClearLog() { Log.clear(); }

private:
    CDirRefTable m_items;
};

}  // namespace

// ---------------------------------------------------------------- questions

bool CRenameQuestions::AskOkCancel(int32_t textID, bool& dontAskAgain) {
    COkCancelNoShowMessageBox box(UINT(textID), kTextRenameDontAskAgain, kTextRenameCaption, IDI_QUESTION_ID,
                                  dontAskAgain ? TRUE : FALSE, owner_, FALSE, FALSE);
    // 1 is the value of IDOK. The check box is read back after either answer, so it takes effect
    // on Cancel too.
    const bool ok = box.DoModal() == 1;
    dontAskAgain = box.GetDontShowAgain() != 0;
    return ok;
}

void CRenameQuestions::ShowMessage(int32_t textID, const std::wstring& argument) {
    // The first %s is replaced as plain text, so percent signs in the argument have no special
    // meaning. With "renamed: %s" and a.jpg the message reads "renamed: a.jpg"; a text without %s
    // gets the argument at its end.
    std::wstring text = BatchText(uint32_t(textID), L"The files could not be renamed: %s");
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, argument);
    else text += argument;
    ShowMessageBox(owner_, text, BatchText(kTextRenameMessageCaption, L"Batch rename"), MB_OK | MB_ICONWARNING);
}

void CRenameQuestions::FocusTemplate() {
    // Null where there is no template field to return to, as in OfferUnfinishedRenames.
    if (!template_) return;
    template_->SetFocus();
    template_->SelectAll();
}

// ---------------------------------------------------------------- preview

CRenamePreviewList::CRenamePreviewList(wxWindow* parent, const CBatchRename& rename)
    : wxListCtrl(parent, kId, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_THEME),
      m_rename(rename) {
    SetName("RenamePreview");
    const wxString oldCaption = BatchText(kTextOldName, L"Old name"), newCaption = BatchText(kTextNewName, L"New name");
    AppendColumn(oldCaption);
    AppendColumn(newCaption);
    // The list is virtual: it knows the number of rows and asks OnGetItemText for each text it
    // draws, so no name is stored in it.
    SetItemCount(rename.GetItemCount());
    // The old names' column fits them when they are short, else takes half the list.
    size_t longest = 0;
    wxString widest;
    for (int i = 0; i < rename.GetItemCount(); ++i) {
        const DirEntryRefCountPtr item = rename.GetItem(i);
        const wxString name = item.IsNull() ? wxString() : wxString(FileNameOf(item->GetPath()));
        // Longest by number of characters, the first one on a tie. Only this one name is measured
        // in pixels below.
        if (name.length() > longest) {
            longest = name.length();
            widest = name;
        }
    }
    const int half = FromDIP(240);
    // Chosen by number of characters. With the caption "Old name", 8 long, names of up to 8
    // characters leave the width to the header, 9 to 35 get the measured width and a margin, and
    // from 36 on the column stays at 240 DIPs so that the new names keep their room.
    if (oldCaption.length() >= longest) SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
    else if (longest < 36) SetColumnWidth(0, std::max(GetTextExtent(widest).x, GetTextExtent(oldCaption).x) + FromDIP(20));
    else SetColumnWidth(0, half);
    SetColumnWidth(1, wxLIST_AUTOSIZE_USEHEADER);
}

// Called by the list for the rows it draws. An empty template gives empty new names without asking
// the rename, and a null item gives an empty old name.
wxString CRenamePreviewList::OnGetItemText(long row, long column) const {
    if (column == 0) {
        const DirEntryRefCountPtr item = m_rename.GetItem(int(row));
        return item.IsNull() ? wxString() : wxString(item->GetName());
    }
    return m_rename.templ.empty() ? wxString() : wxString(m_rename.GetPreviewName(int(row)));
}

// Fits the column to the rows in view and not to the whole list, so the cost does not grow with
// the number of files. One row beyond the page is counted, as it may be partly visible: from row
// 10 with 15 rows a page, rows 10 to 25 are measured. The caption sets the least width.
void CRenamePreviewList::SizeNewNameColumn() {
    wxListItem caption;
    caption.SetMask(wxLIST_MASK_TEXT);
    GetColumn(1, caption);
    int width = GetTextExtent(caption.GetText()).x;
    const long top = std::max(GetTopItem(), 0L);
    const long end = std::min<long>(GetItemCount(), top + GetCountPerPage() + 1);
    for (long row = top; row < end; ++row) {
        const wxString name = OnGetItemText(row, 1);
        if (!name.empty()) width = std::max(width, GetTextExtent(name).x);
    }
    SetColumnWidth(1, width + FromDIP(25));
}

void CRenamePreviewList::ShowNames() {
    SizeNewNameColumn();
    // The repaint makes the list ask for its texts again, which is how changed settings reach the
    // screen.
    wxListCtrl::Refresh(false);
    if (!test_events::Enabled()) return;
    // What a person reads: the new names of the rows in view.
    std::string names;
    // At least one row is reported, even when the list is too low to hold a full one.
    const long top = std::max(GetTopItem(), 0L);
    const long end = std::min<long>(GetItemCount(), top + std::max(GetCountPerPage(), 1));
    for (long row = top; row < end; ++row) names += (names.empty() ? "" : "|") + OnGetItemText(row, 1).utf8_string();
    test_events::Event("rename preview").Add("template", win::WideToUtf8(m_rename.templ)).Add("names", names);
}

// ---------------------------------------------------------------- tabs

namespace {

class CRenameMainDialog;

// Edits the template, the counter style and the start value. CRenameStartEditor holds the logic of
// the start value: TakeEdits copies the typed texts into it, one of its methods works on them, and
// ShowStart puts its texts and states back into the controls. A handler that calls ShowStart
// without TakeEdits would overwrite what was typed.
class CRenameTemplateTabDialog : public wxPanel {
public:
    CRenameTemplateTabDialog(wxWindow* parent, CBatchRename& rename, CDataManager* manager,
                             std::function<void()> refresh)
        : wxPanel(parent, kTemplateTab), m_rename(rename), m_manager(manager), m_refresh(std::move(refresh)),
          m_start(rename) {
        SetName("RenameTemplateTab");
        auto* body = new wxBoxSizer(wxVERTICAL);
        m_use = new wxCheckBox(this, kUseTemplate, L"&Use a template for the new names");
        body->Add(m_use, 0, wxBOTTOM, FromDIP(6));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_combo = new wxComboBox(this, kTemplateCombo, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 wxCB_DROPDOWN);
        m_combo->SetMaxLength(260);
        m_combo->SetToolTip(L"# a counter digit or letter, * the old name, \\ makes the next character plain, "
                            L"<Group:Field> metadata");
        row->Add(m_combo, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
        m_insert = new wxButton(this, kInsertFields, L"&Fields\u2026", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        m_clear = new wxButton(this, kClearHistory, L"C&lear History", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        row->Add(m_insert, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
        row->Add(m_clear, 0, wxALIGN_CENTER_VERTICAL);
        body->Add(row, 0, wxEXPAND | wxBOTTOM, FromDIP(8));

        auto* style = new wxBoxSizer(wxHORIZONTAL);
        style->Add(new wxStaticText(this, wxID_ANY, L"Count with:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
        m_digits = new wxRadioButton(this, kDigits, L"&Digits", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_letters = new wxRadioButton(this, kLetters, L"L&etters");
        style->Add(m_digits, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
        style->Add(m_letters, 0, wxALIGN_CENTER_VERTICAL);
        body->Add(style, 0, wxBOTTOM, FromDIP(6));

        auto* starts = new wxFlexGridSizer(3, FromDIP(4), FromDIP(6));
        m_fixed = new wxRadioButton(this, kFixedStart, L"Start &at:", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_fixedEdit = new wxTextCtrl(this, kFixedEdit, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(110), -1));
        m_fixedSpin = new wxSpinButton(this, kFixedSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        m_fromName = new wxRadioButton(this, kFromName, L"Start at the number in the first file's &name:");
        m_fromNameEdit = new wxTextCtrl(this, kFromNameEdit, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(110), -1));
        m_fromNameSpin = new wxSpinButton(this, kFromNameSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        for (wxWindow* w : {static_cast<wxWindow*>(m_fixed), static_cast<wxWindow*>(m_fixedEdit),
                            static_cast<wxWindow*>(m_fixedSpin), static_cast<wxWindow*>(m_fromName),
                            static_cast<wxWindow*>(m_fromNameEdit), static_cast<wxWindow*>(m_fromNameSpin)})
            starts->Add(w, 0, wxALIGN_CENTER_VERTICAL);
        body->Add(starts, 0);
        for (wxSpinButton* spin : {m_fixedSpin, m_fromNameSpin}) spin->SetRange(0, CRenameStartEditor::kSpinMaximum);
        // From the template the keyboard goes on to the start value.
        m_fixedEdit->MoveAfterInTabOrder(m_combo);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(body, 1, wxEXPAND | wxALL, FromDIP(8));
        SetSizer(outer);

        m_combo->SetValue(rename.templ);
        LoadComboHistory(m_combo, rename.registryKey.c_str(), rename.historyValueName.c_str());
        // Gives the list at least the current template when there is no history.
        if (m_combo->GetCount() == 0) m_combo->Append(rename.templ);
        // Set once more, whatever loading the history left in the field. No handler is bound yet,
        // so nothing up to here reaches Changed.
        m_combo->ChangeValue(rename.templ);
        m_use->SetValue(rename.useTemplate != 0);
        (rename.counterAsLetters ? m_letters : m_digits)->SetValue(true);
        // The editor has to be opened before ShowStart, which copies the editor's texts into the
        // fields.
        m_start.Open();
        ShowStart();
        // No refresh here: the callback leads to the main page's preview, which is created after
        // the tabs and is still null now.
        UseTemplateChanged(false);

        m_use->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UseTemplateChanged(true); });
        m_combo->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Changed(); });
        m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
            // The picked entry is put into the field before Changed reads it.
            m_combo->ChangeValue(m_combo->GetStringSelection());
            Changed();
        });
        // Where the fields go: the field's selection as the user left it.
        const auto remember = [this](auto& event) {
            event.Skip();
            // Pressing the Fields button takes the focus away, so the range is noted at every key
            // release, mouse release and loss of focus for InsertFields to use later.
            m_combo->GetSelection(&m_selectionFrom, &m_selectionTo);
        };
        m_combo->Bind(wxEVT_KEY_UP, remember);
        m_combo->Bind(wxEVT_LEFT_UP, remember);
        m_combo->Bind(wxEVT_KILL_FOCUS, remember);
        m_insert->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { InsertFields(); });
        m_clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // The stored list changes only when Next saves it.
            const wxString text = m_combo->GetValue();
            m_combo->Clear();
            m_combo->ChangeValue(text);
            Changed();
        });
        m_digits->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Start([this] { m_start.ChooseDigits(); }); });
        m_letters->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Start([this] { m_start.ChooseLetters(); }); });
        m_fixed->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Start([this] { m_start.ChooseFixed(); }); });
        m_fromName->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Start([this] { m_start.ChooseFromName(); }); });
        m_fixedEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            // The editor gets the typed text first and answers with a message number, or 0 for
            // none. ShowStart comes before the message box, so the field already shows the
            // editor's text while the box is open.
            TakeEdits();
            const int32_t message = m_start.FixedTextChanged();
            ShowStart();
            if (message)
                ShowMessageBox(this, BatchText(uint32_t(message), L"A letter start takes the letters A to Z only, "
                                                                  L"and at most the letters of GYTISYX."),
                               Caption(), MB_OK | MB_ICONWARNING);
            m_refresh();
        });
        m_fromNameEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            // Leaves out ShowStart, so the field is not rewritten while the user types in it.
            Read();
            m_refresh();
        });
        // The spins step the value itself and never their own position, so they never run out.
        const auto step = [this](wxSpinEvent& event, bool fromName, int by) {
            event.Veto();
            // Takes over typed text first, so the step starts from what the fields show. The
            // controls are set again only if the editor reports true; the preview is refreshed
            // either way.
            TakeEdits();
            if (fromName ? m_start.StepFromName(by) : m_start.StepFixed(by)) ShowStart();
            m_refresh();
        };
        m_fixedSpin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent& e) { step(e, false, 1); });
        m_fixedSpin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent& e) { step(e, false, -1); });
        m_fromNameSpin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent& e) { step(e, true, 1); });
        m_fromNameSpin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent& e) { step(e, true, -1); });
    }

    wxComboBox* Combo() const { return m_combo; }

    // Without a template the rename works with *, the old name, while the combo box keeps its
    // text; ticking the box again therefore brings the former template back. TakeEdits must come
    // before m_start.Read, or the editor would work on older texts.
    void Read() {
        m_rename.useTemplate = m_use->GetValue() ? 1 : 0;
        m_rename.templ = m_rename.useTemplate ? m_combo->GetValue().ToStdWstring() : std::wstring(L"*");
        TakeEdits();
        m_start.Read();
    }
    // Shows the rename's state without raising text events. The combo box is left alone when no
    // template is used, because templ may then hold the * that Read put there and not the user's
    // text. m_start.Write comes first, as ShowStart copies from the editor.
    void Write() {
        m_use->SetValue(m_rename.useTemplate != 0);
        if (m_rename.useTemplate) m_combo->ChangeValue(m_rename.templ);
        m_start.Write();
        ShowStart();
    }
    // Runs when Next has accepted the template, so a refused one is not stored.
    void SaveHistory() {
        SaveComboHistory(m_combo, true, kHistoryEntries, kHistoryLength, m_rename.registryKey.c_str(),
                         m_rename.historyValueName.c_str());
    }

private:
    void TakeEdits() {
        m_start.fixedText = m_fixedEdit->GetValue().ToStdWstring();
        m_start.fromNameText = m_fromNameEdit->GetValue().ToStdWstring();
    }
    void Changed() {
        Read();
        m_refresh();
    }
    // The common path of the four radio buttons. The choice works on the editor's members and not
    // on the controls, so the typed texts must be taken over before it and the result shown after
    // it.
    void Start(const std::function<void()>& choose) {
        TakeEdits();
        choose();
        ShowStart();
        m_refresh();
    }
    // The editor's texts and states into the controls; ChangeValue raises no text event.
    void ShowStart() {
        const bool use = m_use->GetValue();
        (m_rename.counterAsLetters ? m_letters : m_digits)->SetValue(true);
        (m_rename.startValueSetting == 1 ? m_fromName : m_fixed)->SetValue(true);
        // Compared first, because setting a text resets the insertion point, and this also runs at
        // each change the user types into the fixed start field.
        if (m_fixedEdit->GetValue() != m_start.fixedText) m_fixedEdit->ChangeValue(m_start.fixedText);
        if (m_fromNameEdit->GetValue() != m_start.fromNameText) m_fromNameEdit->ChangeValue(m_start.fromNameText);
        m_fixedEdit->SetMaxLength(CRenameStartEditor::kFixedLimit);
        m_fromNameEdit->SetMaxLength(m_start.fromNameLimit);
        // The validator follows the editor's mode: digits only, or none, so that letters can be
        // typed as well.
        if (m_start.fixedDigitsOnly) m_fixedEdit->SetValidator(wxTextValidator(wxFILTER_DIGITS));
        else m_fixedEdit->SetValidator(wxDefaultValidator);
        for (wxWindow* w : {static_cast<wxWindow*>(m_combo), static_cast<wxWindow*>(m_digits),
                            static_cast<wxWindow*>(m_letters), static_cast<wxWindow*>(m_insert),
                            static_cast<wxWindow*>(m_clear), static_cast<wxWindow*>(m_fixed)})
            w->Enable(use);
        // The template box overrides the editor: with it off, both start fields are disabled
        // whatever the editor allows. With it on, the editor decides which of the two is open.
        m_fixedEdit->Enable(use && m_start.FixedEnabled());
        m_fixedSpin->Enable(use && m_start.FixedEnabled());
        m_fromName->Enable(use && m_start.FromNameAllowed());
        m_fromNameEdit->Enable(use && m_start.FromNameEnabled());
        m_fromNameSpin->Enable(use && m_start.FromNameEnabled());
    }
    // Read comes first, since ShowStart also looks at the rename's settings and at the editor's
    // state.
    void UseTemplateChanged(bool refresh) {
        Read();
        ShowStart();
        if (refresh) m_refresh();
    }
    // Puts the picked tokens in place of the remembered selection, or at the caret if nothing was
    // selected. In IMG_### a selection from 4 to 7 and the tokens <G:F> give IMG_<G:F>.
    void InsertFields() {
        std::wstring tokens;
        if (!PickMetadataFieldTokens(m_manager, this, tokens)) return;
        std::wstring text = m_combo->GetValue().ToStdWstring();
        // Both ends are clamped, as the text may have become shorter since the range was noted: a
        // start of 9 in a text of 5 characters becomes 5, with nothing left to replace.
        const size_t from = std::min(size_t(std::max(m_selectionFrom, 0L)), text.size());
        const size_t length = size_t(std::max(m_selectionTo - m_selectionFrom, 0L));
        text.replace(from, std::min(length, text.size() - from), tokens);
        m_combo->ChangeValue(text);
        // ChangeValue raised no event, so the rename and the preview are brought up to date by
        // hand.
        Changed();
    }

    CBatchRename& m_rename;
    CDataManager* m_manager;
    std::function<void()> m_refresh;
    // Works on the same rename as this tab, so its Read and Write exchange values with the
    // settings the preview uses.
    CRenameStartEditor m_start;
    // In characters, as the combo box reports them. Until the user has been in the field both are
    // 0, which inserts at the start of the text.
    long m_selectionFrom = 0, m_selectionTo = 0;
    wxCheckBox* m_use = nullptr;
    wxComboBox* m_combo = nullptr;
    wxButton* m_insert = nullptr;
    wxButton* m_clear = nullptr;
    wxRadioButton* m_digits = nullptr;
    wxRadioButton* m_letters = nullptr;
    wxRadioButton* m_fixed = nullptr;
    wxRadioButton* m_fromName = nullptr;
    wxTextCtrl* m_fixedEdit = nullptr;
    wxTextCtrl* m_fromNameEdit = nullptr;
    wxSpinButton* m_fixedSpin = nullptr;
    wxSpinButton* m_fromNameSpin = nullptr;
};

// Edits the search and its replacement. Each change goes through Read into the rename and then to
// the preview. The texts are read even while the box is off, so they survive turning it off and on
// again.
class CRenameSearchTabDialog : public wxPanel {
public:
    CRenameSearchTabDialog(wxWindow* parent, CBatchRename& rename, std::function<void()> refresh)
        : wxPanel(parent, kSearchTab), m_rename(rename), m_refresh(std::move(refresh)) {
        SetName("RenameSearchTab");
        auto* body = new wxBoxSizer(wxVERTICAL);
        m_use = new wxCheckBox(this, kUseSearch, L"&Search and replace in the new names");
        body->Add(m_use, 0, wxBOTTOM, FromDIP(8));
        auto* grid = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
        grid->AddGrowableCol(1);
        m_search = new wxTextCtrl(this, kSearchFor, rename.searchFor);
        m_replace = new wxTextCtrl(this, kReplaceWith, rename.replaceWith);
        grid->Add(new wxStaticText(this, wxID_ANY, L"Search &for:"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_search, 1, wxEXPAND);
        grid->Add(new wxStaticText(this, wxID_ANY, L"&Replace with:"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_replace, 1, wxEXPAND);
        body->Add(grid, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
        m_caseSensitive = new wxCheckBox(this, kCaseSensitive, L"&Match case");
        body->Add(m_caseSensitive, 0);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(body, 1, wxEXPAND | wxALL, FromDIP(8));
        SetSizer(outer);
        Write();
        // Leaves the focus alone while the page is being built; the box's own handler passes true.
        EnableFields(false);
        m_use->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            Changed();
            EnableFields(true);
        });
        m_caseSensitive->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Changed(); });
        for (wxTextCtrl* edit : {m_search, m_replace}) edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Changed(); });
    }
    void Read() {
        m_rename.useSearchAndReplace = m_use->GetValue() ? 1 : 0;
        m_rename.caseSensitiveSearch = m_caseSensitive->GetValue() ? 1 : 0;
        m_rename.searchFor = m_search->GetValue().ToStdWstring();
        m_rename.replaceWith = m_replace->GetValue().ToStdWstring();
    }
    // ChangeValue raises no text event, so showing the settings does not run Changed for each
    // field with only part of the controls set.
    void Write() {
        m_use->SetValue(m_rename.useSearchAndReplace != 0);
        m_caseSensitive->SetValue(m_rename.caseSensitiveSearch != 0);
        m_search->ChangeValue(m_rename.searchFor);
        m_replace->ChangeValue(m_rename.replaceWith);
    }

private:
    void Changed() {
        Read();
        m_refresh();
    }
    void EnableFields(bool focus) {
        m_search->Enable(m_use->GetValue());
        m_replace->Enable(m_use->GetValue());
        // Comes after the fields are enabled, since a disabled field cannot take the focus.
        if (focus && m_use->GetValue()) m_search->SetFocus();
    }

    CBatchRename& m_rename;
    std::function<void()> m_refresh;
    wxCheckBox* m_use = nullptr;
    wxCheckBox* m_caseSensitive = nullptr;
    wxTextCtrl* m_search = nullptr;
    wxTextCtrl* m_replace = nullptr;
};

// Holds switches that raise no refresh; the main page reads them into the rename when Next is
// pressed.
class CRenameAdvancedTabDialog : public wxPanel {
public:
    CRenameAdvancedTabDialog(wxWindow* parent, CBatchRename& rename) : wxPanel(parent, kAdvancedTab), m_rename(rename) {
        SetName("RenameAdvancedTab");
        auto* body = new wxBoxSizer(wxVERTICAL);
        m_autoClose = new wxCheckBox(this, kAutoClose, L"&Close the wizard when the files are renamed");
        m_remember = new wxCheckBox(this, kRemember, L"&Remember these settings");
        m_resolve = new wxCheckBox(this, kResolveConflicts, L"&Number names that would be taken without asking");
        m_warn = new wxCheckBox(this, kWarnExtension, L"&Ask before the extensions change");
        for (wxCheckBox* box : {m_autoClose, m_remember, m_resolve, m_warn}) body->Add(box, 0, wxBOTTOM, FromDIP(6));
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(body, 1, wxEXPAND | wxALL, FromDIP(8));
        SetSizer(outer);
        Write();
    }
    void Read() {
        m_rename.autoClose = m_autoClose->GetValue() ? 1 : 0;
        m_rename.saveSettings = m_remember->GetValue() ? 1 : 0;
        m_rename.resolveConflictsWithoutAsking = m_resolve->GetValue() ? 1 : 0;
        // The box means the opposite of the flag: ticked is stored as 0, cleared as 1. Write has
        // to turn it round in the same way.
        m_rename.noWarnAboutExtensionChange = m_warn->GetValue() ? 0 : 1;
    }
    void Write() {
        m_autoClose->SetValue(m_rename.autoClose != 0);
        m_remember->SetValue(m_rename.saveSettings != 0);
        m_resolve->SetValue(m_rename.resolveConflictsWithoutAsking != 0);
        m_warn->SetValue(m_rename.noWarnAboutExtensionChange == 0);
    }

private:
    CBatchRename& m_rename;
    wxCheckBox* m_autoClose = nullptr;
    wxCheckBox* m_remember = nullptr;
    wxCheckBox* m_resolve = nullptr;
    wxCheckBox* m_warn = nullptr;
};

// ---------------------------------------------------------------- pages

class CRenameMainDialog : public wxWizardPageSimple {
public:
    CRenameMainDialog(CPropertySheetWithHelp* sheet, CBatchRename& rename, CDataManager* manager)
        : wxWizardPageSimple(sheet), m_sheet(sheet), m_rename(rename) {
        SetName("RenameMainPage");
        auto* body = new wxBoxSizer(wxVERTICAL);
        auto* caseRow = new wxBoxSizer(wxHORIZONTAL);
        caseRow->Add(new wxStaticText(this, wxID_ANY, L"Letter &case:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                     FromDIP(6));
        m_case = new wxChoice(this, kCaseCombo);
        for (const wchar_t* mode : kCaseModes) m_case->Append(mode);
        // Clamped to the table, so a stored 9 selects the last row, 6, and a negative value row 0.
        m_case->SetSelection(std::clamp(rename.fileNameCase, 0, int(std::size(kCaseModes)) - 1));
        caseRow->Add(m_case, 0);
        m_tabs = new wxNotebook(this, kTabs);
        // Uses m_preview, which is created after the tabs, so a tab must not call it from its
        // constructor.
        const auto refresh = [this] { RefreshPreview(); };
        m_template = new CRenameTemplateTabDialog(m_tabs, rename, manager, refresh);
        m_search = new CRenameSearchTabDialog(m_tabs, rename, refresh);
        m_advanced = new CRenameAdvancedTabDialog(m_tabs, rename);
        m_tabs->AddPage(m_template, BatchText(kTextTemplateTab, L"Template"), true);
        m_tabs->AddPage(m_search, BatchText(kTextSearchTab, L"Search and Replace"));
        m_tabs->AddPage(m_advanced, BatchText(kTextAdvancedTab, L"Advanced"));
        EnableTabPageThemes({m_template, m_search, m_advanced});
        body->Add(m_tabs, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
        body->Add(caseRow, 0, wxBOTTOM, FromDIP(8));
        m_preview = new CRenamePreviewList(this, rename);
        body->Add(m_preview, 1, wxEXPAND);
        SetSizer(body);

        m_case->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            Read();
            RefreshPreview();
        });
        m_preview->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { DeriveFromRow(event.GetIndex()); });
        Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
            event.Skip();
            if (event.GetPage() != this) return;
            if (wxWindow* back = m_sheet->GetBackButton()) back->Hide();
            // The page is shown again when EndsRun sends the user back to the template, so the
            // label and the enabled state of Next are set each time and not just once.
            if (auto* next = dynamic_cast<wxButton*>(m_sheet->GetNextButton())) {
                next->SetLabel(BatchText(kTextNext, L"&Rename"));
                next->Enable();
                next->GetParent()->Layout();
            }
            m_template->Combo()->SetFocus();
            m_template->Combo()->SelectAll();
            RefreshPreview();
            test_events::Event("rename wizard shown").Add("files", m_rename.GetItemCount());
        });
        Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
            // Going back, or an event of another page, passes without a check.
            if (event.GetPage() != this || !event.GetDirection()) return event.Skip();
            // Everything is read once more, because the Advanced tab puts nothing into the rename
            // before this point and CheckTemplateAtNext looks at the rename, not at the controls.
            Read();
            m_template->Read();
            m_search->Read();
            m_advanced->Read();
            if (const int32_t message = CheckTemplateAtNext(m_rename)) {
                ShowMessageBox(this, BatchText(uint32_t(message), L"Please enter a template for the new names."),
                               Caption(), MB_OK | MB_ICONWARNING);
                m_template->Combo()->SetFocus();
                return event.Veto();
            }
            // After the check, so a refused template does not enter the history. A list the user
            // has cleared is also stored here.
            m_template->SaveHistory();
            event.Skip();
        });
    }

    wxComboBox* TemplateCombo() const { return m_template->Combo(); }
    void RefreshPreview() { m_preview->ShowNames(); }

private:
    // Without a selection GetSelection gives -1, which becomes 0, the unchanged case.
    void Read() { m_rename.fileNameCase = std::max(m_case->GetSelection(), 0); }
    // Runs when a preview row is activated and takes that file's name as the model for the
    // template. The result of the derivation becomes both start numbers. The Write calls raise no
    // events, so the preview is refreshed by hand at the end.
    void DeriveFromRow(long row) {
        const DirEntryRefCountPtr item = m_rename.GetItem(int(row));
        if (item.IsNull()) return;
        m_rename.startNumber = m_rename.firstStartNumber = DeriveTemplateFromName(FileNameOf(item->GetPath()), m_rename.templ);
        m_template->Write();
        m_search->Write();
        m_advanced->Write();
        RefreshPreview();
    }

    CPropertySheetWithHelp* m_sheet;
    CBatchRename& m_rename;
    wxChoice* m_case = nullptr;
    wxNotebook* m_tabs = nullptr;
    CRenameTemplateTabDialog* m_template = nullptr;
    CRenameSearchTabDialog* m_search = nullptr;
    CRenameAdvancedTabDialog* m_advanced = nullptr;
    CRenamePreviewList* m_preview = nullptr;
};

// Runs the rename as one step instead of file by file: WalksItems is false and ProcessItem does
// nothing, so the work is done in BeforeWalk. The outcome travels to EndsRun in m_error: -1 when
// the user declined to rename read-only files, otherwise the rename's own run error, 0 for
// success.
class CRenameProgressDialog : public CBatchProgressPage {
public:
    CRenameProgressDialog(CPropertySheetWithHelp* sheet, CBatchRename& rename, CRenameRunLog& log,
                          CDataManager& manager, const std::function<void(const BatchRenameRun&)>& around)
        : CBatchProgressPage(sheet, log, rename.autoClose), m_rename(rename), m_log(log), m_manager(manager),
          m_around(around) {
        SetName("RenameProgressPage");
        GetBody()->Insert(0, new wxStaticText(this, wxID_ANY,
                                              wxString::Format(wxString(BatchText(kTextFileCount, L"Renaming %d files")),
                                                               rename.GetItemCount())),
                          0, wxBOTTOM, FromDIP(10));
        // The rename is one step of the core: the file bar counts both of its passes.
        if (wxWindow* pageBar = FindWindow(kPageBar)) pageBar->Hide();
    }
    // Must be set before the wizard runs: EndsRun returns to this page after a refused name, and
    // the questions take the template field from it.
    void SetMainPage(CRenameMainDialog* main) { m_main = main; }

protected:
    void ProcessItem(int) override {}
    bool WalksItems() const override { return false; }
    // Returns true even after a refusal or an error, as the difference is left to m_error. The log
    // and the error are reset first, because the page can be entered a second time after a return
    // to the template.
    bool BeforeWalk() override {
        m_log.ClearLog();
        m_error = 0;
        // Asked before anything is renamed, so a No leaves every file alone.
        if (!MayRenameReadOnly()) {
            m_error = -1;
            return true;
        }
        // Twice a file: once for its temporary name, once for its new one.
        GetFileBar()->SetRange(std::max(2 * m_rename.GetItemCount(), 1));
        // Step counts up from here. With 10 files the range is 20; without files it is 1, so the
        // bar never has an empty range.
        GetFileBar()->SetValue(0);
        // Lives on this method's stack, so the rename has to let go of it before the method
        // returns; SetQuestions(nullptr) below does that.
        CRenameQuestions questions(this, m_main ? m_main->TemplateCombo() : nullptr);
        m_rename.SetQuestions(&questions);
        // The caller's function wraps the rename and supplies the tables for the old and the new
        // entries. The lambda refers to locals of this method, so it has to be run before m_around
        // returns; the run error read below relies on that as well.
        m_around([&](CDirRefTable& removed, CDirRefTable& added) {
            // The selected items as the frames list them: once renamed, their old paths are gone
            // and the data layer has no item for them.
            std::map<std::wstring, DirEntryRefCountPtr> selected;
            for (int i = 0; i < m_rename.GetItemCount(); ++i)
                if (const DirEntryRefCountPtr item = m_rename.GetItem(i); !item.IsNull()) selected[item->GetPath()] = item;
            m_rename.RenameFiles(this, &CRenameProgressDialog::Step, this);
            // Each renamed path gives one entry in both tables: for /p/a.jpg renamed to /p/b.jpg
            // the old entry goes to removed and the new one to added. An old path that is not in
            // the map is looked up in the data manager instead.
            for (const auto& [from, to] : m_rename.GetRenamedPaths()) {
                const auto item = selected.find(from);
                removed.Add(item != selected.end() ? item->second : m_manager.GetDirEntry(from));
                added.Add(m_manager.GetDirEntry(to));
            }
        });
        m_rename.SetQuestions(nullptr);
        m_error = m_rename.GetRunError();
        test_events::Event("batch rename").Add("error", int(m_error)).Add("renamed", int(m_rename.GetRenamedPaths().size()));
        return true;
    }
    // Picks the way out from m_error. A negative value closes the wizard, a stopped or failed
    // rename goes to the finish page with its log, and any other error leads back to the template.
    // With 0 the wizard closes or shows its finish state, as autoClose says. The two named errors
    // must be tested before the general one, or they would lead back to the template too.
    bool EndsRun() override {
        if (m_error < 0) {
            Sheet()->EndModal(wxID_OK);  // as a Finish does, with no file renamed
            return true;
        }
        if (m_error == CBatchRename::kRenameCancelled || m_error == CBatchRename::kRenameFailed) {
            if (m_error == CBatchRename::kRenameCancelled)
                m_log.TakeLog(m_rename.GetLog(), kTextStopped, L"The rename was stopped; every file has its old name.");
            else
                m_log.TakeLog(m_rename.GetLog(), kTextFailed, L"The files could not be renamed; every file has its "
                                                              L"old name unless it is listed below.");
            // The log is filled before this call, so the finish page finds its text when it is
            // shown.
            LeaveTo(GetNext(), true, false);
            return true;
        }
        if (m_error != 0) {
            // A name the template made was refused or a question cancelled: back to the template.
            LeaveTo(m_main, false, true);
            return true;
        }
        if (m_rename.autoClose) Sheet()->EndModal(wxID_OK);
        else ShowFinishState(Sheet());
        return true;
    }

private:
    // Static, because RenameFiles gets a plain function together with a context pointer; the
    // context must be this page, as it is cast back without a check. The bar stops at its range if
    // more steps come than were counted. Pump's answer goes back to the rename as 1 or 0.
    static int32_t Step(void* context) {
        auto* page = static_cast<CRenameProgressDialog*>(context);
        wxGauge* bar = page->GetFileBar();
        bar->SetValue(std::min(bar->GetValue() + 1, bar->GetRange()));
        return page->Pump() ? 1 : 0;
    }
    // One question covers the whole selection: the loop ends at the first file that has no write
    // permission. Null items and files that stat cannot examine are passed over, and if none is
    // read-only the answer is true without a question.
    bool MayRenameReadOnly() {
        for (int i = 0; i < m_rename.GetItemCount(); ++i) {
            const DirEntryRefCountPtr item = m_rename.GetItem(i);
            struct stat status {};
            if (item.IsNull() || ::stat(win::WideToUtf8(item->GetPath()).c_str(), &status) != 0) continue;
            // 0222 holds the write bits of owner, group and others. Mode 0644 leaves 0200 and
            // counts as writable; 0444 leaves 0 and leads to the question.
            if ((status.st_mode & 0222) != 0) continue;
            return ShowMessageBox(this, BatchText(kTextReadOnly, L"Some of the files are read-only. Rename them anyway?"),
                                  BatchText(kTextReadOnlyCaption, L"Read-only files"), MB_YESNO | MB_ICONQUESTION) == IDYES;
        }
        return true;
    }

    CBatchRename& m_rename;
    CRenameRunLog& m_log;
    CDataManager& m_manager;
    // A reference and not a copy, so the function must live as long as the page. The parameter of
    // RunBatchRenameWizard does, as the sheet with its pages is destroyed before that function
    // returns.
    const std::function<void(const BatchRenameRun&)>& m_around;
    CRenameMainDialog* m_main = nullptr;
    // Outcome of the last BeforeWalk, read by EndsRun.
    int32_t m_error = 0;
};

class CRenameFinishDialog : public CBatchFinishPage {
public:
    CRenameFinishDialog(CPropertySheetWithHelp* sheet, CBatchOperation& log) : CBatchFinishPage(sheet, log) {
        SetName("RenameFinishPage");
    }
};

}  // namespace

// Keeps the state of the whole run on its stack. The rename and the log are declared before the
// sheet, so they are destroyed after the pages that refer to them.
void RunBatchRenameWizard(wxWindow* parent, CDataManager& manager, const CDirRefTable& items,
                          const std::wstring& registryKey, const std::function<void(const BatchRenameRun&)>& around) {
    CBatchRename rename(&manager, nullptr);
    // Has to come before the pages, whose constructors read the settings and the number of files
    // from the rename.
    rename.Prepare(registryKey, items);
    CRenameRunLog log(items);
    CPropertySheetWithHelp sheet(parent, Caption(), log.HelpFile, kHelpContext, wxNullBitmap);
    sheet.SetName("RenameWizard");
    auto* main = new CRenameMainDialog(&sheet, rename, &manager);
    auto* progress = new CRenameProgressDialog(&sheet, rename, log, manager, around);
    auto* finish = new CRenameFinishDialog(&sheet, log);
    progress->SetMainPage(main);
    // Chain returns the page it was given, so this gives the order main, progress, finish. EndsRun
    // relies on it when it leaves to GetNext.
    main->Chain(progress).Chain(finish);
    sheet.GetPageAreaSizer()->Add(main);
    sheet.SetPageSize(sheet.FromDIP(wxSize(520, 440)));
    const bool finished = sheet.RunWizard(main);
    if (finished && rename.saveSettings) rename.SaveSettings();
    test_events::Event("rename wizard ended").Add("finished", finished);
}

// Treats each journal by itself, so putting one off or failing with it does not hold up the next.
// Yes puts the old names back and No finishes the renames; with any other answer Recover is not
// called for that journal.
void OfferUnfinishedRenames(wxWindow* parent, const std::filesystem::path& journalFolder) {
    if (journalFolder.empty()) return;
    for (const std::filesystem::path& journal : CRenameJournal::FindLeftBehind(journalFolder)) {
        wxMessageDialog question(parent, BatchText(kTextRenameUnfinished, L"A batch rename did not finish. Some files "
                                                                           L"may still have temporary names."),
                                 Caption(), wxYES_NO | wxCANCEL | wxICON_QUESTION);
        question.SetYesNoCancelLabels(wxString(BatchText(kTextRenamePutBack, L"Put the old names back")),
                                      wxString(BatchText(kTextRenameFinish, L"Finish the renames")),
                                      wxString(BatchText(kTextRenameLater, L"Later")));
        const int answer = question.ShowModal();
        test_events::Event("unfinished rename").Add("answer", answer == wxID_YES ? "old names" : answer == wxID_NO ? "finish" : "later");
        if (answer != wxID_YES && answer != wxID_NO) continue;
        std::vector<RenameLeftOver> left;
        // The flag is true for putting the old names back and false for finishing. If Recover
        // fails or nothing is left over, no message follows.
        if (!CRenameJournal::Recover(journal, answer == wxID_YES, left)) continue;
        if (left.empty()) continue;
        std::wstring names;
        // One line a file: folder /p, wanted name a.jpg and current name t1 give /p/a.jpg, an
        // arrow and t1. A question mark stands in when the current name is empty.
        for (const RenameLeftOver& file : left)
            names += L"\n" + file.folder + L"/" + file.wantedName + L" \u2192 " +
                     (file.currentName.empty() ? std::wstring(L"?") : file.currentName);
        // ShowMessage puts the list in place of the %s in its text. There is no wizard open here,
        // so no template field is passed.
        CRenameQuestions(parent, nullptr).ShowMessage(kTextRenameNotRestored, names);
    }
}
