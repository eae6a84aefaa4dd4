/*
 * Works out where the filter host's buttons and sheet go, how far the host scrolls and which keys
 * it routes. The geometry object keeps its own copy of a template, which FollowTallLayout
 * stretches and shrinks. SetClientHeight derives the scroll range, Scroll moves the position
 * within it, and Layout shifts all its placements by that position. The tooltip and key functions
 * use none of this state.
 */
#include "Edit/FilterHostLayout.h"

#include <algorithm>

namespace {

using namespace filterhost;

constexpr RECT Rect(LONG left, LONG top, LONG width, LONG height) { return {left, top, left + width, top + height}; }
RECT Offset(RECT r, LONG dx, LONG dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// An unknown id gives index 0, so Button still refers to an existing rectangle, the first one.
size_t IndexOf(int id) {
    const auto found = std::find(kButtons.begin(), kButtons.end(), id);
    return found == kButtons.end() ? 0 : size_t(found - kButtons.begin());
}

}  // namespace

FilterHostTemplate FilterHostTemplate::Default() {
    // Template 26000: the sheet's place over the band of buttons; the develop buttons' sizes only
    // count, their places are computed.
    FilterHostTemplate t;
    t.client = Rect(0, 0, 290, 500);
    t.sheet = Rect(4, 4, 282, 448);
    constexpr LONG row = 459, h = 26;
    t.Button(kHelp) = Rect(8, row, 24, h);
    t.Button(kPreviewToggle) = Rect(34, row, 24, h);
    t.Button(kUndo) = Rect(62, row, 40, h);
    t.Button(kRedo) = Rect(104, row, 40, h);
    t.Button(kApplyNoClose) = Rect(148, row, 44, h);
    t.Button(kApply) = Rect(194, row, 42, h);
    t.Button(kCancel) = Rect(238, row, 46, h);
    t.Button(kDevelopMenu) = Rect(0, 0, 64, 28);
    t.Button(kDevelopB) = Rect(0, 0, 28, 28);
    t.Button(kDevelopApply) = Rect(0, 0, 80, 28);
    t.Button(kDevelopA) = Rect(0, 0, 28, 28);
    t.Button(kDevelopCancel) = Rect(0, 0, 72, 28);
    return t;
}

RECT& FilterHostTemplate::Button(int id) { return buttons[IndexOf(id)]; }
const RECT& FilterHostTemplate::Button(int id) const { return buttons[IndexOf(id)]; }

CFilterHostGeometry::CFilterHostGeometry(const FilterHostTemplate& layout) : m_layout(layout) {}

// Returns the change in height, or 0 if the layout already has the wanted form. m_extraHeight
// records the form, so repeated calls with the same argument do not grow the template twice.
int CFilterHostGeometry::FollowTallLayout(bool tall) {
    if (tall && m_extraHeight == 0) {
        GrowBy(kTallExtra);
        m_extraHeight = kTallExtra;
        return kTallExtra;
    }
    if (!tall && m_extraHeight != 0) {
        const int shrink = -m_extraHeight;
        GrowBy(shrink);
        m_extraHeight = 0;
        return shrink;
    }
    return 0;
}

// The edit buttons move down with the sheet's lower edge. The scroll position starts again at 0,
// but the range stays as it was until SetClientHeight is called for the new design height.
void CFilterHostGeometry::GrowBy(int pixels) {
    m_layout.client.bottom += pixels;
    m_layout.sheet.bottom += pixels;
    for (int id : kEditButtons) m_layout.Button(id) = Offset(m_layout.Button(id), 0, pixels);
    m_position = 0;
}

std::vector<FilterHostPlacement> CFilterHostGeometry::Layout(SIZE client, bool developLayout,
                                                             const FilterHostSwitches& switches) const {
    // Scrolling down moves the contents up: position 3 shifts each rectangle by -3 * kScrollUnit.
    const LONG scrolled = -LONG(m_position) * kScrollUnit;
    std::vector<FilterHostPlacement> out;
    auto place = [&](int id, bool shown, RECT rect) { out.push_back({id, shown, Offset(rect, 0, scrolled)}); };
    if (!developLayout) {
        for (int id : kDevelopButtons) place(id, false, m_layout.Button(id));
        // These flags pair with `ids` below by index, so both arrays must keep the same order.
        const bool shown[] = {true, switches.showPreviewToggle != 0, switches.showUndoRedo != 0,
                              switches.showUndoRedo != 0, switches.showApplyNoClose != 0, switches.showApply != 0,
                              switches.showCancel != 0 && switches.allowCancel != 0};
        const int ids[] = {kHelp, kPreviewToggle, kUndo, kRedo, kApplyNoClose, kApply, kCancel};
        for (size_t i = 0; i < std::size(ids); ++i) place(ids[i], shown[i], m_layout.Button(ids[i]));
        place(kSheetPlaceholder, true, m_layout.sheet);
        return out;
    }
    for (int id : {kHelp, kPreviewToggle, kUndo, kRedo, kApplyNoClose, kApply, kCancel})
        place(id, false, m_layout.Button(id));
    const LONG left = m_layout.sheet.left, top = m_layout.sheet.top;
    const LONG h = Height(m_layout.Button(kDevelopApply));
    // The row keeps the sheet's top margin below it. With the default template and a client 500
    // high, y is 500 - 28 - 4 = 468 and the buttons end at 496.
    const LONG y = client.cy - h - top;
    auto sized = [&](int id, LONG x) { return Rect(x, y, Width(m_layout.Button(id)), h); };
    place(kDevelopMenu, true, sized(kDevelopMenu, left));
    // B, apply and A side by side, the three centred on the client's middle.
    const LONG group = Width(m_layout.Button(kDevelopB)) + Width(m_layout.Button(kDevelopApply)) +
                       Width(m_layout.Button(kDevelopA));
    // With the default widths 28, 80 and 28 and a client 290 wide, x starts at 145 - 68 = 77,
    // which puts apply at 105 and A at 185.
    LONG x = client.cx / 2 - group / 2;
    for (int id : {kDevelopB, kDevelopApply, kDevelopA}) {
        place(id, true, sized(id, x));
        x += Width(m_layout.Button(id));
    }
    place(kDevelopCancel, true, sized(kDevelopCancel, client.cx - left - Width(m_layout.Button(kDevelopCancel))));
    place(kSheetPlaceholder, true, RECT{left, top, client.cx, client.cy - h - 3 * top});
    return out;
}

// A client taller than the design gives a negative step and a range of 0. The position is clamped
// again because a growing window can shorten the range below it.
void CFilterHostGeometry::SetClientHeight(int clientHeight) {
    const int raw = (DesignHeight() - clientHeight) / kScrollUnit;  // truncated toward zero
    m_pageStep = raw;
    m_range = std::max(raw, 0);
    m_position = std::clamp(m_position, 0, m_range);
}

// Returns the steps really moved, which can be fewer than asked for. With a page step and range of
// 5 and position 2, a page down asks for 5 and moves 3. An unknown code moves nothing.
int CFilterHostGeometry::Scroll(int code, int track) {
    const int page = std::max(m_pageStep, 1);
    int step = 0;
    switch (code) {
    case kLineUp: step = -1; break;
    case kLineDown: step = 1; break;
    case kPageUp: step = -page; break;
    case kPageDown: step = page; break;
    case kThumbTrack: step = track - m_position; break;
    case kTop: step = -m_position; break;
    case kBottom: step = m_range - m_position; break;
    default: break;
    }
    step = std::clamp(step, -m_position, m_range - m_position);
    m_position += step;
    return step;
}

std::wstring StepTooltip(const std::wstring& prefix, const wchar_t* description) {
    constexpr size_t kBuffer = 80;
    std::wstring text = prefix + (description ? description : L"");
    // Cuts to 79 characters, which leaves room for the closing zero in a buffer of 80.
    if (text.size() >= kBuffer) text.resize(kBuffer - 1);
    return text;
}

// Keys held back here return an empty route, the space bar among them. Z is held back only without
// Ctrl, so Ctrl+Z still reaches RoutePageKey together with the undo count.
PageKeyRoute RouteHostKey(const PageKeyEvent& event, bool host, int undoCount, int redoCount, bool focusInText) {
    PageKeyState state;
    state.host = host;
    state.focusInText = focusInText;
    state.handlesEKey = true;
    state.undoCount = undoCount;
    state.redoCount = redoCount;
    // The numeric pad's 5 and F11 release belong to the pages' previews, and Z to the view.
    if (event.key == pagekey::kZ && !event.ctrl) return {};
    if (event.key == pagekey::kNumpad5 || event.key == pagekey::kF11 || event.key == pagekey::kSpace) return {};
    return RoutePageKey(event, state);
}
