/*
 * Lets the user mark a red eye with a box on a layer over the picture, by dragging a new box or by
 * a click that searches for the eye. SetView builds the layer stack and must have run with a
 * picture before the mouse handlers do anything. OnLButtonDown remembers the press, OnMouseMove
 * turns a real drag into a box that the layer controller goes on resizing, and OnLButtonUp decides
 * what to move, report or apply. Changed settings go through RefreshBox, which remakes the box's
 * images and asks for a preview.
 */
#include "EditUI/RedeyeTool.h"

#include "Edit/EditMaskBuffer.h"
#include "Edit/RedEyeBox.h"
#include "Edit/ToolLayerStack.h"
#include "Effects/RedEyeCorrection.h"
#include "Effects/RedEyeSearch.h"

namespace {

constexpr int kHitClient = 1;
constexpr int kLeftButton = 1;
// The corner the pointer drags when a new box is drawn from the press point.
constexpr int kBottomRightHandle = 8;

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The default search behind m_locator. A missing picture counts as no eye found and leaves the
// rectangle as the caller set it.
bool FindEye(const CDIBPtr& picture, POINT at, RECT* eye) {
    return !picture.IsNull() &&
           IP_RedeyeRectFromPoint(&picture->GetBitmapInfo()->bmiHeader, picture->GetBits(), at.x, at.y, eye, 0, 0) != 0;
}

}  // namespace

CRedeyeTool::CRedeyeTool(IFilterCB* manager) : m_manager(manager), m_locator(FindEye) {}

// If the view has gone first, the stack is told to forget its canvas before it is destroyed.
CRedeyeTool::~CRedeyeTool() {
    if (m_stack && !m_view)
        m_stack->ForgetCanvas();
    m_box = nullptr;
    m_stack.reset();
}

// A null argument starts again on the view already held, with a new stack and no press pending.
void CRedeyeTool::SetView(CEditDIBView* view) {
    if (view)
        m_view = view;
    if (!m_view)
        return;
    // m_box points to a layer inside the stack, so it is cleared before the stack goes.
    m_box = nullptr;
    m_stack.reset();
    m_armed = false;
    m_press = m_pressClient = {-1, -1};
    m_stack = std::make_unique<CToolLayerStack>(m_view.get());
    RECT box{};
    if (EditMaskBuffer* selection = m_view->GetSelectionMask()) {
        selection->GetBounds(&box);
        if (!IsEmpty(box)) {
            // The box takes the selection's place; the correction is not confined to it as well.
            selection->Clear();
            m_view->SetSelectionMask(selection);
            if (m_manager)
                m_manager->ClearSelection();
        } else {
            box = {};
        }
    }
    // Without a selection both sizes are 0. RefreshBox then makes no images and GetBoxRect stays
    // empty until a box is drawn.
    m_boxWidth = box.right - box.left, m_boxHeight = box.bottom - box.top;
    m_boxIdle = 0;
    // Without a picture m_box stays null, which is what makes the mouse handlers refuse their
    // events.
    if (!m_stack->HasPicture())
        return;
    CLayerManager& layers = m_stack->GetLayers();
    m_box = layers.AddLayer(this, this, FALSE);
    m_box->SetPosition(box.left, box.top);
    // The whole box takes the mouse, not only its outline.
    m_box->SetPreciseHitTest(FALSE);
    m_box->SetFlags(kLayerMovable | kLayerResizable, kLayerMovable | kLayerResizable);
    RefreshBox();
    layers.GetController()->SelectLayer(m_box);
    Redraw();
}

// The right and bottom are excluded: a box at (40, 30) sized 20 by 10 gives {40, 30, 60, 40}.
RECT CRedeyeTool::GetBoxRect() const {
    if (!m_box || m_boxWidth <= 0 || m_boxHeight <= 0)
        return {};
    const POINT at = m_box->GetPosition();
    return {at.x, at.y, at.x + m_boxWidth, at.y + m_boxHeight};
}

RECT CRedeyeTool::VisibleImageRect() const {
    RECT visible{};
    if (!m_view)
        return visible;
    m_view->GetVisibleImageRect(&visible);
    // The canvas keeps its visible rectangle on the last pixel of the picture; the box excludes
    // its right and bottom, so an eye at the picture's edge would lose its last column or row.
    const int width = m_view->GetImageWidth(), height = m_view->GetImageHeight();
    // In a picture 100 wide a right edge of 99 becomes 100, while a view scrolled so that it ends
    // at 60 keeps 60.
    if (visible.right == width - 1)
        visible.right = width;
    if (visible.bottom == height - 1)
        visible.bottom = height;
    return visible;
}

int CRedeyeTool::OnLButtonDown(int, int x, int y) {
    if (!m_view || !m_box)
        return 0;
    // The press is kept twice: in image coordinates to place the box, and in window coordinates to
    // tell a click from a drag by distance on the screen, whatever the zoom.
    m_view->WindowToImage(&m_press, x, y);
    m_pressClient = {x, y};
    const RECT box = GetBoxRect();
    RECT boxClient{};
    m_view->ImageToWindowRect(&boxClient, box);
    if (!IsEmpty(box) && IsRedEyeBoxPress(boxClient, m_pressClient)) {
        // The layer controller moves or resizes the box.
        m_press = m_pressClient = {-1, -1};
        // Returning 0 leaves the event to the controller. The press set to -1 makes OnLButtonUp
        // leave this release alone too.
        return 0;
    }
    m_armed = true;
    return 1;
}

int CRedeyeTool::OnMouseMove(int flags, int x, int y) {
    if ((flags & kLeftButton) && m_armed && m_box && m_view) {
        // Too short a movement keeps the press armed, so a later move can still start the box.
        if (!IsRedEyeDrag(m_pressClient, {x, y}))
            return 0;
        // A new box from the press point, which the layer controller resizes as the drag goes on.
        m_box->SetPosition(m_press.x, m_press.y);
        // The box starts at one pixel because RefreshBox makes no images for an empty size.
        Resize(1, 1);
        CLayerController* controller = m_stack->GetLayers().GetController();
        controller->SelectLayer(m_box);
        controller->BeginResize(kBottomRightHandle, m_press.x, m_press.y);
    }
    // Reached once a box has been started or when the button is not down, so one press starts at
    // most one box.
    m_armed = false;
    return 0;
}

int CRedeyeTool::OnLButtonUp(int flags, int x, int y) {
    m_armed = false;
    if (m_press.x < 0 || !m_view || !m_box)
        return 0;
    // The drag that drew a new box ends first: applying starts the stack again over the corrected
    // picture, and the controller that holds the mouse must have let it go by then.
    CLayerController* controller = m_stack->GetLayers().GetController();
    const bool endedDrag = controller->IsDragging();
    if (endedDrag)
        controller->OnLButtonUp(flags, x, y);
    const POINT press = m_press;
    const bool click = IsRedEyeClick(m_pressClient, {x, y});
    m_press = m_pressClient = {-1, -1};
    const RECT visible = VisibleImageRect();
    const bool inside = press.x >= visible.left && press.x < visible.right && press.y >= visible.top &&
                        press.y < visible.bottom;
    // The first decision is made as if no eye was found. The search runs only if that decision
    // asks for it, and its result then settles the second one.
    RedEyeRelease release = DecideRedEyeRelease(click, m_autoDetect != 0, inside, false);
    RECT eye{};
    if (release.askLocator)
        release = DecideRedEyeRelease(click, m_autoDetect != 0, inside,
                                      m_locator && m_locator(m_stack->GetPicture(), press, &eye));
    if (release.moveBox)
        SetBoxRect(eye);
    if (release.nothingFound && m_manager)
        m_manager->ShowStatusText(kNoEyeText);
    // Applying comes last because it can rebuild the stack, after which the controller and m_box
    // taken from the old one must not be used.
    if (release.apply && m_manager)
        m_manager->ApplyFilter(1);
    return endedDrag ? 1 : 0;
}

// The old area is invalidated before the change and the new one after it, so no trace of the
// former box remains.
void CRedeyeTool::SetBoxRect(const RECT& rect) {
    if (!m_box || !m_view)
        return;
    const RECT old = m_box->GetRect();
    m_view->SetFrameRect(nullptr, FALSE);
    m_view->InvalidateImageRectInflated(&old);
    const RECT clipped = ClipToVisible(rect, VisibleImageRect());
    m_box->SetRect(&clipped);
    m_stack->GetLayers().GetController()->UpdateFrame();
    const RECT now = m_box->GetRect();
    m_view->InvalidateImageRectInflated(&now);
    Redraw();
}

// Sizes below 1 are raised to 1, so a box dragged flat still has images.
void CRedeyeTool::Resize(int width, int height) {
    m_boxWidth = width > 0 ? width : 1;
    m_boxHeight = height > 0 ? height : 1;
    RefreshBox();
}

// Does nothing without a size or a layer to draw on. If the images cannot be made the former ones
// stay, and no preview is requested.
void CRedeyeTool::RefreshBox() {
    if (m_boxWidth <= 0 || m_boxHeight <= 0 || !CLayerContent::GetLayer())
        return;
    CDIBPtr image, mask;
    if (!MakeBoxLayerImages(m_boxWidth, m_boxHeight, m_showOutline != 0, RedEyeColor(m_colorIndex, m_customColor),
                             image, mask))
        return;
    SetImages(image, mask);
    if (m_manager)
        m_manager->UpdatePreview(0);
}

void CRedeyeTool::Redraw() {
    if (m_stack)
        m_stack->GetLayers().Compose();
}

// The box is redrawn both when a move begins and when it ends.
void CRedeyeTool::SetBoxMoving(bool moving) {
    m_boxIdle = moving ? 0 : 1;
    BoxChanged();
}

void CRedeyeTool::BoxChanged() {
    RefreshBox();
    Redraw();
}

// The amount plays no part in the box's images; the refresh matters here for the preview request
// at its end.
void CRedeyeTool::SetAmount(int amount) {
    m_amount = amount;
    BoxChanged();
}

void CRedeyeTool::SetShowOutline(int show) {
    m_showOutline = show;
    BoxChanged();
}

void CRedeyeTool::SetColorIndex(int index) {
    m_colorIndex = index;
    BoxChanged();
}

void CRedeyeTool::SetCustomColor(COLORREF colour) {
    m_customColor = colour;
    BoxChanged();
}

int CRedeyeTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient || !m_view || !m_box)
        return 0;
    const wxPoint at = m_view->ScreenToClient(wxGetMousePosition());
    POINT p{};
    m_view->WindowToImage(&p, at.x, at.y);
    // Without a box this is the empty rectangle, which no point can be inside, so the cursor is
    // left to others.
    const RECT box = GetBoxRect();
    if (p.x < box.left || p.x >= box.right || p.y < box.top || p.y >= box.bottom)
        return 0;
    m_view->SetCursor(wxCursor(wxCURSOR_SIZING));
    return 1;
}
