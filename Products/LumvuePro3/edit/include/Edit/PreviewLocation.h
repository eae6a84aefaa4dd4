// Where the develop mode's detail preview sits on the image: a rectangle of the preview's size
// in image pixels that the preview-location tool moves with the mouse and keeps on the image.
#pragma once

#include "Win/WinTypes.h"

class CPreviewLocation {
public:
    void SetPreviewSize(int width, int height) { m_width = width, m_height = height; }
    SIZE GetPreviewSize() const { return {m_width, m_height}; }
    RECT GetPreviewRect() const { return m_rect; }
    bool IsEmpty() const { return m_rect.right <= m_rect.left || m_rect.bottom <= m_rect.top; }

    // The size cut to the image, centred on it.
    void CenterPreviewInImage(int imageWidth, int imageHeight);
    // The full preview size, even when larger than the image, centred on (x, y), then clamped
    // (so pushed toward the top-left when it is larger).
    void CenterPreviewOn(int x, int y, int imageWidth, int imageHeight);
    // Shifts a rectangle that leaves the image back onto it, the left and top edges first; true
    // when it moved. An empty rectangle stays.
    bool ClampPreviewRect(int imageWidth, int imageHeight);
    // The click or drag point: the size cut to the image, centred on (x, y) and kept on it.
    void MoveTo(int x, int y, int imageWidth, int imageHeight);
    // A preview as large as the image on both axes shows no frame.
    bool CoversImage(int imageWidth, int imageHeight) const {
        return m_width >= imageWidth && m_height >= imageHeight;
    }

private:
    int m_width = 200, m_height = 200;
    RECT m_rect{};
};
