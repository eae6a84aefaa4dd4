// The browser frame's status bar texts from the focused list's selection, and the task pane's
// state that follows the focus (timer 9).
#include <wx/artprov.h>
#include <wx/dcclient.h>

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
constexpr int kTaskPanePeriodMs = 200;

const StatusStrings& Strings() {
    static const StatusStrings strings = [] {
        auto text = [](int id, const wchar_t* fallback) {
            const std::wstring t = LoadResourceString(nullptr, UINT(id));
            return t.empty() ? std::wstring(fallback) : t;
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
    const FILETIME utc = U64ToFileTime(uint64_t(unixSeconds) * kFileTimeTicksPerSecond + kFileTimeUnixEpoch);
    FILETIME local;
    SYSTEMTIME time;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time)) return L"";
    return FormatDateTime(time, TRUE, TRUE);
}
}  // namespace

void CBrowser::UpdateStatusBar(const CDirRefTable& selection) {
    if (!statusBar_) return;
    ++m_statusRebuilds;
    StatusInput input;
    // The baskets keep no lists of their own yet: every pane counts the file list.
    input.listCount = ListedItems().GetCount();
    input.selectedCount = selection.GetCount();
    for (int i = 0; i < selection.GetCount(); ++i) {
        const DirEntryRefCountPtr item = selection.GetAt(i);
        if (!item || item->IsFolder()) continue;
        ++input.selectedFiles;
        input.selectedSize += int64_t(item->GetFileSize());
    }
    input.listStatus = m_listSizeText.ToStdWstring();
    if (options_) input.dateType = options_->GetBrowserOptions().Lock()->m_statusbarDateType;
    DirEntryRefCountPtr focused;
    GetFocusedItem(focused, kSourceFocusedPane);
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
        item.sized = !item.folder;
        item.size = item.sized ? int64_t(focused->GetFileSize()) : 0;
        item.dates = itemquery::StatusDates(*focused.GetPointer());
        input.focused = std::move(item);
    }
    m_statusTexts = BuildStatusTexts(input, Strings(), [](int64_t bytes) { return FormatByteSize(nullptr, bytes); },
                                     FormatDate);
    test_events::Event("status shown")
        .Add("count", win::WideToUtf8(m_statusTexts[0]))
        .Add("item", win::WideToUtf8(m_statusTexts[1]))
        .Add("detail", win::WideToUtf8(m_statusTexts[2]));

    wxClientDC dc(statusBar_);
    dc.SetFont(statusBar_->GetFont());
    StatusPaneLayout layout = LayoutStatusPanes(
        m_statusTexts, [&dc](const std::wstring& text) { return dc.GetTextExtent(text).x; },
        CLumvueStatusBar::kEnginePane, CLumvueStatusBar::kImportPane);
    // The item's indicators keep their pane at the right end.
    layout.ids.push_back(CLumvueStatusBar::kIndicatorPane);
    layout.widths.push_back(0);
    layout.textOfPane.push_back(-1);
    // Pane 1 (the name) leaves room for the item's small icon.
    wxBitmap icon;
    if (focused && !m_statusTexts[1].empty() && input.selectedCount < 2) {
        const IconRef ref = focused->GetIcon(false);
        if (!ref.themeName.empty())
            icon = wxArtProvider::GetBitmap(wxString(ref.themeName), wxART_OTHER, wxSize(16, 16));
    }
    for (size_t i = 0; i < layout.ids.size(); ++i)
        if (layout.textOfPane[i] == 1 && icon.IsOk()) layout.widths[i] += icon.GetWidth() + 2;
    statusBar_->SetPanes(layout.ids, layout.widths);
    for (size_t i = 0; i < layout.ids.size(); ++i)
        statusBar_->SetStatusText(layout.textOfPane[i] >= 0 ? wxString(m_statusTexts[size_t(layout.textOfPane[i])]) : "",
                                  int(i));
    for (size_t i = 0; i < layout.ids.size(); ++i)
        if (layout.textOfPane[i] == 1) statusBar_->SetPaneIcon(int(i), icon);
    statusBar_->Refresh();
    PlaceBusyAnimation();
}

void CBrowser::PlaceBusyAnimation() {
    if (!m_pBusyAnimation || !statusBar_) return;
    int width = m_pBusyAnimation->GetPreferredWidth();
    wxRect last;
    if (statusBar_->GetFieldsCount() > 0 && statusBar_->GetFieldRect(statusBar_->GetFieldsCount() - 1, last))
        width = std::max(width, last.width);
    const wxSize client = statusBar_->GetClientSize();
    constexpr int kHeight = 16;
    m_pBusyAnimation->SetSize(client.x - width, (client.y - kHeight) / 2, std::max(0, width - 10), kHeight);
}

void CBrowser::UpdateTaskPaneState() {
    if (!m_pTaskPaneBar) return;
    int kind = kPaneFileList;
    const wxWindow* focused = GetFocusedPaneWnd();
    for (const PaneWindow& pane : PaneWindows())
        if (pane.window == focused) kind = pane.kind;
    TaskSelection selection;
    if (kind == kPaneFileList) {
        const CDirRefTable selected = SelectedItems();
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
        selection.allFolders = selection.folders && !files;
    }
    m_pTaskPaneBar->ShowState(ChooseTaskPaneState(kind, selection, m_pTaskPaneBar->GetCurrentState()));
    if (!ArePrivateFoldersAllowed()) HidePrivateFolderTasks(*m_pTaskPaneBar->GetTaskWnd());
}

void HidePrivateFolderTasks(CTaskWnd& tasks) {
    bool hidden = false;
    for (int group = tasks.GetFirstTopLevel(); group; group = tasks.GetNextSibling(group))
        for (int task = tasks.GetFirstChild(group); task; task = tasks.GetNextSibling(task))
            for (int command : kPrivateFolderTaskCommands)
                if (tasks.GetCommandId(task) == command && tasks.IsVisible(task)) {
                    tasks.SetVisible(task, false);
                    hidden = true;
                }
    if (hidden) tasks.UpdatePane();
}
