// The thumbnail list: the icon grid with four plain modes (large and small icons, list and
// details, each item its content-type icon and its text) and the thumbnail mode, in which the
// view paints every item as a framed thumbnail with its text lines, its state icons and a wrapped
// label. The view knows nothing of files: it asks the derived class for each item's
// `ThumbItemInfo` (`GetItemInfo`) and paints what it answers.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <wx/bitmap.h>

#include "CompareStrip/ThumbListLayout.h"
#include "ImageLib/GammaTable.h"
#include "ViewerPanesUI/IconGrid.h"

class wxDropSource;

// The eight colours of the list; the defaults are the desktop's.
struct ThumbListColours {
    COLORREF background, text, selectedText, labelBackground, highlight, frameBackground, selectedFrame, frameLine;
    static ThumbListColours FromSystem();
};

class CThumbListView : public CIconGrid {
public:
    CThumbListView(wxWindow* parent, wxWindowID id);
    ~CThumbListView() override;

    // 0 large icons, 1 small icons, 2 list, 3 details (the grouping list's own layouts, the
    // content-type icons and the item texts), 4 thumbnails painted by the view.
    virtual void SetViewMode(int mode);
    int GetViewMode() const { return m_viewMode; }
    // Fills what `info->flags` asks for and clears the bits it cannot answer; 0 when there is no
    // such item. The view zero-fills the record and sets the item and the flags first.
    virtual int GetItemInfo(ThumbItemInfo* info) { return 0; }
    // The label of an item: what the list shows as its text.
    virtual std::wstring GetItemText(int item) const { return {}; }
    // The item's content-type icon (GetSystemIconIndex), -1 for none.
    virtual int GetItemIcon(int item, bool large) const { return -1; }
    virtual int ApplyDisplaySettings(const ThumbDisplaySettings* settings);
    const ThumbDisplaySettings& GetDisplaySettings() const { return m_layout.settings; }

    // The image area and its border; 0 and nothing done when unchanged and not forced.
    int SetThumbnailSize(int width, int height, int border, bool force);
    SIZE GetThumbnailSize() const { return SIZE{m_layout.thumbWidth, m_layout.thumbHeight}; }
    SIZE GetItemSize() const { return m_layout.ItemSize(); }
    const ThumbListLayout& GetLayout() const { return m_layout; }
    void UpdateItemSpacing();
    // The label band: the tallest wrapped label of name and caption, 0 for one line.
    void MeasureLabelBand();
    // The sizes of the content-type icons in the small and the large modes.
    void SetSystemImageLists(int smallSize, int largeSize);
    void SetInfoTips(bool on) { m_infoTips = on; }
    void SetGridLines(bool on) { m_gridLines = on; }
    void SetFullRowSelect(bool on) { m_fullRowSelect = on; }
    void SetHotTracking(bool on) { m_hotTracking = on; }
    bool HasInfoTips() const { return m_infoTips; }

    void SetColours(const ThumbListColours& colours);
    const ThumbListColours& GetColours() const { return m_colours; }
    void SetMarksHidden(bool hidden);
    bool GetMarksHidden() const { return m_marksHidden; }
    void SetScale(double scale) { m_scale = scale; }
    double GetScale() const { return m_scale; }
    void SetOwnerWindow(wxWindow* owner) { m_ownerWindow = owner; }
    wxWindow* GetOwnerWindow() const { return m_ownerWindow; }
    void SetGamma(double gamma);
    // The item's thumbnail frame in client coordinates (the thumbnail mode), and the rectangle of
    // its picture area above the text lines.
    RECT ItemFrame(int item) const;
    RECT ItemImageRect(int item) const { return m_layout.ImageRect(ItemFrame(item)); }
    // True while a low window shows the items in one scrolling row.
    bool IsSingleRow() const { return m_singleRow; }

    // The 300 x 300 picture of the items around the client point, the unselected ones whited out,
    // and the cursor's place in it; invalid outside the thumbnail mode.
    wxBitmap BuildDragImage(const wxPoint& cursor, wxPoint* offset);
    // The drag picture put on a drop source (every effect's), as the desktop shows it.
    void DecorateDropSource(wxDropSource& source, const wxPoint& cursor);

    // The words of `text` in lines no wider than `width` in the list's font.
    std::vector<std::wstring> WrapText(const std::wstring& text, int width) const;
    // The state image of an icon id (kThumbStateIconIds), invalid when the bundle has none.
    const wxBitmap& StateImage(int icon) const;

protected:
    void DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) override;
    int GetLabelWidth(int row) override;
    // The item's icon rectangle in the thumbnail mode: the cell's top, its thumbnail and border.
    wxRect IconRect(const wxRect& cell) const;
    void DrawThumbnail(wxDC& dc, const RECT& frame, const RECT& image, const CDIBPtr& thumbnail, bool highlighted);
    void DrawItemIcon(wxDC& dc, const RECT& frame, int icon, bool highlighted);

private:
    void DrawPlainItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused);
    void DrawThumbnailItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused);
    void OnSize(wxSizeEvent& event);
    // The grouping list's layout for the mode and the window's height.
    void ApplyLayoutMode();
    void FillFrame(wxDC& dc, const RECT& frame, bool highlighted);

    int m_viewMode = kThumbViewDetails;
    ThumbListLayout m_layout;
    ThumbListColours m_colours;
    std::array<wxBitmap, 9> m_stateImages;
    int m_smallIcon = 16, m_largeIcon = 32;
    bool m_infoTips = false, m_gridLines = false, m_fullRowSelect = false, m_hotTracking = false;
    bool m_marksHidden = false;
    bool m_singleRow = false;
    double m_scale = 1.0;
    wxWindow* m_ownerWindow = nullptr;
    GammaTable m_gamma;
};
