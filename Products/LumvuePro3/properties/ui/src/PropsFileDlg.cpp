/*
 * Shows the file facts of the selected items and lets the user change the read-only flag or go to
 * the containing folder. Refresh fills the page at once and starts a timer; when it fires,
 * StartSizeWorker has a worker add up the sizes, and its totals come back as thread events to
 * OnSizeResult. The workers know the page only through a shared sink, which the destructor empties
 * under its lock. m_current names the worker whose totals may be shown, so that those of earlier
 * ones are dropped.
 */
#include "PropertiesUI/PropsFileDlg.h"

#include <mutex>

#include <wx/sizer.h>
#include <wx/statline.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/Label.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Properties/FilePage.h"
#include "PropertiesUI/DBDateEdit.h"
#include "PropertiesUI/PropertyBar2.h"

namespace {

// A size text of a worker: the worker's record and its running or final total.
struct SizeResult {
    // Tells which worker sent the total: OnSizeResult compares its pointer with that of m_current.
    CThreadStore::QuitPtr record;
    uint64_t total = 0;
};

// An id of its own, so that the handler bound with it gets the size results and no other thread
// events.
const int kSizeResultMessage = wxNewId();

wxCheckBoxState StateOf(props::BoxState state) {
    switch (state) {
        case props::BoxState::Checked: return wxCHK_CHECKED;
        case props::BoxState::Indeterminate: return wxCHK_UNDETERMINED;
        default: return wxCHK_UNCHECKED;
    }
}

// A zero time (none, or unreadable) shows the no-date marker.
void ShowDate(CDBDateEdit* edit, const CDBTimestamp& time) {
    if (time.IsEmpty()) {
        edit->SetDate(nullptr, wxEmptyString);
        return;
    }
    const SYSTEMTIME shown = time.GetSystemTime();
    edit->SetDate(&shown, wxEmptyString);
}

}  // namespace

// Workers post through this; the page empties it before it goes, so that no post reaches a
// destroyed window.
struct CPropsFileDlg::Sink {
    // Held by a worker for the whole post, not just the test of the target, so the destructor
    // can't empty the sink between the two.
    std::mutex lock;
    wxEvtHandler* target = nullptr;
};

// The timer is given the page as its owner, so its events arrive at the handler bound below.
CPropsFileDlg::CPropsFileDlg(CPropertyBar2* pane, wxWindow* host)
    : CPropertyDialog(pane, host), m_timer(this), m_sink(std::make_shared<Sink>()) {
    m_sink->target = this;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticLine(this, kTopLine), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->AddGrowableCol(1, 1);
    const auto label = [&](const wchar_t* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxString(text) + ":"), 0, wxALIGN_CENTER_VERTICAL);
    };
    const auto value = [&](int id) {
        // The control keeps its size when its text changes, and a text too long for it ends in an
        // ellipsis; a long file name can't push the page wider.
        auto* control = new wxStaticText(this, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                         wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        grid->Add(control, 1, wxEXPAND);
        return control;
    };
    label(L"Name");
    m_name = value(kName);
    label(L"Location");
    m_location = new CLabel(this, kLocation, "url");
    m_location->SetLink(true, true).SetFontUnderline(true).SetPathEllipsis(true);
    m_location->SetLinkCursor(wxCursor(wxCURSOR_HAND));
    const std::wstring tip = LoadResourceString(nullptr, 2064);
    // Only the first line serves as the tip: "A\nB" gives "A". Without a line break, find returns
    // npos and substr keeps the whole text.
    const std::wstring firstLine = tip.substr(0, tip.find(L'\n'));
    if (!firstLine.empty()) m_location->SetToolTipText(wxString(firstLine));
    m_location->SetText(wxEmptyString);
    grid->Add(m_location, 1, wxEXPAND);
    label(L"Type");
    m_type = value(kType);
    label(L"Size");
    m_size = value(kSize);
    const auto date = [&](const wchar_t* text, int id) {
        label(text);
        auto* edit = new CDBDateEdit(this, id);
        grid->Add(edit, 1, wxEXPAND);
        return edit;
    };
    m_created = date(L"Created", kCreated);
    m_modified = date(L"Modified", kModified);
    m_accessed = date(L"Accessed", kAccessed);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 6);
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    // With this style the code can show the mixed state, but a click by the user does not lead to
    // it.
    m_readOnly = new wxCheckBox(this, kReadOnly, "Read-only", wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    m_hidden = new wxCheckBox(this, kHidden, "Hidden", wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    // Hidden is the dot at the start of the name: setting it would rename the file.
    m_hidden->Disable();
    boxes->Add(m_readOnly, 0, wxRIGHT, 16);
    boxes->Add(m_hidden, 0);
    sizer->Add(boxes, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(sizer);
    SetSize(sizer->GetMinSize().x, sizer->GetMinSize().y);
    ApplyPageColours();
    m_location->SetTextColor(GetUiPropertyLabelColor()).SetBkColor(GetUiPropertyBackColor());

    m_readOnly->Bind(wxEVT_CHECKBOX, &CPropsFileDlg::OnReadOnlyClicked, this);
    // Notifications other than a click on the location are skipped, so that handlers further up
    // still get them.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() == CLabel::NotifyClicked && event.First() == kLocation) OnLocation();
        else event.Skip();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { StartSizeWorker(); });
    Bind(wxEVT_THREAD, &CPropsFileDlg::OnSizeResult, this, kSizeResultMessage);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        m_location->SetTextColor(GetUiPropertyLabelColor()).SetBkColor(GetUiPropertyBackColor());
        event.Skip();
    });
}

// The order matters: the timer stops first so that it starts no further worker, then the sink is
// emptied, then the workers are stopped. The lock is released before that last step, as a worker
// may still need it to finish a post.
CPropsFileDlg::~CPropsFileDlg() {
    m_timer.Stop();
    {
        std::lock_guard guard(m_sink->lock);
        m_sink->target = nullptr;
    }
    m_workers.StopAllThreads(1);
}

// Returns the text as shown, for the date controls too; an id that is not on this page gives an
// empty string.
wxString CPropsFileDlg::GetText(int control) const {
    switch (control) {
        case kName: return m_name->GetLabel();
        case kLocation: return m_location->GetText();
        case kType: return m_type->GetLabel();
        case kSize: return m_size->GetLabel();
        default:
            if (const CDBDateEdit* edit = GetDate(control)) return edit->GetValue();
            return {};
    }
}

CDBDateEdit* CPropsFileDlg::GetDate(int control) const {
    switch (control) {
        case kCreated: return m_created;
        case kModified: return m_modified;
        case kAccessed: return m_accessed;
        default: return nullptr;
    }
}

// Rebuilds the whole page from the current selection, also when it is empty. The size set here is
// a first text, which the worker's totals replace.
void CPropsFileDlg::Refresh() {
    CDirRefTable selection;
    if (GetPane()) GetPane()->GetSelection(selection);
    std::vector<props::FileItemFacts> facts;
    for (int i = 0; i < selection.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = selection.GetAt(i)) facts.push_back(props::FileFactsOf(item));
    const props::FilePageTexts texts = props::BuildFilePageTexts(facts, nullptr);
    const auto set = [](wxStaticText* control, const std::wstring& text) {
        // An unchanged text is left alone, which spares a needless redraw when the same item is
        // refreshed.
        if (control->GetLabel() == wxString(text)) return;
        control->SetLabel(wxString(text));
        control->InvalidateBestSize();
    };
    set(m_name, texts.name);
    set(m_type, texts.type);
    set(m_size, texts.size);
    m_location->SetText(wxString(texts.location));
    // The qualified name calls the repaint of wxWindow itself, whatever CLabel has under that
    // name.
    m_location->wxWindow::Refresh();
    // Dates show for one item only.
    const props::FileItemFacts none;
    const props::FileItemFacts& one = facts.size() == 1 ? facts.front() : none;
    ShowDate(m_created, one.created);
    ShowDate(m_modified, one.modified);
    ShowDate(m_accessed, one.accessed);
    m_readOnly->Enable(texts.readOnly.enabled);
    m_readOnly->Set3StateValue(StateOf(texts.readOnly.state));
    // Kept because the click handler runs after the toolkit has already changed the box, when the
    // mixed state can no longer be read from it.
    m_readOnlyMixed = texts.readOnly.state == props::BoxState::Indeterminate;
    m_hidden->Set3StateValue(StateOf(texts.hidden.state));
    // The folder walk starts a second after the last change of the selection.
    m_timer.Stop();
    if (!facts.empty()) m_timer.StartOnce(kSizeDelayMs);
}

// Replaces the worker under way. m_current is emptied before the selection is tested, so with
// nothing selected no late total is accepted.
void CPropsFileDlg::StartSizeWorker() {
    m_timer.Stop();
    m_workers.StopAllThreads(0);
    m_current.Reset();
    CDirRefTable selection;
    if (GetPane()) GetPane()->GetSelection(selection);
    if (selection.GetCount() == 0) return;
    props::SizeJob job;
    for (int i = 0; i < selection.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = selection.GetAt(i)) job.items.push_back(props::SizeItemOf(props::FileFactsOf(item)));
    // Runs on the worker's thread. It holds its own reference to the sink and not to the page, so
    // the sink still exists if the page goes first. QueueEvent may be called from another thread
    // and takes over the event. The last argument has no name because running and final totals are
    // shown alike.
    job.post = [sink = m_sink](const CThreadStore::QuitPtr& record, uint64_t total, bool) {
        std::lock_guard guard(sink->lock);
        if (!sink->target) return;
        auto* event = new wxThreadEvent(wxEVT_THREAD, kSizeResultMessage);
        event->SetPayload(SizeResult{record, total});
        sink->target->QueueEvent(event);
    };
    // A worker may post before this assignment is done, but its event is handled only after this
    // method has returned, when m_current already names it.
    m_current = props::StartSizeWorker(m_workers, std::move(job));
}

void CPropsFileDlg::OnSizeResult(wxThreadEvent& event) {
    const SizeResult result = event.GetPayload<SizeResult>();
    // A superseded worker's text is stale.
    if (!m_current || result.record.Get() != m_current.Get()) return;
    const wxString text(FormatByteSize(nullptr, int64_t(result.total)));
    // Totals can repeat the same text, for instance when a small file does not change the rounded
    // size; the label is then left as it is.
    if (m_size->GetLabel() != text) {
        m_size->SetLabel(text);
        m_size->InvalidateBestSize();
    }
}

// Gives all the selected items one state. From the mixed state the toolkit has moved the box to
// unchecked, yet m_readOnlyMixed makes the result read-only; an unchecked box that is clicked
// reads checked and gives the same.
void CPropsFileDlg::OnReadOnlyClicked(wxCommandEvent&) {
    CPropertyBar2* pane = GetPane();
    // The user sets one state for all: a click on the mixed state makes every item read-only
    // (the toolkit would go to unchecked from there).
    const bool readOnly = m_readOnlyMixed || m_readOnly->Get3StateValue() != wxCHK_UNCHECKED;
    if (pane && pane->GetSelectionCount() > 0) {
        CDirRefTable selection;
        pane->GetSelection(selection);
        for (int i = 0; i < selection.GetCount(); ++i) {
            const DirEntryRefCountPtr item = selection.GetAt(i);
            const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
            bool current = false;
            // An item that already has the wanted state is not touched: of two items with one
            // read-only, a click on the mixed box sets only the other. If the state can't be read,
            // the change is tried anyway.
            if (asset && (!asset->IsReadOnly(current, 0) || current != readOnly)) asset->SetReadOnly(readOnly, 0);
        }
        pane->NotifyItemsModified(true);
    }
    // The boxes show what the files now are (a failed change keeps its item's flag).
    Refresh();
}

// Browses to the folder that holds the first selected item; the others are not considered. If the
// asset, the data manager or the folder's entry can't be had, the click does nothing.
void CPropsFileDlg::OnLocation() {
    CPropertyBar2* pane = GetPane();
    if (!pane || pane->GetSelectionCount() == 0) return;
    DirEntryRefCountPtr first;
    pane->GetFirstSelected(first);
    const std::shared_ptr<CAsset> asset = first ? first->GetAsset() : nullptr;
    CDataManager* manager = pane->GetDataManager();
    if (!asset || !manager) return;
    const DirEntryRefCountPtr parent = manager->GetDirEntry(asset->GetFolderPath());
    if (!parent) return;
    CDirRefTable items;
    items.Add(parent);
    pane->BrowseItems(items, 0);
}
