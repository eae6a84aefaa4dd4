/*
 * Renders a batch profile's preview on a worker thread and hands pictures, progress and the end of
 * each render to a sink. The page's calls record the row, the view and what has become stale, then
 * raise a request flag; ticks of the start timer launch a render once the previous one has ended.
 * That render works on copied settings, decodes the picture again if it changed, runs the enabled
 * filters up to the wanted operation and posts the result. m_lock guards the slots, sizes, zoom
 * and stale flags that both threads use. A new request or a stop makes the running render give up
 * at its next check.
 */
#include "BatchEngine/BatchPreviewRenderer.h"

#include <pthread.h>

#include <algorithm>

#include "BatchEngine/BatchEngine.h"
#include "BatchOperations/BatchDetail.h"
#include "BatchOperations/BatchFilterGeometry.h"
#include "BatchProfileSet/BatchProfile.h"
#include "Data/Asset.h"
#include "ImageDocument/Image.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"
#include "Win/MulDiv.h"

namespace {

// The resampler's area-averaging kernel: the preview's reductions need speed more than the
// resize operation's own filter.
constexpr int kPreviewResampleMode = 0;

SIZE SizeOf(const CDIBPtr& image) { return image.IsNull() ? SIZE{0, 0} : SIZE{image->GetWidth(), image->GetHeight()}; }
bool SameSize(SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; }

// Gives an empty picture for a null source, a size without area or a failed resample, so callers
// need to test only the result. An equal size yields a copy and not the source itself.
CDIBPtr Resampled(const CDIBPtr& source, SIZE size) {
    if (source.IsNull() || size.cx <= 0 || size.cy <= 0) return {};
    if (SameSize(SizeOf(source), size)) return GetDIBManager()->CopyDIB(source);
    CDIBPtr result;
    return ResampleDIBEx(source, result, size.cx, size.cy, kPreviewResampleMode) == RESAMPLE_DONE ? result : CDIBPtr();
}

// GetOperation is not const, hence the cast; the operation is only read here. A missing operation
// counts as disabled.
bool Enabled(const CBatchProfile& profile, int type) {
    const CBatchProOperation* operation = const_cast<CBatchProfile&>(profile).GetOperation(type);
    return operation && operation->IsEnabled();
}

}  // namespace

// What one render works on: the settings copied when it started and the page's state then.
struct CBatchPreviewRenderer::Render {
    CBatchProfile profile;
    DirEntryRefCountPtr item;
    int row = kFinalRow;
    int type = 0;  // the operation the render is for
    // The operation selected last; RangeEnd falls back on it for the final row when no geometry
    // operation is enabled.
    int lastShown = 0;
    bool tabHasTool = false;
    SIZE client{0, 0};
    POINT scroll{0, 0};
};

// Decodes one item at a reduced size, with the item's develop settings applied if it has any.
// Failures, including exceptions, come back as an empty picture with fullSize at 0 x 0, so a
// caller needs no handler of its own.
CDIBPtr CBatchPreviewRenderer::DecodeForPreview(const DirEntryRefCountPtr& item, SIZE box, PixelProgressFunc progress,
                                                void* context, SIZE& fullSize) {
    fullSize = SIZE{0, 0};
    if (item.IsNull()) return {};
    try {
        Image image(item->GetPath().c_str());
        if (const std::shared_ptr<CAsset> asset = item->GetAsset()) {
            std::wstring settings;
            if (asset->GetDevelopSettings(settings, 0) && !settings.empty()) {
                image.SetDevelopSettings(settings.c_str(), int(settings.size()));
                image.SetUseDevelopedSize(true);
            }
        }
        if (image.ReadAllPageInfo() != 0) return {};
        fullSize = SIZE{image.GetFileWidth(-1), image.GetFileHeight(-1)};
        ImageLoadOptions options;
        // The box makes the JPEG plug-in decode at a reduced scale.
        options.width = std::min<int32_t>(fullSize.cx, box.cx);
        // Each side is limited on its own and never raised above the file's size: a 6000 x 800
        // file with a 2000 x 2000 box asks for 2000 x 800.
        options.height = std::min<int32_t>(fullSize.cy, box.cy);
        options.bitsPerPixel = 32;
        options.progress = progress;
        options.progressContext = context;
        CDIBPtr picture = image.Decode(options) ? image.GetPageDIB(-1) : CDIBPtr();
        if (!picture.IsNull() && picture->GetPixelFormat() != PF_RGB24) picture = ConvertDIBFormat(picture, PF_RGB24);
        if (picture.IsNull()) fullSize = SIZE{0, 0};
        return picture;
    } catch (...) {
        fullSize = SIZE{0, 0};
        return {};
    }
}

CBatchPreviewRenderer::CBatchPreviewRenderer(const CBatchEngine& engine, IBatchPreviewSink* sink,
                                             IBatchPreviewTimers* timers, Decoder decoder)
    : m_engine(engine), m_pSink(sink), m_pTimers(timers), m_decoder(std::move(decoder)) {
    // The renderer works with its own clones, so automatic values reset or computed for the
    // preview stay out of the engine's filters. An operation without a filter leaves its entry
    // empty.
    for (int id = 0; id < CBatchProfile::kOperationCount; ++id)
        if (const CBatchBaseFilter* filter = engine.GetFilter(id)) m_filters[id] = filter->Clone();
}

CBatchPreviewRenderer::~CBatchPreviewRenderer() {
    // The flag goes up before the join so that a running render quits at its next check instead of
    // finishing first. The join is needed because destroying a joinable std::thread ends the
    // process.
    m_bStopping = true;
    if (m_thread.joinable()) m_thread.join();
}

// ---- The page's side ----------------------------------------------------------------------

void CBatchPreviewRenderer::SetFilter(int id, std::unique_ptr<CBatchBaseFilter> filter) {
    // The render thread uses m_filters without a lock, so a filter may be exchanged only while no
    // render runs; otherwise the one passed in is dropped. A null filter is accepted and takes the
    // operation out of the preview.
    if (id >= 0 && id < CBatchProfile::kOperationCount && !IsRendering()) m_filters[id] = std::move(filter);
}

void CBatchPreviewRenderer::SelectRow(int row, bool tabHasTool) {
    m_nRow = row;
    m_bTabHasTool = tabHasTool;
    // Rows below zero are no operations. The last real one is kept for them, because StartRender
    // still needs an operation to work with.
    if (row >= 0) m_nLastShown = row;
}

void CBatchPreviewRenderer::SetView(SIZE client, POINT scroll, int zoomPercent) {
    m_viewClient = client;
    m_scroll = scroll;
    // Only the zoom needs the lock here: the render thread reads and writes it, whereas client and
    // scroll reach that thread as copies made in StartRender.
    std::lock_guard lock(m_lock);
    m_nZoom = std::max(1, zoomPercent);
}

// Each argument has three states: positive sets its flag, negative clears it and zero leaves it as
// an earlier request set it. Work that an abandoned render did not finish is therefore still
// wanted by the next one.
void CBatchPreviewRenderer::RequestRender(int sourceChanged, int inputChanged, int resultWanted, int finalWanted) {
    const auto apply = [](bool& flag, int value) {
        if (value > 0) flag = true;
        else if (value < 0) flag = false;
    };
    {
        std::lock_guard lock(m_lock);
        m_bToolRefreshPending = false;
        apply(m_bSourceChanged, sourceChanged);
        apply(m_bInputChanged, inputChanged);
        apply(m_bResultWanted, resultWanted);
        apply(m_bFinalWanted, finalWanted);
    }
    if (m_pTimers) m_pTimers->KillTimer(kToolTimer);
    // Raising this flag also ends a running render, since Abandoned reads it. Without files the
    // request stays raised but no timer is started.
    m_bRenderRequested = true;
    if (m_bHasFiles && m_pTimers) m_pTimers->StartTimer(kStartTimer, kStartPeriod);
}

void CBatchPreviewRenderer::SetPreviewItem(const DirEntryRefCountPtr& item) {
    {
        std::lock_guard lock(m_lock);
        m_item = item;
    }
    // A new item makes both the source and the input stale. The source row wants no filtered
    // picture, the final row only the final one and an operation's row only its result.
    if (m_nRow == kSourceRow) {
        m_nLastShown = 0;
        RequestRender(1, 1, -1, -1);
    } else {
        const bool final = m_nRow == kFinalRow;
        RequestRender(1, 1, final ? -1 : 1, final ? 1 : -1);
    }
}

DirEntryRefCountPtr CBatchPreviewRenderer::GetPreviewItem() const {
    std::lock_guard lock(m_lock);
    return m_item;
}

// Compares with the last reported view, so that repeated notifications without a change start
// nothing. A new zoom makes the input stale because RenderRange scales it by the zoom; the decoded
// source remains usable.
void CBatchPreviewRenderer::ViewChanged(int zoomPercent, POINT scroll) {
    const bool zoomChanged = zoomPercent != m_nLastZoom;
    const bool scrolled = scroll.x != m_lastScroll.x || scroll.y != m_lastScroll.y;
    if (!zoomChanged && !scrolled) return;
    m_lastScroll = m_scroll = scroll;
    const bool final = m_nRow == kFinalRow;
    if (zoomChanged) {
        m_nLastZoom = zoomPercent;
        {
            std::lock_guard lock(m_lock);
            m_nZoom = std::max(1, zoomPercent);
        }
        RequestRender(0, 1, final ? 0 : 1, final ? 1 : 0);
        return;
    }
    // A scroll alone changes only the results made from the visible part.
    const int type = m_nRow >= 0 ? m_nRow : -1;
    if (type >= 0 && m_filters[type] && m_filters[type]->UsesScale()) RequestRender(0, 0, 1, -1);
}

void CBatchPreviewRenderer::StopPreview() {
    // The exchange makes a second call do nothing while the renderer is already stopped.
    if (m_bStopping.exchange(true)) return;
    m_bRenderRequested = true;
    if (m_pTimers) m_pTimers->KillTimer(kStartTimer);
}

// Only lowers the stop flag. StopPreview killed the start timer, so it takes another RequestRender
// to set it going again.
void CBatchPreviewRenderer::Resume() { m_bStopping = false; }

void CBatchPreviewRenderer::Cancel() {
    m_bCancelRequested = true;
    // Ends the running render at its next progress report; it never waits for this thread.
    m_bStopping = true;
    m_bRenderRequested = true;
    WaitUntilIdle();
    // StopPreview returns at once if the flag is up, so it is lowered first; otherwise the start
    // timer would not be killed. The renderer is left stopped until Resume.
    m_bStopping = false;
    StopPreview();
}

// Must not be called from the render thread, which would wait for itself. A sink must not block on
// the waiting thread either, because the count falls only after the sink has returned from the
// last event.
void CBatchPreviewRenderer::WaitUntilIdle() {
    {
        std::unique_lock lock(m_lock);
        m_ended.wait(lock, [&] { return m_nRunning.load() == 0; });
    }
    // At a count of 0 the thread may still be about to notify m_ended; the join makes sure it has
    // left this object.
    if (m_thread.joinable()) m_thread.join();
}

bool CBatchPreviewRenderer::OnTimer(int id) {
    // The start timer is not killed here, as its ticks must go on until the running render has
    // ended. The other timers fire once; for them the return value says whether a render still
    // runs or whether a tool refresh was due.
    if (id == kStartTimer) return StartRender();
    if (m_pTimers) m_pTimers->KillTimer(id);
    if (id == kPopupTimer) return IsRendering();
    if (id == kToolTimer) {
        std::lock_guard lock(m_lock);
        // Reading the flag also clears it, so one finished render leads to one tool refresh.
        return std::exchange(m_bToolRefreshPending, false);
    }
    return false;
}

CDIBPtr CBatchPreviewRenderer::GetSlot(int slot) const {
    std::lock_guard lock(m_lock);
    // The returned handle shares the slot's pixels instead of copying them. A slot number out of
    // range gives an empty picture.
    return slot >= 0 && slot < kSlotCount ? m_slots[slot] : CDIBPtr();
}

SIZE CBatchPreviewRenderer::GetDecodedSize() const {
    std::lock_guard lock(m_lock);
    return m_decodedSize;
}

int CBatchPreviewRenderer::GetZoom() const {
    std::lock_guard lock(m_lock);
    return m_nZoom;
}

SIZE CBatchPreviewRenderer::GetFullSize() const {
    std::lock_guard lock(m_lock);
    return m_fullSize;
}

// ---- Starting and running a render --------------------------------------------------------

bool CBatchPreviewRenderer::StartRender() {
    if (IsRendering()) return false;  // the gate keeps firing until the render ends
    if (m_pTimers) m_pTimers->KillTimer(kStartTimer);
    if (!m_bRenderRequested || m_bStopping || !m_pProfile) return false;
    // Lowered before the thread starts, because the new render would otherwise see it in Abandoned
    // and quit at once.
    m_bRenderRequested = false;
    const int type = m_nRow >= 0 ? m_nRow : m_nLastShown;
    if (type < 0 || type >= CBatchProfile::kOperationCount || !m_filters[type]) return false;
    if (m_thread.joinable()) m_thread.join();  // the last render has ended: its count is 0
    auto render = std::make_shared<Render>();
    // The render reads these copies, so the page may go on editing the profile and changing rows
    // meanwhile.
    render->profile.CopyFrom(m_pProfile);
    render->item = GetPreviewItem();
    render->row = m_nRow;
    render->type = type;
    render->lastShown = m_nLastShown;
    render->tabHasTool = m_bTabHasTool;
    render->client = m_viewClient;
    render->scroll = m_scroll;
    // Counted here and not on the new thread, so that a WaitUntilIdle called right after this
    // already sees the render.
    m_nRunning.fetch_add(1, std::memory_order_acq_rel);
    m_nStarted.fetch_add(1, std::memory_order_acq_rel);
    m_thread = std::thread([this, render] {
        pthread_setname_np(pthread_self(), "RenderThread");
        RenderThreadProc(*render);
    });
    return true;
}

// Both flags are atomic, so filters can poll this through RenderProgress without taking m_lock.
bool CBatchPreviewRenderer::Abandoned() const { return m_bRenderRequested.load() || m_bStopping.load(); }

void CBatchPreviewRenderer::RenderThreadProc(Render& render) {
    bool completed = false;
    // No percentage equals -1, so the first report of a render gets through even at 0 percent.
    m_nLastPercent = -1;
    if (!Abandoned()) {
        // The timers are started from this thread too, not just from the page's, so their
        // implementation has to allow that.
        if (m_pTimers) m_pTimers->StartTimer(kPopupTimer, kPopupDelay);
        if (LoadSource(render) && !Abandoned()) completed = RenderImages(render);
    }
    BatchPreviewEvent ended;
    ended.kind = BatchPreviewEvent::kRenderEnded;
    ended.completed = completed;
    ended.row = render.row;
    // Sent for abandoned and failed renders as well, with completed false, so the page can count
    // on one end for each start.
    if (m_pSink) m_pSink->OnPreviewEvent(ended);
    {
        std::lock_guard lock(m_lock);
        // Lowered under the lock, so that a waiter cannot miss the change between testing the
        // count and going to sleep. It comes after the last event, so nothing more is sent once
        // WaitUntilIdle returns.
        m_nRunning.fetch_sub(1, std::memory_order_acq_rel);
    }
    m_ended.notify_all();
}

// Returns true when there is a source to work on, including one kept from an earlier render. False
// means abandoned or not decodable.
bool CBatchPreviewRenderer::LoadSource(Render& render) {
    {
        std::lock_guard lock(m_lock);
        if (!m_bSourceChanged) return true;
    }
    SIZE full{0, 0};
    CDIBPtr decoded;
    if (!render.item.IsNull() && m_decoder) {
        try {
            decoded = m_decoder(render.item, SIZE{kDecodeLimit, kDecodeLimit}, &RenderProgress, this, full);
        } catch (...) {
            // An exception counts as a failed decode; leaving the thread's function, it would end
            // the process.
            decoded.Release();
        }
    }
    // Tested before the empty picture, because a decode that was cut short may be empty too. The
    // views are then kept, and m_bSourceChanged stays set so that the next render decodes again.
    if (Abandoned()) return false;
    if (!decoded.IsNull() && decoded->GetPixelFormat() != PF_RGB24) decoded = ConvertDIBFormat(decoded, PF_RGB24);
    if (decoded.IsNull()) {
        {
            std::lock_guard lock(m_lock);
            for (CDIBPtr& slot : m_slots) slot.Release();
            m_decodedSize = m_fullSize = SIZE{0, 0};
            // Nothing can be rendered without a source, so the pending wishes are dropped with it;
            // the next request states them anew.
            m_bSourceChanged = m_bInputChanged = m_bResultWanted = m_bFinalWanted = false;
        }
        Post(BatchPreviewEvent::kViewsCleared);
        return false;
    }
    const SIZE size = SizeOf(decoded);
    // FitZoom goes above 100 for a picture smaller than the view; the cap keeps the preview from
    // enlarging it.
    const int zoom = std::min(100, FitZoom(size, render.client));
    const CDIBPtr input = Resampled(decoded, FitPreviewSize(size, render.client));
    {
        std::lock_guard lock(m_lock);
        m_slots[kSourceSlot] = m_slots[kShownSlot] = decoded;
        m_slots[kInputSlot] = input;
        // The result and final slots start as copies of the input, so that each has pixels of its
        // own until its first render.
        m_slots[kResultSlot] = input.IsNull() ? CDIBPtr() : GetDIBManager()->CopyDIB(input);
        m_slots[kFinalSlot] = input.IsNull() ? CDIBPtr() : GetDIBManager()->CopyDIB(input);
        m_decodedSize = size;
        m_fullSize = full.cx > 0 ? full : size;
        m_nZoom = std::max(1, zoom);
        m_bSourceChanged = false;
    }
    BatchPreviewEvent loaded;
    loaded.kind = BatchPreviewEvent::kSourceLoaded;
    loaded.image = decoded;
    loaded.zoom = zoom;
    if (m_pSink) m_pSink->OnPreviewEvent(loaded);
    // A new picture: the local contrast's automatic values start again.
    if (m_filters[CBatchProfile::kLCE]) m_filters[CBatchProfile::kLCE]->ResetAuto();
    return true;
}

// Works in two stages: first the input, made by the operations before the shown one, then the
// result or final picture made from it. Each stage runs only if its flag asks for it and clears
// the flag once done, so changing a late setting need not repeat the early filters.
bool CBatchPreviewRenderer::RenderImages(Render& render) {
    const CDIBPtr source = GetSlot(kSourceSlot);
    if (source.IsNull()) return true;
    if (render.row == kSourceRow) {
        // The views got the decoded picture with it; another picture shown goes back to it.
        if (!GetSlot(kShownSlot).IsSameBlock(source)) {
            SetSlot(kShownSlot, source);
            Post(BatchPreviewEvent::kBothViews, source);
        }
        return true;
    }
    const CBatchProfile& profile = render.profile;
    const int type = render.type;
    const bool enabled = Enabled(profile, type);
    const SIZE decoded = GetDecodedSize();
    int zoom;
    {
        std::lock_guard lock(m_lock);
        zoom = m_nZoom;
    }
    // A tab whose tool shows the input: the picture as it reaches the operation, fitted.
    if (render.row >= 0 && render.tabHasTool && enabled)
        zoom = std::max(1, FitZoom(MapThroughGeometry(profile, decoded, type), render.client));
    // The end is exclusive: for an operation's row the input holds the operations before it, but
    // not the operation itself.
    const int end = render.row == kFinalRow ? RangeEnd(profile, render.row, render.lastShown) : type;
    const bool geometry = render.row == kFinalRow && end != std::max(render.lastShown, 1);

    bool inputChanged, resultWanted, finalWanted;
    {
        std::lock_guard lock(m_lock);
        inputChanged = m_bInputChanged;
        resultWanted = m_bResultWanted;
        finalWanted = m_bFinalWanted;
    }
    if (inputChanged) {
        SIZE reference = decoded;
        CDIBPtr input;
        // On failure m_bInputChanged stays set, so the next render makes the input again.
        if (!RenderRange(render, source, 0, end, true, reference, input)) return false;
        const SIZE mapped = MapThroughGeometry(profile, decoded, end);
        // The shown picture takes the size that the decoded one has after rotation and crop, and
        // not the zoomed size of the input.
        if (!SameSize(SizeOf(GetSlot(kShownSlot)), mapped)) SetSlot(kShownSlot, Resampled(input, mapped));
        // Events are posted before the lock is taken, as a sink that calls GetSlot or GetZoom
        // needs that lock itself.
        Post(BatchPreviewEvent::kBothViews, input);
        std::lock_guard lock(m_lock);
        m_slots[kInputSlot] = input;
        m_bInputChanged = false;
    }
    if (Abandoned()) {
        std::lock_guard lock(m_lock);
        // The request that interrupted this render may not have marked the input stale, so it is
        // marked again here.
        m_bInputChanged = true;
        return false;
    }
    const CDIBPtr input = GetSlot(kInputSlot);
    if (render.row == kFinalRow) {
        if (!finalWanted) return true;
        SIZE reference = MapThroughGeometry(profile, decoded, end);
        CDIBPtr final;
        // Not scaled again: the input already has the zoom in it, and a second 50 percent would
        // leave a quarter of the width. The reference size starts at the unscaled size after the
        // geometry.
        if (!RenderRange(render, input, end, CBatchProfile::kOperationCount, false, reference, final)) return false;
        (void)geometry;  // the view redraws every image it is given
        Post(BatchPreviewEvent::kResultView, final);
        std::lock_guard lock(m_lock);
        m_slots[kFinalSlot] = final;
        m_bFinalWanted = false;
        return true;
    }
    if (!resultWanted) return true;
    if (!enabled) {
        // A disabled operation changes nothing, so both views show its input.
        Post(BatchPreviewEvent::kBothViews, input);
        std::lock_guard lock(m_lock);
        m_bResultWanted = false;
        return true;
    }
    if (render.tabHasTool) {
        // The tab refreshes its own tool once the views settled.
        {
            std::lock_guard lock(m_lock);
            m_bToolRefreshPending = true;
            m_bResultWanted = false;
        }
        if (m_pTimers) m_pTimers->StartTimer(kToolTimer, kToolDelay);
        return true;
    }
    Post(BatchPreviewEvent::kSourceView, input);
    CDIBPtr part = input;
    // A result that depends on the shown scale is made of the visible part only.
    if (m_filters[type]->UsesScale() && !Enabled(profile, CBatchProfile::kResize) && !input.IsNull()) {
        const RECT visible = VisibleRect(SizeOf(input), render.client, render.scroll, zoom, true);
        // VisibleRect's right and bottom edges are inclusive, while the cut ends one past the last
        // pixel: columns 0 to 99 become 0 to 100.
        const RECT cut{visible.left, visible.top, visible.right + 1, visible.bottom + 1};
        CImagePtr cropped;
        CropDIB(cropped, input, cut);
        // If the crop fails, the whole input is filtered instead, which takes longer but still
        // gives a result.
        if (!cropped.IsNull()) part = cropped.GetDIB();
    }
    CDIBPtr result;
    if (!RunFilter(render, type, part, MapThroughGeometry(profile, decoded, type), result)) return false;
    Post(BatchPreviewEvent::kResultView, result);
    std::lock_guard lock(m_lock);
    m_slots[kResultSlot] = result;
    m_bResultWanted = false;
    return true;
}

// Runs the enabled filters from first up to but not including last, each on the result of the one
// before. Meanwhile reference follows the size the picture would have without the zoom: at 50
// percent a 1600 x 1200 source is filtered as 800 x 600, with 1600 x 1200 as reference. It is left
// at the size after the last filter.
bool CBatchPreviewRenderer::RenderRange(Render& render, const CDIBPtr& source, int first, int last, bool scaled,
                                        SIZE& reference, CDIBPtr& destination) {
    if (source.IsNull()) return false;
    int zoom;
    {
        std::lock_guard lock(m_lock);
        zoom = m_nZoom;
    }
    CDIBPtr current = source;
    if (scaled && zoom < 100) {
        // At least one pixel each way, since Resampled refuses a size of zero for a very narrow
        // picture at a low zoom.
        const SIZE size{std::max(1, MulDiv(source->GetWidth(), zoom, 100)), std::max(1, MulDiv(source->GetHeight(), zoom, 100))};
        current = Resampled(source, size);
        if (current.IsNull()) return false;
    }
    for (int type = std::max(first, 0); type < std::min<int>(last, CBatchProfile::kOperationCount) && !Abandoned(); ++type) {
        if (!Enabled(render.profile, type) || !m_filters[type]) continue;
        CDIBPtr result;
        if (!RunFilter(render, type, current, reference, result)) return false;
        reference = m_filters[type]->GetOutputSize(reference.cx, reference.cy, render.profile.GetOperation(type));
        current = result;
    }
    // The loop also ends when the render is abandoned; a chain that stopped half way must not pass
    // for a result.
    if (Abandoned()) return false;
    // The destination never shares the source's pixels: a later step may write into it.
    if (current.IsSameBlock(source)) current = GetDIBManager()->CopyDIB(source);
    destination = current;
    return !destination.IsNull();
}

// Runs one operation's filter and returns true only if it gave a picture and the render is still
// wanted. The size check comes before Apply, so settings that ask for an impossible size fail
// before any pixels are made.
bool CBatchPreviewRenderer::RunFilter(Render& render, int type, const CDIBPtr& source, SIZE reference, CDIBPtr& result) {
    CBatchBaseFilter* filter = m_filters[type].get();
    CBatchProOperation* settings = render.profile.GetOperation(type);
    if (!filter || !settings || source.IsNull()) return false;
    // The settings are untrusted: no size an image cannot have.
    const SIZE size = filter->GetOutputSize(source->GetWidth(), source->GetHeight(), settings);
    if (!IsWorkableImageSize(size.cx, size.cy)) return false;
    int zoom;
    {
        std::lock_guard lock(m_lock);
        // RenderRange only ever reduces pixels, so a view zoom of 200 still means pixels at full
        // scale and the filter is told 100 of 100.
        zoom = std::min(m_nZoom, 100);
    }
    const bool lce = type == CBatchProfile::kLCE;
    // The reset is taken over here because the filter belongs to the render thread while it runs;
    // the exchange uses each request once.
    if (lce && m_bLceAutoReset.exchange(false, std::memory_order_acq_rel)) filter->ResetAuto();
    const int32_t ok = filter->Apply(source, result, zoom, 100, 0, reference.cx, reference.cy, nullptr,
                                     &CBatchPreviewRenderer::RenderProgress, this, settings, render.item, nullptr);
    if (ok != 1 || result.IsNull() || Abandoned()) return false;
    // The page shows the values on the tab; the filter's record stays the render thread's.
    if (const auto* automatic = lce ? dynamic_cast<const CBatchLCE*>(filter->GetAutoSettings()) : nullptr;
        automatic && m_pSink) {
        // The event shares ownership of a separate copy, which stays valid when the filter changes
        // its own values later.
        auto copy = std::make_shared<CBatchLCE>();
        copy->CopyFrom(automatic);
        BatchPreviewEvent event;
        event.kind = BatchPreviewEvent::kLceAutoValues;
        event.lceAuto = std::move(copy);
        m_pSink->OnPreviewEvent(event);
    }
    return true;
}

void CBatchPreviewRenderer::Post(BatchPreviewEvent::Kind kind, const CDIBPtr& image) {
    if (!m_pSink) return;
    BatchPreviewEvent event;
    event.kind = kind;
    event.image = image;
    m_pSink->OnPreviewEvent(event);
}

// Does not check the slot number, unlike GetSlot; callers pass the slot constants.
void CBatchPreviewRenderer::SetSlot(int slot, const CDIBPtr& image) {
    std::lock_guard lock(m_lock);
    m_slots[slot] = image;
}

// The callback given to the decoder and the filters, with the renderer as context. It returns 0 to
// ask the step to stop and 1 to go on, so a step that reports seldom is also slow to cancel.
int CBatchPreviewRenderer::RenderProgress(void* context, int done, int total) {
    auto* self = static_cast<CBatchPreviewRenderer*>(context);
    if (self->Abandoned()) return 0;
    if (self->m_pSink && total > 0) {
        // Only a new percentage is news: a step that reports often must not flood the page.
        const int percent = std::clamp(MulDiv(100, done, total), 0, 100);
        // Steps 301 and 302 of 1000 both come to 30 percent, and only the first of them sends an
        // event.
        if (self->m_nLastPercent.exchange(percent) != percent) {
            BatchPreviewEvent progress;
            progress.kind = BatchPreviewEvent::kProgress;
            progress.percent = percent;
            self->m_pSink->OnPreviewEvent(progress);
        }
    }
    return 1;
}

// ---- The rules ------------------------------------------------------------------------------

SIZE CBatchPreviewRenderer::FitPreviewSize(SIZE image, SIZE view) {
    // Sizes without area and pictures that already fit are returned as they are; the preview is
    // never enlarged.
    if (image.cx <= 0 || image.cy <= 0 || view.cx <= 0 || view.cy <= 0) return image;
    if (view.cx >= image.cx && view.cy >= image.cy) return image;
    // The view relatively wider than the picture: the height decides.
    if (int64_t(view.cx) * image.cy > int64_t(view.cy) * image.cx)
        return SIZE{std::max(1, MulDiv(view.cy, image.cx, image.cy)), view.cy};
    // For a 4000 x 3000 picture in an 800 x 800 view, 800 * 3000 is less than 800 * 4000, so the
    // width decides and the result is 800 x 600.
    return SIZE{view.cx, std::max(1, MulDiv(view.cx, image.cy, image.cx))};
}

// Leaves 5 pixels of the view free each way and rounds down: 1600 x 1200 in an 805 x 605 view
// gives 50. Views of 5 pixels or less would give zero or a negative zoom, so they yield 100.
int CBatchPreviewRenderer::FitZoom(SIZE image, SIZE view) {
    if (image.cx <= 0 || image.cy <= 0 || view.cx <= 5 || view.cy <= 5) return 100;
    const double zoom = std::min(double(view.cy - 5) / image.cy, double(view.cx - 5) / image.cx);
    return std::max(1, int(zoom * 100));
}

// Returns inclusive edges. With a 1000 x 800 image, a 400 x 300 client scrolled to (100, 50) and
// 100 percent, the visible part is 100 to 499 by 50 to 349, and the extra pixel makes it 500 and
// 350. At 200 percent the same view covers 50 to 249 by 25 to 174 before that pixel.
RECT CBatchPreviewRenderer::VisibleRect(SIZE image, SIZE client, POINT scroll, int zoomPercent, bool part) {
    if (image.cx <= 0 || image.cy <= 0) return RECT{0, 0, 0, 0};
    const RECT whole{0, 0, image.cx - 1, image.cy - 1};
    if (!part) return whole;
    // Above 100 percent one image pixel covers several view pixels.
    const auto toImage = [&](int value) { return zoomPercent > 100 ? MulDiv(value, 100, zoomPercent) : value; };
    RECT rect{toImage(scroll.x), toImage(scroll.y), toImage(scroll.x + client.cx) - 1, toImage(scroll.y + client.cy) - 1};
    rect.left = std::clamp<int>(rect.left, 0, whole.right);
    rect.top = std::clamp<int>(rect.top, 0, whole.bottom);
    // The lower bound is the left edge already clamped, so a scroll position past the image still
    // leaves one pixel and not an empty rectangle.
    rect.right = std::clamp<int>(rect.right, rect.left, whole.right);
    rect.bottom = std::clamp<int>(rect.bottom, rect.top, whole.bottom);
    // One more pixel where the image goes on, for the filters that look at their neighbours.
    if (rect.right < whole.right) ++rect.right;
    if (rect.bottom < whole.bottom) ++rect.bottom;
    return rect;
}

// Gives the exclusive end of the operations that make up the input. For the final row, resize is
// tried first, then crop, then rotation, and the first one enabled becomes the input's last step,
// so both views show the same geometry.
int CBatchPreviewRenderer::RangeEnd(const CBatchProfile& profile, int row, int lastShown) {
    if (row >= 0) return row;
    for (int type : {int(CBatchProfile::kResize), int(CBatchProfile::kCrop), int(CBatchProfile::kRotate)})
        if (Enabled(profile, type)) return type + 1;
    // A lastShown of 0 still gives 1, so the input covers at least the first operation.
    return std::max(lastShown, 1);
}

// Follows a size through rotation and then crop, as far as they come before type and are enabled.
// Resize is left out, so its effect on the size is not in the result.
SIZE CBatchPreviewRenderer::MapThroughGeometry(const CBatchProfile& profile, SIZE size, int type) const {
    auto& set = const_cast<CBatchProfile&>(profile);
    for (int step : {int(CBatchProfile::kRotate), int(CBatchProfile::kCrop)})
        if (step < type && Enabled(profile, step) && m_filters[step])
            size = m_filters[step]->GetOutputSize(size.cx, size.cy, set.GetOperation(step));
    return size;
}
