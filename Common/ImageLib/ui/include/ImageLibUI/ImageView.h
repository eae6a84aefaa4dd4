// The window that shows one page of an image document: zoom, fit and scrolling, painting of the
// decoded part while the view's loader thread keeps decoding, and the animation timer. The zoom and
// scroll model and the loader live in ImageViewCore; this class holds events, painting and timers.
#pragma once

#include "ImageDocument/Image.h"
#include "ImageLibUI/CompanionWindows.h"
#include "ImageLib/DIB.h"
#include "Effects/ScaledDrawing.h"
#include "ImageLib/DisplayTransform.h"
#include "ImageLib/GammaTable.h"
#include "ImageViewCore/DecodeLoader.h"
#include "ImageViewCore/SelectionModel.h"
#include "ImageViewCore/ViewEnhancer.h"
#include "ImageViewCore/ViewGeometry.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

// Event ids of the view's own messages: a decode call ran, a decode ended, the enhanced picture is ready.
inline constexpr int kViewDecodeStep = 1024;
inline constexpr int kViewDecodeEnded = 1025;
inline constexpr int kViewEnhanced = 1658;

// Sent to the notify target when a decode ends; the id is the notify message (1025 unless set),
// GetInt() 1 when a call completed the page, 0 when it failed, was stopped or was complete already.
wxDECLARE_EVENT(EVT_IMAGEVIEW_DECODE_ENDED, wxCommandEvent);

// The interface handed to components.
class IImageView {
public:
    virtual void Release() = 0;
    // Shows the document the interface wraps (a null interface clears the view); SetImage's flags.
    virtual int ShowImage(IImage* image, int flags = 0, int page = -1) = 0;
    virtual void SetFitSize(int width, int height) = 0;
    virtual void SetZoom(double zoom) = 0;
    virtual double GetZoom() const = 0;
    virtual wxWindow* GetWindow() const = 0;

protected:
    virtual ~IImageView() = default;
};

class ImageViewWindow;
class ResourceModule;

class ImageView : public IImageView {
public:
    // SetImage flags.
    static constexpr int kKeepPages = 1, kNoRepaint = 2, kOwnsImage = 4, kResetFirst = 8;

    // The hand, selection and zoom cursors load from `resources` (null: the default module).
    explicit ImageView(wxWindow* parent, const ResourceModule* resources = nullptr);
    ~ImageView() override;
    ImageView(const ImageView&) = delete;
    ImageView& operator=(const ImageView&) = delete;

    void Release() override { delete this; }
    int ShowImage(IImage* image, int flags = 0, int page = -1) override {
        return SetImage(image ? image->GetImage() : nullptr, flags, page);
    }
    void SetFitSize(int width, int height) override;
    void SetZoom(double zoom) override;
    double GetZoom() const override { return geometry_.Zoom(); }
    wxWindow* GetWindow() const override;
    wxWindow* GetImageWindow() const { return GetWindow(); }

    int SetImage(Image* image, int flags = 0, int page = -1);
    Image* GetImage() const { return image_; }
    int SetPage(int page);

    // Begins the progressive decode of the current page; 0 without a document or when it fails.
    int BeginDecodeRequest(bool invalidateScalable, bool begin);
    // One decode call on this thread; not while the loader runs.
    int DecodeSteps(int steps, bool invalidate = true);
    int DecodeNow() { return DecodeSteps(kMaxChangedRects); }
    // The loader thread: stepMode -1 timed slices, -2 the whole page at once, else steps a call.
    int StartDecodeThread(int priority = 0, int stepMode = kTimedSteps);
    // Stops the loader between two calls and joins it; the document is the view's again after it.
    void StopDecodeThread();
    bool IsDecodeThreadRunning() const { return loader_.Running(); }
    // The shown page's decode as this thread has been told of it: the rows of the picture done,
    // and the picture's height (0 while the page's header is not read yet).
    int GetDecodedRows() const { return int(decoded_.bottom); }
    int GetPictureHeight() const;
    void SetDecodePacing(int firstSliceMs, int laterSliceMs, int stepTargetMs);

    int StartAnimation();
    void StopAnimation();
    bool IsAnimationWaiting() const { return animationWaiting_; }
    int GetShownPage() const { return shownPage_; }
    void SetAnimate(bool animate) { animate_ = animate; }

    void SetNotifyTarget(wxEvtHandler* target, int message = kViewDecodeEnded);
    void SetNotifyWindow(wxEvtHandler* target, int message = kViewDecodeEnded) { SetNotifyTarget(target, message); }
    void SetResampleMode(int mode);

    // Painting options. A gamma other than 1.0 passes every drawn pixel through its table.
    void SetGamma(double gamma);
    double GetGamma() const { return gamma_.GetGamma(); }
    // The display transform (colour management) run over the painted rows after the gamma table;
    // null paints without one. A change redraws the window.
    void SetDisplayTransform(std::shared_ptr<const DisplayTransform> transform);
    const std::shared_ptr<const DisplayTransform>& GetDisplayTransform() const { return transform_; }
    void SetClippingMarks(const ClippingMarks& marks);
    const ClippingMarks& GetClippingMarks() const { return marks_; }
    // The background: a solid colour (black at first), or a document whose first page is tiled
    // behind the picture (not owned; null for none), which falls back to the colour when it cannot draw.
    void SetBackgroundColor(const wxColour& colour);
    void SetBackgroundImage(Image* image);
    // Stops the enhancer's job and redraws the whole window at once.
    void Redraw();
    // Fills `rect` of the inner window with the background; 1 when something was drawn.
    virtual int EraseBackground(wxDC& dc, const wxRect& rect);

    // Decode requests ask for the screen's depth unless switched off; `depth` 0 is the real screen's,
    // another value stands in for it (8-bit and 16-bit screens ask for palettes).
    void SetUseScreenDepth(bool on) { useScreenDepth_ = on; }
    void SetScreenDepth(int depth) { screenDepth_ = depth; }
    int ScreenDepth() const;
    void SetPaletteOptions(int eightBit, int sixteenBit) { palette8_ = eightBit, palette16_ = sixteenBit; }
    // Options of the decode request: an 8-bit result on the fixed palette; rows stored bottom row
    // first (on at first); the decoders' alternate mode 4; the next decode at the file's own size
    // whatever the zoom or fit box, which the view keeps (cleared when that decode begins).
    void SetFixedPalette(bool on) { fixedPalette_ = on; }
    void SetBottomUp(bool on) { bottomUp_ = on; }
    void SetAlternateDecodeMode(bool on) { alternateDecodeMode_ = on; }
    void SetDecodeAtFileSizeOnce(bool on) { decodeAtFileSizeOnce_ = on; }
    bool GetDecodeAtFileSizeOnce() const { return decodeAtFileSizeOnce_; }
    ImageLoadOptions DecodeRequest() const;
    // A thumbnail painted where the page is not decoded yet; refused unless it fits the page. Its
    // drawing mode: 0 the whole thumbnail at its own size centred, 1 pixel replication, 2 filter B,
    // 3 filter A (reductions always average).
    bool SetPlaceholder(const CDIBPtr& picture, int mode = 2);

    // Scrolls by (dx, dy) within the limits; returns the move made. Every scroll of the view
    // (panning, the selection's auto-scroll) goes through it, so that a subclass sees them all.
    virtual POINT ScrollBy(int dx, int dy);
    virtual POINT ScrollTo(POINT target);
    POINT GetScrollPosition() const { return geometry_.ScrollPosition(); }
    POINT GetScrollLimit() const { return geometry_.ScrollLimit(); }
    // The scroll position as a fraction of the zoomed page; (0, 0) without a document.
    std::array<double, 2> GetScrollFraction() const {
        return image_ ? geometry_.ScrollFraction() : std::array<double, 2>{0.0, 0.0};
    }
    // At the far edge of an axis that scrolls.
    bool IsScrolledToRight() const { return image_ && geometry_.ScrolledToRight(); }
    bool IsScrolledToBottom() const { return image_ && geometry_.ScrolledToBottom(); }
    int GetZoomPercent();
    SIZE GetZoomedPageSize() const { return geometry_.ZoomedSize(); }
    // Centres the inner window in the parent at the zoomed page's size (hidden without a page).
    void PositionImageWindow();
    RECT GetImageRect() const { return geometry_.ImageRect(); }
    // The shown page is decoded whole (not a placeholder or a decode under way), and its size.
    bool IsPictureComplete() const { return complete_; }
    SIZE GetPictureSize() const {
        return picture_.IsNull() ? SIZE{0, 0} : SIZE{LONG(picture_->GetWidth()), LONG(picture_->GetHeight())};
    }

    // The magnifier: docked in `window` when the settings say so, else a lens drawn inside the view.
    void SetMagnifierSettings(const MagnifierSettings& settings) { magnifier_ = settings; }
    void SetMagnifierWindow(MagnifyWindow* window) { magnifierWindow_ = window; }
    // The survey window the view feeds (not owned: it goes with its parent): it gets the page's
    // picture once decoded and follows the view's scrolling and zoom.
    void ShowSurveyWindow(SurveyWindow* window);
    void UpdateSurveyWindow();
    SurveyWindow* GetSurveyWindow() const { return survey_; }
    void EnableMagnifier(bool on);
    bool IsMagnifierOn() const { return magnifierOn_; }
    // The mouse at client point (x, y) of the inner window.
    void MagnifierMouseAt(int x, int y);

    // The view enhancer: reduced, completely decoded pictures are drawn filtered once its worker is done.
    void SetEnhancement(bool on);
    bool IsEnhancementOn() const { return enhancer_.IsEnabled(); }
    ViewEnhancer& GetEnhancer() { return enhancer_; }
    // The enhanced-picture blit option: no paint takes the exact copy, so equal sizes go through area
    // averaging and hand the enhancer the rows drawn. The enhanced picture is put out at its own
    // size with or without it.
    void SetEnhancedPictureBlit(bool on) { enhancedBlit_ = on; }
    bool GetEnhancedPictureBlit() const { return enhancedBlit_; }

    // Mouse tools: a left drag pans a picture larger than the window, or draws a selection (in file
    // pixels) when selection is enabled and Shift is held or the selection tool is on.
    void EnableSelection(bool on) { selectionEnabled_ = on; }
    // Tool modes: the selection tool makes every left drag select; with the zoom tool a left click
    // is the subclass's (it zooms at the point) and a drag neither pans nor selects without Shift.
    void SetStandardTool() { selectionTool_ = zoomTool_ = false; }
    void SetSelectionTool() { selectionTool_ = true, zoomTool_ = false; }
    void SetZoomTool() { zoomTool_ = true, selectionTool_ = false; }
    bool IsStandardTool() const { return !selectionTool_ && !zoomTool_; }
    bool IsSelectionTool() const { return selectionTool_; }
    bool IsZoomTool() const { return zoomTool_; }
    bool IsSelectionToolOnly() const { return selectionTool_ && !zoomTool_; }
    bool IsZoomToolOnly() const { return zoomTool_ && !selectionTool_; }
    void ShowHandles(bool on) { handlesShown_ = on; }
    RECT GetSelection() const { return selection_; }
    // The selection and the rectangle being dragged in a SelectionSpace: client pixels of the
    // inner window, file pixels or zoomed-picture pixels.
    RECT GetSelectionRect(int space) const;
    RECT GetDragRect(int space) const;
    // The client point lies inside the selection.
    bool IsPointInSelection(int x, int y) const;
    // Over a picture that fits, the cursor hides unless Ctrl or a mouse button is held.
    void SetHideCursor(bool on) { hideCursor_ = on; }
    void ClearSelection();
    void OnLButtonDown(int x, int y, bool shift);
    // `rightDown`: the right button is held; with a tool on a right drag pans.
    void OnMouseMove(int x, int y, bool rightDown = false);
    void OnLButtonUp(int x, int y);
    void OnRButtonDown(int x, int y);
    void OnRButtonUp(int x, int y);
    // The step of timer 2 while a selection drag holds the mouse at `point` (client pixels).
    void OnAutoScrollTimer(POINT point);
    bool IsAutoScrolling() const { return autoScroll_; }
    // Set when the view scrolled while a tool was on, so that a subclass can tell a right drag
    // from a right click; cleared when the right button goes down.
    bool ScrolledWithTool() const { return scrolledWithTool_; }
    void ClearScrolledWithTool() { scrolledWithTool_ = false; }
    bool IsPanning() const { return panning_; }
    bool IsSelecting() const { return selecting_; }
    // Sets the cursor for the mouse at client point (x, y); the chosen one is kept for asking.
    void UpdateCursor(int x, int y, bool shift, bool ctrlOrButton = false);
    ViewCursor GetViewCursor() const { return cursor_; }
    const wxCursor& GetCursorOf(ViewCursor cursor) const { return cursors_.at(cursor); }

    // Hooks of the subclasses.
    virtual void OnDecodeStep() {}
    virtual void OnViewChanged() { UpdateSurveyWindow(); }
    virtual void OnSelectionMade() {}
    virtual void OnSelectionClicked() {}
    // Drawn over the screen copy of each paint, never into the kept picture, so a scroll never
    // carries it along; `update` is the part of the window being shown.
    virtual void PaintOverScreen(wxDC& dc, const wxRect& update) {}

protected:
    friend class ImageViewWindow;
    // Options the subclasses set directly: the decoders' fast scaling, and two flags of their own
    // that each ask for decode mode 4.
    bool fastScaling_ = false;
    bool decodeModeFlags_[2] = {false, false};

    void Paint(wxDC& dc, const wxRegion& update);
    void OnSize();
    void OnParentSize(wxSizeEvent& event);
    void OnAnimationTimer();
    void OnThreadEvent(wxThreadEvent& event);
    void WindowGone() { window_ = nullptr; }

private:
    class Sink;

    void TakePage();
    void PaintPicture(wxDC& dc, const wxRect& box, wxRegion& rest);
    void PaintVectorPage(wxDC& dc, const wxRect& box, wxRegion& rest);
    void PaintPlaceholder(wxDC& dc, wxRegion& rest);
    // The gamma table when it changes pixels, else none.
    const GammaTable* ActiveGamma() const { return gamma_.GetGamma() != 1.0 ? &gamma_ : nullptr; }
    // What the survey window shows: the complete picture, or the vector page drawn small.
    CDIBPtr SurveyPicture() const;
    void HandToEnhancer(PaintPath path, const RECT& dest, const RECT& source, ScaledRows& rows);
    void InvalidateDecoded(const std::vector<RECT>& rects);
    void Notify(int completed);
    RECT DecodedClientArea() const;
    wxRect LensRect() const;
    // The docked magnifier's document: the view's while the magnifier is on and no loader runs.
    void ShareDocumentWithMagnifier();

    ImageViewWindow* window_ = nullptr;
    wxWindow* parent_ = nullptr;
    Image* image_ = nullptr;
    bool ownsImage_ = false;
    ViewGeometry geometry_;
    int resampleMode_ = 2;
    int shownPage_ = 0;
    GammaTable gamma_;
    std::shared_ptr<const DisplayTransform> transform_;
    ClippingMarks marks_;
    wxColour background_{0, 0, 0};
    Image* backgroundImage_ = nullptr;
    bool useScreenDepth_ = true;
    bool fixedPalette_ = false, bottomUp_ = true, alternateDecodeMode_ = false, decodeAtFileSizeOnce_ = false;
    bool hideCursor_ = false;
    int screenDepth_ = 0;
    int palette8_ = 1, palette16_ = 1;
    // The palette of the page shown, taken with its picture, and the last one a paint selected.
    HPALETTE palette_ = nullptr, lastPalette_ = nullptr;
    bool animated_ = false;

    // The page as the user-interface thread paints it: taken when a decode begins or ends, never
    // read from the document while the loader holds it.
    CDIBPtr picture_;
    // A vector page of the document (owned by it) and its picture at the zoomed size.
    HENHMETAFILE metafile_ = nullptr;
    CDIBPtr vector_;
    RECT decoded_{};
    bool complete_ = false;
    CDIBPtr placeholder_;
    int placeholderMode_ = 2;

    ViewEnhancer enhancer_;
    bool enhancedBlit_ = false;
    std::unique_ptr<Sink> sink_;
    long run_ = 0;  // the loader run whose events count
    std::unique_ptr<ImageProgressiveDecode> decode_;
    DecodeLoader loader_;
    DecodePacing pacing_;

    bool animate_ = true;
    bool animationWaiting_ = false;
    void RefreshFrame(const RECT& frame);
    void DrawSelection(wxDC& dc, const RECT& frame);

    bool selectionEnabled_ = false, selectionTool_ = false, zoomTool_ = false, handlesShown_ = false;
    bool panning_ = false, selecting_ = false, rightPanning_ = false;
    bool autoScroll_ = false, scrolledWithTool_ = false;
    int grabbedHandle_ = 0;
    wxPoint anchor_{-1, -1}, last_{-1, -1};
    RECT selection_{};
    RECT drawnFrame_{};

    std::map<ViewCursor, wxCursor> cursors_;
    ViewCursor cursor_ = ViewCursor::Arrow;

    MagnifierSettings magnifier_;
    MagnifyWindow* magnifierWindow_ = nullptr;
    wxWeakRef<SurveyWindow> survey_;
    bool magnifierOn_ = false;
    wxPoint mouse_{-1, -1};

    wxEvtHandler* notifyTarget_ = nullptr;
    int notifyMessage_ = kViewDecodeEnded;
};
