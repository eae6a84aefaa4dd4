/*
 * Positions a preview rectangle of a wanted size within an image, either centred or around a
 * point. The point-based methods place it first and let ClampPreviewRect push it back inside.
 */
#include "Edit/PreviewLocation.h"

#include <algorithm>

void CPreviewLocation::CenterPreviewInImage(int imageWidth, int imageHeight) {
    const int w = std::min(m_width, imageWidth), h = std::min(m_height, imageHeight);
    // An odd remainder rounds up: 50 in 101 starts at 26.
    m_rect.left = (imageWidth - w + 1) / 2;
    m_rect.top = (imageHeight - h + 1) / 2;
    m_rect.right = m_rect.left + w;
    m_rect.bottom = m_rect.top + h;
}

void CPreviewLocation::CenterPreviewOn(int x, int y, int imageWidth, int imageHeight) {
    m_rect.left = x - (m_width + 1) / 2;
    m_rect.top = y - (m_height + 1) / 2;
    m_rect.right = m_rect.left + m_width;
    m_rect.bottom = m_rect.top + m_height;
    ClampPreviewRect(imageWidth, imageHeight);
}

bool CPreviewLocation::ClampPreviewRect(int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0 || IsEmpty())
        return false;
    RECT& r = m_rect;
    if (r.left >= 0 && r.top >= 0 && r.right <= imageWidth && r.bottom <= imageHeight)
        return false;
    // Shifting moves opposite edges together, so the size is kept.
    auto shift = [&r](int dx, int dy) { r.left += dx, r.right += dx, r.top += dy, r.bottom += dy; };
    if (r.left < 0)
        shift(-r.left, 0);
    if (r.top < 0)
        shift(0, -r.top);
    if (r.right >= imageWidth)
        shift(imageWidth - r.right, 0);
    if (r.bottom >= imageHeight)
        shift(0, imageHeight - r.bottom);
    return true;
}

void CPreviewLocation::MoveTo(int x, int y, int imageWidth, int imageHeight) {
    // Capped to the image first, so the clamp can fit the whole rectangle. With w 100 in a 400
    // wide image, x 20 gives -30 to 70, shifted to 0 to 100.
    const int w = std::min(m_width, imageWidth), h = std::min(m_height, imageHeight);
    m_rect.left = x - (w + 1) / 2;
    m_rect.top = y - (h + 1) / 2;
    m_rect.right = m_rect.left + w;
    m_rect.bottom = m_rect.top + h;
    ClampPreviewRect(imageWidth, imageHeight);
}
