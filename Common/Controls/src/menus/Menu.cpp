#include "Controls/menus/Menu.h"


namespace {

// By-command searches go into popups at most this deep, so that a menu holding itself ends.
constexpr int kMaxSearchDepth = 32;

CMenu* LocateIn(CMenu* menu, UINT id, int* position, int depth) {
    if (depth > kMaxSearchDepth)
        return nullptr;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        const MenuPosition* item = menu->Position(i);
        if (item->popup) {
            if (CMenu* found = LocateIn(item->popup, id, position, depth + 1))
                return found;
        } else if (UINT(item->id) == id) {
            *position = i;
            return menu;
        }
    }
    return nullptr;
}

}  // namespace

BOOL CMenu::CreateMenu() {
    if (m_created)
        return FALSE;
    m_created = true;
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    if (!m_created)
        return FALSE;
    m_items.clear();
    m_created = false;
    return TRUE;
}

const MenuPosition* CMenu::Position(int position) const {
    return position >= 0 && size_t(position) < m_items.size() ? &m_items[size_t(position)] : nullptr;
}

CMenu* CMenu::Locate(UINT item, UINT flags, int* position) {
    if (!m_created)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (!Position(int(item)))
            return nullptr;
        *position = int(item);
        return this;
    }
    return LocateIn(this, item, position, 0);
}

UINT CMenu::GetMenuItemID(int position) const {
    const MenuPosition* item = Position(position);
    if (!item)
        return 0;
    return item->popup ? kMenuError : UINT(item->id);
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    int position = 0;
    const CMenu* menu = const_cast<CMenu*>(this)->Locate(item, flags, &position);
    if (!menu)
        return kMenuError;
    const MenuPosition& p = menu->m_items[size_t(position)];
    if (p.popup)
        return (UINT(p.popup->GetMenuItemCount() & 0xFF) << 8) | (p.flags & 0xFF) | MF_POPUP;
    return p.flags;
}

int CMenu::GetMenuString(UINT item, std::wstring& text, UINT flags) const {
    text.clear();
    int position = 0;
    const CMenu* menu = const_cast<CMenu*>(this)->Locate(item, flags, &position);
    if (!menu)
        return 0;
    text = menu->m_items[size_t(position)].text;
    return int(text.size());
}

CMenu* CMenu::GetSubMenu(int position) const {
    const MenuPosition* item = Position(position);
    return item ? item->popup : nullptr;
}

MenuPosition CMenu::Make(UINT flags, UINT_PTR id, const wchar_t* text, void* data) const {
    MenuPosition p;
    p.flags = flags & ~MF_BYPOSITION;
    p.id = id;
    if (flags & MF_POPUP)
        p.popup = reinterpret_cast<CMenu*>(id);
    if (flags & MF_OWNERDRAW)
        p.data = data;
    if (text)
        p.text = text;
    return p;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const wchar_t* text, void* data) {
    if (!m_created || ((flags & MF_POPUP) && !id))
        return FALSE;
    m_items.push_back(Make(flags, id, text, data));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT item, UINT flags, UINT_PTR id, const wchar_t* text, void* data) {
    if (!m_created || ((flags & MF_POPUP) && !id))
        return FALSE;
    if ((flags & MF_BYPOSITION) && (item == kMenuError || item >= m_items.size())) {
        m_items.push_back(Make(flags, id, text, data));
        return TRUE;
    }
    int position = 0;
    CMenu* menu = Locate(item, flags, &position);
    if (!menu)
        return FALSE;
    menu->m_items.insert(menu->m_items.begin() + position, Make(flags, id, text, data));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR id, const wchar_t* text, void* data) {
    int position = 0;
    CMenu* menu = Locate(item, flags, &position);
    if (!menu)
        return FALSE;
    MenuPosition& p = menu->m_items[size_t(position)];
    const bool radio = p.radio;
    p = Make(flags, id, text, data);
    p.radio = radio;
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags) {
    int position = 0;
    CMenu* menu = Locate(item, flags, &position);
    if (!menu)
        return FALSE;
    menu->m_items.erase(menu->m_items.begin() + position);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT item, UINT flags) {
    int position = 0;
    CMenu* menu = Locate(item, flags, &position);
    if (!menu)
        return FALSE;
    CMenu* popup = menu->m_items[size_t(position)].popup;
    menu->m_items.erase(menu->m_items.begin() + position);
    if (popup && popup != this && popup != menu)
        popup->DestroyMenu();
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags) {
    int position = 0;
    CMenu* menu = Locate(item, flags, &position);
    if (!menu)
        return kMenuError;
    MenuPosition& p = menu->m_items[size_t(position)];
    const UINT previous = p.flags & MF_CHECKED;
    p.flags = (p.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
    int position = 0;
    CMenu* menu = Locate(item, flags, &position);
    if (!menu)
        return kMenuError;
    MenuPosition& p = menu->m_items[size_t(position)];
    const UINT previous = p.flags & (MF_GRAYED | MF_DISABLED);
    p.flags = (p.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
    if (!m_created)
        return FALSE;
    bool found = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        MenuPosition& p = m_items[i];
        const UINT key = (flags & MF_BYPOSITION) ? UINT(i) : UINT(p.id);
        if (p.popup || key < first || key > last)
            continue;
        p.radio = key == item;
        p.flags = key == item ? (p.flags | MF_CHECKED) : (p.flags & ~MF_CHECKED);
        found = found || key == item;
    }
    return found;
}
