// The browser frame's status bar texts from the focused list's selection, its busy indicator,
// and the task pane's state that follows the focus (timer 9).
#include "BrowserUI/BrowserStatus.h"

#include <algorithm>
#include <utility>

#include <wx/artprov.h>
#include <wx/dcclient.h>

#include "Browser/FrameRules.h"
#include "Browser/IBrowser.h"
#include "BrowserUI/AnimateControl.h"
#include "BrowserUI/Browser.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/TaskPaneBar.h"
#include "ControlsUI/lists/TaskWnd.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/IconRef.h"
#include "Data/ItemQueries.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/TestEvents.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

// The texts are loaded once, on the first call, and the same object is returned from then on. Each
// has an English fallback for a resource that cannot be loaded.
const StatusStrings& Strings() {
    static const StatusStrings strings = [] {
        auto text = [](int id, const wchar_t* fallback) {
            return LoadResourceStringOr(nullptr, UINT(id), fallback);
        };
        StatusStrings s;
        s.oneItem = text(995, L"1 item selected");
        s.itemCount = text(996, L"%d items");
        s.selection = text(998, L"%d files selected (%s)");
        s.extraStatus = text(1580, L" (offline)");
        s.noDate = text(860, L"Not available");
        s.dateLabels = {text(17059, L"Taken"), text(17060, L"Modified"), text(17061, L"Created"),
                        text(17074, L"Added"), text(861, L"Accessed")};
        return s;
    }();
    return strings;
}

std::wstring FormatDate(int64_t unixSeconds) {
    // FILETIME counts 100-nanosecond ticks from 1601, so the seconds are scaled and moved by the
    // Unix epoch's offset: 0 becomes the epoch itself. The unsigned arithmetic wraps, so -1 still
    // lands one second before it.
    const FILETIME utc = U64ToFileTime(uint64_t(unixSeconds) * kFileTimeTicksPerSecond + kFileTimeUnixEpoch);
    FILETIME local;
    SYSTEMTIME time;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time)) return L"";
    return FormatDateTime(time, TRUE, TRUE);
}
}  // namespace

// Until this has run there is no indicator; SetBusyAnimation then only records the state, and
// PlaceBusyAnimation does nothing.
void CBrowserStatus::MakeBusyIndicator(std::function<void()> clicked) {
    busyIndicator_ = new CAnimateControl(host_.StatusBar(), std::move(clicked));
}

// Works in one pass: the selection and the focused item become a StatusInput, that becomes three
// texts, and their measured widths decide the panes. The selection comes from the caller, while
// the focused item and the list count are read here.
void CBrowserStatus::UpdateStatusBar(const CDirRefTable& selection) {
    CLumvueStatusBar* bar = host_.StatusBar();
    if (!bar) return;
    ++rebuilds_;
    StatusInput input;
    // The baskets keep no lists of their own yet: every pane counts the file list.
    input.listCount = host_.ListedItems().GetCount();
    input.selectedCount = selection.GetCount();
    for (int i = 0; i < selection.GetCount(); ++i) {
        const DirEntryRefCountPtr item = selection.GetAt(i);
        // Folders and null entries stay in selectedCount but not in the file totals. Two folders
        // and three files of 1000 bytes give 5 selected, 3 files and 3000 bytes.
        if (!item || item->IsFolder()) continue;
        ++input.selectedFiles;
        input.selectedSize += int64_t(item->GetFileSize());
    }
    input.listStatus = listSizeText_.ToStdWstring();
    if (COptions* options = host_.Browser().GetOptions())
        input.dateType = options->GetBrowserOptions().Lock()->m_statusbarDateType;
    // Declared outside the block below because the icon step needs the item again.
    DirEntryRefCountPtr focused;
    host_.Browser().GetFocusedItem(focused, kSourceFocusedPane);
    if (focused) {
        StatusItem item;
        item.name = focused->GetDisplayName();
        // A shortcut shows where it leads: its target's name beside its own, the target's path
        // as text 3. Other items are in the folder the list shows; their path says nothing more.
        if (focused->IsShortcut())
            if (const DirEntryRefCountPtr target = focused->ResolveShortcut(false, true)) {
                item.shortcutTarget = target->GetName();
                item.path = target->GetPath();
            }
        item.folder = focused->IsFolder();
        // Tells a folder, which has no size to show, from a file of 0 bytes; both carry size 0.
        item.sized = !item.folder;
        item.size = item.sized ? int64_t(focused->GetFileSize()) : 0;
        item.dates = itemquery::StatusDates(*focused.GetPointer());
        input.focused = std::move(item);
    }
    texts_ = BuildStatusTexts(input, Strings(), [](int64_t bytes) { return FormatByteSize(nullptr, bytes); },
                                     FormatDate);
    test_events::Event("status shown")
        .Add("count", win::WideToUtf8(texts_[0]))
        .Add("item", win::WideToUtf8(texts_[1]))
        .Add("detail", win::WideToUtf8(texts_[2]));

    wxClientDC dc(bar);
    // The texts must be measured in the bar's own font, or the pane widths would not fit what it
    // draws.
    dc.SetFont(bar->GetFont());
    StatusPaneLayout layout = LayoutStatusPanes(
        texts_, [&dc](const std::wstring& text) { return dc.GetTextExtent(text).x; },
        CLumvueStatusBar::kEnginePane, CLumvueStatusBar::kImportPane);
    // The item's indicators keep their pane at the right end.
    layout.ids.push_back(CLumvueStatusBar::kIndicatorPane);
    // The ids, widths and text indexes are parallel lists, so the added pane needs an entry in
    // each. The index -1 marks a pane that shows none of the three texts.
    layout.widths.push_back(0);
    layout.textOfPane.push_back(-1);
    // Pane 1 (the name) leaves room for the item's small icon.
    wxBitmap icon;
    // With two or more items selected there is no icon. With none selected the focused item still
    // gets one, provided its text is not empty.
    if (focused && !texts_[1].empty() && input.selectedCount < 2) {
        const IconRef ref = focused->GetIcon(false);
        if (!ref.themeName.empty())
            icon = wxArtProvider::GetBitmap(wxString(ref.themeName), wxART_OTHER, wxSize(16, 16));
    }
    // The widening has to precede SetPanes, which takes the final widths. A 16 pixel icon adds 18
    // pixels; without a valid icon the width stays as measured.
    for (size_t i = 0; i < layout.ids.size(); ++i)
        if (layout.textOfPane[i] == 1 && icon.IsOk()) layout.widths[i] += icon.GetWidth() + 2;
    bar->SetPanes(layout.ids, layout.widths);
    // Fields are addressed by position, so the panes must be set first. Panes without a text are
    // emptied, which removes what an earlier layout left there.
    for (size_t i = 0; i < layout.ids.size(); ++i)
        bar->SetStatusText(layout.textOfPane[i] >= 0 ? wxString(texts_[size_t(layout.textOfPane[i])]) : "",
                                  int(i));
    for (size_t i = 0; i < layout.ids.size(); ++i)
        if (layout.textOfPane[i] == 1) bar->SetPaneIcon(int(i), icon);
    bar->Refresh();
    // The indicator sits over the last field, whose place may have changed with the new panes.
    PlaceBusyAnimation();
}

void CBrowserStatus::ScheduleStatusBar() {
    // A burst of notices redraws the bar once: the first schedules the rebuild, the others find
    // it pending (queued events cannot be taken back out of the queue).
    if (rebuildScheduled_) return;
    rebuildScheduled_ = true;
    host_.Window()->CallAfter([this] {
        // Reset before the rebuild, so a notice that arrives while it runs schedules another one.
        rebuildScheduled_ = false;
        CDirRefTable selected;
        // The selection is read when the queued call runs, so a burst of changes ends with the
        // latest one on the bar.
        host_.Browser().GetItems(kSourceFocusedPane, selected, true);
        UpdateStatusBar(selected);
    });
}

void CBrowserStatus::ShowListSize(const wxString& text) {
    listSizeText_ = text;
    ScheduleStatusBar();  // the count text shows the list's size
}

void CBrowserStatus::PlaceBusyAnimation() {
    CLumvueStatusBar* bar = host_.StatusBar();
    if (!busyIndicator_ || !bar) return;
    // The wider of the indicator's preferred width and the last field counts. With 90 preferred, a
    // field of 120 and a client area of 800 by 24, it goes to x 680, y 4 and is 110 wide.
    int width = busyIndicator_->GetPreferredWidth();
    wxRect last;
    if (bar->GetFieldsCount() > 0 && bar->GetFieldRect(bar->GetFieldsCount() - 1, last))
        width = std::max(width, last.width);
    const wxSize client = bar->GetClientSize();
    constexpr int kHeight = 16;
    busyIndicator_->SetSize(client.x - width, (client.y - kHeight) / 2, std::max(0, width - 10), kHeight);
}

void CBrowserStatus::SetBusyAnimation(const BusyAnimationState& state) {
    // The state is stored even without an indicator, and the old running flag tells a start or
    // stop from a mere update.
    const bool wasRunning = std::exchange(busyAnimation_, state).running;
    if (!busyIndicator_) return;
    busyIndicator_->SetText(state.text, state.running);
    if (!state.running) {
        if (wasRunning) busyIndicator_->Stop();
        return;
    }
    // Only the change from idle to running starts the animation; later progress reports leave it
    // going and just move the percentage.
    if (!wasRunning) {
        busyIndicator_->Start(true);
        PlaceBusyAnimation();
    }
    // A negative percentage is shown as 0.
    busyIndicator_->SetProgress(std::max(state.percent, 0), 100);
}

void CBrowserStatus::UpdateTaskPaneState() {
    CTaskPaneBar* tasks = host_.TaskPane();
    if (!tasks) return;
    // The pane with the focus: the file list when none has it.
    const int kind = host_.FocusedPaneKind();
    TaskSelection selection;
    // For other panes the selection keeps its default values, and only the pane kind tells them
    // apart.
    if (kind == kPaneFileList) {
        const CDirRefTable selected = host_.SelectedListItems();
        selection.count = selected.GetCount();
        bool files = false;
        for (int i = 0; i < selected.GetCount(); ++i) {
            const DirEntryRefCountPtr item = selected.GetAt(i);
            if (!item) continue;
            if (item->IsFolder()) {
                selection.folders = true;
            } else {
                files = true;
                selection.images = true;  // the item kinds come with the metadata model's tests
            }
        }
        // True for two folders, false for a folder with a file, and false for an empty selection,
        // since folders is then never set.
        selection.allFolders = selection.folders && !files;
    }
    tasks->ShowState(ChooseTaskPaneState(kind, selection, tasks->GetCurrentState()));
    // Done after ShowState, so that it works on the tasks of the state just chosen.
    if (!ArePrivateFoldersAllowed()) HidePrivateFolderTasks(*tasks->GetTaskWnd());
}

// Walks the groups and their tasks until a handle of 0 ends each level. It only hides and never
// shows a task again.
void HidePrivateFolderTasks(CTaskWnd& tasks) {
    bool hidden = false;
    for (int group = tasks.GetFirstTopLevel(); group; group = tasks.GetNextSibling(group))
        for (int task = tasks.GetFirstChild(group); task; task = tasks.GetNextSibling(task))
            for (int command : kPrivateFolderTaskCommands)
                if (tasks.GetCommandId(task) == command && tasks.IsVisible(task)) {
                    tasks.SetVisible(task, false);
                    hidden = true;
                }
    // Tasks already hidden do not count, so a second call in a row leaves the pane without another
    // update.
    if (hidden) tasks.UpdatePane();
}
