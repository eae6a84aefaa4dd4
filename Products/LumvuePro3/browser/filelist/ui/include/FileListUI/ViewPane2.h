// The film-strip preview pane above the list: it makes its preview control the first time it is
// shown (the frame's preview window, through `makePreview`) and paints the pane gradient behind it.
#pragma once

#include <functional>

#include <wx/window.h>

class CViewPane2 : public wxWindow {
public:
    static constexpr int kId = 111, kPreviewId = 102;
    // `makePreview` builds the preview control as a child of the pane (null: none).
    CViewPane2(wxWindow* parent, std::function<wxWindow*(wxWindow* parent)> makePreview);

    bool Show(bool show = true) override;
    bool IsCreated() const { return m_created; }
    wxWindow* GetPreview() const { return m_preview; }

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);

    std::function<wxWindow*(wxWindow*)> m_makePreview;
    wxWindow* m_preview = nullptr;
    bool m_created = false;
};
