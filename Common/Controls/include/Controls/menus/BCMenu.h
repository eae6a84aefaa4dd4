// Owner-drawn menus: a record per item (text, flags, command, icon source) beside the menu's own
// positions, and process-wide draw styles and a shared image list in which each command's icon is
// kept once (with a faded and a shadow copy in the flat style). Building, editing and the
// mnemonic search live here; measuring, drawing and the pop-up window in ControlsUI.
#pragma once

#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuImageList.h"
#include "Foundation/ResourceModule.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

// The system colours the menus draw and make icon copies with.
struct MenuSystemColors {
    COLORREF btnFace = RGB(240, 240, 240);
    COLORREF btnShadow = RGB(160, 160, 160);
    COLORREF btnHighlight = RGB(255, 255, 255);
    COLORREF btnText = RGB(0, 0, 0);
    COLORREF menu = RGB(240, 240, 240);
    COLORREF menuText = RGB(0, 0, 0);
    COLORREF highlight = RGB(0, 120, 215);
    COLORREF highlightText = RGB(255, 255, 255);
    COLORREF grayText = RGB(109, 109, 109);
    COLORREF window = RGB(255, 255, 255);
};

// Widths of menu texts in the menu font; the windows answer with the real font.
class IMenuTextMeasurer {
public:
    virtual ~IMenuTextMeasurer() = default;
    virtual int TextWidth(const std::wstring& text) = 0;
};

class BCMenuData {
public:
    std::wstring GetText() const { return m_text; }
    void SetText(const wchar_t* text) { m_text = text ? text : L""; }
    // UTF-8 text; a text that is not UTF-8 clears it.
    void SetTextNarrow(const char* text);
    bool HasText() const { return !m_text.empty(); }

    int xoffset = -1;          // image index in its own list
    int global_offset = -1;    // index in the shared image list
    int reserved = 0;
    int menuIconNormal = -1;   // icon source: resource id, 0 from an image list, -1 none
    UINT nFlags = 0;
    UINT_PTR nID = 0;          // the command, or the popup's handle
    UINT syncflag = 0;
    std::unique_ptr<CMenuImageList> bitmap;  // its own icon list
    void* pContext = nullptr;

private:
    std::wstring m_text;
};

class BCMenu : public CMenu {
public:
    enum DrawStyle { BCMENU_DRAWMODE_ORIGINAL = 0, BCMENU_DRAWMODE_XP = 1 };

    BCMenu();
    ~BCMenu() override;

    // Settings of this menu.
    void SetIconSize(int width, int height);
    int IconWidth() const { return m_iconX; }
    int IconHeight() const { return m_iconY; }
    void SetIconBackgroundColor(COLORREF colour);
    void ClearIconBackgroundColor() { m_useBitmapBackground = false; }
    void SetOldStyleDisabledIcons() { m_oldStyleDisabledIcons = true; }
    void ClearOldStyleDisabledIcons() { m_oldStyleDisabledIcons = false; }
    bool GetOldStyleDisabledIcons() const { return m_oldStyleDisabledIcons; }
    // Both ids must be above 0; the check images are the unselected and the selected bitmap.
    bool LoadCheckBitmaps(int unselected, int selected);
    const CMenuImageList* CheckImages() const { return m_checkMaps.get(); }
    // The check image of a highlighted or a plain item (the flat style's copies of the unselected
    // picture lie between the two).
    int CheckImageIndex(bool selected) const { return selected ? m_checkSelectedIndex : 0; }
    int SelectedCheckId() const { return m_selectCheck; }
    int UnselectedCheckId() const { return m_unselectCheck; }

    // Process-wide styles and state.
    static int GetOSClass() { return 7; }
    // The classic look is chosen with `SetDrawStyle(0)`; the desktop has no classic theme.
    static bool IsClassicTheme() { return false; }
    static bool IsThemedXP() { return GetOSClass() == 7 && !IsClassicTheme(); }
    static int GetDrawStyle();
    static void SetDrawStyle(int style);
    static bool IsFlatStyle() { return GetDrawStyle() == BCMENU_DRAWMODE_XP; }
    static bool GetDisabledSelectable();
    static void SetDisabledSelectable(bool classic, bool flat);
    static bool IconTriples() { return s_iconTriples; }
    static void SetIconTriples(bool on) { s_iconTriples = on; }
    static COLORREF LightenColor(COLORREF colour, double factor);
    static COLORREF DarkenColor(COLORREF colour, double factor);
    static int GetSharedIconIndex(UINT_PTR command);
    static bool HasIconTriple(int index);
    static const CMenuImageList* SharedImages() { return s_sharedImages.get(); }
    static const std::vector<UINT_PTR>& SharedImageIds() { return s_sharedIds; }
    static const MenuSystemColors& SystemColors() { return s_system; }
    static void SetSystemColors(const MenuSystemColors& colours) { s_system = colours; }
    static void SetTextMeasurer(IMenuTextMeasurer* measurer) { s_measurer = measurer; }
    static IMenuTextMeasurer* TextMeasurer() { return s_measurer; }
    // The module pictures, tool bars and menus load from (null: the default module).
    static void SetResourceModule(const ResourceModule* module) { s_module = module; }
    // Forgets the shared images and the registered popups (a fresh process, for tests).
    static void ResetProcessState();

    // Icon helpers.
    bool AddResourceBitmapToImageList(CMenuImageList* list, UINT id) const;
    bool CopyImageListEntry(const CMenuImageList* source, int index, CMenuImageList* target) const;
    int AddToSharedImageList(const CMenuImageList* list, int index, UINT_PTR command);
    static bool FindToolBarImage(UINT command, UINT toolBarId, int* index);
    static MenuPixels MakeFaded(const MenuPixels& icon);
    static MenuPixels MakeShadow(const MenuPixels& icon);
    // A swatch of `swatchWidth` x `swatchHeight` framed in `border`, filled with `fill` (hatch -1:
    // solid, 0..5: the hatch styles), centred in a picture of the bitmap size.
    static MenuPixels MakeColorSwatch(int swatchWidth, int swatchHeight, int width, int height, COLORREF fill,
                                      COLORREF border, int hatch);

    // Loading and building.
    virtual BOOL LoadMenu(UINT id);
    // From template bytes; false for a broken template (the menu is then empty).
    BOOL LoadMenuIndirect(std::span<const uint8_t> bytes);
    BOOL DestroyMenu() override;
    BOOL AppendOwnerDrawItem(const wchar_t* text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0, int iconId = -1);
    BOOL AppendOwnerDrawItem(const wchar_t* text, UINT flags, UINT_PTR id, const CMenuImageList* list, int index);
    BOOL InsertOwnerDrawItem(UINT position, const wchar_t* text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0,
                             int iconId = -1);
    BOOL InsertOwnerDrawItem(UINT position, const wchar_t* text, UINT flags, UINT_PTR id,
                             const CMenuImageList* list, int index);
    BOOL ModifyOwnerDrawItem(const wchar_t* text, UINT id, int iconId);
    BOOL ModifyOwnerDrawItem(const wchar_t* text, UINT id, const CMenuImageList* list, int index);
    // A picture of any size, put into a list of the icon size first.
    BOOL ModifyOwnerDrawItem(const wchar_t* text, UINT id, const MenuBitmap& bitmap);
    BOOL ModifyOwnerDrawItem(const wchar_t* text, UINT id, COLORREF fill, COLORREF border, int hatch = -1,
                             const SIZE* size = nullptr);
    BOOL ModifyOwnerDrawItem(const wchar_t* newText, const wchar_t* findText, int iconId);
    BCMenu* AppendOwnerDrawPopup(const wchar_t* text);
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr, int iconId = -1);
    BOOL AppendMenu(UINT flags, UINT_PTR id, const wchar_t* text, const CMenuImageList* list, int index);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr, int iconId = -1);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id, const wchar_t* text, const CMenuImageList* list,
                    int index);
    BOOL LoadToolBarIcons(UINT toolBarId);
    BOOL LoadToolBarIconsMany(const UINT* toolBarIds, int count);
    // The buttons of a tool bar (commands in button order, 0 separators) take their pictures from
    // bitmap `bitmapId`, each item in its own list.
    void SetIconsFromToolBar(const std::vector<UINT>& buttons, UINT bitmapId);

    // Narrow (UTF-8) forms.
    BOOL AppendOwnerDrawItem(const char* text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0, int iconId = -1);
    BOOL InsertOwnerDrawItem(UINT position, const char* text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0,
                             int iconId = -1);
    BOOL ModifyOwnerDrawItem(const char* text, UINT id, int iconId);
    BOOL ModifyOwnerDrawItem(const char* newText, const char* findText, int iconId);
    BCMenu* AppendOwnerDrawPopup(const char* text);
    BOOL AppendMenu(UINT flags, UINT_PTR id, const char* text, int iconId = -1);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id, const char* text, int iconId = -1);
    BCMenu* GetSubMenuByText(const char* text);
    int GetItemPositionByText(const char* text);
    int RemoveMenuByText(const char* text, int separatorMode = 0);
    int DeleteMenuByText(const char* text, int separatorMode = 0);

    // Finding and editing.
    BCMenu* FindCommandMenu(UINT command, int* position);
    BCMenu* FindNextCommandMenu(UINT command, int* position, std::vector<BCMenu*>& menus,
                                std::vector<int>& positions);
    BCMenuData* FindItemByText(const wchar_t* text);
    BCMenuData* FindItemByCommand(UINT command);
    BCMenu* GetSubMenuByText(const wchar_t* text);
    CMenu* GetPopupByText(const wchar_t* text);
    int GetItemPositionByText(const wchar_t* text);
    BOOL GetItemText(UINT item, std::wstring& text, UINT flags);
    BOOL SetItemText(UINT item, const wchar_t* text, UINT flags);
    BOOL RemoveMenu(UINT item, UINT flags);
    BOOL DeleteMenu(UINT item, UINT flags);
    int RemoveMenuByText(const wchar_t* text, int separatorMode = 0);
    int DeleteMenuByText(const wchar_t* text, int separatorMode = 0);
    void SynchronizeItems();
    int GetMenuStartOffset();
    void RestoreTopLevelItems();
    void AlignAccelerators();
    bool IsLoadedFromResource() const { return m_loadedFromResource; }

    // The item records in position order.
    int RecordCount() const { return int(m_items.size()); }
    BCMenuData* Record(int index) const;
    // The record at a position of this menu: the position's item data, else the record of the same
    // index; null when the index is outside the records.
    BCMenuData* RecordAt(int position) const;
    const std::vector<HMENU>& OwnPopups() const { return m_subMenus; }

    static bool IsOwnedMenu(const CMenu* menu);
    static void RefreshMenu(CMenu* menu);
    // The answer to a menu key: MAKELRESULT(position, 2) of the first item whose text holds "&"
    // and the key (without case), 0 when none.
    static LRESULT FindMnemonic(wchar_t key, UINT flags, CMenu* menu);

    // The icon an item shows: its list and index there, or false.
    bool ItemIcon(const BCMenuData& record, const CMenuImageList** list, int* index) const;

private:
    BCMenuData* AppendOrInsert(bool insert, UINT position, const wchar_t* text, UINT flags, UINT_PTR id,
                               int iconId);
    BCMenu* FindCommandMenuAt(UINT command, int* position, std::vector<BCMenu*>* menus, std::vector<int>* positions,
                              int depth);
    BCMenuData* FindItemByTextAt(const std::wstring& text, int depth);
    void SetIconSizeInTree(int width, int height, int depth);
    void SetIconFromResource(BCMenuData* record, int iconId, UINT_PTR command);
    BOOL ModifyByCommand(const wchar_t* text, UINT id, const CMenuImageList* list, int index, int iconId);
    BOOL RemoveOrDelete(UINT item, UINT flags, bool destroy);
    int RemoveOrDeleteByText(const wchar_t* text, int separatorMode, bool destroy);
    BCMenu* NewPopupLikeThis();
    void DestroyRecord(int index);
    int FindRecordByCommand(UINT_PTR id, bool unsynchronizedOnly) const;
    COLORREF TransparentColour() const;

    std::vector<std::unique_ptr<BCMenuData>> m_items;
    std::vector<HMENU> m_subMenus;
    std::vector<BCMenu*> m_createdPopups;  // popups this menu made, deleted with it
    int m_iconX = 16;
    int m_iconY = 15;
    COLORREF m_bitmapBackground = RGB(192, 192, 192);
    bool m_useBitmapBackground = false;
    bool m_oldStyleDisabledIcons = false;
    std::shared_ptr<CMenuImageList> m_checkMaps;
    bool m_checkMapsShared = false;
    int m_selectCheck = -1;
    int m_unselectCheck = -1;
    int m_checkSelectedIndex = 1;
    bool m_loadedFromResource = false;

    static int s_classicStyle;
    static int s_themedStyle;
    static bool s_classicSelectDisabled;
    static bool s_flatSelectDisabled;
    static bool s_iconTriples;
    static std::unique_ptr<CMenuImageList> s_sharedImages;
    static std::vector<UINT_PTR> s_sharedIds;
    static std::vector<HMENU> s_allPopups;
    static MenuSystemColors s_system;
    static IMenuTextMeasurer* s_measurer;
    static const ResourceModule* s_module;
};
