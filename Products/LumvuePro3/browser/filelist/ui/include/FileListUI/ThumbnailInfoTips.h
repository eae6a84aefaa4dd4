// The rounded hover tip of the lists: a text with an optional picture beside it, or a group's
// title with up to four item boxes. Its whole look is rendered into one 32-bit bitmap each time it
// is shown. Where the display has no compositor (plain X, Xvfb) the tip is opaque, cut to its
// rounded body with SetShape and drawn without its shadow; GTK has no show and hide animations,
// so the animation switch is taken and not used.
#pragma once

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"

class CThumbnailInfoTips : public wxEvtHandler {
public:
    static constexpr int kHideTimer = 10;
    static constexpr int kAutoHideMs = 6000;
    // The most a tip's picture takes, and the size of a group tip's boxes.
    static constexpr int kPictureBox = 320;
    static constexpr int kGroupBox = 100;
    static constexpr int kMaxGroupBoxes = 4;

    CThumbnailInfoTips();
    ~CThumbnailInfoTips() override;
    CThumbnailInfoTips(const CThumbnailInfoTips&) = delete;
    CThumbnailInfoTips& operator=(const CThumbnailInfoTips&) = delete;

    // A text tip, with `image` beside the text when `picture` is set (fitted into 320 x 320,
    // never enlarged). 0 when there is nothing to show: no picture wanted and an empty or
    // hidden text. `anchor` is in screen coordinates; the tip opens 16 pixels below and right of
    // it, fitted to the monitor nearest to it.
    virtual int ShowTip(const std::wstring& text, const DirEntryRefCountPtr& item, wxPoint anchor, bool autoHide,
                        bool picture, bool showText, bool animate, wxWindow* owner, const wxImage& image);
    // A group's tip: its title, a second line and the first four items' pictures (an item
    // without one shows its icon). The width counts at most four boxes, however many items come.
    virtual int ShowGroupTip(const std::wstring& title, const std::wstring& second, const CDirRefTable& items,
                             const std::vector<wxBitmap>& pictures, wxPoint anchor, bool autoHide, bool animate,
                             wxWindow* owner);
    virtual void Hide();

    bool IsTipShown() const;
    const std::wstring& GetTipText() const { return m_text; }
    DirEntryRefCountPtr GetTipItem() const { return m_item; }
    // The last rendered look, with its alpha.
    const wxBitmap& GetRendered() const { return m_rendered; }
    wxWindow* GetWindow() const { return m_window; }
    bool IsAutoHideRunning() const { return m_timer.IsRunning(); }

    // Where a tip of `size` opens for `anchor` inside `monitor`: 16 pixels below and right of the
    // anchor; past the bottom it goes above the pointer, and if it then crosses the top it is
    // pushed against the bottom; wider than the monitor it starts at its left edge.
    static wxPoint PlaceTip(wxSize size, wxPoint anchor, const wxRect& monitor);
    // The look of a text tip, with or without its picture.
    static wxBitmap RenderTextTip(const std::wstring& text, const wxImage& picture, bool withShadow);
    static wxBitmap RenderGroupTip(const std::wstring& title, const std::wstring& second,
                                   const std::vector<wxBitmap>& boxes, int itemCount, bool withShadow);

private:
    void ShowRendered(wxPoint anchor, bool autoHide, wxWindow* owner);
    void OnTimer(wxTimerEvent& event);

    wxPopupWindow* m_window = nullptr;
    wxWindow* m_owner = nullptr;
    wxTimer m_timer;
    wxBitmap m_rendered;
    std::wstring m_text;
    DirEntryRefCountPtr m_item;
};
