// What the grouped file list's renderer asks about one item, addressed by its group and its
// place in the group. The view-wide questions (switches, colours, line counts) still go to the
// list's IThumbnailInterface. The operations keep their fixed order.
#pragma once

#include <string>

#include <wx/dc.h>
#include <wx/gdicmn.h>

#include "Data/IconRef.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class IAFLThumnailController {
public:
    virtual ~IAFLThumnailController() = default;

    // The item's thumbnail from the image cache at the current size, empty when it is not there
    // (painting never loads); and the large one for tips, which may read the catalog's store.
    virtual CDIBPtr GetThumbnailImage(int group, int item) = 0;
    virtual CDIBPtr GetThumbnailImageLarge(int group, int item) = 0;
    // Index in the process's icon table, or -1.
    virtual int GetItemIconIndex(int group, int item) = 0;
    virtual IconRef GetItemIcon(int group, int item, BOOL large) = 0;
    // The item's pixel width and height; 0 x 0 when unknown.
    virtual SIZE GetItemDimensions(int group, int item) = 0;
    virtual BOOL GetThumbsLineText(int group, int item, int line, std::wstring& out) = 0;
    virtual BOOL GetTilesLineText(int group, int item, int line, std::wstring& out) = 0;
    // Draws the item's status icons over its picture, whose rectangle is `image`.
    virtual void DrawOverlays(int group, int item, wxDC& dc, const wxRect& image, BOOL fullOpacity) = 0;
};
