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

    // The item's picture for display, and its thumbnail; empty when there is none.
    virtual CDIBPtr GetDisplayThumbnail(int group, int item, int flags) = 0;
    virtual CDIBPtr GetThumbnail(int group, int item, int flags) = 0;
    // Index in the process's icon table, or -1.
    virtual int GetItemIconIndex(int group, int item) = 0;
    virtual IconRef GetItemIcon(int group, int item, BOOL large) = 0;
    virtual SIZE GetOriginalImageSize(int group, int item) = 0;
    virtual BOOL GetThumbsModeItemText(int group, int item, int i, std::wstring& out) = 0;
    virtual BOOL GetTilesModeItemText(int group, int item, int i, std::wstring& out) = 0;
    // Draws the item's overlay icons inside the rectangle.
    virtual void DrawItemOverlays(int group, int item, wxDC& dc, const wxRect& rect, BOOL selected) = 0;
};
