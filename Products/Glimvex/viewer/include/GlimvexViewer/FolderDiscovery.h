// The view's folder listing: the first listing of the opened file's folder on a worker thread,
// the refresh that merges a changed folder into the table, the end of a listing on the UI thread
// and the check after a folder change. The worker never touches a window: it changes the table
// under the view lock and posts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GlimvexViewer/FileTable.h"
#include "GlimvexViewer/PendingAction.h"

class Image;

namespace glimvex {

// Frame commands and messages the view sends when a listing ends or the folder changes.
inline constexpr UINT kFrameCloseCommand = 4412;
inline constexpr UINT kFrameStopAndCloseCommand = 32781;
inline constexpr UINT kFrameReadAheadMessage = 0x0400 + 2;
inline constexpr UINT kFrameHandOverMessage = 0x0400 + 104;
inline constexpr UINT kFrameOpenMessage = 0x0400 + 105;
inline constexpr UINT kWmCommand = 0x0111;
inline constexpr UINT kWmDestroy = 0x0002;
// Strings of the messages.
inline constexpr UINT kFolderGoneText = 139, kFolderGoneCaption = 140, kFileGoneText = 146,
                      kFileGoneCaption = 147;
inline constexpr UINT kMbOk = 0x0, kMbIconWarning = 0x30;

// The viewable files of a folder, every name as the file system holds it (UTF-8 bytes);
// directories and links to directories are left out. Stops early (false) when `stop` says so.
bool ListFolder(const std::wstring& folder, const std::function<bool()>& stop,
                const std::function<void(const std::wstring& path, const std::wstring& name)>& found);

class CFolderDiscovery {
public:
    static constexpr int kStatusEvery = 100;

    explicit CFolderDiscovery(IViewTable& view);
    // Stops a running listing and waits for it to end.
    ~CFolderDiscovery();
    CFolderDiscovery(const CFolderDiscovery&) = delete;
    CFolderDiscovery& operator=(const CFolderDiscovery&) = delete;

    // Set by the frame before the first listing starts.
    void SetFirstListing(bool first) { firstListing_.store(first, std::memory_order_release); }
    bool IsFirstListing() const { return firstListing_.load(std::memory_order_acquire); }

    // Starts a listing on a worker; nothing while one exists (running or its end not yet handled).
    void StartDiscovery();
    // A listing exists whose end the view has not handled yet.
    bool IsDiscovering() const { return control_ != nullptr; }
    void StopDiscovery(PendingAction action);
    // Returns once no worker runs. A refresh reads the table without the lock, so the UI thread
    // waits for it before it removes an entry of its own.
    void WaitForListing();
    // The end message (its lParam) reached the view.
    void OnListingEnded(LPARAM control);
    // The refresh's folder had no viewable file: the user is told and the viewer closes.
    void OnFolderEmpty();
    // A change in the folder settled (never while a listing runs).
    void OnFolderChanged();

    Image* ImageAt(int index);
    bool GetCurrentPath(std::wstring& path);

    // The listing itself, on the worker: 1 when it completed.
    static int DiscoverFolder(CDiscoverThreadControl& control);

private:
    static uint32_t DiscoveryThreadMain(void* control);
    int FirstListing(CDiscoverThreadControl& control, const std::wstring& folder, const std::wstring& name,
                     const std::wstring& path);
    int Refresh(CDiscoverThreadControl& control, const std::wstring& folder);

    // A vanished file's entry the refresh took out while it was the shown one: its picture is in
    // the image view, so the UI thread lets go of it before the entry is deleted. Under the view lock.
    void LetGoOfRetired();

    IViewTable& view_;
    std::atomic<bool> firstListing_{false};
    CDiscoverThreadControl* control_ = nullptr;
    CFileSysEntry* retired_ = nullptr;
};

}  // namespace glimvex
