/*
 * Turns the engine's messages into rows of a report list, and clicks on the buttons into calls to
 * the engine. Each row carries its task's id as item data, and messages find their row by that id,
 * since row numbers shift when a row is deleted. Cancelling never touches the rows: a row goes
 * only when the engine's removed message arrives. The ids that may not be cancelled are kept
 * beside the rows and, with the selection, decide which buttons are enabled.
 */
#include "BatchBackgroundUI/BackgroundEngineDlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"

namespace {

constexpr int kTitleId = 4669;
constexpr int kTaskColumnId = 4800;
constexpr int kStateColumnId = 4801;
constexpr int kProgressColumnId = 4802;
constexpr int kStateTextBase = 4694;  // + the state: 4694 waiting, 4695 running, 4698 finished...
constexpr int kStateColumnWidth = 90;
constexpr int kProgressColumnWidth = 70;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

}  // namespace

CBackgroundEngineDlg::CBackgroundEngineDlg(CBackgroundEngine& engine, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, Text(kTitleId), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_engine(engine),
      m_target(this) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListCtrl(this, kListId, wxDefaultPosition, wxSize(480, 200), wxLC_REPORT);
    // Leaves room for the vertical scroll bar, so its appearance does not force a horizontal one.
    // With a bar 17 pixels wide the task column gets 480 - 17 - 90 - 70 = 303.
    const int taskWidth = 480 - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) - kStateColumnWidth -
                          kProgressColumnWidth;
    m_list->AppendColumn(Text(kTaskColumnId), wxLIST_FORMAT_LEFT, taskWidth);
    m_list->AppendColumn(Text(kStateColumnId), wxLIST_FORMAT_LEFT, kStateColumnWidth);
    m_list->AppendColumn(Text(kProgressColumnId), wxLIST_FORMAT_RIGHT, kProgressColumnWidth);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 12);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The buttons' window ids are also the ids of their captions in the string resources.
    m_cancelSelected = new wxButton(this, kCancelSelectedId, Text(kCancelSelectedId));
    m_cancelAll = new wxButton(this, kCancelAllId, Text(kCancelAllId));
    buttons->AddStretchSpacer();
    buttons->Add(m_cancelSelected, 0, wxRIGHT, 8);
    buttons->Add(m_cancelAll);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    // The list is still empty, so both buttons start disabled.
    UpdateButtons();

    // Binds the handler to every number in the range, so a message numbered outside these two
    // bounds would not reach OnMessage.
    for (int id = WM_BGE_TASK_ADDED; id <= WM_BGE_TASK_REMOVED; ++id)
        Bind(wxEVT_THREAD, &CBackgroundEngineDlg::OnMessage, this, id);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    Bind(wxEVT_BUTTON, &CBackgroundEngineDlg::OnCancelSelected, this, kCancelSelectedId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_engine.CancelAllTasks(); }, kCancelAllId);
    // The window lives as long as the engine: closing it (also Escape) only hides it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // A forced close cannot be vetoed, so it is passed on to the handling of wxWidgets itself.
        if (!event.CanVeto()) {
            event.Skip();
            return;
        }
        event.Veto();
        Hide();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_CANCEL);
}

void CBackgroundEngineDlg::ShowStatus() {
    Show();
    Raise();
    test_events::Event("background tasks shown").Add("rows", int(m_list->GetItemCount()));
}

// The wxUIntPtr cast picks the FindItem overload that compares item data, not text. The search
// starts before the first row and gives -1 when nothing matches.
long CBackgroundEngineDlg::FindRow(int taskId) const { return m_list->FindItem(-1, wxUIntPtr(taskId)); }

// Writes only a text that differs, so repeated reports of the same value do not redraw the cell.
void CBackgroundEngineDlg::SetCell(long row, int column, const wxString& text) {
    if (m_list->GetItemText(row, column) != text) m_list->SetItem(row, column, text);
}

// The added message carries the task's id in lParam. The other three carry it in wParam, and
// progress and status use lParam for the value.
void CBackgroundEngineDlg::OnMessage(wxThreadEvent& event) {
    const BackgroundMessage message = BackgroundMessageOf(event);
    // A report may come after its task's row went: such ids are nothing to do.
    switch (message.message) {
        case WM_BGE_TASK_ADDED: {
            const int id = int(message.lParam);
            // An id announced twice keeps its one row.
            if (FindRow(id) >= 0) break;
            const long row = m_list->InsertItem(m_list->GetItemCount(), message.item ? message.item->text : L"");
            // Until the id is stored here, FindRow cannot find the row for later messages.
            m_list->SetItemData(row, long(id));
            if (message.item && message.item->writable) m_notCancellable.insert(id);
            m_list->SetItem(row, 1, Text(kStateTextBase));
            m_list->SetItem(row, 2, "0%");
            UpdateButtons();
            break;
        }
        case WM_BGE_TASK_PROGRESS:
            if (const long row = FindRow(int(message.wParam)); row >= 0)
                SetCell(row, 2, wxString::Format("%d%%", int(message.lParam)));
            break;
        case WM_BGE_TASK_STATUS:
            // The state is an offset into consecutive strings: state 1 gives 4694 + 1 = 4695,
            // running.
            if (const long row = FindRow(int(message.wParam)); row >= 0)
                SetCell(row, 1, Text(UINT(kStateTextBase + message.lParam)));
            break;
        case WM_BGE_TASK_REMOVED:
            if (const long row = FindRow(int(message.wParam)); row >= 0) m_list->DeleteItem(row);
            // Must happen before UpdateButtons, as an id left in the set would keep "cancel all"
            // disabled.
            m_notCancellable.erase(int(message.wParam));
            UpdateButtons();
            break;
        default:
            break;
    }
}

// One task that may not be cancelled blocks "cancel all" for the whole list, while "cancel
// selected" looks at the selected rows only. If task 5 is such a task and task 6 is not, selecting
// 6 alone enables the button and selecting both disables it.
void CBackgroundEngineDlg::UpdateButtons() {
    m_cancelAll->Enable(m_list->GetItemCount() > 0 && m_notCancellable.empty());
    bool any = false, allCancellable = true;
    for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        any = true;
        if (m_notCancellable.contains(int(m_list->GetItemData(row)))) allCancellable = false;
    }
    m_cancelSelected->Enable(any && allCancellable);
}

void CBackgroundEngineDlg::OnCancelSelected(wxCommandEvent&) {
    // The ids are collected before the first cancel, so no row number is relied on while the
    // engine is at work.
    std::vector<int> ids;
    for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        ids.push_back(int(m_list->GetItemData(row)));
    // The rows go when the engine reports each task removed.
    for (int id : ids) m_engine.CancelTask(id);
    // The click moved the focus to the button, so it is given back to the list.
    m_list->SetFocus();
}
