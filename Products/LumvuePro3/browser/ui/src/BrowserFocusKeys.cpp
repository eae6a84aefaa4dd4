// The browser frame's focus, keys and timers, and its list-size worker.
#include <memory>

#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include "BrowserFrameSides.h"
#include "BrowserUI/Browser.h"
#include "BrowserCommandHost.h"
#include "BrowserUI/BrowserFocus.h"
#include "BrowserUI/BrowserSelection.h"
#include "BrowserUI/BrowserNavigationCommands.h"
#include "Browser/ListSizeWorker.h"
#include "BrowserTreesUI/FolderTreeBar.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "Data/DirEntry.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "LumvueApp/CategoryAccelUpdater.h"

static_assert(kKeyF10 == WXK_F10, "the rules' F10 is the toolkit's");
static_assert(kAccelAlt == wxACCEL_ALT && kAccelCtrl == wxACCEL_CTRL && kAccelShift == wxACCEL_SHIFT);

namespace {
constexpr int kClipboardPeriodMs = 1000;
constexpr int kCategoryKeysDelayMs = 200;  // one shot
}  // namespace

// -- Focus --------------------------------------------------------------------------------------

void CBrowser::OnActivate(wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive()) {
        focus_->Restore();
    } else if (focus_->FocusPaneKind() == kPaneNone) {
        focus_->Remember();
    }
}

// -- Keys ---------------------------------------------------------------------------------------

void CBrowser::OnCharHook(wxKeyEvent& event) {
    // The keyboard's history keys go back and forward where there is history; taken either way.
    if (event.GetKeyCode() == WXK_BROWSER_BACK || event.GetKeyCode() == WXK_BROWSER_FORWARD) {
        CNavigationCommands& history = Commands<CNavigationCommands>();
        if (event.GetKeyCode() == WXK_BROWSER_BACK ? history.CanGoBack() : history.CanGoForward())
            event.GetKeyCode() == WXK_BROWSER_BACK ? history.GoBack() : history.GoForward();
        return;
    }
    // A text field (a label edit among them) keeps its own clipboard keys, and Backspace.
    const bool clipboardKey = event.GetModifiers() == wxMOD_CONTROL &&
                              (event.GetKeyCode() == 'C' || event.GetKeyCode() == 'V' || event.GetKeyCode() == 'X');
    const bool backspace = event.GetModifiers() == wxMOD_NONE && event.GetKeyCode() == WXK_BACK;
    const bool selectAll = event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'A';
    if ((clipboardKey || backspace || selectAll) && dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) {
        // Ctrl+A, the frame's Select All elsewhere, selects the field's text: the toolkit's own
        // binding sees it only when the hook passes the key on.
        if (selectAll) event.Skip();
        else event.DoAllowNextEvent();
        return;
    }
    KeyState state;
    state.fileListEditing = fileList_->IsEditingLabel();
    state.modalActive = m_bModalActive;
    state.key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    state.flags = (modifiers & wxMOD_ALT ? kAccelAlt : 0) | (modifiers & wxMOD_CONTROL ? kAccelCtrl : 0) |
                  (modifiers & wxMOD_SHIFT ? kAccelShift : 0);
    // The file list's in-place editor takes its own keys (it keeps Delete and the like from the
    // frame itself): the key goes on to its entry, which types only when the hook is skipped.
    if (state.fileListEditing) {
        event.Skip();
        return;
    }
    int command = 0;
    switch (RouteKey(state, chrome_->Shortcuts(), &command)) {
        case KeyRoute::kToWindow: event.DoAllowNextEvent(); return;  // the focused window's alone
        case KeyRoute::kConsumed: return;
        case KeyRoute::kCommand: {
            wxCommandEvent run(wxEVT_MENU, command);
            run.SetEventObject(this);
            ProcessWindowEvent(run);
            return;
        }
        case KeyRoute::kToFrame: event.Skip(); return;  // the menu strip's mnemonics
    }
}

void CBrowserHub::RebuildAccelerators(const std::vector<ShortcutEntry>& keys) {
    std::vector<ShortcutEntry> table = keys;
    if (frame_.m_pCategoryAccelUpdater) frame_.m_pCategoryAccelUpdater->AddKeys(table);
    frame_.chrome_->SetShortcuts(std::move(table));
}

void CBrowser::CommandHost::RemoveCategoryKeys(std::vector<ShortcutEntry>& keys) {
    if (frame_.m_pCategoryAccelUpdater) frame_.m_pCategoryAccelUpdater->RemoveKeys(keys);
}

void CBrowserHub::CopyAccelerators() {
    // The user's keys are saved without the category keys, which the tree gives each time.
    frame_.chrome_->Save();
    RebuildAccelerators(frame_.chrome_->UserShortcuts());
}

void CBrowserHub::SetTimer() {
    // One rebuild at a time; a request meanwhile runs one more after it.
    if (frame_.m_bAccelTimerRunning) {
        frame_.m_bAccelTimerPending = true;
        return;
    }
    frame_.m_bAccelTimerRunning = true;
    frame_.m_categoryKeysTimer.StartOnce(kCategoryKeysDelayMs);
}

// -- Timers -------------------------------------------------------------------------------------

void CBrowserHub::StartTimer(const std::wstring& text) {
    frame_.m_strClipboardText = text;
    frame_.m_clipboardTimer.Start(kClipboardPeriodMs);
}

void CBrowserHub::StopTimer(int flag) {
    if (!flag) return;
    frame_.m_clipboardTimer.Stop();
    frame_.m_strClipboardText.clear();
    if (auto* pane = dynamic_cast<CFolderTreeBar*>(frame_.layout_->FindDockingPane("FolderTree")); pane && pane->GetTree())
        pane->GetTree()->ClearAllCutMarks();
}

void CBrowser::OnTimer(wxTimerEvent& event) {
    if (event.GetId() == kCategoryKeysTimer) {
        ++m_categoryKeyRebuilds;
        if (m_pCategoryAccelUpdater) m_pCategoryAccelUpdater->Rebuild();
        if (m_bAccelTimerPending) {
            m_bAccelTimerPending = false;
            m_categoryKeysTimer.StartOnce(kCategoryKeysDelayMs);
        } else {
            m_bAccelTimerRunning = false;
        }
    } else if (event.GetId() == kClipboardTimer) {
        // The cut items stay marked while the clipboard still holds their text.
        wxString text;
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data)) text = data.GetText();
            wxTheClipboard->Close();
        }
        if (text.ToStdWstring() != m_strClipboardText) StopTimer(1);
    }
}

// -- List size ----------------------------------------------------------------------------------

void CBrowserHub::UpdateListSizeText(int listKind) {
    // Only the file list so far: the baskets come with their subsystems.
    if (listKind != kPaneFileList) return;
    StartListSizeWorker(frame_.m_threadStore, frame_.selection_->ListedItems(), [this](uint64_t total) {
        auto* answer = new wxThreadEvent(wxEVT_THREAD, kListSizeMessage);
        answer->SetString(FormatByteSize(nullptr, int64_t(total)));
        wxQueueEvent(&frame_, answer);
    });
}

// -- Mouse buttons 4 and 5 ----------------------------------------------------------------------

// The side buttons reach the window under the pointer, never its frame: they are taken here
// for every window of this frame, as the history steps, and handled either way.
int CBrowser::HistoryButtons::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_AUX1_DOWN && type != wxEVT_AUX2_DOWN && type != wxEVT_AUX1_DCLICK && type != wxEVT_AUX2_DCLICK)
        return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!window || wxGetTopLevelParent(window) != &frame) return Event_Skip;
    const bool back = type == wxEVT_AUX1_DOWN || type == wxEVT_AUX1_DCLICK;
    CNavigationCommands& history = frame.Commands<CNavigationCommands>();
    if (back ? history.CanGoBack() : history.CanGoForward()) back ? history.GoBack() : history.GoForward();
    return Event_Processed;
}
