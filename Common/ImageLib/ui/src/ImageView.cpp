/*
 * Shows one page of a document in a child window of the parent, decoding on a loader thread while
 * the user-interface thread paints. The loader's sink queues events to the inner window, which
 * passes them to the view. The view widens its record of delivered pixels and invalidates their
 * place on screen. Painting goes into a kept bitmap that is copied to the screen and shifted on a
 * scroll, so a paint redraws what is marked dirty. The document belongs to the loader while it
 * runs, so code that changes the page or image stops it first. Selection drags, panning, the
 * magnifier and the animation work through the same geometry and invalidation.
 */
#include "ImageLibUI/ImageView.h"

#include "ControlsUI/ResourceImages.h"
#include "FoundationUI/SystemUI.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibUI/DrawDIB.h"
#include "ImageLibUI/TileImage.h"
#include "ImageViewCore/SelectionModel.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/region.h>
#include <wx/settings.h>

wxDEFINE_EVENT(EVT_IMAGEVIEW_DECODE_ENDED, wxCommandEvent);

namespace {

// Changed rectangles travel to the user-interface thread under this private event id.
constexpr int kViewDecodedRects = 1;
// The window owns three timers and binds wxEVT_TIMER once for each, so the ids must stay distinct
// for a tick to reach its own handler.
constexpr int kAnimationTimer = 1;
constexpr int kAutoScrollTimer = 2;
constexpr int kAutoScrollMs = 30;
constexpr int kRedrawTimer = 4;
// StartOnce restarts a running timer, so a burst of partial paints, as during a scroll, ends in
// one whole redraw 50 ms after the last of them.
constexpr int kRedrawMs = 50;
// A vector page is drawn through a picture of its zoomed size; larger ones are not drawn.
constexpr int64_t kMaxVectorPixels = int64_t(64) << 20;

// Rounds a quotient up for a >= 0 and b > 0: CeilDiv(7, 3) is (7 + 2) / 3 = 3 and CeilDiv(6, 3) is
// 2. A negative a is not rounded this way, since integer division truncates toward zero.
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// Ctrl or a mouse button keeps the cursor shown under the hide-cursor option.
bool HoldsCursor(const wxMouseEvent& e) { return e.ControlDown() || e.ButtonIsDown(wxMOUSE_BTN_ANY); }


}  // namespace

// The inner window: events, painting and timers; everything else is the view's.
class ImageViewWindow : public wxWindow {
public:
    ImageViewWindow(ImageView* view, wxWindow* parent)
        : wxWindow(parent, wxID_ANY, wxPoint(0, 0), parent->GetClientSize(), wxFULL_REPAINT_ON_RESIZE),
          view_(view), animation_(this, kAnimationTimer), autoScroll_(this, kAutoScrollTimer),
          redraw_(this, kRedrawTimer) {
        // Tells the toolkit that the paint handler covers the whole area, so the background is not
        // cleared first and does not flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            // A wxWidgets paint handler has to create its wxPaintDC even when it draws nothing, or
            // the area can stay invalid and the event come again. It therefore stands before the
            // early returns.
            wxPaintDC dc(this);
            if (!view_)
                return;
            const wxSize client = GetClientSize();
            if (client.x <= 0 || client.y <= 0)
                return;
            // Both bitmaps are replaced together, because ScrollWindow swaps them and expects one
            // size. A new bitmap has no usable content, so the whole client area becomes dirty.
            if (!buffer_.IsOk() || buffer_.GetSize() != client) {
                buffer_ = wxBitmap(client);
                spare_ = wxBitmap(client);
                dirty_ = wxRegion(0, 0, client.x, client.y);
            }
            // Only what changed is painted anew, into the kept picture; the screen gets a copy.
            const wxRegion update = GetUpdateRegion();
            // An area that is exposed but not dirty is just copied from the kept picture. An area
            // that is dirty but outside the update stays dirty for a later paint: with dirty
            // 0..100 and an update of 0..50, columns 50..100 remain marked.
            wxRegion changed(dirty_);
            changed.Intersect(update);
            wxMemoryDC kept(buffer_);
            const wxRect box = changed.GetBox();
            // Rectangle by rectangle: the two bands of a diagonal move are not their bounding box.
            for (wxRegionIterator it(changed); it; ++it) {
                view_->Paint(kept, wxRegion(it.GetRect()));
                kept.DestroyClippingRegion();
            }
            dirty_.Subtract(changed);
            const wxRect shown = update.GetBox();
            dc.Blit(shown.x, shown.y, shown.width, shown.height, &kept, shown.x, shown.y);
            // This comes after the copy and goes to the screen alone, so nothing it draws enters
            // the kept picture, which later scrolls move about.
            view_->PaintOverScreen(dc, shown);
            // A partial paint draws the plain picture: one whole redraw shortly after brings the
            // enhancement back everywhere at once.
            if (view_->IsEnhancementOn() && !changed.IsEmpty() && (box.width < client.x || box.height < client.y))
                redraw_.StartOnce(kRedrawMs);
        });
        // Refresh without a rectangle marks everything dirty, so the paint that follows covers the
        // whole client area. Such a paint may use or start an enhancement, and it does not arm
        // this timer again.
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            Refresh(false);
            Update();
        }, kRedrawTimer);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (view_)
                view_->OnAnimationTimer();
        }, kAnimationTimer);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (view_) {
                // A mouse held still at the edge sends no motion events, so each tick asks for the
                // pointer's position itself.
                const wxPoint at = ScreenToClient(wxGetMousePosition());
                view_->OnAutoScrollTimer(POINT{at.x, at.y});
            }
        }, kAutoScrollTimer);
        Bind(wxEVT_THREAD, [this](wxThreadEvent& e) {
            if (view_)
                view_->OnThreadEvent(e);
        });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            if (view_ && view_->IsMagnifierOn())
                view_->MagnifierMouseAt(e.GetX(), e.GetY());
            if (view_) {
                // The drag moves before the cursor is chosen, because OnMouseMove can replace the
                // grabbed handle that UpdateCursor reads.
                view_->OnMouseMove(e.GetX(), e.GetY(), e.RightIsDown());
                view_->UpdateCursor(e.GetX(), e.GetY(), e.ShiftDown(), HoldsCursor(e));
            }
            e.Skip();
        });
        Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
            if (view_)
                view_->OnRButtonDown(e.GetX(), e.GetY());
            e.Skip();
        });
        Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
            if (view_)
                view_->OnRButtonUp(e.GetX(), e.GetY());
            // The owner's context menu, at the point in screen pixels.
            wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), ClientToScreen(e.GetPosition()));
            menu.SetEventObject(this);
            GetParent()->GetEventHandler()->ProcessEvent(menu);
        });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            if (view_) {
                view_->OnLButtonDown(e.GetX(), e.GetY(), e.ShiftDown());
                view_->UpdateCursor(e.GetX(), e.GetY(), e.ShiftDown(), HoldsCursor(e));
            }
            e.Skip();
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
            if (view_) {
                view_->OnLButtonUp(e.GetX(), e.GetY());
                view_->UpdateCursor(e.GetX(), e.GetY(), e.ShiftDown(), HoldsCursor(e));
            }
            e.Skip();
        });
        // wxWidgets requires a window that captures the mouse to handle the loss of the capture
        // and asserts in debug builds when it does not, so this empty handler has to stay.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
        // A position of -1 stands for no mouse over the picture: the old lens area is invalidated,
        // and Paint draws no lens while mouse_.x is negative.
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
            if (view_ && view_->IsMagnifierOn())
                view_->MagnifierMouseAt(-1, -1);
            e.Skip();
        });
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
            wxCommandEvent notify(wxEVT_COMMAND_LEFT_DCLICK, GetId());
            notify.SetEventObject(this);
            GetParent()->GetEventHandler()->ProcessEvent(notify);
            e.Skip();
        });
    }
    // When the view is destroyed first it has called Detach, view_ is null and nothing is done
    // here. When the window goes first, WindowGone tells the view, after the loader has been
    // stopped.
    ~ImageViewWindow() override {
        // The parent may destroy us first: the loader stops before the window it reports to goes.
        if (view_) {
            view_->StopDecodeThread();
            view_->WindowGone();
        }
    }
    // The view's destructor calls this before Destroy, so that the handlers and the destructor,
    // which test view_, no longer call into it.
    void Detach() { view_ = nullptr; }
    // Everything the view invalidates is painted anew at the next paint.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override {
        // RefreshRect of wxWidgets arrives here too, with its rectangle. Code that goes to
        // wxWindow::Refresh directly has the screen copied again without marking the kept picture
        // dirty, which is what ScrollWindow relies on.
        if (rect)
            dirty_.Union(*rect);
        else
            dirty_ = wxRegion(wxRect(GetClientSize()));
        wxWindow::Refresh(eraseBackground, rect);
    }
    // GTK 3 keeps no window contents on a scroll (it repaints the whole window): the kept picture
    // moves instead, and only the band the move uncovers is painted from the page.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override {
        const wxSize client = GetClientSize();
        // With no kept picture of the current size, or a move as large as the window, nothing can
        // be reused, so everything is painted anew.
        if (!buffer_.IsOk() || buffer_.GetSize() != client || std::abs(dx) >= client.x || std::abs(dy) >= client.y) {
            Refresh(false);
            return;
        }
        {
            // The copy goes to a second bitmap because source and destination overlap. The block
            // ends before the swap so that both device contexts have let go of their bitmaps by
            // then.
            wxMemoryDC from(buffer_), to(spare_);
            to.Blit(dx, dy, client.x, client.y, &from, 0, 0);
        }
        std::swap(buffer_, spare_);
        // Areas still waiting for a paint move along with the picture; what leaves the window is
        // cut off.
        dirty_.Offset(dx, dy);
        dirty_.Intersect(wxRect(client));
        // The uncovered band lies on the side the picture moves away from. In a client area of 800
        // x 600, dy = -20 moves the picture up and marks (0, 580, 800, 20); a diagonal move marks
        // two bands.
        if (dx > 0)
            dirty_.Union(wxRect(0, 0, dx, client.y));
        else if (dx < 0)
            dirty_.Union(wxRect(client.x + dx, 0, -dx, client.y));
        if (dy > 0)
            dirty_.Union(wxRect(0, 0, client.x, dy));
        else if (dy < 0)
            dirty_.Union(wxRect(0, client.y + dy, client.x, -dy));
        // The base method is called on purpose: the override without a rectangle would mark the
        // whole window dirty and make the move pointless.
        wxWindow::Refresh(false);
    }
    wxTimer& Animation() { return animation_; }
    wxTimer& AutoScroll() { return autoScroll_; }

private:
    ImageView* view_;
    wxTimer animation_, autoScroll_, redraw_;
    wxBitmap buffer_, spare_;  // the window's picture, and the one a scroll copies it into
    wxRegion dirty_;           // what the kept picture does not show as it is now
};

// Runs on the loader thread: only queues events for the window. Each event carries the loader run
// it comes from, so that news of a stopped run still queued cannot act on the next one.
class ImageView::Sink : public ILoaderSink {
public:
    explicit Sink(wxEvtHandler* target) : target_(target) {}
    // Set on the user-interface thread and read wherever an event is made, which can be the loader
    // thread, hence the atomic.
    void SetRun(long run) { run_ = run; }
    void DecodedRects(const RECT* rects, int count) override {
        auto* event = Event(kViewDecodedRects);
        // The rectangles are copied into the event, because it is handled later, when the caller's
        // array may no longer exist.
        event->SetPayload(std::vector<RECT>(rects, rects + count));
        wxQueueEvent(target_, event);
    }
    void DecodeStep() override { wxQueueEvent(target_, Event(kViewDecodeStep)); }
    void DecodeEnded(bool completed) override {
        auto* event = Event(kViewDecodeEnded);
        event->SetInt(completed ? 1 : 0);
        wxQueueEvent(target_, event);
    }

private:
    // The event must come from the heap: wxQueueEvent takes ownership of it and the event loop
    // deletes it after handling.
    wxThreadEvent* Event(int id) const {
        auto* event = new wxThreadEvent(wxEVT_THREAD, id);
        event->SetExtraLong(run_.load());
        return event;
    }

    wxEvtHandler* target_;
    std::atomic<long> run_{0};
};

ImageView::ImageView(wxWindow* parent, const ResourceModule* resources) : parent_(parent) {
    // A bundle without the drawn cursors falls back to the toolkit's look-alikes.
    const std::pair<ViewCursor, std::pair<int, wxStockCursor>> drawn[] = {
        {ViewCursor::GrabbingHand, {kGrabbingHandCursor, wxCURSOR_HAND}},
        {ViewCursor::OpenHand, {kOpenHandCursor, wxCURSOR_HAND}},
        {ViewCursor::Selection, {kSelectionCursor, wxCURSOR_CROSS}},
        {ViewCursor::Zoom, {kZoomCursor, wxCURSOR_MAGNIFIER}}};
    for (const auto& [cursor, source] : drawn) {
        // Each drawn cursor is tried first and its stock counterpart is used when loading gives no
        // usable one, so the map has an entry in either case. UpdateCursor depends on that.
        const wxCursor loaded = LoadResourceCursor(resources, UINT(source.first));
        cursors_[cursor] = loaded.IsOk() ? loaded : wxCursor(source.second);
    }
    cursors_[ViewCursor::Hidden] = wxCursor(wxCURSOR_BLANK);
    cursors_[ViewCursor::Arrow] = wxCursor(wxCURSOR_ARROW);
    cursors_[ViewCursor::ArrowBusy] = wxCursor(wxCURSOR_ARROWWAIT);
    cursors_[ViewCursor::SizeNWSE] = wxCursor(wxCURSOR_SIZENWSE);
    cursors_[ViewCursor::SizeNS] = wxCursor(wxCURSOR_SIZENS);
    cursors_[ViewCursor::SizeNESW] = wxCursor(wxCURSOR_SIZENESW);
    cursors_[ViewCursor::SizeWE] = wxCursor(wxCURSOR_SIZEWE);
    // The window must exist before the sink and the enhancer's callback are made, as both keep a
    // plain pointer to it as the target of their events.
    window_ = new ImageViewWindow(this, parent);
    sink_ = std::make_unique<Sink>(window_);
    // This event carries no run number, which is why OnThreadEvent exempts its id from the run
    // check.
    enhancer_.SetReadyCallback([target = static_cast<wxEvtHandler*>(window_)] {
        wxQueueEvent(target, new wxThreadEvent(wxEVT_THREAD, kViewEnhanced));
    });
    parent_->Bind(wxEVT_SIZE, &ImageView::OnParentSize, this);
    // The present size is taken directly, since the size handler bound above hears of later
    // changes alone.
    geometry_.SetClientSize(parent->GetClientSize().x, parent->GetClientSize().y);
}

// The survey window loses its pointer to the view first. Then the enhancer and the loader stop
// while the window they send events to still exists. After that the window goes, and last the
// image, which nothing reads any more.
ImageView::~ImageView() {
    if (survey_)
        survey_->SetView(nullptr);
    enhancer_.Stop();
    StopDecodeThread();
    if (window_) {
        // Without the inner window the parent is gone too, and with it the binding.
        parent_->Unbind(wxEVT_SIZE, &ImageView::OnParentSize, this);
        window_->Detach();
        window_->Destroy();
    }
    if (image_) {
        // The pages are released even when the image belongs to someone else; only an owned image
        // is deleted as well.
        image_->Reset(false);
        if (ownsImage_)
            delete image_;
    }
}

wxWindow* ImageView::GetWindow() const { return window_; }

// Rebuilds what the view keeps about the shown page: picture, palette, delivered area and
// geometry. Each field is cleared first, so a page without a picture keeps nothing of the one
// before. Without an image the geometry gets an empty page at scale 1.0.
void ImageView::TakePage() {
    picture_.Release();
    vector_.Release();
    metafile_ = nullptr;
    palette_ = nullptr;
    decoded_ = RECT{};
    complete_ = false;
    if (!image_) {
        geometry_.SetPage(0, 0, 1.0);
        return;
    }
    picture_ = image_->GetPageDIB(shownPage_);
    palette_ = image_->GetPagePalette(shownPage_);
    // The metafile is asked for when the page has no bitmap, so at most one of the two is set, and
    // Paint chooses its way by that.
    metafile_ = picture_.IsNull() ? image_->GetPageMetafile(shownPage_) : nullptr;
    animated_ = image_->IsAnimated();
    // A decode of another page does not count. While the shown page is being decoded, decoded_
    // stays empty here and InvalidateDecoded fills it from the loader's rectangles.
    const bool decoding = image_->IsDecoding() && image_->GetCurrentPage() == shownPage_;
    complete_ = !decoding && !picture_.IsNull();
    if (complete_)
        decoded_ = RECT{0, 0, picture_->GetWidth(), picture_->GetHeight()};
    geometry_.SetPage(image_->GetFileWidth(shownPage_), image_->GetFileHeight(shownPage_),
                      image_->GetDecodeScale(shownPage_));
}

// Replaces the shown image. The flags say whether to reset the new image first, own it, keep the
// old one's pages and skip the repaint. A negative page leaves the image's own current page in
// place.
int ImageView::SetImage(Image* image, int flags, int page) {
    enhancer_.Stop();
    StopDecodeThread();
    if (image && (flags & kResetFirst)) {
        image->Reset(false);
        if (image->IsAnimated())
            image->SetCurrentPage(0);
    }
    // For the same image just the ownership and the page state are taken again, with no move or
    // repaint of the window. The ownership follows this call's flags, so a caller that leaves out
    // kOwnsImage gives it up.
    if (image == image_) {
        ownsImage_ = (flags & kOwnsImage) != 0;
        TakePage();
        return 1;
    }
    Image* old = image_;
    const bool ownedOld = ownsImage_;
    image_ = image;
    // The docked magnifier draws from the view's picture: it must never keep the one that goes.
    ShareDocumentWithMagnifier();
    shownPage_ = 0;
    animationWaiting_ = false;
    // The rewind touches the old image, so it has to come before the reset and delete further
    // down.
    if (window_ && window_->Animation().IsRunning()) {
        window_->Animation().Stop();
        if (old)
            old->SetCurrentPage(0);
    }
    if (image_ && page >= 0)
        image_->SetCurrentPage(page);
    if (image_)
        shownPage_ = image_->GetCurrentPage();
    if (old) {
        if (!(flags & kKeepPages))
            old->Reset(false);
        if (ownedOld)
            delete old;
    }
    ownsImage_ = (flags & kOwnsImage) != 0;
    // A drag that was under way refers to the old picture, so it ends here without making a
    // selection.
    panning_ = selecting_ = rightPanning_ = false;
    TakePage();
    if (survey_)
        survey_->SetPicture(SurveyPicture());
    PositionImageWindow();
    if (window_ && !(flags & kNoRepaint))
        window_->Refresh(false);
    if (animate_ && image_)
        StartAnimation();
    return 1;
}

// Returns 0 for a page out of range and also for the page already shown. The loader stops before
// the current page is changed, because it works on the document while it runs.
int ImageView::SetPage(int page) {
    if (!image_ || page < 0 || page >= image_->GetPageCount() || page == shownPage_)
        return 0;
    StopDecodeThread();
    shownPage_ = page;
    image_->SetCurrentPage(page);
    TakePage();
    if (window_)
        window_->Refresh(false);
    OnViewChanged();
    return 1;
}

void ImageView::SetFitSize(int width, int height) {
    geometry_.SetFitSize(width, height);
    PositionImageWindow();
}

// A new zoom makes any enhancement in progress worthless, as it was made for other rectangles. The
// rest then either asks for a larger decode or redraws the picture there is at the new scale.
void ImageView::SetZoom(double zoom) {
    const double old = geometry_.Zoom();
    if (zoom != old)
        enhancer_.Stop();
    if (!geometry_.SetZoom(zoom) || !image_ || geometry_.FileSize().cx == 0)
        return;
    const bool reduced = !picture_.IsNull() && (picture_->GetWidth() < geometry_.FileSize().cx ||
                                                picture_->GetHeight() < geometry_.FileSize().cy);
    // A picture decoded below file size holds too little detail for a larger zoom. With a decode
    // scale of 0.25 and a zoom of 0.5 the difference of 0.25 exceeds 0.01, so the page is decoded
    // again. The small margin keeps rounding differences from causing that.
    if (image_->GetSource() && reduced && zoom - geometry_.DecodeScale() > 0.01) {
        // Decode again at the new size; the old picture stands in where the new one has not arrived.
        if (complete_ && !placeholder_.IsNull())
            placeholder_ = picture_;
        // The image is the one already shown, so this is SetImage's short path after a reset.
        // Ownership has to be passed again or the view would lose it.
        SetImage(image_, kResetFirst | (ownsImage_ ? kOwnsImage : 0), -1);
        geometry_.SetZoom(old);
        geometry_.SetZoom(zoom);
        if (image_->SupportsProgressiveDecode())
            DecodeSteps(0, false);
        StartDecodeThread(0, kTimedSteps);
    }
    PositionImageWindow();
    if (window_)
        window_->Refresh(false);
    OnViewChanged();
}

int ImageView::GetPictureHeight() const { return picture_.IsNull() ? 0 : picture_->GetHeight(); }

// Prepares the view for a decode. With begin false the decode is not started here and just the
// view's state is brought in line with the image; with begin true a failure leaves that state as
// it was.
int ImageView::BeginDecodeRequest(bool invalidateScalable, bool begin) {
    if (!image_)
        return 0;
    const bool atFileSize = begin && decodeAtFileSizeOnce_;
    if (begin) {
        // The request reads decodeAtFileSizeOnce_, so it must be built before the flag is cleared.
        // The local copy above keeps the answer for the zoom decision below.
        const ImageLoadOptions request = DecodeRequest();
        decodeAtFileSizeOnce_ = false;
        if (!image_->BeginDecode(request))
            return 0;
    }
    geometry_.BeginBands();
    shownPage_ = image_->GetCurrentPage();
    TakePage();
    // A decode at file size keeps the zoom the view has: the picture is drawn reduced from it.
    if (!atFileSize)
        geometry_.FollowDecodeScale();
    PositionImageWindow();
    if (invalidateScalable && window_ && (image_->GetPageInfoFlags() & kPageScalable))
        window_->Refresh(false);
    return 1;
}

// Decodes on the calling thread and so refuses while the loader runs. It begins a decode when the
// page is neither decoded nor being decoded, and returns 1 for a page with nothing left to do.
// Otherwise 0 means that the decode ended in these steps.
int ImageView::DecodeSteps(int steps, bool invalidate) {
    if (!image_ || loader_.Running())
        return 0;
    if (!image_->IsDecoding() && !image_->IsPageDecoded() && !BeginDecodeRequest(true, true))
        return 0;
    if (!image_->IsDecoding())
        return 1;
    ImageProgressiveDecode decode(image_);
    return DecodeLoader::DecodeSteps(decode, *sink_, steps) != DecodeOutcome::Ended;
}

int ImageView::StartDecodeThread(int, int stepMode) {
    if (loader_.Running() || !image_ || !window_)
        return 0;
    if (!image_->IsDecoding() && !image_->IsPageDecoded() && !BeginDecodeRequest(true, true))
        return 0;
    // The loader gets a reference to this object, so it is a member that lives until
    // StopDecodeThread has stopped the loader.
    decode_ = std::make_unique<ImageProgressiveDecode>(image_);
    loader_.SetPacing(pacing_);
    if (!loader_.Start(*decode_, *sink_, stepMode))
        return 0;
    // Called once the loader runs, so a docked lens loses the document for the length of the
    // decode.
    ShareDocumentWithMagnifier();
    return 1;
}

void ImageView::ShareDocumentWithMagnifier() {
    // While the loader decodes, the document is the loader's: the lens would read page records
    // and pictures the decode is rewriting. It gets the document back with the decode's end.
    if (magnifierWindow_)
        magnifierWindow_->SetDocument(magnifierOn_ && !loader_.Running() ? image_ : nullptr);
}

// Stops the loader before the decode object it refers to is destroyed. Calling it with no decode
// running is normal: many methods do so just to be sure that the document is the view's.
void ImageView::StopDecodeThread() {
    if (survey_)
        survey_->StopResampling();
    loader_.Stop();
    decode_.reset();
    // What the stopped run queued and the window has not handled yet is dropped.
    sink_->SetRun(++run_);
}

// The values reach the loader in StartDecodeThread, so a decode already running keeps its old
// pacing.
void ImageView::SetDecodePacing(int firstSliceMs, int laterSliceMs, int stepTargetMs) {
    pacing_ = DecodePacing{firstSliceMs, laterSliceMs, stepTargetMs};
}

void ImageView::OnThreadEvent(wxThreadEvent& event) {
    // Stopping a run raises run_, so if run 3 is stopped, run_ becomes 4 and events still queued
    // with the number 3 are dropped here.
    if (event.GetId() != kViewEnhanced && event.GetExtraLong() != run_)
        return;
    switch (event.GetId()) {
    case kViewDecodedRects:
        InvalidateDecoded(event.GetPayload<std::vector<RECT>>());
        break;
    case kViewDecodeStep:
        OnDecodeStep();
        // An animation that ran ahead of the decoder goes on as soon as the frame after the shown
        // one is decoded. The maximum with 1 keeps the modulo valid when there are no page records
        // yet.
        if (animationWaiting_ && image_ && (image_->GetPageFlagsSnapshot((shownPage_ + 1) % std::max(1, image_->GetPageRecordCount())) & kPageDecoded))
            OnAnimationTimer();
        break;
    case kViewEnhanced:
        if (window_)
            window_->Refresh(false);
        break;
    case kViewDecodeEnded:
        // The loader has reported its last: join it, then the document is ours to read again.
        StopDecodeThread();
        ShareDocumentWithMagnifier();
        if (image_ && image_->GetCurrentPage() == shownPage_)
            TakePage();
        if (survey_ && complete_)
            survey_->SetPicture(picture_);
        if (window_)
            window_->Refresh(false);
        // The owner is told after TakePage, so its handler already finds the finished page in the
        // view.
        Notify(event.GetInt());
        if (animationWaiting_)
            OnAnimationTimer();
        OnViewChanged();
        break;
    default: break;
    }
}

void ImageView::InvalidateDecoded(const std::vector<RECT>& rects) {
    if (!image_ || picture_.IsNull())
        return;
    for (const RECT& r : rects) {
        // The delivered area grows as one bounding rectangle: 0..64 rows joined with 64..128 rows
        // give 0..128. An empty area is replaced instead, since joining with it would pull in the
        // corner at 0, 0.
        decoded_ = decoded_.right <= decoded_.left
                       ? r
                       : RECT{std::min(decoded_.left, r.left), std::min(decoded_.top, r.top),
                              std::max(decoded_.right, r.right), std::max(decoded_.bottom, r.bottom)};
        if (!window_)
            continue;
        const RECT c = geometry_.DecodedRectToClient(r, resampleMode_);
        window_->RefreshRect(wxRect(c.left, c.top, c.right - c.left, c.bottom - c.top), false);
    }
    // Paired with PaintDone at the start of Paint, which tells the loader that the paint it was
    // waiting to hear of has come.
    loader_.MarkPaintPending();
}

void ImageView::Notify(int completed) {
    if (!notifyTarget_)
        return;
    wxCommandEvent event(EVT_IMAGEVIEW_DECODE_ENDED, notifyMessage_);
    event.SetInt(completed);
    // ProcessEvent calls the target's handler directly, so it has finished by the time this method
    // returns. The event's id is the message number given to SetNotifyTarget.
    notifyTarget_->ProcessEvent(event);
}

void ImageView::SetNotifyTarget(wxEvtHandler* target, int message) {
    notifyTarget_ = target;
    notifyMessage_ = message;
}

// The old placeholder goes before the new one is tested, so a rejected picture leaves none. A null
// picture just clears it and counts as success.
bool ImageView::SetPlaceholder(const CDIBPtr& picture, int mode) {
    placeholder_.Release();
    placeholderMode_ = mode;
    if (picture.IsNull())
        return true;
    const SIZE page = image_ ? SIZE{image_->GetFileWidth(), image_->GetFileHeight()} : SIZE{};
    if (!PlaceholderFits(picture->GetBitCount(), picture->GetWidth(), picture->GetHeight(), page.cx, page.cy))
        return false;
    placeholder_ = picture;
    if (window_)
        window_->Refresh(false);
    return true;
}

int ImageView::StartAnimation() {
    if (!image_ || !image_->IsAnimated() || image_->GetPageRecordCount() < 1 || !window_)
        return 0;
    shownPage_ = 0;
    animationWaiting_ = false;
    const int delay = image_->GetFrameDelay(0);
    // The timer is one-shot because each frame has its own delay, and OnAnimationTimer arms it
    // again. A delay of zero or less becomes 100 ms, so that such a file does not flood the window
    // with ticks.
    window_->Animation().Start(delay > 0 ? delay : 100, wxTIMER_ONE_SHOT);
    return 1;
}

void ImageView::StopAnimation() {
    animationWaiting_ = false;
    if (window_)
        window_->Animation().Stop();
}

// Shows the next frame if it is decoded. Besides the timer, OnThreadEvent calls it when a frame
// that was waited for has arrived.
void ImageView::OnAnimationTimer() {
    const int count = image_ ? image_->GetPageRecordCount() : 0;
    if (count < 1 || !window_) {
        StopAnimation();
        return;
    }
    // Wraps round after the last frame: with 3 frames and frame 2 shown, (2 + 1) % 3 gives frame
    // 0.
    const int next = (shownPage_ + 1) % count;
    if (!(image_->GetPageFlagsSnapshot(next) & kPageDecoded)) {
        // The loader has not delivered the frame: wait, and go on when it arrives.
        animationWaiting_ = true;
        window_->Animation().Stop();
        return;
    }
    animationWaiting_ = false;
    if (count == 1) {
        window_->Animation().Stop();
        return;
    }
    const int delay = image_->GetFrameDelay(next);
    window_->Animation().Start(delay > 0 ? delay : 100, wxTIMER_ONE_SHOT);
    shownPage_ = next;
    picture_ = image_->GetPageDIB(next);
    if (!picture_.IsNull())
        decoded_ = RECT{0, 0, picture_->GetWidth(), picture_->GetHeight()};
    window_->Refresh(false);
}

// Moves the view by what the geometry allows and returns that move, which can be smaller than
// asked for or zero. When nothing moves, nothing is repainted and no enhancement is stopped.
POINT ImageView::ScrollBy(int dx, int dy) {
    const POINT moved = geometry_.ClampScrollDelta(dx, dy);
    if (moved.x || moved.y)
        enhancer_.Stop();
    if ((moved.x || moved.y) && !IsStandardTool())
        scrolledWithTool_ = true;
    if ((moved.x || moved.y) && selecting_) {
        // The drag's frame stays on the same part of the picture.
        RefreshFrame(drawnFrame_);
        anchor_ -= wxPoint(moved.x, moved.y);
        drawnFrame_ = RECT{drawnFrame_.left - moved.x, drawnFrame_.top - moved.y, drawnFrame_.right - moved.x,
                           drawnFrame_.bottom - moved.y};
    }
    if ((moved.x || moved.y) && window_) {
        window_->ScrollWindow(-moved.x, -moved.y);
        OnViewChanged();
    }
    return moved;
}

POINT ImageView::ScrollTo(POINT target) {
    const POINT now = geometry_.ScrollPosition();
    return ScrollBy(target.x - now.x, target.y - now.y);
}

// The percentage refers to the decoded picture, not to the file: a zoom of 0.5 with a decode scale
// of 0.25 gives 200. Adding 0.5 rounds to the nearest whole number.
int ImageView::GetZoomPercent() {
    const double scale = image_ ? geometry_.DecodeScale() : 1.0;
    return static_cast<int>(geometry_.Zoom() * 100 / scale + 0.5);
}

void ImageView::OnParentSize(wxSizeEvent& event) {
    // Skip lets the parent's own size handlers run as well.
    event.Skip();
    OnSize();
}

void ImageView::OnSize() {
    const wxSize size = parent_->GetClientSize();
    geometry_.SetClientSize(size.x, size.y);
    PositionImageWindow();
    if (window_ && image_)
        window_->Refresh(false);
    OnViewChanged();
}

void ImageView::PositionImageWindow() {
    if (!window_)
        return;
    // With neither a bitmap nor a metafile the window is hidden and the parent shows through.
    if (!image_ || (picture_.IsNull() && !metafile_)) {
        window_->Hide();
        return;
    }
    const RECT r = geometry_.ImageRect();
    window_->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    window_->Show();
}

// Gives the client area covered by the delivered pixels, with the scale u in ten-thousandths. Left
// and top round down, right and bottom up, so partly covered screen pixels belong to it: 100
// pixels at u = 3333 reach to 33.33 and give a right edge of 34.
RECT ImageView::DecodedClientArea() const {
    const int64_t u = SnapUnits(ScaleUnits(geometry_.Zoom(), geometry_.DecodeScale()));
    const POINT s = geometry_.ScrollPosition();
    return RECT{static_cast<LONG>(decoded_.left * u / 10000 - s.x), static_cast<LONG>(decoded_.top * u / 10000 - s.y),
                static_cast<LONG>(CeilDiv(decoded_.right * u, 10000) - s.x),
                static_cast<LONG>(CeilDiv(decoded_.bottom * u, 10000) - s.y)};
}

void ImageView::Paint(wxDC& dc, const wxRegion& update) {
    loader_.PaintDone();
    const wxRect box = update.GetBox();
    // What is still unpainted. The picture or vector page and then the placeholder each take away
    // what they cover, and the background fills the remainder, so it does not flash under the
    // picture. The selection and the lens come last, on top.
    wxRegion rest(update);
    if (!picture_.IsNull() && box.width > 0 && box.height > 0) {
        // An 8-bit screen shows one palette at a time: a page with another one repaints everything.
        if (NeedsPaletteErase(ScreenDepth(), palette_ != nullptr, lastPalette_ != nullptr, palette_ != lastPalette_,
                              animated_) && window_)
            EraseBackground(dc, wxRect(window_->GetClientSize()));
        if (palette_)
            lastPalette_ = palette_;
        PaintPicture(dc, box, rest);
    } else if (metafile_ && box.width > 0 && box.height > 0) {
        PaintVectorPage(dc, box, rest);
    }
    if (!placeholder_.IsNull() && !complete_ && !rest.IsEmpty())
        PaintPlaceholder(dc, rest);
    for (wxRegionIterator it(rest); it; ++it)
        EraseBackground(dc, it.GetRect());
    // A frame being dragged is in client pixels already, while a finished selection has to be
    // converted for the present scroll and zoom.
    if (selecting_)
        DrawSelection(dc, drawnFrame_);
    else if (selection_.right > selection_.left)
        DrawSelection(dc, GetSelectionRect(kClientSpace));
    // The floating lens is part of the picture the paint draws, never drawn over the screen.
    if (magnifierOn_ && !magnifier_.docked && mouse_.x >= 0) {
        const POINT centre = FilePointUnder(geometry_.ScrollPosition(), geometry_.Zoom(), mouse_.x, mouse_.y);
        MagnifierSettings lens = magnifier_;
        lens.smoothing = LensSmoothing(magnifier_.smoothing);
        // While the loader runs the lens gets no document, as its pages may be changing.
        DrawLens(dc, LensRect(), lens, loader_.Running() ? nullptr : image_, centre, geometry_.Zoom());
    }
}

void ImageView::PaintPicture(wxDC& dc, const wxRect& box, wxRegion& rest) {
    // The paint box is turned into source pixels, rounded outward and cut to what was delivered.
    // At u = 5000 and scroll 0, a box from 100 to 150 gives source columns 200 to 300.
    const int64_t u = SnapUnits(ScaleUnits(geometry_.Zoom(), geometry_.DecodeScale()));
    const POINT s = geometry_.ScrollPosition();
    const int64_t w = picture_->GetWidth(), h = picture_->GetHeight();
    // Only delivered rows are read: the loader may be writing the next ones while this paint runs.
    const int64_t sl = std::max<int64_t>({0, decoded_.left, (s.x + box.x) * 10000 / u});
    const int64_t st = std::max<int64_t>({0, decoded_.top, (s.y + box.y) * 10000 / u});
    const int64_t sr = std::min({w, int64_t(decoded_.right), CeilDiv((s.x + box.GetRight() + 1) * 10000, u)});
    const int64_t sb = std::min({h, int64_t(decoded_.bottom), CeilDiv((s.y + box.GetBottom() + 1) * 10000, u)});
    const RECT area = DecodedClientArea();
    if (sr <= sl || sb <= st || area.right <= area.left || area.bottom <= area.top)
        return;
    // The destination is worked out from whole source pixels, not from the box, so each pixel
    // falls on the same place whichever part is painted. At u = 30000 a box starting at 100 begins
    // with source column 33, drawn from 99.
    const int64_t dl = sl * u / 10000 - s.x, dt = st * u / 10000 - s.y;
    const int64_t dr = CeilDiv(sr * u, 10000) - s.x, db = CeilDiv(sb * u, 10000) - s.y;
    const RECT dest{LONG(dl), LONG(dt), LONG(dr), LONG(db)}, source{LONG(sl), LONG(st), LONG(sr), LONG(sb)};
    const wxRect decodedArea(area.left, area.top, area.right - area.left, area.bottom - area.top);
    dc.SetClippingRegion(decodedArea);
    // A finished enhancement of exactly this part is drawn in place of the picture: a screen-sized
    // one whole at the destination (at its own size, never the page's: that would read past it), a
    // filtered page picture by its source part at its own size.
    const CDIBPtr enhanced = enhancer_.IsEnabled() ? enhancer_.GetResult() : CDIBPtr();
    // Both rectangles must match the ones the job was started for. A partial paint has others as a
    // rule and so falls back to the plain picture, which is why the window asks for a whole redraw
    // afterwards.
    const bool useEnhanced = !enhanced.IsNull() && geometry_.Zoom() < 1.0 && enhancer_.Destination() == dest &&
                             enhancer_.Source() == source;
    const DisplayTransform* transform = transform_.get();
    if (useEnhanced && transform && !enhancer_.ScreenSized()) {
        // A filtered page picture holds the file's colours: it passes the transform at its own size.
        const RECT part{dest.left, dest.top, dest.left + (source.right - source.left),
                        dest.top + (source.bottom - source.top)};
        DrawDIBPartBy(PaintPath::Copy, enhanced, dc, part, source, {}, nullptr, nullptr, transform);
    } else if (useEnhanced) {
        // A screen-sized one was made from rows that had passed the gamma and the transform.
        if (enhancer_.ScreenSized())
            DrawDIBPart(enhanced, dc, dest.left, dest.top, enhanced->GetWidth(), enhanced->GetHeight(), 0, 0, 0, 0);
        else
            DrawDIBPart(enhanced, dc, dest.left, dest.top, source.right - source.left, source.bottom - source.top,
                        source.left, source.top, source.right - source.left, source.bottom - source.top);
    } else {
        const GammaTable* gamma = ActiveGamma();
        const PaintPath path = ChoosePaintPath(SIZE{LONG(dr - dl), LONG(db - dt)}, SIZE{LONG(sr - sl), LONG(sb - st)},
                                               int(u), resampleMode_, marks_.Any(), gamma || transform || enhancedBlit_);
        // Filled on the reducing path alone, so the enhancer can start from the rows just drawn
        // instead of scaling the page again. HandToEnhancer copies them before this local goes.
        ScaledRows rows;
        DrawDIBPartBy(path, picture_, dc, dest, source, marks_, gamma, path == PaintPath::Reduce ? &rows : nullptr,
                      transform);
        const wxSize client = window_ ? window_->GetClientSize() : wxSize();
        const bool whole = box.x <= 0 && box.y <= 0 && box.width >= client.x && box.height >= client.y;
        // A partial paint never starts a job; the whole redraw after it does.
        if (enhancer_.IsEnabled() && complete_ && whole && geometry_.Zoom() < 1.0)
            HandToEnhancer(path, dest, source, rows);
    }
    dc.DestroyClippingRegion();
    rest.Subtract(decodedArea);
}

// The thumbnail fills what the decoder has not delivered yet: only its part under the rest of the
// paint is scaled, by the placeholder's drawing mode.
void ImageView::PaintPlaceholder(wxDC& dc, wxRegion& rest) {
    const wxRect box = rest.GetBox();
    // GetRight and GetBottom of wxRect name the last pixel inside, while RECT ends one past it,
    // hence the + 1: x = 10 with width 5 gives GetRight 14 and a right edge of 15.
    const PreviewStrip strip =
        MapPreviewStrip(RECT{box.x, box.y, box.GetRight() + 1, box.GetBottom() + 1}, geometry_.ScrollPosition(),
                        geometry_.Zoom(), geometry_.FileSize(), SIZE{placeholder_->GetWidth(), placeholder_->GetHeight()});
    const wxSize client = window_ ? window_->GetClientSize() : wxSize();
    const GammaTable* gamma = ActiveGamma();
    const PreviewDraw draw = PlanPreviewDraw(placeholderMode_, strip, SIZE{client.x, client.y},
                                             SIZE{placeholder_->GetWidth(), placeholder_->GetHeight()},
                                             gamma != nullptr || transform_);
    if (!draw.drawn)
        return;
    // The clip keeps the thumbnail off the rows that the real picture has already drawn.
    dc.SetDeviceClippingRegion(rest);
    DrawDIBPartBy(draw.path, placeholder_, dc, draw.dest, draw.source, ClippingMarks{}, gamma, nullptr,
                  transform_.get());
    dc.DestroyClippingRegion();
    rest.Subtract(wxRect(draw.dest.left, draw.dest.top, draw.dest.right - draw.dest.left, draw.dest.bottom - draw.dest.top));
}

void ImageView::PaintVectorPage(wxDC& dc, const wxRect& box, wxRegion& rest) {
    const SIZE zoomed = geometry_.ZoomedSize();
    // An early return leaves the area in rest, so it gets the background. A page of 8192 x 8192 is
    // exactly at the limit and is still drawn.
    if (zoomed.cx <= 0 || zoomed.cy <= 0 || int64_t(zoomed.cx) * zoomed.cy > kMaxVectorPixels)
        return;
    // The page is rendered whole and kept until the zoomed size changes or TakePage drops it, so
    // scrolling just copies another part of it at one to one.
    if (vector_.IsNull() || vector_->GetWidth() != zoomed.cx || vector_->GetHeight() != zoomed.cy) {
        vector_ = RenderVectorPage(metafile_, zoomed);
        if (vector_.IsNull())
            return;
    }
    const POINT s = geometry_.ScrollPosition();
    const wxRect page(-s.x, -s.y, zoomed.cx, zoomed.cy);
    const wxRect part = box.Intersect(page);
    if (part.IsEmpty())
        return;
    DrawDIBPart(vector_, dc, part.x, part.y, part.width, part.height, part.x + s.x, part.y + s.y, part.width,
                part.height);
    rest.Subtract(part);
}

void ImageView::HandToEnhancer(PaintPath path, const RECT& dest, const RECT& source, ScaledRows& rows) {
    const int sw = source.right - source.left, sh = source.bottom - source.top;
    // On the other paths the enhancer works from the page picture itself, so the result is not
    // screen-sized and PaintPicture takes its source part from it.
    if (path != PaintPath::Reduce) {
        enhancer_.Start(picture_, dest, source, sw, sh, false);
        return;
    }
    // A reduction hands over the very rows it drew, and only when they are the whole picture.
    const bool wholePicture = source.left == 0 && source.top == 0 && sw == picture_->GetWidth() &&
                              sh == picture_->GetHeight();
    CDIBManagerPtr manager = GetDIBManager();
    if (!wholePicture || rows.rows != dest.bottom - dest.top || rows.width <= 0 || !manager)
        return;
    const CDIBPtr drawn = manager->CreateDIB(rows.width, rows.rows, 24);
    if (drawn.IsNull())
        return;
    // Rows are copied one at a time because a bitmap's rows may be padded and stored in another
    // order; at 24 bits each pixel takes three bytes.
    for (int y = 0; y < rows.rows; ++y)
        std::memcpy(drawn->GetScanLine(drawn->MemoryRowOf(y)), rows.Row(y), size_t(rows.width) * 3);
    // PaintPicture reads this later: a screen-sized result is drawn whole at the destination and
    // does not go through the gamma or the transform again.
    const bool screenSized = rows.width < picture_->GetWidth() || rows.rows < picture_->GetHeight();
    enhancer_.Start(drawn, dest, source, sw, sh, screenSized);
}

wxRect ImageView::LensRect() const {
    const int size = magnifier_.lensSize;
    return wxRect(mouse_.x - size / 2, mouse_.y - size / 2, size, size);
}

void ImageView::EnableMagnifier(bool on) {
    // Set before ShareDocumentWithMagnifier, which reads it to decide whether the lens gets the
    // document.
    magnifierOn_ = on;
    if (magnifierWindow_) {
        magnifierWindow_->SetSettings(magnifier_);
        ShareDocumentWithMagnifier();
        magnifierWindow_->SetViewZoom(geometry_.Zoom());
        magnifierWindow_->Show(on && magnifier_.docked);
    }
    if (window_) {
        // The cursor hides under a floating lens; Wayland may ignore it, which costs nothing.
        window_->SetCursor(on && !magnifier_.docked ? wxCursor(wxCURSOR_BLANK) : wxNullCursor);
        window_->Refresh(false);
    }
}

void ImageView::MagnifierMouseAt(int x, int y) {
    if (!magnifierOn_)
        return;
    // The old place is invalidated while mouse_ still holds it, and the new one after the change.
    // Without the first step a copy of the lens would stay in the kept picture.
    if (window_ && !magnifier_.docked && mouse_.x >= 0)
        window_->RefreshRect(LensRect().Inflate(1), false);
    mouse_ = wxPoint(x, y);
    if (x < 0)
        return;
    if (magnifier_.docked && magnifierWindow_) {
        magnifierWindow_->SetViewZoom(geometry_.Zoom());
        magnifierWindow_->SetCentre(FilePointUnder(geometry_.ScrollPosition(), geometry_.Zoom(), x, y));
    } else if (window_) {
        window_->RefreshRect(LensRect().Inflate(1), false);
    }
}

RECT ImageView::GetSelectionRect(int space) const {
    if (!image_)
        return selection_;
    // The selection is stored independently of scroll and zoom and is converted on each request,
    // so it stays on the same part of the page when the view moves.
    return SelectionInSpace(selection_, space, geometry_.ScrollPosition(), geometry_.Zoom());
}

RECT ImageView::GetDragRect(int space) const {
    if (!image_)
        return RECT{};
    return DragRectInSpace(POINT{anchor_.x, anchor_.y}, POINT{last_.x, last_.y}, space, geometry_.ScrollPosition(),
                           geometry_.Zoom(), geometry_.FileSize());
}

bool ImageView::IsPointInSelection(int x, int y) const {
    const RECT f = GetSelectionRect(kClientSpace);
    // The right and bottom edges are outside: in a frame from 10 to 20, x = 10 is a hit and x = 20
    // is not. An empty selection contains no point.
    return f.right > f.left && f.bottom > f.top && x >= f.left && x < f.right && y >= f.top && y < f.bottom;
}

void ImageView::RefreshFrame(const RECT& f) {
    if (!window_)
        return;
    // Handles reach 4 pixels from their centres on the frame, so with them the margin must be
    // larger. A change to the size drawn in DrawSelection has to be matched here, or remains of
    // handles stay visible.
    const int margin = handlesShown_ ? 5 : 2;
    window_->RefreshRect(wxRect(wxPoint(std::min(f.left, f.right) - margin, std::min(f.top, f.bottom) - margin),
                                wxPoint(std::max(f.left, f.right) + margin, std::max(f.top, f.bottom) + margin)),
                         false);
}

// The frame is drawn by the paint with the picture, so it never needs erasing by drawing it twice.
void ImageView::DrawSelection(wxDC& dc, const RECT& frame) {
    if (!image_)
        return;
    // A drag up or to the left gives a frame with its edges reversed, so they are put in order
    // before drawing.
    const RECT f{std::min(frame.left, frame.right), std::min(frame.top, frame.bottom), std::max(frame.left, frame.right),
                 std::max(frame.top, frame.bottom)};
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(f.left, f.top, f.right - f.left, f.bottom - f.top);
    // White dots over a solid black line stay visible on light and dark pictures alike.
    dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(f.left, f.top, f.right - f.left, f.bottom - f.top);
    if (!handlesShown_)
        return;
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 200, 0)));
    for (int handle = 1; handle <= 8; ++handle) {
        const POINT c = HandleCentre(f, handle);
        dc.DrawRectangle(c.x - 4, c.y - 4, 8, 8);
    }
}

void ImageView::ClearSelection() {
    // The frame's place is invalidated first, because it can no longer be worked out once the
    // selection is empty.
    if (selection_.right > selection_.left)
        RefreshFrame(GetSelectionRect(kClientSpace));
    selection_ = RECT{};
}

void ImageView::OnLButtonDown(int x, int y, bool shift) {
    if (!image_)
        return;
    anchor_ = last_ = wxPoint(x, y);
    // Without a selection there are no handles to grab.
    const bool hasSelection = selection_.right > selection_.left;
    grabbedHandle_ = handlesShown_ && hasSelection ? HitTestHandle(GetSelectionRect(kClientSpace), POINT{x, y}) : 0;
    // A press becomes a zoom click, a selection or a pan, tested in that order. With selection
    // enabled, a grabbed handle, Shift, the selection tool or a picture that cannot scroll starts
    // a frame; otherwise a scrollable picture is panned.
    const POINT limit = geometry_.ScrollLimit();
    const bool scrollable = limit.x > 0 || limit.y > 0;
    const bool zoomClick = zoomTool_ && !shift;
    if (zoomClick) {
        // Left to the subclass.
    } else if (selectionEnabled_ && (grabbedHandle_ || shift || selectionTool_ || !scrollable)) {
        selecting_ = true;
        // With a handle grabbed the drag goes on from the existing selection, so its rectangle is
        // copied before ClearSelection empties it.
        drawnFrame_ = grabbedHandle_ ? GetSelectionRect(kClientSpace) : RECT{x, y, x, y};
        ClearSelection();
    } else if (scrollable) {
        panning_ = true;
    }
    if ((selecting_ || panning_) && window_ && !window_->HasCapture())
        window_->CaptureMouse();
}

void ImageView::UpdateCursor(int x, int y, bool shift, bool ctrlOrButton) {
    CursorState state;
    state.decoding = loader_.Running();
    state.selecting = selecting_;
    state.selectionEnabled = selectionEnabled_;
    state.shift = shift;
    state.selectionTool = selectionTool_;
    state.zoomTool = zoomTool_;
    const bool hasSelection = selection_.right > selection_.left;
    const RECT frame = GetSelectionRect(kClientSpace);
    if (handlesShown_)
        state.handle = grabbedHandle_ ? grabbedHandle_ : hasSelection ? HitTestHandle(frame, POINT{x, y}) : 0;
    state.insideSelection = IsPointInSelection(x, y);
    const POINT limit = geometry_.ScrollLimit();
    state.scrollable = image_ && (limit.x > 0 || limit.y > 0);
    state.panning = panning_;
    state.hideCursor = hideCursor_;
    state.ctrlOrButton = ctrlOrButton;
    // The choice is remembered even when the lens keeps the cursor hidden. The lookup below uses
    // at(), which throws for a missing key, so a new kind of cursor needs an entry in the
    // constructor.
    cursor_ = ChooseViewCursor(state);
    // Under a floating lens the cursor stays hidden.
    if (window_ && !(magnifierOn_ && !magnifier_.docked))
        window_->SetCursor(cursors_.at(cursor_));
}

void ImageView::OnMouseMove(int x, int y, bool rightDown) {
    if (panning_ || (rightPanning_ && rightDown)) {
        // The picture follows the hand, so the scroll runs against the mouse: from 100 to 110 the
        // view scrolls by -10.
        ScrollBy(last_.x - x, last_.y - y);
        last_ = wxPoint(x, y);
    } else if (selecting_) {
        RefreshFrame(drawnFrame_);
        if (grabbedHandle_)
            grabbedHandle_ = MoveHandle(drawnFrame_, grabbedHandle_, x - last_.x, y - last_.y);
        else
            drawnFrame_ = RECT{anchor_.x, anchor_.y, x, y};
        RefreshFrame(drawnFrame_);
        last_ = wxPoint(x, y);
        // Held at the window's edge the drag scrolls the picture on timer 2.
        const POINT limit = geometry_.ScrollLimit();
        const wxSize client = window_ ? window_->GetClientSize() : wxSize();
        const POINT step = AutoScrollDelta(POINT{x, y}, SIZE{client.x, client.y});
        // The flag keeps further mouse moves from restarting the timer, which would put off the
        // next tick again and again.
        if ((limit.x > 0 || limit.y > 0) && !autoScroll_ && (step.x || step.y) && window_) {
            autoScroll_ = true;
            window_->AutoScroll().Start(kAutoScrollMs);
        }
    }
}

// Runs until the drag ends or the pointer leaves the edge zone. The scroll shifts the anchor with
// the picture, and the OnMouseMove at the unmoved pointer then stretches the frame to it.
void ImageView::OnAutoScrollTimer(POINT point) {
    const wxSize client = window_ ? window_->GetClientSize() : wxSize();
    const POINT step = AutoScrollDelta(point, SIZE{client.x, client.y});
    if (!selecting_ || (!step.x && !step.y)) {
        autoScroll_ = false;
        if (window_)
            window_->AutoScroll().Stop();
        return;
    }
    ScrollBy(step.x, step.y);
    OnMouseMove(point.x, point.y);
}

void ImageView::OnRButtonDown(int x, int y) {
    // Cleared at each press and set by ScrollBy when a tool other than the standard one is active,
    // so it tells whether the picture was scrolled since the button went down.
    scrolledWithTool_ = false;
    const POINT limit = geometry_.ScrollLimit();
    if (!image_ || IsStandardTool() || (limit.x <= 0 && limit.y <= 0))
        return;
    rightPanning_ = true;
    last_ = wxPoint(x, y);
    if (window_ && !window_->HasCapture())
        window_->CaptureMouse();
}

void ImageView::OnRButtonUp(int x, int y) {
    if (!rightPanning_)
        return;
    // The last stretch is scrolled while rightPanning_ is still set, as OnMouseMove would
    // otherwise ignore it.
    OnMouseMove(x, y, true);
    rightPanning_ = false;
    last_ = wxPoint(-1, -1);
    // A left-button drag may still need the mouse, so the capture is kept for it.
    if (window_ && window_->HasCapture() && !selecting_ && !panning_)
        window_->ReleaseMouse();
}

void ImageView::OnLButtonUp(int x, int y) {
    if (window_ && window_->HasCapture())
        window_->ReleaseMouse();
    if (selecting_) {
        // Brings the frame to the point of release while selecting_ is still true; after that the
        // frame is converted into the stored selection.
        OnMouseMove(x, y);
        selecting_ = false;
        RefreshFrame(drawnFrame_);
        selection_ = FrameToSelection(drawnFrame_, geometry_.ScrollPosition(), geometry_.Zoom(),
                                      geometry_.FileSize());
        if (selection_.right > selection_.left) {
            RefreshFrame(GetSelectionRect(kClientSpace));
            OnSelectionMade();
        }
    } else if (!panning_ && selection_.right > selection_.left) {
        if (IsPointInSelection(x, y))
            OnSelectionClicked();
    }
    panning_ = false;
    anchor_ = last_ = wxPoint(-1, -1);
    grabbedHandle_ = 0;
    // Cleared at the end because the last OnMouseMove above can itself have started the
    // auto-scroll.
    autoScroll_ = false;
    if (window_)
        window_->AutoScroll().Stop();
}

void ImageView::SetEnhancement(bool on) {
    enhancer_.SetEnabled(on);
    if (window_)
        window_->Refresh(false);
}

void ImageView::SetResampleMode(int mode) {
    resampleMode_ = mode;
    OnViewChanged();
}

void ImageView::SetGamma(double gamma) {
    gamma_.SetGamma(gamma);
    Redraw();
}

void ImageView::SetDisplayTransform(std::shared_ptr<const DisplayTransform> transform) {
    // Compares pointers, not contents, so a changed transform has to be passed as a new object.
    if (transform == transform_)
        return;
    transform_ = std::move(transform);
    Redraw();  // an enhanced picture made through the old transform is stale
}

void ImageView::SetClippingMarks(const ClippingMarks& marks) {
    marks_ = marks;
    Redraw();
}

void ImageView::SetBackgroundColor(const wxColour& colour) { background_ = colour; }

// The view keeps the plain pointer and does not delete it, so the caller must keep the image alive
// while it is set. This setter and the colour's do not repaint.
void ImageView::SetBackgroundImage(Image* image) { backgroundImage_ = image; }

void ImageView::Redraw() {
    // An enhancement made with the old settings must not be drawn, so it is dropped before the
    // paint. Update then paints at once instead of waiting for the event loop.
    enhancer_.Stop();
    if (window_) {
        window_->Refresh(false);
        window_->Update();
    }
}

int ImageView::EraseBackground(wxDC& dc, const wxRect& rect) {
    if (rect.IsEmpty())
        return 0;
    // The tiles keep their place on the page as it scrolls.
    const POINT s = geometry_.ScrollPosition();
    const wxPoint at = window_ ? window_->GetPosition() : wxPoint();
    if (backgroundImage_) {
        // TileImage takes a rectangle whose right and bottom pixels are included, which is what
        // GetRight and GetBottom give. If it returns 0, the plain colour is used instead.
        const RECT inclusive{rect.x, rect.y, rect.GetRight(), rect.GetBottom()};
        if (const int drawn = TileImage(dc, inclusive, backgroundImage_, s.x + at.x, s.y + at.y, ScreenDepth()))
            return drawn;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background_));
    dc.DrawRectangle(rect);
    return 1;
}

int ImageView::ScreenDepth() const { return screenDepth_ ? screenDepth_ : GetScreenColorDepth(); }

// Works out the size and format to decode. Without an explicit zoom the size is the fit box. With
// a zoom below 1 it is the file size times the zoom, rounded, so 3000 at 0.25 asks for 750. At a
// zoom of 1 or more the default size fields stay as they are.
ImageLoadOptions ImageView::DecodeRequest() const {
    ImageLoadOptions options;
    if (!image_)
        return options;
    const SIZE box = geometry_.FitBox();
    if (geometry_.ExplicitZoom()) {
        if (geometry_.Zoom() < 1.0) {
            options.width = static_cast<int32_t>(image_->GetFileWidth() * geometry_.Zoom() + 0.5);
            options.height = static_cast<int32_t>(image_->GetFileHeight() * geometry_.Zoom() + 0.5);
        }
    } else {
        options.width = box.cx;
        options.height = box.cy;
    }
    // Comes after the size choices above because it overrides them, for one decode:
    // BeginDecodeRequest clears the flag.
    if (decodeAtFileSizeOnce_) {
        options.width = image_->GetFileWidth();
        options.height = image_->GetFileHeight();
    }
    const DecodeDepth depth = ChooseDecodeDepth(ScreenDepth(), useScreenDepth_, palette8_, palette16_);
    options.bitsPerPixel = depth.bitsPerPixel;
    options.paletteMode = depth.paletteMode;
    // An animation decodes every frame, so that the timer finds the next one.
    options.allPages = animate_ && image_->IsAnimated() ? 1 : 0;
    options.topDown = bottomUp_ ? 0 : 1;
    options.fastScaling = fastScaling_ ? 1 : 0;
    options.fixedPalette = fixedPalette_ ? 1 : 0;
    options.decodeMode = alternateDecodeMode_ || decodeModeFlags_[0] || decodeModeFlags_[1] ? 4 : 1;
    return options;
}

CDIBPtr ImageView::SurveyPicture() const {
    // A page still being decoded gives a null picture here, and OnThreadEvent hands the survey the
    // finished one when the decode ends.
    if (complete_)
        return picture_;
    if (!metafile_ || !image_)
        return CDIBPtr();
    // A vector page goes to the survey as a picture of its proportions.
    const ImageSize size = FitSizeInBox(512, 512, image_->GetFileWidth(shownPage_), image_->GetFileHeight(shownPage_));
    return RenderVectorPage(metafile_, SIZE{size.width, size.height});
}

void ImageView::ShowSurveyWindow(SurveyWindow* window) {
    // The window is not owned. Passing null makes the view forget it and sends nothing to the old
    // one.
    survey_ = window;
    if (!window)
        return;
    window->SetView(this);
    window->SetPicture(SurveyPicture());
    window->Show();
    UpdateSurveyWindow();
}

void ImageView::UpdateSurveyWindow() {
    if (survey_)
        survey_->Refresh(false);
}
