// The edit view that the preview bar and the view tabs hold. Until the edit image view comes, a
// thin canvas with the operations they call on it: its zoom, caption, image size and the linked
// view that scrolls with it. Made only through MakeEditSlotView, so that the view type changes in
// this one place.
#pragma once

#include <string>

#include "EditUI/LayerView.h"

class CEditSlotView : public CLayerView {
public:
    using CLayerView::CLayerView;

    // The zoom, and the brush cursor rebuilt when asked.
    void SetZoomLevel(int num, int den, BOOL updateBrush) { SetZoom(num, den, updateBrush); }
    void SetCaptionText(const std::wstring& text) { SetCaption(text); }
    void ShowCaptionFlag(BOOL show) { ShowCaption(show); }
    int GetImageWidth() const { return GetImage().IsNull() ? 0 : GetImage()->GetWidth(); }
    int GetImageHeight() const { return GetImage().IsNull() ? 0 : GetImage()->GetHeight(); }
    // The view that scrolls with this one (null: none); each scroll of either moves the other.
    void SetLinkedView(CEditSlotView* view) { m_linked = view; }
    CEditSlotView* GetLinkedView() const { return m_linked; }
    // Scrolls; without `withLinked` the linked view stays where it is.
    void ScrollByLinked(int dx, int dy, BOOL withLinked);
    void ScrollBy(int dx, int dy) override;

private:
    CEditSlotView* m_linked = nullptr;
    bool m_following = false;
};

// A view as the bar and the tabs create theirs: a visible, bordered child.
CEditSlotView* MakeEditSlotView(wxWindow* parent, wxWindowID id, const wxString& name);
