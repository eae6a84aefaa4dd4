// The renderer every thumbnail view draws its items through: thumbnails, tiles and detail cells,
// in the image style (picture fitted, with border, mat and soft shadow) or the folder style
// (picture inside a drawn folder), with text lines, label, frames, focus frame and overlays; and
// the geometry questions of the view. A view owns one, initialises it once with its owner and
// fonts, and calls it from its paint handler only (or into a memory DC).
#pragma once

#include <map>
#include <unordered_map>
#include <tuple>
#include <string>
#include <utility>

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/imaglist.h>

#include "FileList/ThumbnailGeometry.h"
#include "ThumbnailUI/AFLThumbnailController.h"
#include "ThumbnailUI/DeviceBitmapCache.h"
#include "ThumbnailUI/DropShadow.h"
#include "ThumbnailUI/ThumbnailInterface.h"

class COptions;

// Draw flags a view gives with every item.
enum : UINT {
    kThumbSelected = 0x01,
    kThumbFocused = 0x02,
    kThumbListFocus = 0x04,
    kThumbCut = 0x08,
    kThumbFolder = 0x10,
    kThumbDropTarget = 0x20,
    kThumbSecondFolderKind = 0x40,
    kThumbCurrent = 0x80,
};

// A font with the line height its metrics give.
struct ThumbFontRecord {
    int height = 0;
    wxFont font;
};
// The record of a font as the DC measures it.
ThumbFontRecord MakeThumbFontRecord(const wxFont& font);

// The file lists' overlay pictures: the shortcut arrow (icon 341 of the bundle, 16 pixels) at index
// 0 when the bundle has it.
void LoadListOverlayImages(wxImageList& overlays);

class CThumbnail {
public:
    CThumbnail();
    virtual ~CThumbnail();
    CThumbnail(const CThumbnail&) = delete;
    CThumbnail& operator=(const CThumbnail&) = delete;

    // The owner, the fonts of the text lines and of the label, the display gamma and the small
    // overlay images (image 0 the shortcut arrow; not owned). Answers 1.
    int Init(IThumbnailInterface* controller, const ThumbFontRecord& infoFont, const ThumbFontRecord& labelFont,
             double gamma, wxImageList* overlays);
    void SetGamma(double gamma);
    // Draws from the view's converted-picture cache (not owned; null: the renderer's own), and
    // the item the next drawn pictures belong to (-1 none), so that the view can drop them.
    void SetBitmapCache(CDeviceBitmapCache* cache) { m_cache = cache ? cache : &m_ownCache; }
    CDeviceBitmapCache* GetBitmapCache() const { return m_cache; }
    void SetCacheItem(int32_t item) { m_cacheItem = item; }
    double GetGamma() const { return m_gamma; }
    bool IsInitialised() const { return m_initialised != 0; }
    // Pictures drawn so far (an item painted with its icon or an empty frame adds none).
    uint64_t PicturesDrawn() const { return m_picturesDrawn; }
    // The decoded size of the last picture drawn (before it was brought to its place).
    SIZE LastPictureSize() const { return m_lastPictureSize; }

    // One item in thumbnails (0) or tiles (1) mode into itemRect. Answers 1.
    int Draw(wxDC& dc, int mode, int itemIndex, int w, int h, const RECT& itemRect, UINT flags, int overlayIndex,
             const std::wstring& label);
    // The picture of one item into the first cell (x, y, right, bottom) of a report row. Answers 1.
    int DrawDetailsCell(wxDC& dc, int itemIndex, int w, int h, int x, int y, int right, int bottom, UINT flags,
                        int overlayIndex, COLORREF backColor);
    // The text of one report cell; alignment DT_LEFT (0), DT_CENTER (1) or DT_RIGHT (2). Answers 1.
    int DrawDetailsText(wxDC& dc, const RECT& cell, UINT flags, const std::wstring& text, UINT alignment,
                        COLORREF backColor);

    // Geometry at origin (0, 0).
    virtual RECT GetLabelRect(int w, int h, int mode);
    virtual RECT GetItemSize(int w, int h, int mode);
    // The whole cell a list lays out: the item, and below a thumbnail its label when shown.
    SIZE GetCellSize(int w, int h, int mode, bool labels);
    RECT GetFrameRect(int w, int h, int mode);
    RECT GetImageRect(int w, int h, int mode);
    RECT GetTextRect(int w, int h, int mode);
    RECT GetInfoColumnRect(int w, int h, int mode);
    RECT GetBoundsRect(int w, int h, int mode);
    SIZE GetBoundsSize(int w, int h, int mode);

    // Geometry of the current item: the size and mode of the last draw, offset by the origin.
    virtual RECT GetItemRect();
    RECT GetBoundsRectAt();
    RECT GetFrameRectAt();
    RECT GetImageRectAt();
    RECT GetTextRectAt();
    RECT GetLabelRectAt();
    // These move the origin first (the text does not change the rectangle).
    RECT GetLabelRectAt(const std::wstring& text, int x, int y);
    RECT GetOverlayRect(int x, int y);
    // Label 1, text area 0x10, frame 0x100, tested in that order at rect's top-left; the hit's
    // rectangle is copied into rect. 0 leaves rect unchanged.
    int HitTest(POINT pt, RECT* rect, const std::wstring& text);

    // The state the geometry reads; views that size cells before drawing set it.
    void SetDrawState(int mode, int w, int h) {
        m_mode = mode;
        m_thumbWidth = w;
        m_thumbHeight = h;
    }
    void SetOrigin(int x, int y) {
        m_originX = x;
        m_originY = y;
    }
    int GetMode() const { return m_mode; }

protected:
    // What one item answers; the grouped list's renderer asks its item controller instead.
    virtual CDIBPtr FetchPicture();
    virtual int FetchIconIndex();
    virtual IconRef FetchIcon(BOOL large);
    virtual SIZE FetchOriginalSize();
    virtual BOOL FetchThumbsText(int i, std::wstring& out);
    virtual BOOL FetchTilesText(int i, std::wstring& out);
    virtual void DrawOverlays(wxDC& dc, const wxRect& rect, BOOL selected);
    virtual COLORREF FrameColor();
    // Folders: the classic folder unless a subclass draws another style.
    virtual void DrawFolderItem(wxDC& dc, UINT flags, int overlayIndex);
    // The outer frame or the focus frame around the item.
    virtual void DrawFrames(wxDC& dc, UINT flags);
    // The cell background; the base knows the current-item colour.
    virtual COLORREF CellBackground(UINT flags, COLORREF normal);

    ThumbLayoutSwitches Switches();
    COLORREF NormalBackground();
    // Steps 3 to 10 of an item, into dc at the current origin.
    void DrawItemBody(wxDC& dc, UINT flags, int overlayIndex, const std::wstring& label);
    void DrawImageStyle(wxDC& dc, UINT flags, int overlayIndex);
    void DrawClassicFolderStyle(wxDC& dc, UINT flags, int overlayIndex);
    // The icon path of an item without a picture, centred on the box; the folder styles fall
    // back to the item's large icon.
    void DrawMissingPicture(wxDC& dc, const RECT& box, int overlayIndex, bool folder);
    void DrawShortcut(wxDC& dc, int x, int y, int overlayIndex);
    void DrawInfoText(wxDC& dc, UINT flags);
    void DrawLabel(wxDC& dc, UINT flags, const std::wstring& label);
    // How a picture is drawn, part of its key in the drawn-picture cache.
    enum : int { kDrawnResampled = 1, kDrawnCut = 2, kDrawnFolder = 4, kDrawnNatural = 8 };
    // The picture as drawn at w x h: through the gamma filter (only when the gamma differs from 1
    // in the image style; always in the folder styles), dimmed when cut, then stretched by the
    // resampler or nearest-neighbour (natural: the picture's own copy, scaled smoothly). Made once and kept by picture,
    // size, kind and gamma, since views repaint the same cells again and again; null when it
    // cannot be made.
    const wxBitmap* DrawnPicture(const CDIBPtr& picture, int w, int h, int how);
    // Draws it into dest; answers whether it was drawn.
    bool DrawPicture(wxDC& dc, const CDIBPtr& picture, const RECT& dest, int how);
    // The picture's bitmap at its own size for the tilted drawing; invalid when it cannot be made.
    virtual wxBitmap MakePictureBitmap(const CDIBPtr& picture);
    COLORREF TextColour(UINT flags, COLORREF normal);
    // Draws an item off-screen, then copies width x height of it to (x, y).
    template <class Body>
    void DrawOffscreen(wxDC& dc, int x, int y, int width, int height, int copyWidth, int copyHeight, Body body);

    int m_initialised = 0;
    bool m_labelUnderPicture = false;  // ThumbLayoutSwitches::labelUnderPicture
    uint64_t m_picturesDrawn = 0;
    SIZE m_lastPictureSize{0, 0};
    int m_mode = 0;
    IThumbnailInterface* m_controller = nullptr;
    ThumbFontRecord m_infoFont;
    ThumbFontRecord m_labelFont;
    COLORREF m_backColor = CLR_INVALID;
    int m_itemIndex = -1;
    wxDC* m_dc = nullptr;
    int m_thumbWidth = 0, m_thumbHeight = 0;
    double m_gamma = 1.0;
    wxImageList* m_overlays = nullptr;
    CDropShadow m_shadow;
    int m_originX = 0, m_originY = 0;
    // The converted pictures: the view's cache when it gives one, else the renderer's own.
    CDeviceBitmapCache m_ownCache;
    CDeviceBitmapCache* m_cache = &m_ownCache;
    int32_t m_cacheItem = -1;
    // Text widths in the label font (forgotten when the fonts change).
    std::unordered_map<std::wstring, int> m_labelWidths;
};

// The grouped file list's renderer: items by (group, item) through the item controller, the
// device context state saved and restored around each draw, no current-item colour, a frame in
// the selection frame colour around selected items, and folders in the open style when the
// thumbnail options ask for it.
// The painter of the plain file lists: the thumbnail cell made lower by a reduction the import
// dialog sets (twice over when overlays take room below the picture).
class CListThumbnail : public CThumbnail {
public:
    void SetHeightReduction(int pixels) { m_heightReduction = pixels; }
    int GetHeightReduction() const { return m_heightReduction; }
    RECT GetItemSize(int w, int h, int mode) override;

private:
    int m_heightReduction = 0;
};

class CAFLThumbnail : public CThumbnail {
public:
    CAFLThumbnail() { m_labelUnderPicture = true; }
    ~CAFLThumbnail() override = default;

    int Init(IAFLThumnailController* itemController, IThumbnailInterface* controller, COptions* options,
             const ThumbFontRecord& infoFont, const ThumbFontRecord& labelFont, double gamma, wxImageList* overlays);

    int Draw(wxDC& dc, int mode, int group, int item, int w, int h, const RECT& itemRect, UINT flags, int overlayIndex,
             const std::wstring& label);
    int DrawDetailsCell(wxDC& dc, int group, int item, int w, int h, int x, int y, int right, int bottom, UINT flags,
                        int overlayIndex, COLORREF backColor);

    RECT GetItemSize(int w, int h, int mode) override;
    RECT GetItemRect() override;

    // Set by the open style when the picture's copy could not be made (drawing stopped there).
    bool LastOpenFolderStopped() const { return m_openFolderStopped; }

protected:
    CDIBPtr FetchPicture() override;
    int FetchIconIndex() override;
    IconRef FetchIcon(BOOL large) override;
    SIZE FetchOriginalSize() override;
    BOOL FetchThumbsText(int i, std::wstring& out) override;
    BOOL FetchTilesText(int i, std::wstring& out) override;
    void DrawOverlays(wxDC& dc, const wxRect& rect, BOOL selected) override;
    COLORREF FrameColor() override;
    void DrawFolderItem(wxDC& dc, UINT flags, int overlayIndex) override;
    void DrawFrames(wxDC& dc, UINT flags) override;
    COLORREF CellBackground(UINT flags, COLORREF normal) override;

private:
    bool UsesOpenFolderStyle();
    void DrawOpenFolderStyle(wxDC& dc, UINT flags, int overlayIndex);

    // The open folder's back and front as drawn for a picture rectangle, by rectangle, colour and
    // part: a view draws every folder of a size at the same place of its off-screen bitmap.
    struct FolderLayer {
        wxBitmap bitmap;
        POINT origin{};
    };
    const FolderLayer* OpenFolderLayer(const RECT& P, bool red, bool front);
    std::map<std::tuple<LONG, LONG, LONG, LONG, bool, bool>, FolderLayer> m_folderLayers;

    int m_group = -1;
    int m_item = -1;
    IAFLThumnailController* m_itemController = nullptr;
    COptions* m_options = nullptr;
    bool m_openFolderStopped = false;
};
