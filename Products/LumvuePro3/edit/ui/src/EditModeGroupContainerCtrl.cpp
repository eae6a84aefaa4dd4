/*
 * Turns a list of menu groups into collapsible groups of links and separators, and paints each
 * group itself. CreateFromMenu builds the window, colours and groups in one pass. LoadExpandStates
 * can then restore which groups are open, and the destructor writes that state back. Both
 * directions go by caption, not by group id. During painting, DrawGroup does the box, expander and
 * caption, then hands the links to DrawGroupItems.
 */
#include "EditUI/EditModeGroupContainerCtrl.h"

#include <wx/control.h>
#include <wx/dc.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/AlphaBitmap.h"

#include "EditUI/EditThemedControls.h"
#include "EditUI/SchemeBrushes.h"
#include "Foundation/BitmapHelpers.h"

// A separator item: a one-pixel border line across the middle of its strip.
class CEditModeGroupContainerCtrl::Separator : public CTaskDrawCallback {
public:
    int GetHeight() const override { return 7; }
    void Draw(wxDC& dc, const wxRect& rect) override {
        dc.SetPen(wxPen(SchemeColour(GetEditPanelColors().panelShadow)));
        const int y = rect.y + rect.height / 2;
        // DrawLine leaves out its end point, so the margins match: in a strip from x 0 to 99 the
        // line covers 4 to 95, four pixels short on each side.
        dc.DrawLine(rect.x + 4, y, rect.GetRight() - 3, y);
    }
};

CEditModeGroupContainerCtrl::CEditModeGroupContainerCtrl()
    : m_captionFont(wxFontInfo(wxSize(0, 16)).FaceName("Arial").Bold()) {
    m_expander[0] = LoadAlphaIconBitmap(nullptr, 27361, 16, 16);
    m_expander[1] = LoadAlphaIconBitmap(nullptr, 27362, 16, 16);
}

CEditModeGroupContainerCtrl::~CEditModeGroupContainerCtrl() {
    // With no groups, as when creation failed early, nothing is written, so an empty list does not
    // go out as the state.
    if (GetGroupCount()) SaveExpandStates();
}

bool CEditModeGroupContainerCtrl::CreateFromMenu(wxWindow* tab, const std::vector<EditModeGroup>& groups) {
    Pane().cornerSize = 0;  // square captions: every pixel of a caption answers
    if (!Create(tab, wxDefaultPosition, wxSize(200, 200))) return false;
    SetName("Group Container");
    SetHeaderHeight(kCaptionHeight);
    ApplyColors();
    // The lock spans the whole build and must be paired with the unlock below; keep any new early
    // return out of this stretch.
    LockUpdate();
    for (const EditModeGroup& group : groups) {
        const int id = AddGroup(wxString(group.caption));
        for (const EditModeLink& link : group.links) {
            if (link.separator) {
                // AddOwnerDraw receives a bare pointer, so m_separators owns the object. Each one
                // sits behind its own unique_ptr, so its address holds when the vector grows.
                m_separators.push_back(std::make_unique<Separator>());
                AddOwnerDraw(id, m_separators.back().get());
            } else {
                AddButton(id, link.command, wxString(link.text));
            }
        }
    }
    UnlockUpdate();
    return true;
}

void CEditModeGroupContainerCtrl::ApplyColors() {
    const EditPanelColors& c = GetEditPanelColors();
    TaskColorSet set;
    set.values[TaskColorSet::kHeader1] = int(c.groupBack);
    set.values[TaskColorSet::kHeader2] = int(c.groupBack);
    set.values[TaskColorSet::kBody] = int(c.groupBack);
    set.values[TaskColorSet::kItemText] = int(c.panelText);
    set.values[TaskColorSet::kItemTextHot] = int(c.panelLight);
    // Greyed links stay legible on either scheme: half way from the text to the group's colour.
    set.values[TaskColorSet::kItemTextDisabled] = int(BlendColors(c.panelText, c.groupBack, 0.5));
    set.values[TaskColorSet::kCaptionText] = int(c.panelText);
    set.values[TaskColorSet::kCaptionTextHot] = int(c.panelLight);
    SetColors(false, c.panelAccent, c.panelAccent, false, set, set);
}

std::vector<int> CEditModeGroupContainerCtrl::GetGroups() const {
    std::vector<int> ids;
    // Id 0 ends the walk. The ids come in sibling order, which saving and loading both rely on to
    // pair captions with flags.
    for (int id = GetFirstTopLevel(); id; id = GetNextSibling(id)) ids.push_back(id);
    return ids;
}

int CEditModeGroupContainerCtrl::GetGroupCount() const { return int(GetGroups().size()); }

void CEditModeGroupContainerCtrl::SaveExpandStates() const {
    std::vector<std::wstring> captions;
    std::vector<bool> expanded;
    for (int id : GetGroups()) {
        captions.push_back(GetGroupCaption(id).ToStdWstring());
        expanded.push_back(IsExpanded(id));
    }
    WriteEditGroupExpandStates(captions, expanded);
}

void CEditModeGroupContainerCtrl::LoadExpandStates() {
    const std::vector<int> ids = GetGroups();
    std::vector<std::wstring> captions;
    for (int id : ids) captions.push_back(GetGroupCaption(id).ToStdWstring());
    // Flags are matched to ids by position, so the reader has to return one flag for each caption,
    // in the same order.
    const std::vector<bool> expanded = ReadEditGroupExpandStates(captions);
    LockUpdate();
    for (size_t i = 0; i < ids.size(); ++i) Expand(ids[i], expanded[i]);
    UnlockUpdate();
}

void CEditModeGroupContainerCtrl::DrawGroup(wxDC& dc, int id, const CTaskGroup& group, const wxRect* view) {
    const EditModeColorSet c = EditModeColors();
    const wxRect caption(group.header.left, group.header.top, group.header.right - group.header.left,
                         group.header.bottom - group.header.top);
    wxRect box = caption;
    // An open group's box reaches down to the end of its layout: with a header from 10 to 30 and a
    // layout bottom of 110, the box is 100 high and the caption stays 20.
    if (group.expanded) box.height = group.layout.bottom - group.header.top;
    DrawGroupBox(dc, box, c.border, c.groupBack);
    if (const wxBitmap& expander = m_expander[group.expanded ? 1 : 0]; expander.IsOk())
        dc.DrawBitmap(expander, caption.x + 1, caption.y + 1, true);
    // Leaves 20 pixels on the left for the expander and 4 on the right: a caption 200 wide gives
    // text 176 wide. The clamp keeps a very narrow caption from yielding a negative width.
    const wxRect text(caption.x + 20, caption.y, std::max(0, caption.width - 24), caption.height);
    dc.SetFont(m_captionFont);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(SchemeColour(ReadableTextOn(c.groupBack, c.text)));
    // Ellipsize measures with the font selected in dc, so the caption font has to be set before
    // this call.
    const wxString shown = wxControl::Ellipsize(wxString(group.caption), dc, wxELLIPSIZE_END, text.width,
                                                wxELLIPSIZE_FLAGS_NONE);
    const wxSize extent = dc.GetTextExtent(shown);
    {
        // The inner scope ends the clipping before DrawGroupItems runs; otherwise the links would
        // be clipped to the caption strip.
        wxDCClipper clip(dc, text);
        dc.DrawText(shown, text.x, text.y + (text.height - extent.y) / 2);
    }
    DrawGroupItems(dc, id, group, view);
}
