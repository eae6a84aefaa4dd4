/*
 * Supplies fallback answers for a thumbnail owner: the image size comes from the owner's own
 * thumbnail picture, and the colours are read from the UI colour scheme on each call.
 */
#include "ThumbnailUI/ThumbnailInterface.h"

#include "Chrome/UiColorScheme.h"

void CPlainThumbnailOwner::GetOriginalImageSize(wxSize* size, int index) {
    if (!size) return;
    // A null picture gives 0 x 0.
    const CDIBPtr picture = GetThumbnail(index, 0);
    *size = picture.IsNull() ? wxSize(0, 0) : wxSize(picture->GetWidth(), picture->GetHeight());
}

COLORREF CPlainThumbnailOwner::GetFocusBackColor() { return GetUiThumbViewBackColor(); }
COLORREF CPlainThumbnailOwner::GetItemFrameColor(int) { return GetUiThumbnailFaceColor(); }
COLORREF CPlainThumbnailOwner::GetThumbnailBackColor() { return GetUiThumbnailBackColor(); }
COLORREF CPlainThumbnailOwner::GetInfoTextColor() { return GetUiThumbnailTextColor(); }
COLORREF CPlainThumbnailOwner::GetLabelTextColor() { return GetUiThumbnailTextColor(); }
