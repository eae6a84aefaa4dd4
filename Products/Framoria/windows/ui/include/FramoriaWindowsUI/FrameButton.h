// One of a frame's five buttons: a hidden-until-hovered child window of the frame that takes the
// pointer over its picture and keeps its state (normal, hover, pressed). It never paints itself:
// the frame blends its current picture into the frame's bitmap and moves the window onto it.
#pragma once

#include "FramoriaApp/ThemeList.h"
#include "FramoriaWindowsUI/WindowBase.h"
#include "ImageLib/DIB.h"

class CTFrameWnd;

class CTButton : public TWnd {
public:
    // `images`: the theme's triple (Normal, Down, Hover).
    CTButton(CTFrameWnd* frame, const CDIBPtr (&images)[framoria::kButtonStateCount], POINT position);
    ~CTButton() override;

    void SetImages(const CDIBPtr (&images)[framoria::kButtonStateCount]);
    // The picture the frame draws and where.
    void GetDrawInfo(CDIBPtr& image, POINT& position) const;
    bool IsVisible() const;
    void SetPosition(POINT position);
    // The frame redraws at full opacity.
    void Redraw();
    const CDIBPtr& GetNormalImage() const { return m_normal; }

    void OnMouseHover(WPARAM, LPARAM) override;
    void OnMouseLeave(WPARAM, LPARAM) override;
    void OnLButtonUp(WPARAM, LPARAM) override;
    LRESULT OnSetCursor(WPARAM, LPARAM) override;
    void OnLButtonDown(WPARAM, LPARAM) override;
    void Destroy() override;

private:
    CDIBPtr m_normal, m_hover, m_pressed;
    POINT m_position{};
    CTFrameWnd* m_frame;
    CDIBPtr m_current;
    bool m_pressedInside = false;
};
