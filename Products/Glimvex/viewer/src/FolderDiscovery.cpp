#include "GlimvexViewer/FolderDiscovery.h"

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "Foundation/PathStrings.h"
#include "Foundation/ThreadLib.h"
#include "GlimvexApp/FileKinds.h"
#include "Win/TextCodec.h"

namespace glimvex {
namespace {

bool StatOf(const std::wstring& path, struct stat& status) {
    return ::stat(win::WideToUtf8(path).c_str(), &status) == 0;
}

bool IsFolder(const std::wstring& path) {
    struct stat status {};
    return StatOf(path, status) && S_ISDIR(status.st_mode);
}

bool FileExists(const std::wstring& path) {
    struct stat status {};
    return StatOf(path, status) && !S_ISDIR(status.st_mode);
}

}  // namespace

bool ListFolder(const std::wstring& folder, const std::function<bool()>& stop,
                const std::function<void(const std::wstring& path, const std::wstring& name)>& found) {
    std::string base = win::WideToUtf8(folder);
    if (base.empty()) return true;
    if (base.back() != '/') base += '/';
    DIR* dir = ::opendir(base.c_str());
    if (!dir) return true;
    // Each name is decoded once and put behind the folder decoded once.
    const std::wstring wideBase = win::Utf8ToWide(base);
    std::wstring path;
    bool complete = true;
    while (const dirent* item = ::readdir(dir)) {
        if (stop()) {
            complete = false;
            break;
        }
        const std::string_view name = item->d_name;
        if (name == "." || name == "..") continue;
        if (item->d_type == DT_DIR) continue;
        if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
            // A link counts as what it leads to; a broken one is no file to show.
            struct stat status {};
            if (::stat((base + item->d_name).c_str(), &status) != 0 || S_ISDIR(status.st_mode)) continue;
        }
        const std::wstring wideName = win::Utf8ToWide(name);
        path.assign(wideBase).append(wideName);
        if (!IsViewableFile(path.c_str())) continue;
        if (stop()) {
            complete = false;
            break;
        }
        found(path, wideName);
    }
    ::closedir(dir);
    return complete;
}

CFolderDiscovery::CFolderDiscovery(IViewTable& view) : view_(view) {}

CFolderDiscovery::~CFolderDiscovery() {
    if (!control_) return;
    // The worker owns nothing of its own: it must be gone before the control and the view are.
    control_->RequestStop(0);
    WaitForListing();
    delete control_;
    delete retired_;
}

void CFolderDiscovery::WaitForListing() {
    while (control_ && control_->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CFolderDiscovery::StartDiscovery() {
    if (control_) return;
    IViewTable& view = view_;
    auto* control = new CDiscoverThreadControl(
        view_, *this, [&view](UINT message, WPARAM wParam, LPARAM lParam) { view.PostToView(message, wParam, lParam); });
    // Running from here on, so that the frame never starts a second listing before the worker has begun.
    control->Begin();
    const uint32_t tid = ThreadLib::CreateSuspendedThread(&CFolderDiscovery::DiscoveryThreadMain, control, 1);
    if (!tid) {
        delete control;
        return;
    }
    control_ = control;
    ThreadLib::SetPriority(tid, 2);
    ThreadLib::StartThread(tid);
}

uint32_t CFolderDiscovery::DiscoveryThreadMain(void* data) {
    auto* control = static_cast<CDiscoverThreadControl*>(data);
    control->Begin();
    DiscoverFolder(*control);
    control->Finish();
    return 0;
}

void CFolderDiscovery::StopDiscovery(PendingAction action) {
    if (control_) control_->RequestStop(reinterpret_cast<uintptr_t>(new PendingAction(std::move(action))));
}

void CFolderDiscovery::OnListingEnded(LPARAM control) {
    if (!control_ || control != reinterpret_cast<LPARAM>(control_)) return;
    // The worker posts this just before its last touch of the control.
    while (control_->IsRunning()) std::this_thread::yield();
    view_.StartStatusTimer();
    if (view_.IsReadAheadBusy()) {
        view_.PostToView(CDiscoverThreadControl::kEndMessage, 0, control);
        return;
    }
    if (std::unique_ptr<PendingAction> action{control_->TakeAction()}) {
        switch (action->kind) {
        case PendingAction::kClose: view_.PostToFrame(kWmDestroy, 0, {}); break;
        case PendingAction::kCloseView: view_.PostToFrame(kWmCommand, kFrameStopAndCloseCommand, {}); break;
        case PendingAction::kHandOver: view_.PostToFrame(kFrameHandOverMessage, action->number, action->path); break;
        case PendingAction::kOpen: view_.PostToFrame(kFrameOpenMessage, 0, action->path); break;
        default: break;
        }
    }
    delete control_;
    control_ = nullptr;
    LetGoOfRetired();
    view_.UpdateStatus();
    if (firstListing_.exchange(false, std::memory_order_acq_rel)) view_.PostToFrame(kFrameReadAheadMessage, 1, {});
}

void CFolderDiscovery::LetGoOfRetired() {
    CFileSysEntry* gone = nullptr;
    int current = 0;
    {
        std::lock_guard lock(view_.ViewLock());
        std::swap(gone, retired_);
        current = view_.GetCurrentIndex();
    }
    if (!gone) return;
    const std::wstring path = gone->GetPath();
    view_.ClearImage();
    delete gone;
    if (!FileExists(path)) view_.ShowMessage(kFileGoneText, kFileGoneCaption, kMbIconWarning, path);
    // The current index names the entry that followed it, or the same file listed again.
    view_.ShowImageAt(current);
}

void CFolderDiscovery::OnFolderEmpty() {
    view_.ShowMessage(kFolderGoneText, kFolderGoneCaption, kMbOk, {});
    view_.PostToFrame(kWmCommand, kFrameCloseCommand, {});
}

bool CFolderDiscovery::GetCurrentPath(std::wstring& path) {
    std::lock_guard lock(view_.ViewLock());
    const CFileSysEntry* entry = view_.Entries().GetAt(view_.GetCurrentIndex());
    if (!entry) return false;
    path = entry->GetPath();
    return true;
}

Image* CFolderDiscovery::ImageAt(int index) {
    std::lock_guard lock(view_.ViewLock());
    CFileSysEntry* entry = view_.Entries().GetAt(index);
    return entry ? entry->GetImage() : nullptr;
}

void CFolderDiscovery::OnFolderChanged() {
    std::wstring path;
    if (!GetCurrentPath(path)) return;
    const size_t slash = path.find_last_of(L'/');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    if (!IsFolder(folder)) {
        view_.StopFolderWatch();
        view_.ShowMessage(kFolderGoneText, kFolderGoneCaption, kMbOk, {});
        view_.PostToFrame(kWmCommand, kFrameStopAndCloseCommand, {});
        return;
    }
    if (!FileExists(path)) {
        view_.ShowMessage(kFileGoneText, kFileGoneCaption, kMbIconWarning, path);
        // The image view lets go of the entry's picture before the entry goes.
        view_.ClearImage();
        int current = 0;
        std::vector<std::wstring> paths;
        {
            std::lock_guard lock(view_.ViewLock());
            CFEntryTable& entries = view_.Entries();
            current = view_.GetCurrentIndex();
            if (CFileSysEntry* gone = entries.GetAt(current)) {
                entries.RemoveAt(current);
                delete gone;
            }
            for (int i = 0; i < entries.GetCount(); ++i) paths.push_back(entries.GetAt(i)->GetPath());
        }
        // The nearest file still there, the following ones first.
        int shown = -1;
        for (int i = current; i < int(paths.size()) && shown < 0; ++i)
            if (FileExists(paths[size_t(i)])) shown = i;
        for (int i = std::min(current, int(paths.size())) - 1; i >= 0 && shown < 0; --i)
            if (FileExists(paths[size_t(i)])) shown = i;
        if (shown < 0) {
            view_.ShowNoImage();
            view_.ShowMessage(kFolderGoneText, kFolderGoneCaption, kMbOk, {});
            view_.PostToFrame(kWmCommand, kFrameStopAndCloseCommand, {});
            return;
        }
        view_.ShowImageAt(shown);
    }
    StartDiscovery();
}

int CFolderDiscovery::DiscoverFolder(CDiscoverThreadControl& control) {
    CFolderDiscovery& self = control.Owner();
    std::wstring path;
    self.GetCurrentPath(path);
    wchar_t folder[MAX_PATH] = {}, name[MAX_PATH] = {};
    if (!path.empty() && path.size() < MAX_PATH) SplitPath(path.c_str(), folder, name, 0);
    if (!folder[0] || !name[0] || !SetTrailingSlash(folder, true)) {
        self.firstListing_.store(false, std::memory_order_release);
        return 0;
    }
    if (self.IsFirstListing()) return self.FirstListing(control, folder, name, path);
    return self.Refresh(control, folder);
}

int CFolderDiscovery::FirstListing(CDiscoverThreadControl& control, const std::wstring& folder,
                                   const std::wstring& name, const std::wstring& path) {
    int appended = 0;
    const bool complete = ListFolder(
        folder, [&] { return control.IsStopRequested(); },
        [&](const std::wstring& itemPath, const std::wstring& itemName) {
            // The opened file is in the table already; a name differing only in case is another file.
            if (itemName == name) return;
            auto* entry = new CFileSysEntry(itemPath.c_str());
            {
                std::lock_guard lock(view_.ViewLock());
                view_.Entries().Add(entry);
            }
            if (++appended % kStatusEvery == 0) view_.PostStatusUpdate();
        });
    if (!complete || control.IsStopRequested()) return 0;
    // Sorted and the index moved with its entry in one hold, so that no reader sees the index on
    // the wrong entry. The search is not cut short by a stop: the table is sorted already.
    std::lock_guard lock(view_.ViewLock());
    CFEntryTable& entries = view_.Entries();
    const CFileSysEntry* current = entries.GetAt(view_.GetCurrentIndex());
    entries.Sort();
    for (int i = 0; i < entries.GetCount(); ++i) {
        if (entries.GetAt(i) == current) {
            view_.SetCurrentIndex(i);
            break;
        }
    }
    return 1;
}

int CFolderDiscovery::Refresh(CDiscoverThreadControl& control, const std::wstring& folder) {
    CFEntryTable listing(32);
    struct Cleanup {
        CFEntryTable& table;
        ~Cleanup() { table.DeleteAll(); }
    } cleanup{listing};
    const bool complete = ListFolder(
        folder, [&] { return control.IsStopRequested(); },
        [&](const std::wstring& itemPath, const std::wstring&) { listing.Add(new CFileSysEntry(itemPath.c_str())); });
    listing.Sort();
    if (!complete || control.IsStopRequested()) return 0;
    if (listing.GetCount() == 0) {
        view_.PostFolderEmpty();
        return 0;
    }
    CFEntryTable& entries = view_.Entries();
    // One pass: below p the table already equals the listing. Only this thread changes the table
    // while it lists, so it reads it without the lock; every change is made under the lock, and the
    // current index moves with its entry in the same hold, so a stop anywhere leaves it right.
    std::wstring lostCurrent;
    for (int p = 0; p < std::max(entries.GetCount(), listing.GetCount()); ) {
        if (control.IsStopRequested()) return 0;
        CFileSysEntry* have = entries.GetAt(p);
        CFileSysEntry* found = listing.GetAt(p);
        const int order = have && found ? CompareEntries(*found, *have) : 0;
        if (have && found && order == 0) {
            ++p;
        } else if (!have || (found && order < 0)) {
            auto* entry = new CFileSysEntry(found->GetPath().c_str());
            std::lock_guard lock(view_.ViewLock());
            entries.InsertAt(p, entry);
            if (p <= view_.GetCurrentIndex()) view_.SetCurrentIndex(view_.GetCurrentIndex() + 1);
            ++p;
        } else {
            std::lock_guard lock(view_.ViewLock());
            if (entries.GetCount() < 2) break;
            const int current = view_.GetCurrentIndex();
            entries.RemoveAt(p);
            if (p == current && !retired_) {
                // The shown entry: its file vanished, or a table left unsorted by a stopped first
                // listing holds it twice for a while (the copy kept takes its place below). Its
                // picture is on show, so the UI thread deletes it at the listing's end.
                lostCurrent = have->GetPath();
                retired_ = have;
            } else {
                delete have;
            }
            if (p < current || current >= entries.GetCount()) view_.SetCurrentIndex(std::max(0, current - 1));
        }
    }
    std::lock_guard lock(view_.ViewLock());
    if (!lostCurrent.empty()) {
        for (int i = 0; i < entries.GetCount(); ++i) {
            if (entries.GetAt(i)->GetPath() == lostCurrent) {
                view_.SetCurrentIndex(i);
                break;
            }
        }
    }
    firstListing_.store(false, std::memory_order_release);
    return 1;
}

}  // namespace glimvex
