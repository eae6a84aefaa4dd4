/*
 * Shows one image of a side-by-side comparison and keeps it in step with the others through the
 * comparator. The view deletes its image itself, while the base class only displays it, so an
 * image is always taken off the base before it is deleted. Colour management is set up per image
 * and reaches the base as a display transform. User scrolling is reported to the comparator,
 * whereas scrolling by way of ScrollWithoutSync is not, which keeps linked views from answering
 * each other.
 */
#include "BrowserUI/CompareImageView.h"

#include <algorithm>
#include <cmath>

#include <wx/event.h>
#include <wx/window.h>

#include "ImageDocument/Image.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"

// The comparator must not be null here, since its parent window is needed to build the base,
// although later methods do test for it. Options may be null, in which case gamma is left
// untouched.
CCImageView::CCImageView(IComparatorViewWnd* comparator, COptions* options, int colorIndex, CDataManager* dataManager)
    : ImageView(comparator->GetViewsParent()), m_comparator(comparator) {
    SetBackgroundColor(wxColour(0, 0, 0));
    SetResampleMode(0);
    m_colorManager = std::make_unique<CLumvueCompareColorManager>();
    m_colorManager->SetDataManager(dataManager);
    m_colorManager->Init(options, colorIndex);
    if (options) {
        auto display = options->GetDisplayOptions();
        auto lock = display.Lock();
        // A gamma of 1.0 changes nothing, so it is not set. The values are read while the lock is
        // held.
        if (CDisplayOptions* values = lock.Get(); values && values->m_useGamma && values->m_gammaVal != 1.0)
            SetGamma(values->m_gammaVal);
    }
    if (wxWindow* window = GetWindow()) {
        window->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { OnButtonDown(e, true); });
        window->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnButtonDown(e, false); });
    }
}

CCImageView::~CCImageView() {
    // The view lets go of the image (its loader stopped and joined) before the image goes.
    ImageView::SetImage(nullptr, kKeepPages, 0);
    if (m_image) {
        if (m_image->IsPageDecoded()) m_image->Reset(false);
        delete m_image;
        m_image = nullptr;
    }
    m_colorManager.reset();
}

// With keep set, the previous image is not deleted here and the caller has to see to it. Handing
// in the image already held is fine: it is compared first and so not deleted.
void CCImageView::SetOwnedImage(Image* image, int flags, int page, bool keep) {
    if (!keep && m_image && m_image != image) {
        // Never delete what the view still shows: it is handed no image first.
        ImageView::SetImage(nullptr, kNoRepaint, 0);
        m_image->Reset(false);
        delete m_image;
    }
    m_image = image;
    m_colorManaged = false;
    if (m_colorManager) {
        if (m_colorManager->IsEnabled() && image) {
            m_colorManager->SetupSourceColorSpace(image);
            m_colorManaged = true;
        }
        // Set before the image is shown, so that it is not drawn with the transform of the
        // previous one. Null turns the transform off.
        SetDisplayTransform(m_colorManaged ? m_colorManager->ApplyToDC(true) : nullptr);
    }
    // The ownership flag is removed because this class deletes the image; the base must not do so
    // as well.
    ImageView::SetImage(image, flags & ~kOwnsImage, page);
}

// Works out the transform again for the image already held, without setting it anew. With no
// image, or with management switched off, the transform is cleared.
void CCImageView::UpdateColorManagement() {
    m_colorManaged = m_colorManager && m_colorManager->IsEnabled() && m_image;
    if (m_colorManaged) m_colorManager->SetupSourceColorSpace(m_image);
    SetDisplayTransform(m_colorManaged ? m_colorManager->ApplyToDC(true) : nullptr);
}

POINT CCImageView::ScrollBy(int dx, int dy) {
    const POINT moved = ImageView::ScrollBy(dx, dy);
    // Only movement that really took place is passed on: at the edge of the image the base returns
    // 0, 0 and the comparator hears nothing.
    if (m_comparator && m_comparator->IsSyncScrolling() && (moved.x || moved.y))
        m_comparator->OnViewScrolled(this, int(moved.x), int(moved.y));
    if (wxWindow* window = GetWindow()) window->Refresh(false);
    return moved;
}

POINT CCImageView::ScrollTo(POINT target) {
    const POINT limit = GetScrollLimit(), now = GetScrollPosition();
    // A negative limit is raised to 0, as std::clamp needs its lower bound not above its upper.
    // With a limit of 500, a position of 100 and a target of 700, the target becomes 500 and the
    // view moves by 400.
    const POINT clamped{std::clamp<LONG>(target.x, 0, std::max<LONG>(0, limit.x)),
                        std::clamp<LONG>(target.y, 0, std::max<LONG>(0, limit.y))};
    const POINT moved = ImageView::ScrollBy(clamped.x - now.x, clamped.y - now.y);
    if (m_comparator) m_comparator->OnScrollPositionChanged(this);
    return moved;
}

// Calls the base directly, so OnViewScrolled is not raised and a linked view can be moved without
// starting another round.
void CCImageView::ScrollWithoutSync(int dx, int dy) {
    ImageView::ScrollBy(dx, dy);
    if (wxWindow* window = GetWindow()) window->Refresh(false);
}

void CCImageView::CenterInParent() {
    Image* image = GetImage();
    wxWindow* window = GetWindow();
    if (!image || !window) return;
    const int page = GetShownPage();
    if (image->GetFileWidth(page) < 1) return;
    wxWindow* parent = window->GetParent();
    if (!parent) return;
    wxRect area(parent->GetClientSize());
    area.Deflate(4);
    const int width = int(std::lround(image->GetFileWidth(page) * GetZoom()));
    const int height = int(std::lround(image->GetFileHeight(page) * GetZoom()));
    const int freeX = area.width - width, freeY = area.height - height;
    // Centres only when more than 3 pixels are free. In a 408 by 308 parent the area is 400 by 300
    // at 4, 4; an image shown at 300 by 150 leaves 100 and 150 and lands at 54, 79. A larger image
    // starts at 4, 4 and is cut to the area, the rest being reached by scrolling.
    const int x = area.x + (freeX > 3 ? freeX / 2 : 0), y = area.y + (freeY > 3 ? freeY / 2 : 0);
    window->SetSize(x, y, std::min(width, area.width), std::min(height, area.height));
    window->Show();
}

void CCImageView::FocusParent() {
    if (wxWindow* window = GetWindow())
        if (wxWindow* parent = window->GetParent()) parent->SetFocus();
}

void CCImageView::Activate() {
    FocusParent();
    if (m_comparator) m_comparator->OnViewActivated(this);
}

// Either button moves the focus to the parent, but only the right one reports the view as
// activated.
void CCImageView::OnButtonDown(wxMouseEvent& event, bool right) {
    FocusParent();
    if (right && m_comparator) m_comparator->OnViewActivated(this);
    event.Skip();  // the image view's own handling (panning) follows
}
