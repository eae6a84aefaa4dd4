/*
 * Shows and edits the catalog fields of the selected items, from caption and date to rating, tag,
 * keywords and categories. Refresh hands the selected items to the request manager; answers come
 * in through PostResult, travel as thread events to OnResult and are dealt out to the Show
 * methods, which also note where the items differ. Edits go the other way: a changed control, or
 * one that loses the focus, reaches a method that fetches the pane's selection afresh, writes the
 * catalog, reports failures and notifies the pane. Those methods compare with the values and flags
 * that the Show methods left behind, so both sides must change together.
 */
#include "PropertiesUI/PropsDatabaseDlg.h"

#include <algorithm>

#include <wx/dateevt.h>
#include <wx/datectrl.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/timectrl.h>
#include <wx/progdlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "AppInterface/ILumvueApp.h"
#include "Browser/IBrowser.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "ChromeUI/RatingPopup.h"
#include "ChromeUI/TaggingWnd.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/richtext/RtfRichTextFeed.h"
#include "Data/DirEntry.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "PropertiesUI/DBDateTimeCtrl.h"
#include "PropertiesUI/MultiValuePickers.h"
#include "PropertiesUI/MultiValueRichEditCtrl.h"
#include "PropertiesUI/PropertyBar2.h"
#include "Win/WinTime.h"

namespace {

// String resource ids for Str; where one is used, the call also gives the text to show if the
// resource is empty.
constexpr UINT kPaneTitle = 988, kWriteFailedOne = 870, kProgressTitle = 105, kProgressLabel = 106;
constexpr UINT kDatePrompt = 751, kRatingPrompt = 754, kTagPrompt = 12024, kTagLabel = 10750;
// These arrays run in parallel with m_texts: Slot turns a control id into the index used in all of
// them, so a new text field needs its entry at the same position in each.
constexpr int kTextControls[] = {kCaptionEditId, kAuthorEditId, kNotesEditId};
constexpr UINT kTextPrompts[] = {750, 749, 752};
const wchar_t* const kTextLabels[] = {L"Caption:", L"Author:", L"Notes:"};
const wchar_t* const kFieldNames[] = {L"Caption", L"Author", L"Notes"};

// The fallback also covers a resource that exists but is empty, so a label or question is not left
// blank.
wxString Str(UINT id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

wxString MultipleValuesText() { return Str(CPropsDatabaseRequestManager::kMultipleValuesText, L"(Multiple values)"); }

// Joins the two 32-bit halves into one number: high 1 and low 2 give 4294967298. A time that can't
// be converted gives 0, which CommitDate also uses for "no date". No time zone shift is applied,
// so the fields go in as the control shows them.
uint64_t ToFileTime(const SYSTEMTIME& time) {
    FILETIME file{};
    if (!SystemTimeToFileTime(&time, &file)) return 0;
    return uint64_t(file.dwLowDateTime) | uint64_t(file.dwHighDateTime) << 32;
}

}  // namespace

// Builds the controls row by row, then measures the page, and starts the request manager last,
// when the fields its answers fill and the handler that receives them are in place.
CPropsDatabaseDlg::CPropsDatabaseDlg(CPropertyBar2* pane, IBrowser* frame, wxWindow* host)
    : CPropertyDialog(pane, host), CMultiValueOwner(kKeywordsField), m_frame(frame) {
    m_normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_italic = m_normal.Italic();
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 6));
    grid->AddGrowableCol(1);
    auto label = [&](const wxString& text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_TOP | wxTOP, 4);
    };
    for (size_t i = 0; i < m_texts.size(); ++i) {
        label(kTextLabels[i]);
        const long style = kTextControls[i] == kNotesEditId ? wxTE_MULTILINE : wxTE_PROCESS_ENTER;
        auto* edit = new wxTextCtrl(this, kTextControls[i], "", wxDefaultPosition,
                                    wxSize(60, kTextControls[i] == kNotesEditId ? 60 : -1), style);
        m_texts[i] = edit;
        grid->Add(edit, 1, wxEXPAND);
        // The handlers below outlive this pass of the loop, so they capture a copy of the id, not
        // the loop's index.
        const int control = kTextControls[i];
        edit->Bind(wxEVT_SET_FOCUS, [this, control](wxFocusEvent& e) {
            e.Skip();
            // The question waits until the focus change has ended.
            CallAfter([this, control] { OnEnterText(control); });
        });
        // Leaving a field is what writes it. The event is skipped so that the native control also
        // sees the focus change.
        edit->Bind(wxEVT_KILL_FOCUS, [this, control](wxFocusEvent& e) {
            e.Skip();
            CommitTextField(control);
        });
        // Marks the field as edited by the user. The page fills its fields with ChangeValue, which
        // sends no wxEVT_TEXT, so its own text does not count as an edit.
        edit->Bind(wxEVT_TEXT, [this, control](wxCommandEvent&) { m_states[Slot(control)].Changed(); });
        // In the notes Enter starts a new line, so that field is written on leaving it or by
        // CommitAll.
        if (control != kNotesEditId)
            edit->Bind(wxEVT_TEXT_ENTER, [this, control](wxCommandEvent&) { CommitTextField(control); });
    }
    label(L"Date:");
    m_date = new CDBDateTimeCtrl(this, kDateId);
    grid->Add(m_date, 1, wxEXPAND);
    // The button leads to EnterDate, which asks its question first. A changed date may still need
    // that question, so it passes through OnDateChanged, while a changed time is committed
    // directly.
    m_date->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EnterDate(); }, kDateId);
    m_date->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { OnDateChanged(); });
    m_date->Bind(wxEVT_TIME_CHANGED, [this](wxDateEvent&) { CommitDate(); });

    label(L"Rating:");
    m_rating = new CRatingPopup(this, false);
    m_rating->SetId(kRatingId);
    m_rating->SetTrackHover(false);
    m_rating->SetBorder(false);
    m_rating->SetMinSize(wxSize(CRatingPopup::kWidth, CRatingPopup::kHeight));
    m_rating->ShowPopup(false);
    grid->Add(m_rating, 0, wxALIGN_CENTER_VERTICAL);
    // Bound on the page, not on the control: command events travel up from the child window to its
    // parent.
    Bind(EVT_RATING_CHANGED, [this](wxCommandEvent&) { OnRatingChanged(); });
    m_tagLabel = new wxStaticText(this, wxID_ANY, Str(kTagLabel, L"Tagged:"));
    grid->Add(m_tagLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_tag = new CTaggingWnd(this);
    m_tag->SetId(kTagId);
    m_tag->SetMinSize(wxSize(CTaggingWnd::kSize, CTaggingWnd::kSize));
    grid->Add(m_tag, 0, wxALIGN_CENTER_VERTICAL);
    Bind(EVT_TAGGING_CHANGED, [this](wxCommandEvent&) { OnTaggingChanged(); });

    label(L"Keywords:");
    auto* keywordsRow = new wxBoxSizer(wxHORIZONTAL);
    m_keywords = new CMultiValueRichEditCtrl(this, kKeywordsId, wxSize(60, 48), wxRE_MULTILINE | wxBORDER_SIMPLE);
    // Names typed are completed from the catalog's keywords; partial ones show in italics.
    m_keywords->SetOwner(this);
    // The box gets the address of the list, which ShowKeywords refills for each new answer; the
    // list must stay a member.
    m_keywords->SetPartialNames(true, &m_partialNames);
    m_keywords->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();  // the box completes the name
        // Only a hint that something may have changed: CommitKeywords still compares the text
        // before it writes.
        m_keywordsEdited = true;
    });
    m_keywords->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        CommitKeywords();
    });
    m_picker = new wxButton(this, kPickerButtonId, L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_picker->SetToolTip(Str(kPickerTitle, L"Keywords"));
    // Typed names are committed before the picker opens, because the Refresh after OK brings an
    // answer that replaces the text in the box.
    m_picker->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CommitKeywords();
        if (RunKeywordPicker() == wxID_OK && GetPane()) {
            GetPane()->NotifyItemsChanged();
            Refresh();
        }
    });
    keywordsRow->Add(m_keywords, 1, wxEXPAND);
    keywordsRow->Add(m_picker, 0, wxLEFT | wxALIGN_TOP, 4);
    grid->Add(keywordsRow, 1, wxEXPAND);

    label(L"Categories:");
    // Read-only, as this box only lists the categories; they are changed in the tree below.
    m_categories = new wxRichTextCtrl(this, kCategoriesId, "", wxDefaultPosition, wxSize(60, 48),
                                      wxRE_MULTILINE | wxRE_READONLY | wxBORDER_SIMPLE);
    grid->Add(m_categories, 1, wxEXPAND);

    // The program's category tree, whose check marks give the selection categories; it comes
    // once the catalog is open.
    label(L"");
    // Without options: its heads open here whatever the category pane keeps.
    m_tree = new CCategoryTreeCtrl(this, m_frame, nullptr, nullptr, nullptr, kCategoryTreeStyle, kCategoryTreeId);
    m_tree->SetMinSize(wxSize(60, 140));
    grid->Add(m_tree, 1, wxEXPAND);
    // Tries again at each idle event until the program has a category tree to give. Once the tree
    // control holds one, the handler returns at its first test.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (m_tree->GetCategoryTree()) return;
        if (ILumvueApp* app = GetLumvueApp())
            if (std::shared_ptr<CCategoryTree> tree = app->GetCategoryTree(DataManager(), true)) {
                m_tree->SetCategoryTree(std::move(tree));
                for (TreeItem head = m_tree->GetRootItem(); head; head = m_tree->GetNextSiblingItem(head))
                    m_tree->ExpandAll(head);
            }
    });

    // The fields keep one font size whether they show a value or the italic multiple-values text,
    // so the page is measured once with the font it shows.
    for (wxWindow* field : std::initializer_list<wxWindow*>{m_texts[0], m_texts[1], m_texts[2], m_date, m_keywords,
                                                            m_categories})
        field->SetFont(m_normal);
    // Fixed minimum sizes: the toolkit's best sizes of realised fields drift from layout to layout.
    for (wxWindow* field : std::initializer_list<wxWindow*>{m_texts[0], m_texts[1], m_texts[2], m_date})
        field->SetMinSize(wxSize(60, field->GetBestSize().y));
    // The height is taken only now, after the fonts and minimum sizes above are set; measured
    // earlier it would not fit the fields.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL | wxEXPAND, 8);
    SetSizer(sizer);
    SetSize(wxSize(200, sizer->GetMinSize().y));
    ApplyColours();
    // The colours are read again after the event has run its course, not in the middle of it.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        e.Skip();
        CallAfter([this] { ApplyColours(); });
    });
    // Bound before the manager starts, so that its first answer already finds a handler.
    Bind(wxEVT_THREAD, &CPropsDatabaseDlg::OnResult, this);
    ReloadKeywordList();
    m_requests = std::make_unique<CPropsDatabaseRequestManager>(DataManager());
    // If the manager does not start, the pointer is emptied. Refresh and OnResult test it, so the
    // page then stays without answers instead of waiting on a manager that does not run.
    if (!m_requests->Start(this)) m_requests.reset();
}

// The worker ends before the window does: no result is posted to a page that is gone.
CPropsDatabaseDlg::~CPropsDatabaseDlg() {
    if (m_requests) m_requests->Stop();
}

// The boxes and the date take the pane's edit colours, as its text fields do.
void CPropsDatabaseDlg::ApplyColours() {
    ApplyPageColours();
    const wxColour back = UiColour(GetUiPropertyEditBackColor()), text = UiColour(GetUiPropertyEditTextColor());
    for (wxWindow* box : std::initializer_list<wxWindow*>{m_keywords, m_categories, m_date}) {
        box->SetBackgroundColour(back);
        box->SetForegroundColour(text);
        box->Refresh();
    }
    // A rich text box draws its text in the colour of its basic style, so the foreground colour
    // set above is not enough for these two.
    for (wxRichTextCtrl* box : std::initializer_list<wxRichTextCtrl*>{m_keywords, m_categories}) {
        wxRichTextAttr style;
        style.SetTextColour(text);
        box->SetBasicStyle(style);
    }
}

// The pane's manager comes first and the frame's is the fallback. The result can be null, for
// instance before either has one.
CDataManager* CPropsDatabaseDlg::DataManager() const {
    CDataManager* manager = GetPane() ? GetPane()->GetDataManager() : nullptr;
    if (!manager && m_frame) manager = m_frame->GetDataManager();
    return manager;
}

// Gives the index into the parallel arrays. The remainder keeps it in range: an id that is not in
// the list is found at position 3 and becomes 0, so the caller has to pass one of the three text
// ids.
int CPropsDatabaseDlg::Slot(int control) {
    return int(std::find(std::begin(kTextControls), std::end(kTextControls), control) - std::begin(kTextControls)) % 3;
}

wxTextCtrl* CPropsDatabaseDlg::GetTextEdit(int control) const { return m_texts[size_t(Slot(control))]; }

wxRichTextCtrl* CPropsDatabaseDlg::GetKeywordsEdit() const { return m_keywords; }

// One item that is null or in a read-only location rules the page out for the whole selection,
// since an edit here is written to all the items. An empty selection does not qualify either.
bool CPropsDatabaseDlg::IsApplicable(const CDirRefTable& selection) {
    if (selection.GetCount() == 0) return false;
    for (int i = 0; i < selection.GetCount(); ++i) {
        const DirEntryRefCountPtr item = selection.GetAt(i);
        if (!item || item->IsReadOnlyLocation(0, true)) return false;
    }
    return true;
}

// Only asks for the values; the fields change later, when OnResult receives the answers. An empty
// selection cancels the request under way and leaves the fields as they are.
void CPropsDatabaseDlg::Refresh() {
    m_dateMulti = false;
    if (!m_requests || !GetPane()) return;
    CDirRefTable selection;
    GetPane()->GetSelection(selection);
    m_selectionCount = selection.GetCount();
    if (selection.GetCount() == 0) {
        m_requests->CancelRequest();
        return;
    }
    // The manager takes ownership of this table, so it is built separately from the local
    // selection; null entries are left out.
    auto items = std::make_unique<CDirRefTable>();
    for (int i = 0; i < selection.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = selection.GetAt(i)) items->Add(item);
    m_requests->SetRequest(std::move(items));
}

// The fields' heights are known only once the toolkit has realised them: the page asks its sizer
// each time, and fills the host when it is shorter.
int CPropsDatabaseDlg::GetPageHeight() {
    const int wanted = GetSizer()->CalcMin().y;
    // A page that needs 300 pixels in a host 500 high returns kFillHeight; one that needs 600
    // returns 600 and is taller than its host.
    return GetParent() && wanted < GetParent()->GetClientSize().y ? kFillHeight : wanted;
}

void CPropsDatabaseDlg::ReloadKeywordList() { Reload(DataManager()); }

// Touches no control: it only queues an event, which the page's own thread handles later in
// OnResult.
void CPropsDatabaseDlg::PostResult(std::unique_ptr<PropsResult> result) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, result->message);
    // The id for the event was read above, before this line gives the result away. The payload has
    // to be copyable, which a unique_ptr is not, hence the shared_ptr.
    event->SetPayload(std::shared_ptr<PropsResult>(std::move(result)));
    QueueEvent(event);
}

// The message tells which type the record holds, and std::get throws if the two do not match; a
// new message therefore needs a case with the right type.
void CPropsDatabaseDlg::OnResult(wxThreadEvent& event) {
    const auto result = event.GetPayload<std::shared_ptr<PropsResult>>();
    // A late answer to an older selection is dropped.
    if (!result || !m_requests || !m_requests->IsCurrent(*result)) return;
    ++m_results;
    switch (result->message) {
        case PropsResult::kCaption: ShowText(kCaptionEditId, std::get<PropsTextResult>(result->record)); break;
        case PropsResult::kAuthor: ShowText(kAuthorEditId, std::get<PropsTextResult>(result->record)); break;
        case PropsResult::kNotes: ShowText(kNotesEditId, std::get<PropsTextResult>(result->record)); break;
        case PropsResult::kDate: ShowDate(std::get<PropsDateResult>(result->record)); break;
        case PropsResult::kKeywords: ShowKeywords(std::get<PropsKeywordsResult>(result->record)); break;
        case PropsResult::kCategories:
            ShowRtfList(*m_categories, std::get<PropsCategoriesResult>(result->record).rtf);
            break;
        case PropsResult::kRating: ShowRating(std::get<PropsValueResult>(result->record)); break;
        case PropsResult::kTag: ShowTag(std::get<PropsValueResult>(result->record), result->lParam != 0); break;
        default: break;
    }
    // An answer can change fonts or show and hide the tag row, so the rows are placed anew.
    Layout();
}

void CPropsDatabaseDlg::SetItalic(wxWindow* window, bool italic) {
    window->SetFont(italic ? m_italic : m_normal);
    window->Refresh();
}

// Fills one text field and its state together, so that the state can later tell the user's text
// from the loaded one. For differing values the text is shown in italics.
void CPropsDatabaseDlg::ShowText(int control, const PropsTextResult& result) {
    wxTextCtrl* edit = GetTextEdit(control);
    // An edit in progress keeps its text; it is written when the user leaves the field.
    if (edit->HasFocus() && m_states[Slot(control)].IsEdited()) return;
    m_states[Slot(control)].Load(result.text, result.multi != 0);
    SetItalic(edit, result.multi != 0);
    edit->ChangeValue(result.text);
}

// Has three outcomes: differing dates show the multiple-values text, a valid date shows itself,
// and anything else shows none. Only the second leaves a stored date for CommitDate to compare
// with.
void CPropsDatabaseDlg::ShowDate(const PropsDateResult& result) {
    m_dateMulti = result.multi != 0;
    // Ends any entry in progress, so the control is flat again before it gets its new content.
    m_date->Engage(false);
    if (m_dateMulti) {
        m_date->SetNone(MultipleValuesText());
        m_storedDate = {};
    } else if (IsValidSystemTime(result.date)) {
        m_date->SetValue(result.date);
        m_storedDate = result.date;
    } else {
        m_date->SetNone({});
        m_storedDate = {};
    }
    SetItalic(m_date, m_dateMulti);
}

void CPropsDatabaseDlg::ShowKeywords(const PropsKeywordsResult& result) {
    m_partialNames.clear();
    // With 5 items selected, a keyword held by 3 of them is partial and one held by all 5 is not.
    for (const auto& [name, held] : result.counts)
        if (held < m_selectionCount) m_partialNames.push_back(name);
    // The page's own text is not completed.
    m_keywords->SetAutoComplete(false);
    m_keywords->SetText(result.rtf);
    m_keywords->SetAutoComplete(true);
    // The text is read back from the box, not taken from the result, because CommitKeywords
    // compares it with what the box returns later. The edit flag is cleared last, since filling
    // the box can raise its text event.
    m_keywordsShown = m_keywords->GetValue().ToStdWstring();
    m_keywordsEdited = false;
}

// Differing ratings show as 0, the same as no rating, so m_ratingMulti has to be kept to tell the
// two apart.
void CPropsDatabaseDlg::ShowRating(const PropsValueResult& result) {
    m_ratingMulti = result.multi != 0;
    m_shownRating = m_ratingMulti ? 0 : result.value;
    m_rating->SetRating(m_shownRating);
    m_rating->Refresh();
}

void CPropsDatabaseDlg::ShowTag(const PropsValueResult& result, bool taggable) {
    // Items that keep no catalog data (a volume's root) have no tag to show.
    m_tagLabel->Show(taggable);
    m_tag->Show(taggable);
    // State 2 stands for differing tags. It is only shown: OnTaggingChanged does not write it.
    m_tagMulti = result.multi != 0;
    m_tag->SetState(m_tagMulti ? 2 : result.value);
    m_tag->Refresh();
}

// A single selected item gets a message that names the field; otherwise the message gives the
// number of failures, such as 2 when 2 of 5 items failed. Without a failure nothing appears.
void CPropsDatabaseDlg::ReportFailures(int32_t failed, int32_t items, const wchar_t* field) {
    if (failed == 1 && items == 1)
        ShowMessage(wxString::Format(Str(kWriteFailedOne, L"The values could not be written to \"%s\"."), field));
    else if (failed > 0)
        ShowMessage(wxString::Format(L"The values could not be written to %d of the files.", failed));
}

// Writes the chosen rating to the whole selection, after a question if the ratings differ.
// Refusing puts the control back to 0, as ShowRating had it.
void CPropsDatabaseDlg::OnRatingChanged() {
    if (!GetPane()) return;
    CDirRefTable selection;
    GetPane()->GetSelection(selection);
    if (selection.GetCount() == 0) return;
    const int rating = m_rating->GetRating();
    if (m_ratingMulti && !AskYesNo(Str(kRatingPrompt, L"Give all selected items the same rating?"))) {
        m_rating->SetRating(0);
        m_rating->Refresh();
    } else if (m_ratingMulti || rating != m_shownRating) {
        // For differing ratings the write does not depend on a change: m_shownRating is 0 then,
        // and a chosen 0 would otherwise pass for unchanged and never reach the items.
        const FieldWriteResult result = WriteCatalogNumber(selection, kCatalogRatingField, rating, DataManager());
        ReportFailures(result.failed, selection.GetCount(), L"Rating");
        m_ratingMulti = false;
        m_shownRating = rating;
        GetPane()->NotifyItemsChanged();
    }
    GetParent()->SetFocus();
}

// Works like OnRatingChanged, but has no shown value to compare with: any state other than 2 is
// written.
void CPropsDatabaseDlg::OnTaggingChanged() {
    if (!GetPane()) return;
    CDirRefTable selection;
    GetPane()->GetSelection(selection);
    if (m_tagMulti && !AskYesNo(Str(kTagPrompt, L"Give all selected items the same tag?"))) {
        m_tag->SetState(2);
        m_tag->Refresh();
        return;
    }
    const int state = m_tag->GetState();
    if (state == 2 || selection.GetCount() == 0) return;
    const FieldWriteResult result = WriteCatalogNumber(selection, kCatalogTagField, state, DataManager());
    ReportFailures(result.failed, selection.GetCount(), L"Tag");
    m_tagMulti = false;
    GetPane()->NotifyItemsChanged();
    GetParent()->SetFocus();
}

// While the control is engaged, EnterDate has already asked the question, and m_dateMulti stays
// set until the write; the test of IsEngaged keeps the user from being asked twice.
void CPropsDatabaseDlg::OnDateChanged() {
    // A date pasted into the flat control of differing dates asks first, as entering it does.
    if (m_dateMulti && !m_date->IsEngaged() && !AskYesNo(Str(kDatePrompt, L"Give all selected items the same date?"))) {
        m_date->SetNone(MultipleValuesText());
        return;
    }
    CommitDate();
}

// The message box belongs to the frame's window if there is one, otherwise to the page. Opening it
// takes the focus from the field, so focus handlers can run while the question is up.
bool CPropsDatabaseDlg::AskYesNo(const wxString& text) {
    wxWindow* owner = m_frame && m_frame->GetFrameWnd() ? m_frame->GetFrameWnd() : this;
    return wxMessageBox(text, Str(kPaneTitle, L"Properties"), wxYES_NO | wxICON_QUESTION, owner) == wxYES;
}

void CPropsDatabaseDlg::ShowMessage(const wxString& text) {
    wxWindow* owner = m_frame && m_frame->GetFrameWnd() ? m_frame->GetFrameWnd() : this;
    wxMessageBox(text, Str(kPaneTitle, L"Properties"), wxOK | wxICON_WARNING, owner);
}

// Returns wxID_CANCEL when there is nothing to pick for, so the caller refreshes only after a real
// OK.
int CPropsDatabaseDlg::RunKeywordPicker() {
    if (!GetPane()) return wxID_CANCEL;
    CDirRefTable selection;
    GetPane()->GetSelection(selection);
    if (selection.GetCount() == 0) return wxID_CANCEL;
    CMultiValuePickerDialog picker(m_frame, selection, kPickerGroup, kKeywordsField, this, this, 0,
                                   Str(kPickerTitle, L"Keywords"), DataManager());
    return picker.DoModal();
}

// Runs some time after the focus event, so the focus may have moved on by now; then no question is
// asked.
void CPropsDatabaseDlg::OnEnterText(int control) {
    TextFieldState& state = m_states[Slot(control)];
    wxTextCtrl* edit = GetTextEdit(control);
    if (!edit->HasFocus() || !state.AsksOnEntry()) return;
    if (!AskYesNo(Str(kTextPrompts[Slot(control)], L"Give all selected items the same value?"))) {
        // The field stays as it is: the focus leaves it.
        GetParent()->SetFocus();
        return;
    }
    // Confirmed before the focus is set again: that brings this method back for the same field,
    // and the state then decides whether to ask. The emptied field starts the common value from
    // nothing.
    state.Confirm();
    SetItalic(edit, false);
    edit->ChangeValue({});
    edit->SetFocus();
}

// The field's state decides on the text found there: nothing to do, put the multiple-values text
// back, or write. The last case goes to all the items now selected in the pane.
void CPropsDatabaseDlg::CommitTextField(int control) {
    TextFieldState& state = m_states[Slot(control)];
    wxTextCtrl* edit = GetTextEdit(control);
    const std::wstring text = edit->GetValue().ToStdWstring();
    switch (state.OnLeave(text)) {
        case TextFieldState::Leave::Nothing: return;
        case TextFieldState::Leave::RestoreMultiple:
            SetItalic(edit, true);
            edit->ChangeValue(MultipleValuesText());
            return;
        case TextFieldState::Leave::Write: break;
    }
    if (!GetPane()) return;
    TextFieldWriteJob job;
    GetPane()->GetSelection(job.items);
    if (job.items.GetCount() == 0) return;
    job.control = control;
    job.text = text;
    job.manager = DataManager();
    FieldWriteResult result;
    // The length of the text and the number of items decide whether a progress window is worth
    // showing; both branches write the same job.
    if (WritesUnderProgress(text.size(), job.items.GetCount())) {
        wxWindow* focus = FindFocus();
        // The job keeps a pointer to this flag, so the flag must live until the write returns. The
        // callback sets it once Update reports that the user cancelled.
        std::atomic<bool> quit{false};
        job.quit = &quit;
        wxProgressDialog progress(Str(kProgressTitle, L"Writing"), Str(kProgressLabel, L"Writing the items..."),
                                  job.items.GetCount(), this, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
        int done = 0;
        // Cancel stops after the item being written.
        result = WriteTextFieldJob(job, [&] {
            if (!progress.Update(++done)) quit = true;
        });
        // The progress window took the focus, so it goes back to where the user had moved it,
        // which need not be this field.
        if (focus) focus->SetFocus();
    } else {
        result = WriteTextFieldJob(job);
    }
    ReportFailures(result.failed, job.items.GetCount(), kFieldNames[Slot(control)]);
    GetPane()->NotifyItemsChanged();
}

// Prepares the control for typing a date but writes nothing; that is left to CommitDate.
// m_dateMulti stays set on purpose, as CommitDate uses it to write even if the date looks
// unchanged.
void CPropsDatabaseDlg::EnterDate() {
    if (m_dateMulti && !AskYesNo(Str(kDatePrompt, L"Give all selected items the same date?"))) {
        GetParent()->SetFocus();
        return;
    }
    if (m_dateMulti) {
        // The items get one date: the pickers start from now.
        SYSTEMTIME now;
        GetLocalTime(&now);
        m_date->SetValue(now);
        SetItalic(m_date, false);
    }
    m_date->Engage(true);
}

void CPropsDatabaseDlg::CommitDate() {
    if (!GetPane()) return;
    CDirRefTable selection;
    GetPane()->GetSelection(selection);
    if (selection.GetCount() == 0) return;
    SYSTEMTIME time{};
    const bool valid = m_date->GetValue(time);
    // Without a date the catalog date is cleared, but only on one item: for several the user
    // first agreed to give them one date, which leaves the control with one.
    if (!valid && selection.GetCount() > 1) return;
    // 0 stands for no date on both sides of the comparison: an empty control over an item without
    // a date gives 0 and 0, and nothing is written.
    const uint64_t fileTime = valid ? ToFileTime(time) : 0;
    if (!m_dateMulti && fileTime == (IsValidSystemTime(m_storedDate) ? ToFileTime(m_storedDate) : 0)) return;
    const FieldWriteResult result = WriteCatalogDate(selection, fileTime, DataManager());
    ReportFailures(result.failed, selection.GetCount(), L"Date");
    // The items now share one date, so the page's record is brought up to date before the pane is
    // notified. The next commit then compares with what was just written.
    m_dateMulti = false;
    m_storedDate = valid ? time : SYSTEMTIME{};
    GetPane()->NotifyItemsChanged();
}

// Runs when the box loses the focus, before the picker opens and from CommitAll, so it has to cope
// with being called when nothing was typed.
void CPropsDatabaseDlg::CommitKeywords() {
    if (!m_keywordsEdited || !GetPane()) return;
    // Cleared before the write: a failure message takes the focus, and a second call from there
    // then ends at the test above.
    m_keywordsEdited = false;
    const std::wstring text = m_keywords->GetValue().ToStdWstring();
    // A name typed and removed again leaves the text as it was shown, and nothing is written.
    if (text == m_keywordsShown) return;
    CDirRefTable selection;
    GetPane()->GetSelection(selection);
    if (selection.GetCount() == 0) return;
    AssignedMultiValues values;
    // The parser gets the partial names along with the text, as the plain text no longer carries
    // the italics that set them apart. One value marked partial is enough to set the flag for
    // WriteValues.
    ParseValues(text, &m_partialNames, values, DataManager());
    const bool hasPartial = std::any_of(values.begin(), values.end(), [](const AssignedMultiValue& v) { return v.partial; });
    const MultiValueWriteResult result = WriteValues(hasPartial, selection, values, DataManager());
    ReportFailures(result.failed, selection.GetCount(), L"Keywords");
    m_keywordsShown = text;
    GetPane()->NotifyItemsChanged();
}

// Writes what would otherwise wait for the focus to leave its field. Date, rating and tag are
// missing here because their own change events write them.
void CPropsDatabaseDlg::CommitAll() {
    for (int control : kTextControls) CommitTextField(control);
    CommitKeywords();
}
