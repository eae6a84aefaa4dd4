// The viewer's table of file entries, the control object shared with a worker thread, and the
// view's side of the table that the folder listing works on (so that it runs without windows).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "Foundation/Table.h"
#include "GlimvexApp/FileSysEntry.h"
#include "GlimvexViewer/PendingAction.h"
#include "Win/WinTypes.h"

namespace glimvex {

// Slots compare as their entries: -1, 0 (the same name, exactly) or 1.
int CompareEntrySlots(CFileSysEntry* const* a, CFileSysEntry* const* b);

// Entries in the file-name order. The table never deletes an entry: whoever removes one does.
class CFEntryTable : public STable<CFileSysEntry, CFileSysEntry*> {
public:
    explicit CFEntryTable(int capacity = 32);
    // Deletes every entry and empties the table.
    void DeleteAll();
};

// Shared by the UI thread and one worker. The flags are written by one thread and read by the
// other, hence atomics.
class CThreadControlBase {
public:
    // Posts (message, 0, control) to the window that learns of the worker's end; any thread.
    using Poster = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    CThreadControlBase(Poster poster, UINT message) : poster_(std::move(poster)), message_(message) {}
    virtual ~CThreadControlBase() = default;
    CThreadControlBase(const CThreadControlBase&) = delete;
    CThreadControlBase& operator=(const CThreadControlBase&) = delete;

    virtual void RequestStop(uintptr_t result);
    virtual bool IsRunning() const;
    virtual bool IsStopRequested() const;
    // The worker's last touch of the control: posts the end, then shows idle; from then on the
    // control may be deleted.
    virtual void Finish();
    virtual uintptr_t GetResult() const;
    virtual void Begin();
    virtual void Resume();

protected:
    std::atomic<int32_t> keepGoing_{1};
    std::atomic<int32_t> idle_{1};
    std::atomic<uintptr_t> result_{0};
    Poster poster_;
    UINT message_;
};

class IViewTable;
class CFolderDiscovery;

// The control of a folder listing; its result is a PendingAction it owns until taken.
class CDiscoverThreadControl : public CThreadControlBase {
public:
    static constexpr UINT kEndMessage = 0x0400 + 101;

    CDiscoverThreadControl(IViewTable& view, CFolderDiscovery& owner, Poster poster)
        : CThreadControlBase(std::move(poster), kEndMessage), view_(view), owner_(owner) {}
    ~CDiscoverThreadControl() override;
    // A later request's action replaces an earlier one, which is deleted.
    void RequestStop(uintptr_t result) override;
    // Hands the action over (null without one).
    PendingAction* TakeAction();
    IViewTable& View() const { return view_; }
    CFolderDiscovery& Owner() const { return owner_; }

private:
    IViewTable& view_;
    CFolderDiscovery& owner_;
};

// What the folder listing needs of the view. The entries and the current index are read and
// changed only while ViewLock() is held; the posting calls may come from any thread and only
// post, the others run on the UI thread.
class IViewTable {
public:
    virtual ~IViewTable() = default;
    virtual CFEntryTable& Entries() = 0;
    virtual std::mutex& ViewLock() = 0;
    virtual int GetCurrentIndex() const = 0;
    virtual void SetCurrentIndex(int index) = 0;

    // Any thread.
    virtual void PostToView(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Any thread; a non-empty text travels with the message.
    virtual void PostToFrame(UINT message, WPARAM wParam, const std::wstring& text) = 0;
    // Any thread: the UI thread brings title and status panes up to date when it arrives.
    virtual void PostStatusUpdate() = 0;
    // Any thread: a refresh found the folder without a viewable file.
    virtual void PostFolderEmpty() = 0;

    // UI thread.
    virtual void UpdateStatus() = 0;
    virtual void StartStatusTimer() = 0;
    virtual bool IsReadAheadBusy() const = 0;
    // A message box of string `textId` (formatted with `arg` when given) and caption `captionId`.
    virtual void ShowMessage(UINT textId, UINT captionId, UINT type, const std::wstring& arg) = 0;
    virtual void StopFolderWatch() = 0;
    // The image view shows nothing (the shown entry was removed).
    virtual void ClearImage() = 0;
    virtual void ShowImageAt(int index) = 0;
    // No file left: the "no image" title and status texts.
    virtual void ShowNoImage() = 0;

    // The display nearest the view's window: its size and colour depth.
    struct Display {
        int width = 0, height = 0, depth = 24;
    };
    virtual Display GetDisplay() const = 0;
};

}  // namespace glimvex
