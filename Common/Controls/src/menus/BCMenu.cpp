/*
 * Runs an owner-drawn menu as two sides kept in step: the positions of the underlying menu, and a
 * list of records with text, flags, command and icon, to which the positions point through their
 * item data. Building, changing and removing touch both sides; work asked for by command first
 * searches the popups, then runs by position in the menu that holds the item. Icons come from a
 * list private to the record or from a process-wide list keyed by command. When items change
 * without the records, a synchronizing pass must rebuild the records before index and position
 * agree again.
 */
#include "Controls/menus/BCMenu.h"

#include "Controls/ResourceReaders.h"
#include "Win/TextCodec.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>

// Two sets of style settings exist side by side; the theme in force at the time of the question
// decides which one answers.
int BCMenu::s_classicStyle = BCMenu::BCMENU_DRAWMODE_ORIGINAL;
int BCMenu::s_themedStyle = BCMenu::BCMENU_DRAWMODE_XP;
bool BCMenu::s_classicSelectDisabled = true;
bool BCMenu::s_flatSelectDisabled = false;
bool BCMenu::s_iconTriples = true;
std::unique_ptr<CMenuImageList> BCMenu::s_sharedImages;
// Runs parallel to the shared images: entry i is the command that owns image i. An icon stored
// with its faded and shadow variants takes three slots, so its command stands here three times in
// a row.
std::vector<UINT_PTR> BCMenu::s_sharedIds;
// Popups attached to menus of this process. An entry is added with a popup item and dropped when
// that item is removed or its menu is destroyed.
std::vector<HMENU> BCMenu::s_allPopups;
MenuSystemColors BCMenu::s_system;
// While this is null, AlignAccelerators falls back on the fixed widths below.
IMenuTextMeasurer* BCMenu::s_measurer = nullptr;
const ResourceModule* BCMenu::s_module = nullptr;

namespace {

// Tree walks go at most this deep, so that a menu holding itself ends.
constexpr int kMaxTreeDepth = 32;

// Lowers one wide character at a time by the current C locale, so the length of the text never
// changes.
std::wstring Lower(std::wstring text) {
    for (auto& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

// UTF-8 text as the wide text of the wide operations; null when it is not UTF-8.
class Narrow {
public:
    // Null and malformed input both end as null, which callers such as ModifyByCommand read as
    // "keep the present text".
    explicit Narrow(const char* text) {
        if (!text)
            return;
        m_ok = win::IsValidUtf8(text);
        if (m_ok)
            m_text = win::Utf8ToWide(text);
    }
    // The pointer is into this object and dies with it.
    const wchar_t* get() const { return m_ok ? m_text.c_str() : nullptr; }

private:
    std::wstring m_text;
    bool m_ok = false;
};

// Plain widths for a process without windows: 7 pixels a character.
class FixedMeasurer : public IMenuTextMeasurer {
public:
    int TextWidth(const std::wstring& text) override { return 7 * int(text.size()); }
};

// Removes duplicates of the handle too, and does nothing when it is absent. Handles are only
// compared, so one whose menu is already gone does no harm here.
void Forget(std::vector<HMENU>& handles, HMENU handle) {
    handles.erase(std::remove(handles.begin(), handles.end(), handle), handles.end());
}

}  // namespace

// Malformed text leaves the record with an empty text, not with its old one: the clear comes
// before the check.
void BCMenuData::SetTextNarrow(const char* text) {
    m_text.clear();
    if (text && win::IsValidUtf8(text))
        m_text = win::Utf8ToWide(text);
}

BCMenu::BCMenu() = default;

// Inside a destructor the call reaches this class's DestroyMenu, which frees the records and
// created popups before the base part goes.
BCMenu::~BCMenu() { DestroyMenu(); }

// Takes effect for image lists made from now on. The shared list takes its size from whichever
// menu first adds an icon to it.
void BCMenu::SetIconSize(int width, int height) {
    m_iconX = width;
    m_iconY = height;
}

void BCMenu::SetIconBackgroundColor(COLORREF colour) {
    m_bitmapBackground = colour;
    m_useBitmapBackground = true;
}

COLORREF BCMenu::TransparentColour() const { return m_useBitmapBackground ? m_bitmapBackground : s_system.btnFace; }

// Builds the new list completely before it replaces m_checkMaps, but a failed load also drops the
// old list, so the menu then has no check bitmaps. Ids of zero or below are refused before
// anything changes.
bool BCMenu::LoadCheckBitmaps(int unselected, int selected) {
    if (unselected <= 0 || selected <= 0)
        return false;
    m_unselectCheck = unselected;
    m_selectCheck = selected;
    auto list = std::make_shared<CMenuImageList>(m_iconX, m_iconY);
    if (!AddResourceBitmapToImageList(list.get(), UINT(unselected))) {
        m_checkMaps.reset();
        return false;
    }
    // The count before the second bitmap goes in is where the selected image will start. A
    // one-icon bitmap gives 1 in the classic style, and 3 in a flat style with triples, as two
    // variants follow the first image.
    const int selectedIndex = list->Count();
    if (!AddResourceBitmapToImageList(list.get(), UINT(selected))) {
        m_checkMaps.reset();
        return false;
    }
    m_checkSelectedIndex = selectedIndex;
    m_checkMaps = std::move(list);
    // The list now belongs to this menu, so DestroyMenu may let go of it. Popups made earlier keep
    // the list they were given.
    m_checkMapsShared = false;
    return true;
}

// Styles

int BCMenu::GetDrawStyle() { return IsThemedXP() ? s_themedStyle : s_classicStyle; }

// Writes both settings, so a later theme change no longer changes the style.
void BCMenu::SetDrawStyle(int style) { s_classicStyle = s_themedStyle = style; }

// The choice goes by flat or classic drawing style, not by theme as in GetDrawStyle.
bool BCMenu::GetDisabledSelectable() { return IsFlatStyle() ? s_flatSelectDisabled : s_classicSelectDisabled; }

void BCMenu::SetDisabledSelectable(bool classic, bool flat) {
    s_classicSelectDisabled = classic;
    s_flatSelectDisabled = flat;
}

// Moves each channel the given share of the way to white and cuts off the fraction. With factor
// 0.3 a channel of 100 becomes 0.3 * 155 + 100 = 146.5, stored as 146. A factor outside (0, 1]
// returns the colour unchanged; 1 gives white.
COLORREF BCMenu::LightenColor(COLORREF colour, double factor) {
    if (factor <= 0 || factor > 1)
        return colour;
    const auto up = [factor](int c) { return BYTE(factor * (255 - c) + c); };
    return RGB(up(GetRValue(colour)), up(GetGValue(colour)), up(GetBValue(colour)));
}

// The counterpart towards black: with factor 0.25 a channel of 100 becomes 75, and factor 1 gives
// black. Factors outside (0, 1] change nothing.
COLORREF BCMenu::DarkenColor(COLORREF colour, double factor) {
    if (factor <= 0 || factor > 1)
        return colour;
    const auto down = [factor](int c) { return BYTE(c - factor * c); };
    return RGB(down(GetRValue(colour)), down(GetGValue(colour)), down(GetBValue(colour)));
}

// Gives the first slot of the command. For a triple that is the normal image, with the faded one
// at +1 and the shadow at +2.
int BCMenu::GetSharedIconIndex(UINT_PTR command) {
    const auto found = std::find(s_sharedIds.begin(), s_sharedIds.end(), command);
    return found == s_sharedIds.end() ? -1 : int(found - s_sharedIds.begin());
}

// An icon added while triples were off has no variants, and the slots after it belong to other
// commands. Callers test this before they write to index + 1 and index + 2. With three ids in the
// list only index 0 can pass, since 0 + 2 < 3.
bool BCMenu::HasIconTriple(int index) {
    return index >= 0 && size_t(index) + 2 < s_sharedIds.size() && s_sharedIds[size_t(index)] == s_sharedIds[size_t(index) + 1] &&
           s_sharedIds[size_t(index)] == s_sharedIds[size_t(index) + 2];
}

// Drops the shared icons and popup list and restores the default styles; system colours, measurer
// and resource module stay. Records that still hold a global_offset find no image afterwards,
// until the shared list is filled again.
void BCMenu::ResetProcessState() {
    s_sharedImages.reset();
    s_sharedIds.clear();
    s_allPopups.clear();
    s_classicStyle = BCMENU_DRAWMODE_ORIGINAL;
    s_themedStyle = BCMENU_DRAWMODE_XP;
    s_classicSelectDisabled = true;
    s_flatSelectDisabled = false;
    s_iconTriples = true;
}

// Icons

MenuPixels BCMenu::MakeFaded(const MenuPixels& icon) {
    MenuPixels faded = icon;
    for (auto& p : faded) {
        // Fully transparent pixels stay as they are, so the outline of the icon is kept.
        if (!(p >> 24))
            continue;
        // Pixels hold red in bits 16 to 23 and blue in the lowest byte, while a COLORREF has them
        // the other way round. Hence the shifts on the way in and again on the way out.
        const COLORREF c = LightenColor(RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)), 0.3);
        p = (p & 0xFF000000u) | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
    return faded;
}

MenuPixels BCMenu::MakeShadow(const MenuPixels& icon) {
    // The shadow is a silhouette: each pixel that is not fully transparent gets this one colour
    // and keeps its own alpha. Without the theme the colour is lightened first.
    const COLORREF shadow = IsThemedXP() ? s_system.btnShadow : LightenColor(s_system.btnShadow, 0.49);
    const uint32_t rgb = uint32_t(GetRValue(shadow)) << 16 | uint32_t(GetGValue(shadow)) << 8 | GetBValue(shadow);
    MenuPixels result = icon;
    for (auto& p : result)
        if (p >> 24)
            p = (p & 0xFF000000u) | rgb;
    return result;
}

// Draws a swatch centred in an image of width by height pixels. A swatch larger than the image is
// clipped: 20 pixels in a width of 16 start at x0 = -2, so its left and right border columns fall
// outside and are not drawn.
MenuPixels BCMenu::MakeColorSwatch(int swatchWidth, int swatchHeight, int width, int height, COLORREF fill,
                                   COLORREF border, int hatch) {
    if (width <= 0 || height <= 0)
        return {};
    const auto argb = [](COLORREF c) {
        return 0xFF000000u | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    };
    // Pixels start transparent. When the swatch is smaller in either direction, the opaque
    // background is filled in first; otherwise the swatch covers the whole image.
    MenuPixels pixels(size_t(width) * size_t(height), 0);
    if (swatchWidth < width || swatchHeight < height)
        std::fill(pixels.begin(), pixels.end(), argb(IsThemedXP() ? s_system.btnFace : s_system.menu));
    const int x0 = (width - swatchWidth) / 2, y0 = (height - swatchHeight) / 2;
    // Hatch lines every 8 pixels over white, as the hatched brushes draw.
    const auto hatched = [hatch](int x, int y) {
        // x and y count from the corner of the swatch, so the pattern starts the same wherever the
        // swatch lies. Negative differences work as well, since the remainder of a multiple of 8
        // is 0 for either sign.
        switch (hatch) {
        case 0: return y % 8 == 0;
        case 1: return x % 8 == 0;
        case 2: return (x - y) % 8 == 0;
        case 3: return (x + y) % 8 == 0;
        case 4: return x % 8 == 0 || y % 8 == 0;
        case 5: return (x - y) % 8 == 0 || (x + y) % 8 == 0;
        // Other values mean a solid fill.
        default: return true;
        }
    };
    for (int y = std::max(0, y0); y < std::min(height, y0 + swatchHeight); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x0 + swatchWidth); ++x) {
            // The last column and row are inside the swatch: with x0 = 4 and a width of 8 the
            // border columns are 4 and 11.
            const bool edge = x == x0 || y == y0 || x == x0 + swatchWidth - 1 || y == y0 + swatchHeight - 1;
            pixels[size_t(y) * size_t(width) + size_t(x)] =
                edge ? argb(border) : hatched(x - x0, y - y0) ? argb(fill) : argb(RGB(255, 255, 255));
        }
    return pixels;
}

// Returns false for a null list, a bitmap that does not load or a strip the list refuses. A
// one-icon bitmap put into an empty list leaves the normal image at 0 and, in a flat style with
// triples, the faded one at 1 and the shadow at 2.
bool BCMenu::AddResourceBitmapToImageList(CMenuImageList* list, UINT id) const {
    MenuBitmap bitmap;
    if (!list || !LoadMenuBitmap(s_module, id, TransparentColour(), bitmap) ||
        !list->AddBitmapStrip(bitmap.pixels, bitmap.width, bitmap.height))
        return false;
    if (IsFlatStyle() && s_iconTriples) {
        const MenuPixels first = *list->Image(0);
        list->Add(MakeFaded(first));
        list->Add(MakeShadow(first));
    }
    return true;
}

bool BCMenu::CopyImageListEntry(const CMenuImageList* source, int index, CMenuImageList* target) const {
    if (!source || !target || index < 0 || !source->Image(index))
        return false;
    // The icon is copied out before the target is overwritten, so it survives even when source and
    // target are the same list.
    const MenuPixels icon = *source->Image(index);
    *target = CMenuImageList(source->Width(), source->Height());
    target->Add(icon);
    if (IsFlatStyle() && s_iconTriples) {
        target->Add(MakeFaded(icon));
        target->Add(MakeShadow(icon));
    }
    return true;
}

// Stores one icon per command and returns its slot, or -1 when the source has no such image. With
// triples on, the first command gets slot 0 and the next one slot 3.
int BCMenu::AddToSharedImageList(const CMenuImageList* list, int index, UINT_PTR command) {
    if (!s_sharedImages)
        s_sharedImages = std::make_unique<CMenuImageList>(m_iconX, m_iconY);
    const MenuPixels* source = list ? list->Image(index) : nullptr;
    if (!source)
        return -1;
    // The two lists may differ in image size, so the icon is brought to the shared list's size
    // before it is stored.
    const MenuPixels icon = s_sharedImages->Fitted(*source, list->Width(), list->Height());
    const bool triples = IsFlatStyle() && s_iconTriples;
    const int found = GetSharedIconIndex(command);
    if (found < 0) {
        const int at = s_sharedImages->Add(icon);
        s_sharedIds.push_back(command);
        if (triples) {
            s_sharedImages->Add(MakeFaded(icon));
            s_sharedImages->Add(MakeShadow(icon));
            // One id goes in for each image added. Without these two, the slot numbers of later
            // commands would no longer match their images.
            s_sharedIds.insert(s_sharedIds.end(), 2, command);
        }
        return at;
    }
    // A known command keeps its slot, so records that already refer to it show the new icon
    // without being touched.
    s_sharedImages->Replace(found, icon);
    if (triples && HasIconTriple(found)) {
        s_sharedImages->Replace(found + 1, MakeFaded(icon));
        s_sharedImages->Replace(found + 2, MakeShadow(icon));
    }
    return found;
}

// Returns whether the toolbar holds the command, and its image number through index. The number is
// written only when it is above 0, so the caller must set index to 0 beforehand, as
// SetIconFromResource does.
bool BCMenu::FindToolBarImage(UINT command, UINT toolBarId, int* index) {
    const auto toolBar = LoadToolBarResource(s_module, toolBarId);
    if (!toolBar)
        return false;
    int image = 0;
    for (const UINT button : toolBar->commands) {
        // Entries of 0 have no image in the strip and are not counted: in {10, 0, 20} command 20
        // has image 1, not 2.
        if (!button)
            continue;
        if (button == command) {
            if (image > 0)
                *index = image;
            return true;
        }
        ++image;
    }
    return false;
}

bool BCMenu::ItemIcon(const BCMenuData& record, const CMenuImageList** list, int* index) const {
    // The sign of menuIconNormal selects the source: below 0 the shared list at global_offset,
    // otherwise the record's own list at xoffset. Its value is not used as an index.
    if (record.menuIconNormal < 0) {
        if (record.global_offset < 0 || !s_sharedImages || !s_sharedImages->Image(record.global_offset))
            return false;
        *list = s_sharedImages.get();
        *index = record.global_offset;
        return true;
    }
    if (!record.bitmap || !record.bitmap->Image(record.xoffset))
        return false;
    *list = record.bitmap.get();
    *index = record.xoffset;
    return true;
}

// Records

BCMenuData* BCMenu::Record(int index) const {
    // Takes an index into the records, which equals a menu position only while both sides are in
    // step.
    return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)].get() : nullptr;
}

// Finds the record through the item data of the position. The pointer is only compared with the
// records held here and not followed, so data from elsewhere or from a destroyed record is not
// mistaken for one. Without a match the position itself serves as the record index.
BCMenuData* BCMenu::RecordAt(int position) const {
    if (const MenuPosition* p = Position(position); p && p->data)
        for (const auto& record : m_items)
            if (record.get() == p->data)
                return record.get();
    return Record(position);
}

// Indexes out of range, such as the -1 of a failed search, are ignored. The menu position is not
// touched; the caller removes it separately.
void BCMenu::DestroyRecord(int index) {
    if (index >= 0 && size_t(index) < m_items.size())
        m_items.erase(m_items.begin() + index);
}

// Popups are found as well when given their MenuHandleId, since that is the nID of their records.
// Of several matches the first wins.
int BCMenu::FindRecordByCommand(UINT_PTR id, bool unsynchronizedOnly) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->nID == id && (!unsynchronizedOnly || !m_items[i]->syncflag))
            return int(i);
    return -1;
}

// Building

BCMenu* BCMenu::NewPopupLikeThis() {
    // Popups inherit the icon size and share the check bitmaps as they are at this moment; later
    // changes to this menu do not reach them by themselves.
    auto* popup = new BCMenu;
    popup->m_selectCheck = m_selectCheck;
    popup->m_unselectCheck = m_unselectCheck;
    popup->m_checkMaps = m_checkMaps;
    popup->m_checkSelectedIndex = m_checkSelectedIndex;
    popup->m_checkMapsShared = true;
    popup->m_iconX = m_iconX;
    popup->m_iconY = m_iconY;
    // From here on this menu owns the popup and deletes it in DestroyMenu or when its item is
    // removed.
    m_createdPopups.push_back(popup);
    return popup;
}

BOOL BCMenu::LoadMenu(UINT id) {
    std::vector<uint8_t> bytes;
    if (!LoadResourceBytes(s_module, ResourceModule::Kind::Menu, id, bytes))
        return FALSE;
    return LoadMenuIndirect(bytes);
}

BOOL BCMenu::LoadMenuIndirect(std::span<const uint8_t> bytes) {
    // Parsing comes before DestroyMenu, so a template that cannot be read leaves the present menu
    // as it was.
    const auto items = ParseMenuTemplate(bytes);
    if (!items)
        return FALSE;
    DestroyMenu();
    CreateMenu();
    struct Level {
        BCMenu* menu;
        bool ended;
    };
    // The template arrives as a flat list in depth-first order. The top of the stack is the menu
    // that takes the next item, and a popup item pushes its own menu.
    std::vector<Level> stack{{this, false}};
    for (const MenuTemplateItem& item : *items) {
        if (stack.empty())
            break;
        if (item.flags & MF_POPUP) {
            // The parent level is marked as ended before the child goes on the stack, because the
            // flag comes with the popup item itself. The parent is popped only after the child's
            // items are done.
            if (item.endsLevel)
                stack.back().ended = true;
            BCMenu* popup = stack.back().menu->NewPopupLikeThis();
            popup->CreatePopupMenu();
            stack.back().menu->AppendOwnerDrawItem(item.text.c_str(), item.flags, MenuHandleId(popup), -1);
            stack.push_back({popup, false});
            continue;
        }
        stack.back().menu->AppendOwnerDrawItem(item.text.c_str(), item.flags, item.command, -1);
        if (item.endsLevel)
            stack.back().ended = true;
        // One item can close several levels. If File is the last item of the bar and Exit the last
        // of File, File has already marked the bar as ended; Exit then ends File's level and the
        // loop pops both.
        while (!stack.empty() && stack.back().ended) {
            // Runs when the level is complete, as the column depends on the widest of all its
            // labels.
            stack.back().menu->AlignAccelerators();
            stack.pop_back();
        }
    }
    // Rewrites the top level with plain text and without MF_OWNERDRAW, so its items are no longer
    // owner-drawn. The levels below stay owner-drawn.
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        BCMenuData* record = Record(i);
        if (!record)
            break;
        if (CMenu* popup = GetSubMenu(i)) {
            record->nFlags = MF_BYPOSITION | MF_POPUP;
            CMenu::ModifyMenu(UINT(i), record->nFlags, MenuHandleId(popup), record->GetText().c_str());
        } else {
            record->nFlags = MF_BYPOSITION;
            CMenu::ModifyMenu(UINT(i), record->nFlags, record->nID, record->GetText().c_str());
        }
    }
    // Set last: while it is true, AppendOrInsert shifts record indexes and rewrites the top level,
    // which must not happen during loading.
    m_loadedFromResource = true;
    return TRUE;
}

BOOL BCMenu::DestroyMenu() {
    Forget(s_allPopups, this);
    // Only the handles are compared here, so popups of the caller may already be gone.
    for (auto it = m_subMenus.rbegin(); it != m_subMenus.rend(); ++it)
        Forget(s_allPopups, *it);
    m_subMenus.clear();
    // Only popups made here are deleted; a popup the caller appended stays the caller's.
    std::vector<BCMenu*> created;
    // The member is emptied before the deletes start. Each popup's destructor calls DestroyMenu
    // for its own popups, so the whole tree below goes with it.
    created.swap(m_createdPopups);
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        delete *it;
    m_items.clear();
    if (!m_checkMapsShared)
        m_checkMaps.reset();
    m_loadedFromResource = false;
    return CMenu::DestroyMenu();
}

void BCMenu::SetIconFromResource(BCMenuData* record, int iconId, UINT_PTR command) {
    // An id of -1 asks for no resource: the record takes the icon its command already has in the
    // shared list, or -1 when it has none.
    if (iconId == -1) {
        record->global_offset = GetSharedIconIndex(command);
        return;
    }
    // The same id names the toolbar and its bitmap. When the toolbar is missing or lacks the
    // command, the index stays 0 and the first image is used. If the bitmap does not load,
    // global_offset keeps its former value.
    int index = 0;
    FindToolBarImage(UINT(command), UINT(iconId), &index);
    CMenuImageList list(m_iconX, m_iconY);
    if (AddResourceBitmapToImageList(&list, UINT(iconId)))
        record->global_offset = AddToSharedImageList(&list, index, command);
}

// The common path of appending and inserting. Returns the new record, still owned by the menu that
// took it, or null when the menu does not exist, the command is not found or the underlying insert
// fails.
BCMenuData* BCMenu::AppendOrInsert(bool insert, UINT position, const wchar_t* text, UINT flags, UINT_PTR id,
                                   int iconId) {
    if (!IsCreated())
        return nullptr;
    if (insert && !(flags & MF_BYPOSITION)) {
        // By command: the position of the command, in whichever menu of the tree holds it.
        int at = -1;
        BCMenu* holder = FindCommandMenu(position, &at);
        // MF_BYPOSITION is added for the second call, so it goes straight on to the insert in the
        // menu that holds the command.
        return holder ? holder->AppendOrInsert(true, UINT(at), text, flags | MF_BYPOSITION, id, iconId) : nullptr;
    }
    // An id of 0 makes a separator whatever else the flags ask for; MF_POPUP is dropped as well.
    if (id)
        flags |= MF_OWNERDRAW;
    else
        flags = (flags & MF_BYPOSITION) | MF_SEPARATOR | MF_OWNERDRAW;
    const int count = GetMenuItemCount();
    // Positions past the end become an append: with 5 items, position 9 turns into 5.
    const int at = (!insert || position == kMenuError || int(position) > count) ? count : int(position);
    auto record = std::make_unique<BCMenuData>();
    record->SetText(text);
    SetIconFromResource(record.get(), iconId, id);
    record->nFlags = flags;
    record->nID = id;
    BCMenuData* raw = record.get();
    // The position gets a plain pointer while the unique_ptr still owns the record, so a failed
    // insert frees it on return.
    if (!CMenu::InsertMenu(UINT(at), flags | MF_BYPOSITION, id, nullptr, raw))
        return nullptr;
    int recordAt = at;
    // A loaded menu can have items in front that have no record. With one such item, a popup
    // inserted at position 3 belongs at record index 2.
    if (insert && (flags & MF_POPUP) && m_loadedFromResource) {
        const int offset = GetMenuStartOffset();
        if (at >= offset)
            recordAt = at - offset;
    }
    // The two sides can differ in length, so the index is limited to what the vector accepts.
    recordAt = std::clamp(recordAt, 0, int(m_items.size()));
    m_items.insert(m_items.begin() + recordAt, std::move(record));
    if (flags & MF_POPUP) {
        s_allPopups.push_back(reinterpret_cast<HMENU>(id));
        const auto popupAt = std::min(m_subMenus.size(), size_t(at));
        m_subMenus.insert(m_subMenus.begin() + std::ptrdiff_t(popupAt), reinterpret_cast<HMENU>(id));
    }
    // The new item went in owner-drawn; this turns the top-level popups back into plain text.
    if (m_loadedFromResource)
        RestoreTopLevelItems();
    return raw;
}

BOOL BCMenu::AppendOwnerDrawItem(const wchar_t* text, UINT flags, UINT_PTR id, int iconId) {
    return AppendOrInsert(false, 0, text, flags, id, iconId) != nullptr;
}

// Gives the item a private copy of the icon, so later changes to the command's shared icon do not
// show here. InsertOwnerDrawItem with a list uses the shared list instead.
BOOL BCMenu::AppendOwnerDrawItem(const wchar_t* text, UINT flags, UINT_PTR id, const CMenuImageList* list,
                                 int index) {
    if (!IsCreated())
        return FALSE;
    if (id)
        flags |= MF_OWNERDRAW;
    else
        flags = (flags & MF_BYPOSITION) | MF_SEPARATOR | MF_OWNERDRAW;
    auto record = std::make_unique<BCMenuData>();
    record->SetText(text);
    record->bitmap = std::make_unique<CMenuImageList>();
    if (CopyImageListEntry(list, index, record->bitmap.get())) {
        // A value of 0 is enough to make ItemIcon read the private list. When the copy fails, the
        // list is dropped and the item is still added.
        record->menuIconNormal = 0;
        record->xoffset = 0;
    } else {
        record->bitmap.reset();
    }
    record->nFlags = flags;
    record->nID = id;
    if (!CMenu::AppendMenu(flags, id, nullptr, record.get()))
        return FALSE;
    if (flags & MF_POPUP) {
        s_allPopups.push_back(reinterpret_cast<HMENU>(id));
        m_subMenus.push_back(reinterpret_cast<HMENU>(id));
    }
    // The record moves into the list only after the append succeeded. Moving the unique_ptr leaves
    // the record at the same address, so the item data stays valid.
    m_items.push_back(std::move(record));
    return TRUE;
}

BOOL BCMenu::InsertOwnerDrawItem(UINT position, const wchar_t* text, UINT flags, UINT_PTR id, int iconId) {
    return AppendOrInsert(true, position, text, flags, id, iconId) != nullptr;
}

BOOL BCMenu::InsertOwnerDrawItem(UINT position, const wchar_t* text, UINT flags, UINT_PTR id,
                                 const CMenuImageList* list, int index) {
    // The item first takes the icon its command already has. The given one then goes into the
    // shared list and so also changes other items that use the command's slot. A missing image
    // does not undo the insert.
    BCMenuData* record = AppendOrInsert(true, position, text, flags, id, -1);
    if (!record)
        return FALSE;
    if (list && list->Image(index))
        record->global_offset = AddToSharedImageList(list, index, id);
    return TRUE;
}

// Changes each occurrence of the command that the search reaches from this menu. A null text keeps
// the old labels, and a list takes precedence over iconId. Returns FALSE only when the command is
// nowhere.
BOOL BCMenu::ModifyByCommand(const wchar_t* text, UINT id, const CMenuImageList* list, int index, int iconId) {
    std::vector<BCMenu*> menus;
    std::vector<int> positions;
    int position = -1;
    // All places are collected before the first change. Each further search starts at the top
    // again and skips the pairs already in the two lists.
    for (BCMenu* menu = FindCommandMenu(id, &position); menu;
         menu = FindNextCommandMenu(id, &position, menus, positions)) {
        menus.push_back(menu);
        positions.push_back(position);
    }
    if (menus.empty())
        return FALSE;
    // The shared icon is stored once for all occurrences. If the list has no image at index, this
    // stays -1 and the items lose their icon.
    int shared = -1;
    if (list)
        shared = AddToSharedImageList(list, index, id);
    else if (iconId == -1)
        shared = GetSharedIconIndex(id);
    for (size_t i = 0; i < menus.size(); ++i) {
        BCMenuData* record = menus[i]->RecordAt(positions[i]);
        if (!record)
            continue;
        if (text)
            record->SetText(text);
        // Clears the private icon, as ItemIcon would otherwise prefer it to the shared one set
        // below.
        record->menuIconNormal = -1;
        record->xoffset = -1;
        record->bitmap.reset();
        if (list || iconId == -1)
            record->global_offset = shared;
        else
            SetIconFromResource(record, iconId, id);
        // MF_BYPOSITION describes a call and not the item, so the record does without it and the
        // ModifyMenu call adds it again.
        record->nFlags = (record->nFlags & ~MF_BYPOSITION) | MF_OWNERDRAW;
        record->nID = id;
        // Each occurrence keeps its own record as item data, so positions and records stay in step.
        menus[i]->CMenu::ModifyMenu(UINT(positions[i]), record->nFlags | MF_BYPOSITION, id, nullptr, record);
    }
    return TRUE;
}

BOOL BCMenu::ModifyOwnerDrawItem(const wchar_t* text, UINT id, int iconId) {
    return ModifyByCommand(text, id, nullptr, 0, iconId);
}

BOOL BCMenu::ModifyOwnerDrawItem(const wchar_t* text, UINT id, const CMenuImageList* list, int index) {
    return ModifyByCommand(text, id, list, index, -1);
}

BOOL BCMenu::ModifyOwnerDrawItem(const wchar_t* text, UINT id, const MenuBitmap& bitmap) {
    CMenuImageList list(m_iconX, m_iconY);
    // With an unusable bitmap the text still changes, and the items keep the shared icon of their
    // command.
    if (!list.AddBitmapStrip(bitmap.pixels, bitmap.width, bitmap.height))
        return ModifyByCommand(text, id, nullptr, 0, -1);
    return ModifyByCommand(text, id, &list, 0, -1);
}

BOOL BCMenu::ModifyOwnerDrawItem(const wchar_t* text, UINT id, COLORREF fill, COLORREF border, int hatch,
                                 const SIZE* size) {
    CMenuImageList list(m_iconX, m_iconY);
    // Without a size the swatch fills the whole icon.
    list.Add(MakeColorSwatch(size ? size->cx : m_iconX, size ? size->cy : m_iconY, m_iconX, m_iconY, fill, border,
                             hatch));
    return ModifyByCommand(text, id, &list, 0, -1);
}

// Changes the first item in the tree whose text equals findText, and gives it a private icon. Only
// the record is written; the underlying menu item is left alone.
BOOL BCMenu::ModifyOwnerDrawItem(const wchar_t* newText, const wchar_t* findText, int iconId) {
    BCMenuData* record = findText ? FindItemByText(findText) : nullptr;
    if (!record)
        return FALSE;
    if (newText)
        record->SetText(newText);
    record->menuIconNormal = iconId;
    record->xoffset = 0;
    record->bitmap = std::make_unique<CMenuImageList>(m_iconX, m_iconY);
    if (!AddResourceBitmapToImageList(record->bitmap.get(), UINT(iconId))) {
        record->bitmap.reset();
        // Values of -1 send ItemIcon back to the shared icon, since the private one could not be
        // loaded. The call still returns TRUE.
        record->menuIconNormal = record->xoffset = -1;
    }
    return TRUE;
}

// The popup returned is ready to be filled and belongs to this menu; the caller must not delete
// it.
BCMenu* BCMenu::AppendOwnerDrawPopup(const wchar_t* text) {
    BCMenu* popup = NewPopupLikeThis();
    popup->CreatePopupMenu();
    if (!AppendOwnerDrawItem(text, MF_POPUP, MenuHandleId(popup), -1)) {
        // NewPopupLikeThis put the popup at the end of the list and nothing was added since, so
        // pop_back removes exactly this one.
        m_createdPopups.pop_back();
        delete popup;
        return nullptr;
    }
    return popup;
}

BOOL BCMenu::AppendMenu(UINT flags, UINT_PTR id, const wchar_t* text, int iconId) {
    return AppendOwnerDrawItem(text, flags, id, iconId);
}

BOOL BCMenu::AppendMenu(UINT flags, UINT_PTR id, const wchar_t* text, const CMenuImageList* list, int index) {
    return AppendOwnerDrawItem(text, flags, id, list, index);
}

BOOL BCMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const wchar_t* text, int iconId) {
    return InsertOwnerDrawItem(position, text, flags, id, iconId);
}

BOOL BCMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const wchar_t* text, const CMenuImageList* list,
                        int index) {
    return InsertOwnerDrawItem(position, text, flags, id, list, index);
}

void BCMenu::SetIconSizeInTree(int width, int height, int depth) {
    if (depth > kMaxTreeDepth)
        return;
    // The size only grows: a menu at 16 given 24 becomes 24, while one at 32 stays at 32.
    m_iconX = std::max(m_iconX, width);
    m_iconY = std::max(m_iconY, height);
    for (int i = 0; i < GetMenuItemCount(); ++i)
        if (auto* popup = dynamic_cast<BCMenu*>(GetSubMenu(i)))
            popup->SetIconSizeInTree(width, height, depth + 1);
}

BOOL BCMenu::LoadToolBarIcons(UINT toolBarId) {
    const auto toolBar = LoadToolBarResource(s_module, toolBarId);
    if (!toolBar)
        return FALSE;
    // The popups draw the icons too, so the whole tree grows.
    SetIconSizeInTree(toolBar->imageWidth, toolBar->imageHeight, 0);
    CMenuImageList list(m_iconX, m_iconY);
    if (!AddResourceBitmapToImageList(&list, toolBarId))
        return FALSE;
    int image = 0;
    for (size_t button = 0; button < toolBar->commands.size(); ++button) {
        const UINT command = toolBar->commands[button];
        if (!command)
            continue;
        if (GetMenuState(command, MF_BYCOMMAND) != kMenuError)
            ModifyOwnerDrawItem(nullptr, command, &list, image > 0 ? image : int(button));
        // Buttons whose command is not in the menu still use up an image of the strip, so they are
        // counted too.
        ++image;
    }
    return TRUE;
}

// A failed toolbar does not stop the others. A null array or a count of 0 loads nothing and
// returns TRUE.
BOOL BCMenu::LoadToolBarIconsMany(const UINT* toolBarIds, int count) {
    BOOL all = TRUE;
    for (int i = 0; toolBarIds && i < count; ++i)
        if (!LoadToolBarIcons(toolBarIds[i]))
            all = FALSE;
    return all;
}

// Unlike LoadToolBarIcons this changes only the first occurrence of each command, and gives its
// record a private copy of the whole strip.
void BCMenu::SetIconsFromToolBar(const std::vector<UINT>& buttons, UINT bitmapId) {
    int image = 0;
    for (const UINT command : buttons) {
        if (!command)
            continue;
        // Counted before the search, so that commands missing from the menu keep their image. In
        // {0, 5, 0, 7} command 7 has image 1 whether or not 5 is found.
        const int imageIndex = image++;
        int position = -1;
        BCMenu* holder = FindCommandMenu(command, &position);
        BCMenuData* record = holder ? holder->RecordAt(position) : nullptr;
        if (!record)
            continue;
        record->menuIconNormal = int(bitmapId);
        record->nID = command;
        record->nFlags = MF_OWNERDRAW;
        record->xoffset = imageIndex;
        record->bitmap = std::make_unique<CMenuImageList>(m_iconX, m_iconY);
        if (!AddResourceBitmapToImageList(record->bitmap.get(), bitmapId)) {
            record->bitmap.reset();
            record->menuIconNormal = record->xoffset = -1;
        }
        holder->CMenu::ModifyMenu(UINT(position), MF_BYPOSITION | MF_OWNERDRAW, command, nullptr, record);
    }
}

// Narrow forms

BOOL BCMenu::AppendOwnerDrawItem(const char* text, UINT flags, UINT_PTR id, int iconId) {
    // The temporary holding the wide text lives until the end of the full expression, so the
    // pointer is valid for the whole inner call. The other narrow forms rely on the same rule.
    return AppendOwnerDrawItem(Narrow(text).get(), flags, id, iconId);
}
BOOL BCMenu::InsertOwnerDrawItem(UINT position, const char* text, UINT flags, UINT_PTR id, int iconId) {
    return InsertOwnerDrawItem(position, Narrow(text).get(), flags, id, iconId);
}
BOOL BCMenu::ModifyOwnerDrawItem(const char* text, UINT id, int iconId) {
    return ModifyOwnerDrawItem(Narrow(text).get(), id, iconId);
}
// Malformed search text becomes null and the call returns FALSE; malformed new text leaves the
// label as it was and changes only the icon.
BOOL BCMenu::ModifyOwnerDrawItem(const char* newText, const char* findText, int iconId) {
    return ModifyOwnerDrawItem(Narrow(newText).get(), Narrow(findText).get(), iconId);
}
BCMenu* BCMenu::AppendOwnerDrawPopup(const char* text) { return AppendOwnerDrawPopup(Narrow(text).get()); }
BOOL BCMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text, int iconId) {
    return AppendMenu(flags, id, Narrow(text).get(), iconId);
}
BOOL BCMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const char* text, int iconId) {
    return InsertMenu(position, flags, id, Narrow(text).get(), iconId);
}
BCMenu* BCMenu::GetSubMenuByText(const char* text) { return GetSubMenuByText(Narrow(text).get()); }
int BCMenu::GetItemPositionByText(const char* text) { return GetItemPositionByText(Narrow(text).get()); }
int BCMenu::RemoveMenuByText(const char* text, int separatorMode) {
    return RemoveMenuByText(Narrow(text).get(), separatorMode);
}
int BCMenu::DeleteMenuByText(const char* text, int separatorMode) {
    return DeleteMenuByText(Narrow(text).get(), separatorMode);
}

// Finding

BCMenu* BCMenu::FindCommandMenuAt(UINT command, int* position, std::vector<BCMenu*>* menus,
                                  std::vector<int>* positions, int depth) {
    if (depth > kMaxTreeDepth)
        return nullptr;
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        // Popups are searched in place, so the first hit in reading order wins. A popup item
        // itself never matches, and popups that are not BCMenu objects are passed over.
        if (CMenu* sub = GetSubMenu(i)) {
            if (auto* popup = dynamic_cast<BCMenu*>(sub))
                if (BCMenu* found = popup->FindCommandMenuAt(command, position, menus, positions, depth + 1))
                    return found;
            continue;
        }
        if (GetMenuItemID(i) != command)
            continue;
        bool visited = false;
        // An occurrence is the pair of menu and position. The command alone would not do, as it
        // can stand twice in one menu.
        for (size_t k = 0; menus && k < menus->size(); ++k)
            visited = visited || ((*menus)[k] == this && (*positions)[k] == i);
        if (visited)
            continue;
        *position = i;
        return this;
    }
    *position = -1;
    // A fruitless search in a popup also leaves -1 in position; a later hit overwrites it.
    return nullptr;
}

BCMenu* BCMenu::FindCommandMenu(UINT command, int* position) {
    return FindCommandMenuAt(command, position, nullptr, nullptr, 0);
}

// The caller must add each hit to both lists, at the same index, before the next call; otherwise
// the same occurrence is returned again.
BCMenu* BCMenu::FindNextCommandMenu(UINT command, int* position, std::vector<BCMenu*>& menus,
                                    std::vector<int>& positions) {
    return FindCommandMenuAt(command, position, &menus, &positions, 0);
}

BCMenuData* BCMenu::FindItemByTextAt(const std::wstring& text, int depth) {
    if (depth > kMaxTreeDepth)
        return nullptr;
    // The records of this menu come before those of its popups, so a match here wins over one
    // deeper down. The whole text is compared exactly, including any & and the part after a tab.
    for (const auto& record : m_items)
        if (record->GetText() == text)
            return record.get();
    for (int i = 0; i < GetMenuItemCount(); ++i)
        if (auto* popup = dynamic_cast<BCMenu*>(GetSubMenu(i)))
            if (BCMenuData* found = popup->FindItemByTextAt(text, depth + 1))
                return found;
    return nullptr;
}

BCMenuData* BCMenu::FindItemByText(const wchar_t* text) { return text ? FindItemByTextAt(text, 0) : nullptr; }

BCMenuData* BCMenu::FindItemByCommand(UINT command) {
    // A record of this menu settles the search without a walk through the popups.
    if (const int index = FindRecordByCommand(command, false); index >= 0)
        return Record(index);
    int position = -1;
    BCMenu* holder = FindCommandMenu(command, &position);
    // The holder is this menu when no record carries the command: the search ends there.
    if (!holder || holder == this)
        return nullptr;
    return holder->FindItemByCommand(command);
}

BCMenu* BCMenu::GetSubMenuByText(const wchar_t* text) {
    if (!text)
        return nullptr;
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        CMenu* sub = GetSubMenu(i);
        const BCMenuData* record = RecordAt(i);
        // Searches this level only. A match that is not a BCMenu gives null and ends the search.
        if (sub && record && record->GetText() == text)
            return dynamic_cast<BCMenu*>(sub);
    }
    return nullptr;
}

CMenu* BCMenu::GetPopupByText(const wchar_t* text) {
    if (!text)
        return nullptr;
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        std::wstring name;
        GetMenuString(UINT(i), name, MF_BYPOSITION);
        // Compares the string of the underlying menu and not the record, and at most its first
        // 1024 characters, so a longer search text finds nothing.
        if (CMenu* sub = GetSubMenu(i); sub && name.substr(0, 1024) == text)
            return sub;
    }
    return nullptr;
}

int BCMenu::GetItemPositionByText(const wchar_t* text) {
    if (!text)
        return -1;
    // The result is an index into the records. It can serve as a menu position only while both
    // sides are in step.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->GetText() == text)
            return int(i);
    return -1;
}

BOOL BCMenu::GetItemText(UINT item, std::wstring& text, UINT flags) {
    // A command is first turned into the holding menu and a position, and that menu then answers
    // by position.
    if (!(flags & MF_BYPOSITION)) {
        int position = -1;
        BCMenu* holder = FindCommandMenu(item, &position);
        return holder ? holder->GetItemText(UINT(position), text, MF_BYPOSITION) : FALSE;
    }
    const BCMenuData* record = RecordAt(int(item));
    if (!record)
        return FALSE;
    text = record->GetText();
    return TRUE;
}

BOOL BCMenu::SetItemText(UINT item, const wchar_t* text, UINT flags) {
    if (!(flags & MF_BYPOSITION)) {
        int position = -1;
        BCMenu* holder = FindCommandMenu(item, &position);
        return holder ? holder->SetItemText(UINT(position), text, MF_BYPOSITION) : FALSE;
    }
    BCMenuData* record = RecordAt(int(item));
    if (!record)
        return FALSE;
    // Writes the record only; the string of the underlying item stays the same.
    record->SetText(text);
    return TRUE;
}

// Removing

BOOL BCMenu::RemoveOrDelete(UINT item, UINT flags, bool destroy) {
    // Takes an item out of both sides and everything under it as well. A command is resolved to
    // its holder first.
    if (!(flags & MF_BYPOSITION)) {
        int position = -1;
        BCMenu* holder = FindCommandMenu(item, &position);
        return holder ? holder->RemoveOrDelete(UINT(position), MF_BYPOSITION, destroy) : FALSE;
    }
    const int position = int(item);
    const MenuPosition* p = Position(position);
    if (!p)
        return FALSE;
    // These are copied out because the position is gone after the removal below, while popup is
    // still needed then.
    CMenu* popup = p->popup;
    const UINT_PTR id = p->id;
    const bool separator = (p->flags & MF_SEPARATOR) != 0;
    if (popup) {
        Forget(m_subMenus, popup);
        Forget(s_allPopups, popup);
        auto* owned = dynamic_cast<BCMenu*>(popup);
        // The popup is emptied from the end, so the remaining positions stay valid. This happens
        // for RemoveMenu too: a popup of the caller comes back without its items.
        for (int i = popup->GetMenuItemCount() - 1; i >= 0; --i) {
            if (owned)
                owned->RemoveOrDelete(UINT(i), MF_BYPOSITION, destroy);
            else if (destroy)
                popup->CMenu::DeleteMenu(UINT(i), MF_BYPOSITION);
            else
                popup->CMenu::RemoveMenu(UINT(i), MF_BYPOSITION);
        }
        DestroyRecord(FindRecordByCommand(MenuHandleId(popup), false));
    } else if (separator) {
        const BCMenuData* record = Record(position);
        // On a delete, a record that has text is not taken for the separator's and is kept; on a
        // remove the record at this index goes in either case.
        if (record && (!destroy || !record->HasText()))
            DestroyRecord(position);
    } else {
        const BCMenuData* record = RecordAt(position);
        // Prefers the record attached to this position, which matters when a command occurs more
        // than once. If there is none or its command differs, the first record with the command
        // goes.
        DestroyRecord(record && record->nID == id ? int(std::find_if(m_items.begin(), m_items.end(),
                                                                     [record](const auto& r) {
                                                                         return r.get() == record;
                                                                     }) -
                                                        m_items.begin())
                                                  : FindRecordByCommand(id, false));
    }
    // The position goes last, because the look-ups above still read it.
    const BOOL done = destroy ? CMenu::DeleteMenu(item, MF_BYPOSITION) : CMenu::RemoveMenu(item, MF_BYPOSITION);
    if (auto* created = dynamic_cast<BCMenu*>(popup)) {
        // Only popups created by this menu are deleted, and that after a remove as well as a
        // delete. A pointer obtained from AppendOwnerDrawPopup is invalid after either.
        const auto it = std::find(m_createdPopups.begin(), m_createdPopups.end(), created);
        if (it != m_createdPopups.end()) {
            m_createdPopups.erase(it);
            delete created;
        }
    }
    return done;
}

BOOL BCMenu::RemoveMenu(UINT item, UINT flags) { return RemoveOrDelete(item, flags, false); }

BOOL BCMenu::DeleteMenu(UINT item, UINT flags) { return RemoveOrDelete(item, flags, true); }

int BCMenu::RemoveOrDeleteByText(const wchar_t* text, int separatorMode, bool destroy) {
    const int position = GetItemPositionByText(text);
    if (position >= 0)
        RemoveOrDelete(UINT(position), MF_BYPOSITION, destroy);
    // Modes 1 and 2 take one neighbour along, mode 3 two, other values none.
    const int separators = separatorMode == 1 || separatorMode == 2 ? 1 : separatorMode == 3 ? 2 : 0;
    // position - 1 stays the same in both rounds. With the item at 4 and mode 3, first 4 goes,
    // then 3; the former item 5 has then moved to 3 and goes last. So mode 3 takes the neighbour
    // on either side. Nothing checks that they are separators, and an item at 0 loses neither.
    for (int i = 0; i < separators; ++i)
        if (position >= 1)
            RemoveOrDelete(UINT(position - 1), MF_BYPOSITION, destroy);
    // This is where the item stood before the removal, or -1 when the text was not found and
    // nothing was removed.
    return position;
}

int BCMenu::RemoveMenuByText(const wchar_t* text, int separatorMode) {
    return RemoveOrDeleteByText(text, separatorMode, false);
}

int BCMenu::DeleteMenuByText(const wchar_t* text, int separatorMode) {
    return RemoveOrDeleteByText(text, separatorMode, true);
}

// Keeping in step

void BCMenu::SynchronizeItems() {
    for (auto& record : m_items)
        record->syncflag = 0;
    // Look-ups over the records not yet taken, in their old order.
    std::vector<BCMenuData*> old;
    std::unordered_map<BCMenuData*, std::unique_ptr<BCMenuData>> pool;
    for (auto& record : m_items) {
        old.push_back(record.get());
        // The key is read before emplace moves the record, so it is still the real address. The
        // pool owns the records, while old keeps their order, which the map does not.
        pool.emplace(record.get(), std::move(record));
    }
    const auto first = [&](UINT_PTR id) -> BCMenuData* {
        // Records already matched are skipped, so items with equal ids, such as several separators
        // with 0, pair up with their records in order.
        for (BCMenuData* record : old)
            if (!record->syncflag && record->nID == id)
                return record;
        return nullptr;
    };
    std::vector<std::unique_ptr<BCMenuData>> rebuilt;
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        const UINT state = GetMenuState(UINT(i), MF_BYPOSITION);
        std::wstring text;
        GetMenuString(UINT(i), text, MF_BYPOSITION);
        const MenuPosition* p = Position(i);
        BCMenuData* record = nullptr;
        std::unique_ptr<BCMenuData> fresh;
        if (p->popup) {
            record = first(MenuHandleId(p->popup));
            // An item that yields no string keeps the label of its record; copying the empty text
            // would erase it.
            if (record && !text.empty())
                record->SetText(text.c_str());
            if (!record) {
                fresh = std::make_unique<BCMenuData>();
                fresh->nFlags = (state & 0xEF) | 0x510;
                fresh->nID = MenuHandleId(p->popup);
            }
        } else if (state & MF_SEPARATOR) {
            record = first(0);
            if (record) {
                CMenu::ModifyMenu(UINT(i), record->nFlags | MF_BYPOSITION | MF_OWNERDRAW, 0, nullptr, record);
            } else {
                fresh = std::make_unique<BCMenuData>();
                fresh->nFlags = state | 0xD00;
            }
        } else {
            const UINT_PTR id = GetMenuItemID(i);
            record = first(id);
            if (record) {
                record->nFlags = state | MF_BYPOSITION | MF_OWNERDRAW;
                if (!text.empty())
                    record->SetText(text.c_str());
                CMenu::ModifyMenu(UINT(i), record->nFlags, id, nullptr, record);
            } else {
                fresh = std::make_unique<BCMenuData>();
                fresh->nFlags = state | 0x500;
                fresh->nID = id;
            }
        }
        if (fresh) {
            fresh->SetText(text.c_str());
            // The item data gets the address of the new record, which stays the same when the
            // unique_ptr moves into the rebuilt list.
            CMenu::ModifyMenu(UINT(i), fresh->nFlags | MF_BYPOSITION | MF_OWNERDRAW, fresh->nID, nullptr,
                              fresh.get());
            fresh->syncflag = 1;
            rebuilt.push_back(std::move(fresh));
            continue;
        }
        record->syncflag = 1;
        // Leaves an empty pointer in the pool. At the end there is one record for each position,
        // in the order of the menu.
        rebuilt.push_back(std::move(pool[record]));
    }
    m_items = std::move(rebuilt);  // records left in the pool are destroyed with it
}

// Tells how many positions come before the first record, judged by the first item whose string
// equals a record's text. If position 1 matches record 0, the offset is 1. Without a match, or in
// a menu not loaded from a resource, it is 0.
int BCMenu::GetMenuStartOffset() {
    if (!m_loadedFromResource)
        return 0;
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        std::wstring name;
        GetMenuString(UINT(i), name, MF_BYPOSITION);
        if (name.empty())
            continue;
        for (size_t j = 0; j < m_items.size(); ++j)
            if (m_items[j]->GetText() == name.substr(0, 1024))
                return std::max(0, i - int(j));
    }
    return 0;
}

void BCMenu::RestoreTopLevelItems() {
    const int offset = GetMenuStartOffset();
    // With an offset of 1, position 1 gets the text of record 0. Items in front of the offset and
    // items without a popup are left alone.
    for (int i = offset; i < GetMenuItemCount(); ++i) {
        CMenu* popup = GetSubMenu(i);
        const BCMenuData* record = Record(i - offset);
        if (popup && record)
            CMenu::ModifyMenu(UINT(i), MF_BYPOSITION | MF_POPUP, MenuHandleId(popup), record->GetText().c_str());
    }
}

void BCMenu::AlignAccelerators() {
    FixedMeasurer fixed;
    IMenuTextMeasurer& measure = s_measurer ? *s_measurer : fixed;
    int widest = 0;
    for (const auto& record : m_items) {
        const std::wstring text = record->GetText();
        // Labels without a tab count too, and the added blank keeps a gap before the column. With
        // the fixed widths "Save as" gives 8 * 7 = 56, so "Open" before a tab is padded from 28 to
        // 56 with four blanks. Padding counts as text, so a second run would widen the column
        // again.
        widest = std::max(widest, measure.TextWidth(text.substr(0, text.find(L'\t')) + L" "));
    }
    for (auto& record : m_items) {
        const std::wstring text = record->GetText();
        const size_t tab = text.find(L'\t');
        if (tab == std::wstring::npos)
            continue;
        std::wstring before = text.substr(0, tab);
        // A blank always widens the text; the cap keeps a measurer that says otherwise from looping.
        for (int guard = 0; measure.TextWidth(before) < widest && guard < 4096; ++guard)
            before += L' ';
        record->SetText((before + text.substr(tab)).c_str());
    }
}

bool BCMenu::IsOwnedMenu(const CMenu* menu) {
    // Looks only at the address, so the menu need not exist any more.
    return menu && std::find(s_allPopups.begin(), s_allPopups.end(), menu) != s_allPopups.end();
}

void BCMenu::RefreshMenu(CMenu* menu) {
    // Null and menus of other classes give a null cast and are left alone.
    if (auto* owned = dynamic_cast<BCMenu*>(menu))
        owned->SynchronizeItems();
}

// Returns the position of the first item with the mnemonic in the low word and 2 in the high word:
// position 3 gives 0x00020003. The result is 0 when nothing matches, the menu is not a BCMenu or
// the flags lack MF_POPUP.
LRESULT BCMenu::FindMnemonic(wchar_t key, UINT flags, CMenu* menu) {
    auto* owned = dynamic_cast<BCMenu*>(menu);
    if (!owned || !(flags & MF_POPUP))
        return 0;
    // Key and labels are both lowered, so the case of either makes no difference.
    const std::wstring wanted = std::wstring(L"&") + wchar_t(std::towlower(wint_t(key)));
    // Different counts show that items changed without the records. A change that keeps the count
    // goes unnoticed here.
    if (owned->GetMenuItemCount() != owned->RecordCount())
        owned->SynchronizeItems();
    for (int i = 0; i < owned->GetMenuItemCount(); ++i)
        if (const BCMenuData* record = owned->RecordAt(i); record && Lower(record->GetText()).find(wanted) != std::wstring::npos)
            return LRESULT(i) | (LRESULT(2) << 16);
    return 0;
}
