// The rounded hover tip of the lists: a text with an optional picture or icon beside it, a group's
// title with up to four item boxes, or one item's box under its title. Its whole look is rendered
// into one 32-bit bitmap each time it is shown; the sizes and places come from info_tip's layout.
// Where the display has no compositor (plain X, Xvfb) the tip is opaque, cut to its rounded body
// with SetShape and drawn without its shadow; GTK has no show and hide animations, so the
// animation switch is taken and not used.
#pragma once

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "FileList/InfoTipLayout.h"

class CThumbnailInfoTips : public wxEvtHandler {
public:
    static constexpr int kHideTimer = 10;
    static constexpr int kAutoHideMs = 6000;
    // The most a tip's picture takes, and the size of a group tip's boxes.
    static constexpr int kPictureBox = info_tip::kPictureMax;
    static constexpr int kGroupBox = info_tip::kBox;
    static constexpr int kMaxGroupBoxes = info_tip::kMaxBoxes;

    CThumbnailInfoTips();
    ~CThumbnailInfoTips() override;
    CThumbnailInfoTips(const CThumbnailInfoTips&) = delete;
    CThumbnailInfoTips& operator=(const CThumbnailInfoTips&) = delete;

    // A text tip, or with `picture` set a picture tip: `image` beside the text (fitted into
    // 320 x 320, never enlarged), else the item's icon when this object's last item tip showed
    // that item without a picture. 0 when there is nothing to show: no picture wanted and an
    // empty or hidden text. `anchor` is in screen coordinates; the tip opens 16 pixels below it,
    // fitted to the monitor nearest to it.
    virtual int ShowTip(const std::wstring& text, const DirEntryRefCountPtr& item, wxPoint anchor, bool autoHide,
                        bool picture, bool showText, bool animate, wxWindow* owner, const wxImage& image);
    // A group's tip: its title, a second line and the first four items' pictures (an item
    // without one shows its icon). The width counts at most four boxes, however many items come.
    virtual int ShowGroupTip(const std::wstring& title, const std::wstring& second, const CDirRefTable& items,
                             const std::vector<wxBitmap>& pictures, wxPoint anchor, bool autoHide, bool animate,
                             wxWindow* owner);
    // An item's tip: the title, one box with `picture` (or, without one, the item's large icon)
    // and the item's name below it. Without an item only the title shows.
    virtual int ShowItemTip(const std::wstring& title, const DirEntryRefCountPtr& item, const wxBitmap& picture,
                            wxPoint anchor, bool autoHide, bool animate, wxWindow* owner);
    virtual void Hide();

    bool IsTipShown() const;
    const std::wstring& GetTipText() const { return m_text; }
    DirEntryRefCountPtr GetTipItem() const { return m_item; }
    // The last rendered look, with its alpha.
    const wxBitmap& GetRendered() const { return m_rendered; }
    wxWindow* GetWindow() const { return m_window; }
    bool IsAutoHideRunning() const { return m_timer.IsRunning(); }
    // Where the last show placed the tip, in screen coordinates.
    wxRect GetTipRect() const { return m_rect; }

    // Where a tip of `size` opens for `anchor` inside `monitor` (info_tip::PlaceTip).
    static wxPoint PlaceTip(wxSize size, wxPoint anchor, const wxRect& monitor);
    // The look of a text tip, or of a picture tip with its picture or icon.
    static wxBitmap RenderTextTip(const std::wstring& text, const wxImage& picture, bool withShadow,
                                  bool pictureTip, const wxBitmap& icon = wxBitmap());
    // A group's look: `boxes` and `names` for its first items (an invalid bitmap draws none).
    static wxBitmap RenderGroupTip(const std::wstring& title, const std::wstring& second,
                                   const std::vector<wxBitmap>& boxes, const std::vector<std::wstring>& names,
                                   int itemCount, bool withShadow);
    static wxBitmap RenderItemTip(const std::wstring& title, bool hasItem, const wxBitmap& picture,
                                  const wxBitmap& icon, const std::wstring& name, bool withShadow);

private:
    void ShowRendered(wxPoint anchor, bool autoHide, wxWindow* owner);
    void OnTimer(wxTimerEvent& event);

    wxPopupWindow* m_window = nullptr;
    wxWindow* m_owner = nullptr;
    wxTimer m_timer;
    wxBitmap m_rendered;
    wxRect m_rect;
    std::wstring m_text;
    DirEntryRefCountPtr m_item;
    // The large icon the last item tip showed for its item, which a picture tip of the same
    // item without a picture shows too.
    wxBitmap m_itemIcon;
    DirEntryRefCountPtr m_iconItem;
};
