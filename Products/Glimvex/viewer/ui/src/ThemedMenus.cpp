/*
 * Measures and paints menu items in the colour scheme's look, and runs popup menus drawn that way.
 * A plain menu is first made owner-drawn, with a pointer to the menu itself as each item's data;
 * measure and draw requests cast that data back and look the item up by its command or submenu id.
 * Painting a whole level builds one such draw request per visible item. Tracking installs the
 * level painter for as long as the menu is open and then hands the choice to the owner. Because
 * raw menu pointers travel in the items, a menu must outlive its tracking.
 */
#include "GlimvexViewerUI/ThemedMenus.h"

#include <map>
#include <tuple>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/weakref.h>

#include "Controls/ResourceReaders.h"
#include "Controls/menus/BCMenu.h"
#include "ControlsUI/menus/MenuPopup.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/MenuBar.h"
#include "GlimvexFramework/MenuRules.h"
#include "GlimvexFramework/Win.h"

using namespace glimvex;

namespace {

// RECT's right and bottom lie just outside the area, so plain differences give the size: {10, 5,
// 30, 25} becomes 20 by 20 at 10,5.
wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Empty or inverted rectangles are skipped, so PaintMenuFrame can pass strips that have shrunk to
// nothing.
void Fill(wxDC& dc, const RECT& r, COLORREF colour) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SchemeColour(colour)));
    dc.DrawRectangle(ToWx(r));
}

void Frame(wxDC& dc, const RECT& r, COLORREF colour) {
    dc.SetPen(wxPen(SchemeColour(colour)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(ToWx(r));
}

// Setting a font anew costs as much as drawing the text: the scheme's font is set only when the
// context holds another.
void UseSchemeFont(wxDC& dc) {
    const wxFont font = SchemeFont();
    if (!dc.GetFont().IsSameAs(font)) dc.SetFont(font);
}

// The item of `menu` with this command, or the popup item of this submenu, and its position.
const MenuPosition* FindItem(const CMenu* menu, UINT_PTR id, int* index = nullptr) {
    // The first match wins, so items that share an id resolve to the first of them. `index` is
    // written only on a match.
    if (!menu) return nullptr;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        const MenuPosition* p = menu->Position(i);
        if (p && (p->popup ? MenuHandleId(p->popup) == id : p->id == id)) {
            if (index) *index = i;
            return p;
        }
    }
    return nullptr;
}

// An item's text: an owner-drawn menu keeps it in its record, a plain one at the position.
std::wstring ItemText(const CMenu* menu, int index, const MenuPosition& position) {
    if (position.text.empty())
        if (const auto* owned = dynamic_cast<const BCMenu*>(menu))
            if (const BCMenuData* record = owned->RecordAt(index)) return record->GetText();
    return position.text;
}

}  // namespace

// Changes the menu in place and goes down into its submenus. The check against `menu` stops a menu
// that lists itself as its own popup from recursing forever.
void MakeMenuOwnerDrawn(CMenu* menu) {
    if (!menu) return;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        const MenuPosition* p = menu->Position(i);
        if (!p) continue;
        // A copy, because `p` points at the menu's own record, which the ModifyMenu call changes
        // while the text and id are still being passed.
        const MenuPosition item = *p;
        const UINT flags = item.flags | MF_OWNERDRAW | MF_BYPOSITION | (item.popup ? MF_POPUP : 0);
        // The last argument becomes the item's data. In the recursion it is the submenu, so each
        // item names the menu that directly holds it, where FindItem must search.
        menu->ModifyMenu(UINT(i), flags, item.popup ? MenuHandleId(item.popup) : item.id, item.text.c_str(), menu);
        if (item.popup && item.popup != menu) MakeMenuOwnerDrawn(item.popup);
    }
}

// Returns 0 only for requests that are not about menus. An item that isn't found counts as
// handled, with its sizes left as they came.
BOOL MeasureMenuItem(MEASUREITEMSTRUCT* measure) {
    if (!measure || measure->CtlType != ODT_MENU) return 0;
    const auto* menu = reinterpret_cast<const CMenu*>(measure->itemData);
    int index = 0;
    const MenuPosition* item = FindItem(menu, measure->itemID, &index);
    if (!item) return 1;
    // One measuring context for all items: making a screen context per item costs more than the
    // measuring itself.
    static wxBitmap scratch(1, 1);
    // A memory context needs a bitmap selected before it can measure. Statics are destroyed in
    // reverse order, so the context goes before the bitmap it holds.
    static wxMemoryDC dc(scratch);
    UseSchemeFont(dc);
    const SIZE size = MeasureThemedMenuItem(ItemText(menu, index, *item), (item->flags & MF_SEPARATOR) != 0, [](const std::wstring& text) {
        const wxSize extent = SchemeTextExtent(dc, text);
        return SIZE{extent.x, extent.y};
    });
    measure->itemWidth = UINT(size.cx);
    measure->itemHeight = UINT(size.cy);
    return 1;
}

// Paints in layers, each over the last: background, icon column, highlight, then either the
// separator line or the check mark, text and arrow.
BOOL OwnerDrawMenuItem(DRAWITEMSTRUCT* draw) {
    if (!draw || draw->CtlType != ODT_MENU || !draw->hDC) return 0;
    wxDC& dc = *draw->hDC;
    const CrispDrawing crisp(dc);
    const CColorScheme* scheme = CColorScheme::GetInstance();
    const RECT item = draw->rcItem;
    // Done before the lookup, so an item that isn't found still leaves a plain background and not
    // old pixels.
    Fill(dc, item, scheme->GetMenuBackColor());
    const auto* menu = reinterpret_cast<const CMenu*>(draw->itemData);
    int index = 0;
    const MenuPosition* position = FindItem(menu, draw->itemID, &index);
    if (!position) return 1;
    const std::wstring itemText = ItemText(menu, index, *position);
    const ThemedItemLayout layout = LayoutThemedMenuItem(item);
    GradientRect(dc, layout.iconColumn, scheme->GetMenuBandLeftColor(), scheme->GetMenuBandRightColor(), 1);
    // The item's own flags say grayed and checked as well as the request's state.
    const bool grayed = (draw->itemState & ODS_GRAYED) || (position->flags & (MF_GRAYED | MF_DISABLED));
    const bool checked = (draw->itemState & ODS_CHECKED) || (position->flags & MF_CHECKED);
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    // A grayed item gets no highlight even when selected. The highlight stays one pixel short at
    // the right and bottom: an item of {0, 0, 200, 22} gives {0, 0, 199, 21}.
    if (selected && !grayed) {
        const RECT highlight = {item.left, item.top, item.right - 1, item.bottom - 1};
        Fill(dc, highlight, scheme->GetMenuHighlightColor());
        Frame(dc, highlight, scheme->GetMenuHighlightFrameColor());
    }
    if (position->flags & MF_SEPARATOR) {
        dc.SetPen(wxPen(SchemeColour(scheme->GetMenuSeparatorColor())));
        dc.DrawLine(layout.text.left, layout.separatorY, item.right, layout.separatorY);
        return 1;
    }
    // Grayed is tested first, so a grayed item keeps the disabled colour when it is selected.
    const COLORREF text = grayed ? scheme->GetMenuDisabledTextColor()
                          : selected ? scheme->GetMenuHighlightTextColor()
                                     : scheme->GetMenuTextColor();
    if (checked) {
        GradientRect(dc, layout.checkBox, scheme->GetMenuHotTopColor(), scheme->GetMenuHotBottomColor(), 0);
        Frame(dc, layout.checkBox, scheme->GetMenuHotFrameColor());
        DrawMenuGlyph(dc, kCheckGlyph, scheme->GetMenuBarTextColor(), layout.checkBox, 1);
    }
    UseSchemeFont(dc);
    dc.SetTextForeground(SchemeColour(text));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Text before the tab is drawn on the left, text after it on the right: "Open\tCtrl+O" splits
    // into "Open" and "Ctrl+O". Without a tab, substr(0, npos) takes the whole text and nothing is
    // drawn on the right.
    const size_t tab = itemText.find(L'\t');
    DrawMnemonicText(dc, itemText.substr(0, tab), layout.text, 0);
    if (tab != std::wstring::npos) DrawMnemonicText(dc, itemText.substr(tab + 1), layout.text, 2);
    // The arrow takes the text's colour, so it grays and highlights with it. It ends six pixels
    // before the item's edge: at 194 for a right side of 200.
    if (position->popup) {
        // The only arrow: the menu level draws none of its own for themed items.
        DrawMenuGlyph(dc, kSubmenuGlyph, text, {item.left, item.top, item.right - 6, item.bottom}, 2);
    }
    return 1;
}

// Paints the ring between the outer rectangle `w` and the inner one `c`; equal rectangles mean
// there is no ring. For w = {0, 0, 200, 300} and c = {3, 3, 197, 297} the top strip is {1, 1, 197,
// 3} and the right one {197, 1, 199, 299}, which leaves the outermost pixel to the border.
void PaintMenuFrame(wxDC& dc, const RECT& w, const RECT& c) {
    if (w == c) return;
    const CrispDrawing crisp(dc);
    const CColorScheme* scheme = CColorScheme::GetInstance();
    Fill(dc, {w.left + 1, w.top + 1, c.right, c.top}, scheme->GetMenuBackColor());
    Fill(dc, {c.right, w.top + 1, w.right - 1, w.bottom - 1}, scheme->GetMenuBackColor());
    Fill(dc, {w.left + 1, c.bottom, c.right, w.bottom - 1}, scheme->GetMenuBackColor());
    // These bands carry the items' icon column on above and below them, so they must come after
    // the background strips.
    GradientRect(dc, {c.left, w.top + 2, c.left + kMenuIconColumn, c.top}, scheme->GetMenuBandLeftColor(),
                 scheme->GetMenuBandRightColor(), 1);
    GradientRect(dc, {c.left, c.bottom, c.left + kMenuIconColumn, w.bottom - 2}, scheme->GetMenuBandLeftColor(),
                 scheme->GetMenuBandRightColor(), 1);
    Fill(dc, {w.left + 1, w.top + 2, c.left, w.bottom - 2}, scheme->GetMenuBandLeftColor());
    Frame(dc, w, scheme->GetMenuBorderColor());
}

namespace {

// The glyph `id` of `module` painted in `colour`: black takes the colour, white is transparent.
// Invalid when the bitmap is missing. Kept per glyph and colour, as menus paint them often.
const wxBitmap& ColouredGlyph(const ResourceModule* module, UINT id, COLORREF colour) {
    static std::map<std::tuple<const ResourceModule*, UINT, COLORREF>, wxBitmap> cache;
    const auto key = std::make_tuple(module, id, colour);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    // The entry is made before loading, so a missing bitmap is remembered as invalid and not
    // looked up again. Map entries don't move when others are added, so references handed out stay
    // valid.
    wxBitmap& glyph = cache[key];
    const CDIBPtr dib = LoadBitmapResource(module, id);
    if (dib.IsNull()) return glyph;
    // A DIB stored top-down has a negative height, hence the absolute value.
    const int w = dib->GetWidth(), h = std::abs(dib->GetHeight());
    wxImage image(w, h);
    image.InitAlpha();
    const wxColour paint = SchemeColour(colour);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t bgr[3] = {255, 255, 255};
            if (dib->GetBitCount() == 32) {
                const uint8_t* p = dib->GetScanLine(dib->MemoryRowOf(y)) + size_t(x) * 4;
                bgr[0] = p[0], bgr[1] = p[1], bgr[2] = p[2];
            } else {
                dib->GetPixelRGB(x, y, bgr);
            }
            // Ink means an average channel below 128: (100, 120, 150) sums to 370 and is ink,
            // (128, 128, 128) sums to 384 and is not. Every pixel gets the colour; alpha alone
            // makes the shape.
            const bool ink = int(bgr[0]) + bgr[1] + bgr[2] < 3 * 128;
            image.SetRGB(x, y, paint.Red(), paint.Green(), paint.Blue());
            image.SetAlpha(x, y, ink ? 255 : 0);
        }
    glyph = wxBitmap(image);
    return glyph;
}

}  // namespace

// `alignment` is 1 for centred and 2 for right; other values leave the glyph at the left edge.
// Vertically it is always centred: 12 pixels in a height of 20 start 4 down.
void DrawMenuGlyph(wxDC& dc, UINT id, COLORREF colour, const RECT& rect, int alignment) {
    const wxBitmap& glyph = ColouredGlyph(CApp::GetLanguageModule(), id, colour);
    if (!glyph.IsOk()) return;
    const int w = glyph.GetWidth(), h = glyph.GetHeight();
    int x = rect.left;
    if (alignment == 1) x = rect.left + (rect.right - rect.left - w) / 2;
    else if (alignment == 2) x = rect.right - w;
    const int y = rect.top + (rect.bottom - rect.top - h) / 2;
    dc.DrawBitmap(glyph, x, y, true);
}

void PaintThemedLevel(wxDC& dc, CMenuPopupWindow& level) {
    CMenu* menu = level.Menu();
    const wxSize size = level.GetClientSize();
    const CColorScheme* scheme = CColorScheme::GetInstance();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SchemeColour(scheme->GetMenuBackColor())));
    dc.DrawRectangle(0, 0, size.x, size.y);
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        const MenuPosition* item = menu->Position(i);
        const wxRect r = level.ItemRect(i);
        if (!item || r.IsEmpty()) continue;
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_MENU;
        // Must follow the same rule as FindItem, or OwnerDrawMenuItem would paint only the
        // background.
        draw.itemID = item->popup ? MenuHandleId(item->popup) : item->id;
        draw.itemState = (i == level.Selected() ? ODS_SELECTED : 0u) |
                         ((item->flags & (MF_GRAYED | MF_DISABLED)) ? ODS_GRAYED : 0u) |
                         ((item->flags & MF_CHECKED) ? ODS_CHECKED : 0u);
        draw.hDC = &dc;
        draw.rcItem = {r.x, r.y, r.x + r.width, r.y + r.height};
        // The level's own menu is named here, not the item's stored data, so painting doesn't
        // depend on what that data holds.
        draw.itemData = ULONG_PTR(menu);
        OwnerDrawMenuItem(&draw);
    }
}

UINT TrackThemedPopupMenu(CMenu* menu, int x, int y, wxWindow* owner) {
    if (!menu) return 0;
    // A BCMenu is left as it is. A plain menu stays owner-drawn after this call.
    if (!dynamic_cast<BCMenu*>(menu)) MakeMenuOwnerDrawn(menu);
    LevelPaintFilter filter(PaintThemedLevel);
    wxEvtHandler::AddFilter(&filter);
    // The owner may be destroyed while the menu is open; the weak reference then turns null and
    // the command is not sent.
    wxWeakRef<wxWindow> alive(owner);
    const UINT command = TrackPopupMenu(menu, owner, wxPoint(x, y));
    // The filter lives on this stack frame, so it must be off the handler list before the method
    // returns.
    wxEvtHandler::RemoveFilter(&filter);
    // Zero means nothing was chosen and sends nothing. The caller also gets the command back, so
    // an owner that handles WM_COMMAND must not run the returned value again.
    if (command && alive) CWin::StaticWindowProc(alive.get(), WM_COMMAND, MAKEWPARAM(int(command), 0), 0);
    return command;
}
