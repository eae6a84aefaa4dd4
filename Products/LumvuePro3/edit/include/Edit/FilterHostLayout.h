// The filter host dialog's arithmetic without its window: where its twelve buttons and the group's
// sheet go in the edit and the develop layout, the 90 pixels the tall layout adds, the vertical
// scroll range and steps in 4-pixel units, the undo and redo tool tips, and which of its keys it
// takes. CFilterDlg (EditUI) moves the windows to what this computes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Edit/PageKeys.h"
#include "Win/WinTypes.h"

namespace filterhost {
// The dialog's controls.
inline constexpr int kTemplateId = 26000;
inline constexpr int kHelp = 26410, kPreviewToggle = 26411, kUndo = 26391, kRedo = 26392, kApplyNoClose = 26499,
                     kApply = 26311, kCancel = 26312, kDevelopApply = 26313, kDevelopMenu = 26317,
                     kDevelopCancel = 26314, kDevelopA = 26315, kDevelopB = 26316, kSheetPlaceholder = 26307;
// The twelve buttons in the dialog's member order.
inline constexpr std::array<int, 12> kButtons = {kHelp, kPreviewToggle, kUndo, kRedo, kApplyNoClose, kApply,
                                                 kCancel, kDevelopApply, kDevelopMenu, kDevelopCancel,
                                                 kDevelopA, kDevelopB};
// The controls that move down when the dialog grows (the sheet's placeholder grows instead).
inline constexpr std::array<int, 7> kEditButtons = {kPreviewToggle, kApplyNoClose, kApply, kCancel, kHelp, kUndo, kRedo};
inline constexpr std::array<int, 5> kDevelopButtons = {kDevelopApply, kDevelopMenu, kDevelopB, kDevelopA, kDevelopCancel};

// The height the tall layout (tab flag 0x100) adds below the sheet.
inline constexpr int kTallExtra = 90;
// One scroll unit in pixels.
inline constexpr int kScrollUnit = 4;
// The band under the sheet that holds the edit layout's buttons.
inline constexpr int kBandHeight = 40;

// Strings: tool tips of the buttons and the step tool tips' prefixes.
inline constexpr UINT kHelpTip = 26715, kApplyTip = 26716, kApplyNoCloseTip = 26717, kCancelTip = 26720,
                      kUndoPrefix = 26718, kRedoPrefix = 26719, kPreviewShownTip = 26714, kPreviewHiddenTip = 26721,
                      kDevelopApplyTip = 27264, kDevelopCancelTip = 27265, kDevelopMenuTip = 27266,
                      kDevelopATip = 27267, kDevelopBTip = 27268;
// Pictures of the picture buttons.
inline constexpr int kPreviewIcon = 26109, kHelpIcon = 26113, kDevelopAIcon = 27246, kDevelopBIcon = 27247;
// The develop menu and its commands.
inline constexpr int kDevelopMenuId = 27248, kMenuPrimary = 27224, kMenuQueueC = 27226, kMenuImage = 27228,
                     kMenuSecondary = 27398;

// Windows scroll codes of a vertical scroll bar.
inline constexpr int kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4, kThumbTrack = 5,
                     kTop = 6, kBottom = 7;
}  // namespace filterhost

// The dialog as its template lays it out: the client area, the sheet's placeholder and the
// buttons, in client pixels.
struct FilterHostTemplate {
    RECT client{};
    RECT sheet{};
    std::array<RECT, 12> buttons{};  // in filterhost::kButtons order
    static FilterHostTemplate Default();
    RECT& Button(int id);
    const RECT& Button(int id) const;
};

// Which buttons the edit layout may show (each 1 after construction).
struct FilterHostSwitches {
    int showPreviewToggle = 1, showApply = 1, showCancel = 1, showApplyNoClose = 1, showUndoRedo = 1, allowCancel = 1;
};

struct FilterHostPlacement {
    int id = 0;  // a button, or filterhost::kSheetPlaceholder for the sheet's window
    bool shown = false;
    RECT rect{};
};

// The geometry the dialog keeps: the template's rectangles as grown, the design client height,
// the height added for the tall layout, and the scroll state.
class CFilterHostGeometry {
public:
    explicit CFilterHostGeometry(const FilterHostTemplate& layout = FilterHostTemplate::Default());

    // The tall layout's flag of the current page; the height follows it: +90 once when it comes,
    // -90 once when it goes. Returns the pixels grown (0, 90 or -90).
    int FollowTallLayout(bool tall);
    // The design height grows by `pixels`, the sheet's placeholder with it, the edit layout's
    // buttons move down by as much; the scroll position goes back to 0.
    void GrowBy(int pixels);
    int ExtraHeight() const { return m_extraHeight; }

    // Every button and the sheet for a client area of `client`, scrolled by the position.
    std::vector<FilterHostPlacement> Layout(SIZE client, bool developLayout, const FilterHostSwitches& switches) const;

    // The range for a client height: (design - client) / 4 truncated, never below 0; the raw
    // quotient is the page step. The position is clamped into the new range.
    void SetClientHeight(int clientHeight);
    // A scroll bar code (filterhost::kLineUp ...), the thumb's position for kThumbTrack. Returns
    // the units moved, the position staying within 0 to the range.
    int Scroll(int code, int track = 0);
    void ResetScroll() { m_position = 0; }
    int Range() const { return m_range; }
    int PageStep() const { return m_pageStep; }
    int Position() const { return m_position; }
    int DesignHeight() const { return m_layout.client.bottom - m_layout.client.top; }
    const FilterHostTemplate& Current() const { return m_layout; }

private:
    FilterHostTemplate m_layout;
    int m_extraHeight = 0;
    int m_range = 0, m_pageStep = 0, m_position = 0;
};

// The undo or redo button's tool tip: the prefix string and the step's description, cut to the
// tool tip buffer of 80 characters with its terminator.
std::wstring StepTooltip(const std::wstring& prefix, const wchar_t* description);

// What the host dialog does with a key: the page's routing of E (once while held), the zoom keys
// and Ctrl+Z / Ctrl+Y; other keys (Z, the space bar) go on. A key the page left to a text field
// holding the focus reaches the dialog too, and stays the field's: E, + and - are typed there.
PageKeyRoute RouteHostKey(const PageKeyEvent& event, bool host, int undoCount, int redoCount,
                          bool focusInText = false);
