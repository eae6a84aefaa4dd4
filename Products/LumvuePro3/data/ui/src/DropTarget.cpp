#include "DataUI/DropTarget.h"

#include <glib.h>
#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "Browser/DropFormats.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "DataUI/FileOperationDialogs.h"
#include "Foundation/ResourceModule.h"
#include "AppInterface/ILumvueApp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr UINT kDropMenu = 408;
constexpr UINT kTextDropFailed = 973;
constexpr UINT kTextCaption = 100;

wxDataObject* g_currentDrag = nullptr;
// The effect a target of ours carried out for a drag of ours (such a drop fetches no data, so
// the toolkit's source learns nothing of it).
uint32_t g_ownDropEffect = 0;
bool g_ownDropDone = false;
CMyDropTargetHandler* g_scrollHandler = nullptr;

// A snapshot of an outside drag; virtual contents come through GIO.
class SnapshotSource : public IDropDataSource {
public:
    explicit SnapshotSource(dragdrop::Snapshot data) : m_data(std::move(data)) {}
    bool HasFormat(const std::string& format) override { return m_data.count(format) != 0; }
    std::optional<std::vector<uint8_t>> GetData(const std::string& format) override {
        const auto it = m_data.find(format);
        if (it == m_data.end()) return std::nullopt;
        return it->second;
    }
    std::unique_ptr<IDropStream> OpenStream(const std::string& uri) override {
        struct Stream : IDropStream {
            std::unique_ptr<dragdrop::UriStream> in;
            long Read(void* buffer, size_t size) override { return in->Read(buffer, size); }
        };
        auto in = dragdrop::UriStream::Open(uri);
        if (!in) return nullptr;
        auto stream = std::make_unique<Stream>();
        stream->in = std::move(in);
        return stream;
    }

private:
    dragdrop::Snapshot m_data;
};

// A data object of this process, read where it lives.
class ObjectSource : public IDropDataSource {
public:
    explicit ObjectSource(const wxDataObject& object) : m_object(object) {}
    bool HasFormat(const std::string& format) override {
        return m_object.IsSupported(wxDataFormat(wxString::FromUTF8(format)), wxDataObject::Get);
    }
    std::optional<std::vector<uint8_t>> GetData(const std::string& format) override {
        const wxDataFormat id(wxString::FromUTF8(format));
        if (!m_object.IsSupported(id, wxDataObject::Get)) return std::nullopt;
        std::vector<uint8_t> bytes(m_object.GetDataSize(id));
        if (bytes.empty() || !m_object.GetDataHere(id, bytes.data())) return std::nullopt;
        return bytes;
    }

private:
    const wxDataObject& m_object;
};

// Waits for one GTK clipboard transfer, letting only the clipboard's own events through, as the
// toolkit's clipboard does: a full main loop (GTK's own wait) would run input and menu events in
// the middle of whatever asked, such as a menu updating its Paste entry.
template <typename Done>
void WaitForClipboard(const Done& done) {
    wxGUIEventLoop spare;
    std::optional<wxEventLoopActivator> activated;
    if (!wxEventLoopBase::GetActive()) activated.emplace(&spare);
    while (!done()) {
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_CLIPBOARD);
        if (!done()) g_usleep(500);
    }
}

// Reads through GTK's own transfers, each with its own answer. Another program may take the
// clipboard while a transfer waits: the toolkit's clipboard ends its one shared wait at that loss
// and then takes the late reply as one it never asked for, or finds the format it just saw gone,
// each a failed assertion. GTK answers every request once, with nothing when the owner is gone,
// and gives up on an owner that does not answer.
class ClipboardSource : public IDropDataSource {
public:
    bool HasFormat(const std::string& format) override {
        struct Answer {
            GdkAtom wanted;
            bool done = false, found = false;
        } answer{gdk_atom_intern(format.c_str(), FALSE)};
        gtk_clipboard_request_targets(
            Clipboard(),
            [](GtkClipboard*, GdkAtom* targets, gint count, gpointer data) {
                auto& answer = *static_cast<Answer*>(data);
                for (gint i = 0; targets && i < count; ++i) answer.found |= targets[i] == answer.wanted;
                answer.done = true;
            },
            &answer);
        WaitForClipboard([&] { return answer.done; });
        return answer.found;
    }
    std::optional<std::vector<uint8_t>> GetData(const std::string& format) override {
        struct Answer {
            bool done = false;
            std::optional<std::vector<uint8_t>> bytes;
        } answer;
        gtk_clipboard_request_contents(
            Clipboard(), gdk_atom_intern(format.c_str(), FALSE),
            [](GtkClipboard*, GtkSelectionData* data, gpointer user) {
                auto& answer = *static_cast<Answer*>(user);
                const guchar* first = data ? gtk_selection_data_get_data(data) : nullptr;
                const gint length = data ? gtk_selection_data_get_length(data) : -1;
                if (first && length >= 0) answer.bytes.emplace(first, first + length);
                answer.done = true;
            },
            &answer);
        WaitForClipboard([&] { return answer.done; });
        return std::move(answer.bytes);
    }

private:
    static GtkClipboard* Clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }
};

wxPoint CursorIn(wxWindow* window) { return window->ScreenToClient(wxGetMousePosition()); }

DirEntryRefCountPtr ResolvedTarget(const DirEntryRefCountPtr& target) {
    if (!target.IsNull() && target->IsShortcut()) {
        DirEntryRefCountPtr real = target->ResolveShortcut();
        if (!real.IsNull()) return real;
    }
    return target;
}

void ReapChild(GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }

// Starts `program` once with every path as its arguments, in the program's folder, without a
// shell. A launcher starts through GIO from the text that was read and checked (`launcher`), not
// from the file again; GIO splits its Exec line into arguments itself.
bool StartProgramWithPaths(const std::wstring& program, const LauncherFacts* launcher,
                           const std::vector<std::wstring>& paths) {
    const fs::path file = win::PathOfWide(program);
    if (launcher) {
        GKeyFile* keys = g_key_file_new();
        GDesktopAppInfo* info = nullptr;
        if (g_key_file_load_from_data(keys, launcher->text.data(), launcher->text.size(), G_KEY_FILE_NONE, nullptr))
            info = g_desktop_app_info_new_from_keyfile(keys);
        g_key_file_unref(keys);
        if (!info) return false;
        GList* files = nullptr;
        for (const std::wstring& path : paths) files = g_list_prepend(files, g_file_new_for_path(win::PathOfWide(path).c_str()));
        files = g_list_reverse(files);
        const gboolean started = g_app_info_launch(G_APP_INFO(info), files, nullptr, nullptr);
        g_list_free_full(files, g_object_unref);
        g_object_unref(info);
        return started;
    }
    const std::string programBytes = file.string();
    std::vector<std::string> arguments;
    for (const std::wstring& path : paths) arguments.push_back(win::PathOfWide(path).string());
    std::vector<char*> argv{const_cast<char*>(programBytes.c_str())};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, file.parent_path().c_str());
    pid_t pid = 0;
    const int error = posix_spawn(&pid, programBytes.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    g_child_watch_add(pid, ReapChild, nullptr);  // the main loop reaps it
    return true;
}

std::wstring FallbackMenuText(int command) {
    switch (command) {
        case kDropCmdMove: return L"&Move Here";
        case kDropCmdCopy: return L"&Copy Here";
        case kDropCmdOpenWithProgram: return L"&Open with This Program";
        case kDropCmdLink: return L"Create &Link Here";
        default: return L"Cancel";
    }
}

// Menu 408's first submenu, with only the kept commands; the default command carries a check
// mark's place as the first item's focus on GTK has no bold form.
void FillDropMenu(wxMenu& menu, const DropMenuChoice& choice) {
    const auto kept = [&](int command) {
        return std::find(choice.commands.begin(), choice.commands.end(), command) != choice.commands.end();
    };
    std::vector<std::pair<int, std::wstring>> items;
    if (const auto stream = LoadMenuTemplate(nullptr, kDropMenu)) {
        for (const MenuTemplateItem& item : *stream)
            if (item.level == 1 && !(item.flags & MF_POPUP)) items.emplace_back((item.flags & MF_SEPARATOR) ? 0 : int(item.command), item.text);
    }
    if (items.empty())
        for (int command : choice.commands) items.emplace_back(command, FallbackMenuText(command));
    bool previousSeparator = true;
    for (const auto& [command, text] : items) {
        if (command == 0) {
            if (!previousSeparator) menu.AppendSeparator();
            previousSeparator = true;
            continue;
        }
        if (!kept(command)) continue;
        menu.Append(command, wxString(text));
        previousSeparator = false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CMyDropTarget

CMyDropTarget::CMyDropTarget() = default;

CMyDropTarget::~CMyDropTarget() { Revoke(); }

bool CMyDropTarget::Register(wxWindow* window, vyk::IDropTargetHandler* handler) {
    Revoke();
    if (!window || !handler || !window->GetHandle()) return false;
    m_window = window;
    m_handler = handler;
    m_site = std::make_unique<dragdrop::DropSite>(window->GetHandle(), *this);
    return true;
}

void CMyDropTarget::Revoke() {
    m_site.reset();
    m_data.reset();
}

std::vector<std::string> CMyDropTarget::Formats() { return DropDataFormats(); }

uint32_t CMyDropTarget::Enter(const dragdrop::Snapshot& data, const dragdrop::DragState& state, int, int) {
    if (state.ownProcess && g_currentDrag) m_data = std::make_unique<ObjectSource>(*g_currentDrag);
    else m_data = std::make_unique<SnapshotSource>(data);
    // A source that asks the user is taken as a right-button drag: the drop shows the menu.
    m_rightDrag = (state.keyState & kKeyRightButton) || state.ask;
    const uint32_t keys = state.keyState | (m_rightDrag ? uint32_t(kKeyRightButton) : 0u);
    return m_handler->OnDragEnter(m_window, m_data.get(), keys, CursorIn(m_window));
}

uint32_t CMyDropTarget::Over(const dragdrop::DragState& state, int, int) {
    const wxPoint point = CursorIn(m_window);
    m_handler->OnDragScroll(m_window, state.keyState, point);
    return m_handler->OnDragOver(m_window, m_data.get(), state.keyState, point);
}

uint32_t CMyDropTarget::Drop(const dragdrop::DragState& state, uint32_t effect, int, int) {
    const wxPoint point = CursorIn(m_window);
    uint32_t done = 0;
    const int32_t chosen = m_handler->OnDropEx(m_window, m_data.get(), effect, state.sourceEffects, point);
    if (chosen != -1) done = uint32_t(chosen);
    else done = m_handler->OnDrop(m_window, m_data.get(), effect, point) ? effect : kDropEffectNone;
    if (state.ownProcess) {
        g_ownDropEffect = done;
        g_ownDropDone = true;
    }
    m_data.reset();
    return done;
}

void CMyDropTarget::Leave() {
    m_handler->OnDragLeave(m_window);
    m_data.reset();
}

// ---------------------------------------------------------------------------------------------
// CMyDropTargetHandler

CMyDropTargetHandler::CMyDropTargetHandler(CDataManager* dataManager) : m_dataManager(dataManager) {}

wxTimer& CMyDropTargetHandler::ScrollTimer() {
    if (!m_scrollTimer) {
        m_scrollTimer = std::make_unique<wxTimer>();
        m_scrollTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnScrollTimer(); });
    }
    return *m_scrollTimer;
}

CMyDropTargetHandler::~CMyDropTargetHandler() {
    if (m_scrollTimer) m_scrollTimer->Stop();
    if (g_scrollHandler == this) g_scrollHandler = nullptr;
}

DragDataKind CMyDropTargetHandler::KindOfData() const {
    return ComputeDragDataKind(m_reader.GetCategoryID(), m_reader.GetRating(), m_reader.GetOnlineItems());
}

bool CMyDropTargetHandler::ReadData(IDropDataSource* data, bool writeVirtualFiles, wxWindow* window) {
    if (!data) return false;
    m_decisions.Reset();
    m_reader.Read(*data);
    if (!writeVirtualFiles) return m_reader.ExtractFileList(false, false);
    // Virtual files come from another program at its pace: after a moment a window shows how far
    // the writing is and can stop it.
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<wxProgressDialog> progress;
    m_reader.SetVirtualFileProgress([&](uint64_t written, uint64_t cap) {
        if (!progress && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) return true;
        const wxString text = wxString::Format("%.1f MB written of at most %.1f MB", double(written) / 1e6, double(cap) / 1e6);
        if (!progress)
            progress = std::make_unique<wxProgressDialog>(wxString(LoadResourceString(nullptr, kTextCaption)), text, 100, window,
                                                          wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME);
        return progress->Pulse(text);
    });
    const bool found = m_reader.ExtractFileList(true, false);
    m_reader.SetVirtualFileProgress(nullptr);
    progress.reset();
    const wchar_t* problem = nullptr;
    switch (m_reader.GetVirtualFileError()) {
    case VirtualFileError::kNoSpace:
        problem = L"The files dropped from the other program need more space than is free in the temporary folder. "
                  L"Nothing was written.";
        break;
    case VirtualFileError::kReadFailed:
        problem = L"The files dropped from the other program could not be read to their end. Nothing was written.";
        break;
    case VirtualFileError::kWriteFailed:
        problem = L"The files dropped from the other program could not be written to the temporary folder.";
        break;
    case VirtualFileError::kNone:
    case VirtualFileError::kCancelled: break;
    }
    if (problem) AskUser(window, problem, MB_OK | MB_ICONERROR);
    return found;
}

uint32_t CMyDropTargetHandler::OnDragEnter(wxWindow* window, IDropDataSource* data, uint32_t keyState, wxPoint point) {
    m_rightDrag = (keyState & kKeyRightButton) != 0;
    if (!ReadData(data, false)) return kDropEffectNone;
    return OnDragOver(window, data, keyState, point);
}

uint32_t CMyDropTargetHandler::OnDragOver(wxWindow*, IDropDataSource*, uint32_t keyState, wxPoint point) {
    const DragDataKind kind = KindOfData();
    DirEntryRefCountPtr target;
    if (!HitTestDropTarget(target, &point, -1, kind) || target.IsNull()) {
        m_lastAllowed = kDropEffectNone;
        return kDropEffectNone;
    }
    m_lastAllowed = GetTargetEffects(target, kDropEffectCopy | kDropEffectMove | kDropEffectLink);
    const uint32_t effect = m_lastAllowed ? ChooseDefaultEffect(target, m_lastAllowed, keyState) : kDropEffectNone;
    HitTestDropTarget(target, &point, int32_t(effect), kDragFiles);
    return effect;
}

uint32_t CMyDropTargetHandler::GetTargetEffects(const DirEntryRefCountPtr& target, uint32_t requested) {
    if (target.IsNull()) return kDropEffectNone;
    const DirEntryRefCountPtr real = ResolvedTarget(target);
    DropTargetFacts facts;
    facts.isFolder = real->IsFolder();
    facts.allowsChanges = !real->IsReadOnlyLocation(0, true);
    facts.isProgram = !facts.isFolder && m_decisions.IsProgram(real->GetPath());
    facts.folders = {real->GetPath()};
    return m_decisions.Allowed(facts, KindOfData(), m_reader.GetFileList(), requested, GetOnlineDropContext() != nullptr);
}

uint32_t CMyDropTargetHandler::ChooseDefaultEffect(const DirEntryRefCountPtr& target, uint32_t allowed,
                                                   uint32_t keyState) {
    if (target.IsNull()) return kDropEffectNone;
    const bool sameVolume = m_decisions.SameVolume(m_reader.GetFileList(), ResolvedTarget(target)->GetPath());
    return ChooseDropEffect(allowed, keyState, sameVolume);
}

int CMyDropTargetHandler::TrackDropMenu(wxWindow* window, wxMenu& menu, wxPoint screenPoint) {
    const int command = window->GetPopupMenuSelectionFromUser(menu, window->ScreenToClient(screenPoint));
    return command == wxID_NONE ? 0 : command;
}

int32_t CMyDropTargetHandler::OnDropEx(wxWindow* window, IDropDataSource* data, uint32_t defaultEffect,
                                       uint32_t effects, wxPoint point) {
    if (!m_rightDrag) return -1;
    DirEntryRefCountPtr target;
    if (!HitTestDropTarget(target, &point, -1, KindOfData()) || target.IsNull()) {
        OnDragLeave(window);
        return kDropEffectNone;
    }
    const uint32_t allowed = GetTargetEffects(target, effects);
    const DirEntryRefCountPtr real = ResolvedTarget(target);
    const bool program = !real->IsFolder() && m_decisions.IsProgram(real->GetPath());
    const DropMenuChoice choice = BuildDropMenu(allowed, defaultEffect, program);
    wxMenu menu;
    FillDropMenu(menu, choice);
    const uint32_t effect = EffectOfDropCommand(TrackDropMenu(window, menu, window->ClientToScreen(point)));
    return OnDrop(window, data, effect, point) ? int32_t(effect) : int32_t(kDropEffectNone);
}

bool CMyDropTargetHandler::OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint point) {
    struct LeaveOnReturn {
        CMyDropTargetHandler* handler;
        wxWindow* window;
        ~LeaveOnReturn() { handler->OnDragLeave(window); }
    } leave{this, window};
    if (effect == kDropEffectNone) return true;
    if (!ReadData(data, true, window)) return false;
    const DragDataKind kind = KindOfData();
    DirEntryRefCountPtr target;
    if (!HitTestDropTarget(target, &point, -1, kind) || target.IsNull()) return false;
    if (kind == kDragCategory || kind == kDragRating) return true;  // the owner carries these out
    if (kind == kDragOnlineItems) return false;  // downloads need the online transfer model
    const DirEntryRefCountPtr real = ResolvedTarget(target);
    if (!real->IsFolder()) {
        DropOnProgram(window, real->GetPath());
        return false;  // a moving source keeps its files
    }
    return DropOnFolder(window, real, effect);
}

int CMyDropTargetHandler::AskUser(wxWindow* window, const std::wstring& text, uint32_t type) {
    return ShowMessageBox(window, text, LoadResourceString(nullptr, kTextCaption), type);
}

void CMyDropTargetHandler::DropOnProgram(wxWindow* window, const std::wstring& program) {
    const std::vector<std::wstring>& paths = m_reader.GetFileList();
    // Decided again now, on the launcher's text that a start would run.
    const bool launcher = IsLauncherTarget(program);
    const LauncherFacts facts = launcher ? ReadLauncher(program) : LauncherFacts();
    const bool runnable = launcher ? IsRunnableLauncher(facts) : IsProgramTarget(program);
    const std::wstring name = win::WideOfPath(win::PathOfWide(program).filename());
    switch (PlanProgramDrop(runnable, launcher, facts.takesManyFiles, paths.size())) {
    case ProgramDrop::kNotAProgram: return;
    case ProgramDrop::kOneFileOnly:
        AskUser(window, L"\"" + name + L"\" opens one file at a time. Drop a single file on it.", MB_OK | MB_ICONINFORMATION);
        return;
    case ProgramDrop::kAskAndStartOnce: break;
    }
    const std::wstring what = paths.size() == 1 ? L"\"" + win::WideOfPath(win::PathOfWide(paths[0]).filename()) + L"\""
                                                : L"the " + std::to_wstring(paths.size()) + L" dropped items";
    if (AskUser(window, L"Start \"" + name + L"\" with " + what + L"?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!StartProgramWithPaths(program, launcher ? &facts : nullptr, paths))
        AskUser(window, L"\"" + name + L"\" could not be started.", MB_OK | MB_ICONERROR);
}

bool CMyDropTargetHandler::DropOnFolder(wxWindow* window, const DirEntryRefCountPtr& target, uint32_t effect) {
    if (wxTopLevelWindow* frame = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window))) frame->Raise();
    if (!m_dataManager) return false;
    CDirRefTable items;
    for (const std::wstring& path : m_reader.GetFileList()) {
        DirEntryRefCountPtr item = m_dataManager->GetDirEntry(path);
        if (!item.IsNull()) items.Add(item);
    }
    if (items.GetCount() == 0) return false;
    CFileOperationRequest request;
    request.owner = window;
    request.target = target;
    request.SetItems(items);
    InitFileOperationCallbacks(request, window);
    // Copies written from virtual files are temporary: the operation may take them as they are.
    if (m_reader.GetFlags() & kDropTemporaryFiles) request.flags |= 0x80;
    request.operation = effect == kDropEffectMove ? kFileOpMove : effect == kDropEffectLink ? kFileOpShortcut : kFileOpCopy;
    if (request.operation == kFileOpCopy && m_options &&
        m_options->GetFileOperationOptions().Lock()->m_copyPreserveDBInfo == 0)
        request.flags |= kFileOpNoCatalogCopy;
    int32_t result = 0;
    const bool done = m_dataManager->DoFileOperation(&request, nullptr, &result);
    if (done) {
        // The operation's second table holds the dropped items (for a move those whose files
        // have gone), its third the items the drop replaced, which have changed.
        request.GetResultItems(false, &m_created, &m_dropped, &m_changed);
    } else if (result != kFileOpCancelled && result != kFileOpTargetExists) {
        std::wstring text = LoadResourceString(nullptr, kTextDropFailed);
        if (text.empty()) text = L"The items could not be dropped into \"%s\".";
        if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, target->GetDisplayName());
        ShowMessageBox(window, text, LoadResourceString(nullptr, kTextCaption), MB_OK | MB_ICONERROR);
    }
    return done;
}

void CMyDropTargetHandler::AnnounceFileDrop(const DirEntryRefCountPtr& folder, uint32_t effect) {
    if (effect != kDropEffectMove && effect != kDropEffectCopy && effect != kDropEffectLink) return;
    ILumvueApp* app = GetLumvueApp();
    if (!app) return;
    if (effect == kDropEffectMove) {
        // A source whose files are still there (a failed or refused move) loses nothing.
        CDirRefTable gone;
        for (int i = 0; i < m_dropped.GetCount(); ++i) {
            const DirEntryRefCountPtr& item = m_dropped.GetAt(i);
            std::error_code ec;
            if (!item.IsNull() && !fs::exists(win::PathOfWide(item->GetPath()), ec)) gone.Add(item);
        }
        if (gone.GetCount() > 0) app->RemoveDirEntriesFromFrames(gone);
    }
    if (m_created.GetCount() > 0) app->NotifyDirEntriesAdded(folder, m_created, true);
    if (m_changed.GetCount() > 0) app->PostDirEntriesToFrames(m_changed);
}

void CMyDropTargetHandler::ClearDropResults() {
    m_created.RemoveAll();
    m_changed.RemoveAll();
    m_dropped.RemoveAll();
}

void CMyDropTargetHandler::OnDragLeave(wxWindow*) {
    DirEntryRefCountPtr none;
    HitTestDropTarget(none, nullptr, -1, kDragFiles);
    if (g_scrollHandler == this) g_scrollHandler = nullptr;
    if (m_scrollTimer) m_scrollTimer->Stop();
    m_scrollWindow = nullptr;
    m_reader.Clear();
    m_decisions.Reset();
    m_lastAllowed = kDropEffectNone;
}

uint32_t CMyDropTargetHandler::OnDragScroll(wxWindow* window, uint32_t, wxPoint point) {
    const wxSize size = window->GetClientSize();
    if (IsInAutoScrollEdge(point.x, point.y, size.x, size.y)) {
        g_scrollHandler = this;
        m_scrollWindow = window;
        if (!ScrollTimer().IsRunning()) ScrollTimer().StartOnce(kAutoScrollFirstPeriod);
    }
    return kDropEffectNone;
}

void CMyDropTargetHandler::OnScrollTimer() {
    ScrollTimer().Stop();
    if (g_scrollHandler != this || !m_scrollWindow) return;
    const wxPoint point = CursorIn(m_scrollWindow);
    const wxSize size = m_scrollWindow->GetClientSize();
    const AutoScrollStep step = ComputeAutoScroll(point.x, point.y, size.x, size.y);
    if (step.dx != 0 || step.dy != 0) ScrollWindowBy(m_scrollWindow, step.dx, step.dy);
    if (step.period > 0) ScrollTimer().StartOnce(step.period);
}

void CMyDropTargetHandler::ScrollWindowBy(wxWindow* window, int dx, int dy) {
    const auto send = [window](wxEventType type, int orientation) {
        wxScrollWinEvent event(type, 0, orientation);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    };
    if (dx != 0) send(dx > 0 ? wxEVT_SCROLLWIN_LINEDOWN : wxEVT_SCROLLWIN_LINEUP, wxHORIZONTAL);
    if (dy != 0) send(dy > 0 ? wxEVT_SCROLLWIN_LINEDOWN : wxEVT_SCROLLWIN_LINEUP, wxVERTICAL);
}

// ---------------------------------------------------------------------------------------------
// DirEntriesDataObject

DirEntriesDataObject::DirEntriesDataObject(bool clipboard, bool cut) : m_clipboard(clipboard), m_cut(cut) {}

std::vector<std::string> DirEntriesDataObject::FormatNames(Direction dir) const {
    if (dir == Set) return {dropformat::kInShellDragLoop};
    return m_content.Formats(m_clipboard);
}

wxDataFormat DirEntriesDataObject::GetPreferredFormat(Direction dir) const {
    return wxDataFormat(wxString::FromUTF8(FormatNames(dir).front()));
}

size_t DirEntriesDataObject::GetFormatCount(Direction dir) const { return FormatNames(dir).size(); }

void DirEntriesDataObject::GetAllFormats(wxDataFormat* formats, Direction dir) const {
    for (const std::string& name : FormatNames(dir)) *formats++ = wxDataFormat(wxString::FromUTF8(name));
}

size_t DirEntriesDataObject::GetDataSize(const wxDataFormat& format) const {
    const auto bytes = m_content.DataFor(format.GetId().utf8_string(), m_cut);
    return bytes ? bytes->size() : 0;
}

bool DirEntriesDataObject::GetDataHere(const wxDataFormat& format, void* buffer) const {
    const auto bytes = m_content.DataFor(format.GetId().utf8_string(), m_cut);
    if (!bytes || bytes->empty()) return false;
    std::memcpy(buffer, bytes->data(), bytes->size());
    return true;
}

bool DirEntriesDataObject::SetData(const wxDataFormat& format, size_t len, const void* buf) {
    if (format.GetId().utf8_string() != dropformat::kInShellDragLoop) return false;
    const auto value = ReadDropValue32(std::span(static_cast<const uint8_t*>(buf), len));
    if (!value) return false;
    m_content.SetInShellDragLoop(*value);
    return true;
}

DirEntriesDataObject* CurrentDragData() { return dynamic_cast<DirEntriesDataObject*>(g_currentDrag); }

// ---------------------------------------------------------------------------------------------
// CDropSource

CDropSource::CDropSource(wxDataObject& data, wxWindow* window) : wxDropSource(data, window), m_data(data) {}

uint32_t CDropSource::DoDragDrop(uint32_t allowedEffects) {
    g_currentDrag = &m_data;
    g_ownDropDone = false;
    g_ownDropEffect = 0;
    const wxDragResult result =
        wxDropSource::DoDragDrop((allowedEffects & kDropEffectMove) ? wxDrag_AllowMove : wxDrag_CopyOnly);
    g_currentDrag = nullptr;
    const uint32_t ended = 0;  // the drag loop is over
    if (auto* items = dynamic_cast<DirEntriesDataObject*>(&m_data))
        items->SetData(wxDataFormat(dropformat::kInShellDragLoop), sizeof ended, &ended);
    if (g_ownDropDone) {
        g_ownDropDone = false;
        return g_ownDropEffect;
    }
    switch (result) {
        case wxDragCopy: return kDropEffectCopy;
        case wxDragMove: return kDropEffectMove;
        case wxDragLink: return kDropEffectLink;
        default: return kDropEffectNone;
    }
}

bool CDropSource::GiveFeedback(wxDragResult) { return false; }  // the toolkit's cursors

CDropSource::Continue CDropSource::QueryContinueDrag(bool escapePressed, uint32_t keyState) {
    if (escapePressed) return Continue::Cancel;
    if (keyState & (kKeyLeftButton | kKeyRightButton)) return Continue::Go;
    return Continue::Drop;
}

std::unique_ptr<CDropSource> CreateDropSource(wxDataObject& data, wxWindow* window) {
    return std::make_unique<CDropSource>(data, window);
}

// ---------------------------------------------------------------------------------------------
// The clipboard

bool CopyItemsToClipboard(const CDirRefTable& items, bool cut) {
    auto* data = new DirEntriesDataObject(true, cut);
    if (!data->SetEntries(items) || !data->GetContent().PathsFor(dropformat::kUriList)) {
        delete data;
        return false;
    }
    wxClipboardLocker locker;
    if (!locker) {
        delete data;
        return false;
    }
    return wxTheClipboard->SetData(data);
}

std::unique_ptr<IDropDataSource> ClipboardDropSource() { return std::make_unique<ClipboardSource>(); }

std::unique_ptr<IDropDataSource> DataObjectDropSource(const wxDataObject& object) {
    return std::make_unique<ObjectSource>(object);
}

bool CanPasteFromClipboard(bool filesOnly) {
    ClipboardSource clipboard;
    return CanPasteFromClipboard(clipboard, filesOnly);
}
