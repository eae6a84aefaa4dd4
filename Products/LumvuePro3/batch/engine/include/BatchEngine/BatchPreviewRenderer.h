// The live preview of the batch wizard's main page: turns the page's requests into renders on one
// render thread, which decodes the file on preview at the display scale and runs the enabled
// operations' batch filters from the source to the selected operation and on to the final
// result. A newer request abandons the running render at its next progress report.
//
// The renderer owns no window. Everything the render thread produces reaches the page as events
// through a sink (the page queues them to the user-interface thread), so the thread never waits
// for that thread and a cancel that waits for the render cannot deadlock. Timers are the page's
// too, behind a seam, so that tests drive them without sleeping.
//
// Each render works on its own copy of the operation set, taken on the user-interface thread when
// the render starts: the tabs may change the live records at any time while a render runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "BatchOperations/BatchBaseFilter.h"
#include "Data/DirEntry.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CBatchEngine;
class CBatchLCE;
class CBatchProfile;

// What the render thread hands to the page, in the order it happens.
struct BatchPreviewEvent {
    enum Kind : int {
        kViewsCleared,  // the file could not be decoded: both views empty
        kSourceLoaded,  // `image` decoded; `zoom` the page's zoom for it (percent)
        kBothViews,     // `image` into the source and the result view
        kSourceView,    // `image` into the source view only
        kResultView,    // `image` into the result view (an operation's result, or the final one)
        kProgress,      // `percent` of the running step, for the progress popup
        kRenderEnded,   // `completed`: every wanted image was made (not abandoned, nothing failed)
        kLceAutoValues, // `lceAuto`: the local contrast filter's automatic values after its step
    };
    Kind kind = kRenderEnded;
    CDIBPtr image;
    std::shared_ptr<const CBatchLCE> lceAuto;
    int zoom = 100;
    int percent = 0;
    bool completed = false;
    // kRenderEnded: the row the render was made for. The page may have moved to another row by
    // the time the event arrives; the render made for that row comes after it.
    int row = -1;
};

// Where the render thread's events go; called on the render thread, so an implementation queues
// them and returns.
class IBatchPreviewSink {
public:
    virtual ~IBatchPreviewSink() = default;
    virtual void OnPreviewEvent(BatchPreviewEvent event) = 0;
};

// The page's timers. Start restarts a running timer; both may be called from the render thread
// (the progress popup's timer is armed there), so an implementation hands them to its own thread.
class IBatchPreviewTimers {
public:
    virtual ~IBatchPreviewTimers() = default;
    virtual void StartTimer(int id, int milliseconds) = 0;
    virtual void KillTimer(int id) = 0;
};

class CBatchPreviewRenderer {
public:
    static constexpr int kStartTimer = 1001, kStartPeriod = 10;        // the start gate
    static constexpr int kPopupTimer = 1002, kPopupDelay = 750;        // the progress popup
    static constexpr int kToolTimer = 1003, kToolDelay = 200;          // the tab's tool refresh
    static constexpr int kDecodeLimit = 2048;                           // the decoded source, each way
    // The image slots.
    enum Slot : int { kSourceSlot, kInputSlot, kResultSlot, kFinalSlot, kShownSlot, kSlotCount };
    // The operation list's rows beside the operations (0 to 12).
    static constexpr int kSourceRow = -1, kFinalRow = -2;

    // Decodes an item's file into a box (each side at most the limit), reporting progress through
    // the callback and stopping when it answers 0; gives the file's own size. Null on failure.
    using Decoder = std::function<CDIBPtr(const DirEntryRefCountPtr& item, SIZE box, PixelProgressFunc progress,
                                          void* context, SIZE& fullSize)>;
    // The decoder of the image plug-ins: the file's size capped at the limit as the box, so that a
    // large JPEG is decoded at a reduced scale; develop settings for RAW items; 24-bit result.
    static CDIBPtr DecodeForPreview(const DirEntryRefCountPtr& item, SIZE box, PixelProgressFunc progress,
                                    void* context, SIZE& fullSize);

    // The filters are clones of the engine's, the render thread's own set; neither the engine nor
    // the sink nor the timers are owned, and they outlive the renderer.
    CBatchPreviewRenderer(const CBatchEngine& engine, IBatchPreviewSink* sink, IBatchPreviewTimers* timers,
                          Decoder decoder = &CBatchPreviewRenderer::DecodeForPreview);
    // Stops and joins a running render.
    ~CBatchPreviewRenderer();
    CBatchPreviewRenderer(const CBatchPreviewRenderer&) = delete;
    CBatchPreviewRenderer& operator=(const CBatchPreviewRenderer&) = delete;

    // ---- What the page tells the renderer (user-interface thread) -----------------------------
    // The live operation set (not owned); each render copies it.
    void SetProfile(CBatchProfile* profile) { m_pProfile = profile; }
    // Replaces the render thread's filter of an operation 0 to 12; refused while a render runs.
    void SetFilter(int id, std::unique_ptr<CBatchBaseFilter> filter);
    // Whether the file list holds a file: without one no render is started.
    void SetHasFiles(bool hasFiles) { m_bHasFiles = hasFiles; }
    // The selected row: the source row, an operation 0 to 12, or the final row. `tabHasTool`: the
    // operation's tab shows an unconfirmed preview tool, which the tab itself refreshes.
    void SelectRow(int row, bool tabHasTool = false);
    // The result view's client size and scroll position, in view pixels; the zoom in percent.
    void SetView(SIZE client, POINT scroll, int zoomPercent);

    // Positive sets a flag, negative clears it, 0 leaves it; asks for a render after the start gate.
    void RequestRender(int sourceChanged, int inputChanged, int resultWanted, int finalWanted);
    // Stores the file on preview and asks for its decoding and the images the shown row wants.
    void SetPreviewItem(const DirEntryRefCountPtr& item);
    DirEntryRefCountPtr GetPreviewItem() const;
    // The zoom or the scroll changed: re-renders for a zoom change, and for a scroll only where the
    // shown operation's result depends on the visible part (noise removal, sharpness).
    void ViewChanged(int zoomPercent, POINT scroll);
    // The local contrast filter works its automatic values out again at its next step (the page
    // asks when the operation is ticked or its row shown).
    void ResetLceAutoValues() { m_bLceAutoReset.store(true, std::memory_order_release); }
    // Ends the preview once: no render starts any more and the running one ends at its next report.
    void StopPreview();
    // The page becomes active again after a stop.
    void Resume();
    // Shows that the page's cancel is waiting, then waits for the running render to end and stops.
    // Bounded by one progress interval of the running step.
    void Cancel();
    // A timer of the page expired. For the tool timer: true when the tab is to refresh its tool.
    // For the popup timer: true when the popup is to be shown (a render still runs).
    bool OnTimer(int id);

    // ---- State ---------------------------------------------------------------------------------
    bool IsRendering() const { return m_nRunning.load(std::memory_order_acquire) > 0; }
    // Waits until no render runs (tests and the page's own teardown).
    void WaitUntilIdle();
    CDIBPtr GetSlot(int slot) const;
    // The preview input (slot 1): the image as it enters the selected operation.
    CDIBPtr GetPreviewImage() const { return GetSlot(kInputSlot); }
    SIZE GetDecodedSize() const;
    // The zoom of the renders in percent: the fitting one after a decode, else the view's.
    int GetZoom() const;
    SIZE GetFullSize() const;
    bool IsCancelRequested() const { return m_bCancelRequested.load(std::memory_order_acquire); }
    // How many renders the start gate started since the renderer was made.
    int GetRendersStarted() const { return m_nStarted.load(std::memory_order_acquire); }

    // ---- The rules of the render, without a thread ---------------------------------------------
    // The preview size of a decoded W × H image in a w × h view: fitted with its proportions,
    // rounded to nearest, when it does not fit; its own size otherwise.
    static SIZE FitPreviewSize(SIZE image, SIZE view);
    // The zoom in percent that fits an image into a view (5 pixels kept free each way).
    static int FitZoom(SIZE image, SIZE view);
    // The part of an image that a view shows, inclusive coordinates clamped to the image; `part`
    // widens it by one pixel on the right and at the bottom while that stays inside the image, and
    // without it the rectangle is the whole image. Above 100 percent view pixels are scaled down.
    static RECT VisibleRect(SIZE image, SIZE client, POINT scroll, int zoomPercent, bool part);
    // Where the render's input range ends, for an operation row or the final row: the final row
    // ends one past the first enabled of resize, crop and rotate, else at the last operation shown
    // but at least 1.
    static int RangeEnd(const CBatchProfile& profile, int row, int lastShown);
    // The size that reaches `type` from a `size` image through the enabled rotate and crop before
    // it (none before rotate, rotate before crop).
    SIZE MapThroughGeometry(const CBatchProfile& profile, SIZE size, int type) const;

private:
    struct Render;  // one render's copy of what it works on

    bool StartRender();
    void RenderThreadProc(Render& render);
    bool LoadSource(Render& render);
    bool RenderImages(Render& render);
    bool RenderRange(Render& render, const CDIBPtr& source, int first, int last, bool scaled, SIZE& reference,
                     CDIBPtr& destination);
    bool RunFilter(Render& render, int type, const CDIBPtr& source, SIZE reference, CDIBPtr& result);
    bool Abandoned() const;
    void Post(BatchPreviewEvent::Kind kind, const CDIBPtr& image = {});
    void SetSlot(int slot, const CDIBPtr& image);
    static int RenderProgress(void* context, int done, int total);

    const CBatchEngine& m_engine;
    IBatchPreviewSink* m_pSink;
    IBatchPreviewTimers* m_pTimers;
    Decoder m_decoder;
    // The render thread's own filters by operation id (null where the engine has none).
    std::unique_ptr<CBatchBaseFilter> m_filters[13];
    CBatchProfile* m_pProfile = nullptr;
    bool m_bHasFiles = false;

    // The row on show and the view (user-interface thread; each render copies them).
    int m_nRow = kFinalRow;
    int m_nLastShown = 0;
    bool m_bTabHasTool = false;
    SIZE m_viewClient{0, 0};
    POINT m_scroll{0, 0};
    POINT m_lastScroll{-1, -1};
    int m_nLastZoom = -1;

    // The request flags and the slots, shared with the render thread.
    mutable std::mutex m_lock;
    bool m_bSourceChanged = false, m_bInputChanged = false, m_bResultWanted = false, m_bFinalWanted = false;
    bool m_bToolRefreshPending = false;
    // Set on the user-interface thread, taken by the render thread, which owns the filter.
    std::atomic<bool> m_bLceAutoReset{false};
    int m_nZoom = 100;  // percent
    DirEntryRefCountPtr m_item;
    CDIBPtr m_slots[kSlotCount];
    SIZE m_decodedSize{0, 0}, m_fullSize{0, 0};

    std::atomic<bool> m_bRenderRequested{false};
    std::atomic<bool> m_bStopping{false};
    std::atomic<bool> m_bCancelRequested{false};
    std::atomic<int> m_nRunning{0};
    std::atomic<int> m_nStarted{0};
    std::atomic<int> m_nLastPercent{-1};  // the progress last handed on
    std::condition_variable m_ended;  // a render ended (under m_lock)
    std::thread m_thread;
};
