#include "OptionsDialog/OptionsDialogCore.h"

#include "Foundation/RegistryKey.h"
#include "Options/Options.h"

COptionsPageTree::Item COptionsPageTree::Insert(IOptionsPage* page, Item parent) {
    const Item item = Item(m_nodes.size());
    if (parent < 0 || parent >= item) parent = kNoItem;
    m_nodes.push_back({page, parent, {}});
    (parent == kNoItem ? m_roots : m_nodes[size_t(parent)].children).push_back(item);
    return item;
}

IOptionsPage* COptionsPageTree::GetPage(Item item) const {
    return item >= 0 && item < GetCount() ? m_nodes[size_t(item)].page : nullptr;
}

COptionsPageTree::Item COptionsPageTree::GetParent(Item item) const {
    return item >= 0 && item < GetCount() ? m_nodes[size_t(item)].parent : kNoItem;
}

const std::vector<COptionsPageTree::Item>& COptionsPageTree::GetChildren(Item item) const {
    static const std::vector<Item> none;
    if (item == kNoItem) return m_roots;
    return item >= 0 && item < GetCount() ? m_nodes[size_t(item)].children : none;
}

std::vector<COptionsPageTree::Item> COptionsPageTree::WalkOrder() const {
    std::vector<Item> order;
    order.reserve(m_nodes.size());
    // Depth-first without recursion: children pushed in reverse so that the first comes first.
    std::vector<Item> stack(m_roots.rbegin(), m_roots.rend());
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        order.push_back(item);
        const auto& children = m_nodes[size_t(item)].children;
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return order;
}

COptionsPageTree::Item COptionsPageTree::FindPage(int pageNumber) const {
    // A match ends the search of its branch; in walk order the first match is the same item.
    for (Item item : WalkOrder()) {
        const IOptionsPage* page = m_nodes[size_t(item)].page;
        if (page && page->GetPageNumber() == pageNumber) return item;
    }
    return kNoItem;
}

void COptionsPageTree::Clear() {
    m_nodes.clear();
    m_roots.clear();
}

std::vector<OptionsRowPlacement> PlaceOptionsRows(std::span<const OptionsPageRow> table, int screenDepth,
                                                  const std::function<bool(int row)>& hasPage) {
    std::vector<bool> placed(table.size(), false);
    std::vector<OptionsRowPlacement> rows;
    for (size_t i = 0; i < table.size(); ++i) {
        if (!IsPageShownAtDepth(table[i], screenDepth) || !hasPage(int(i))) continue;
        const int parent = table[i].parentRow;
        const bool parentPlaced = parent >= 0 && size_t(parent) < i && placed[size_t(parent)];
        rows.push_back({int(i), parentPlaced ? parent : -1});
        placed[i] = true;
    }
    return rows;
}

COptionsDialogCore::COptionsDialogCore(int fromBrowser) : m_bFromBrowser(fromBrowser) {}

void COptionsDialogCore::ReadLastPage() {
    if (m_nInitialPage != 0) return;
    {
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath);
        DWORD value = 0;
        if (key.QueryDWORDValue(kLastOptionPageValue, value) == 0) m_nInitialPage = int(value);
    }
    if (m_nInitialPage == 0) m_nInitialPage = m_bFromBrowser ? kBrowserOptionsPage : kViewerOptionsPage;
}

void COptionsDialogCore::WriteLastPage() {
    const IOptionsPage* page = m_tree.GetPage(GetSelectedItem());
    if (!page) return;
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath);
    key.SetDWORD(kLastOptionPageValue, DWORD(page->GetPageNumber()));
    key.SetString(kLastOptionPageNameValue, page->GetPageName().c_str());
}

COptionsDialogCore::Item COptionsDialogCore::SelectInitialPage() {
    Item item = m_tree.FindPage(m_nInitialPage);
    // A page this program does not have (or not on this screen) opens the first one instead of
    // an empty dialog.
    if (item == kNoItem) {
        const std::vector<Item> order = m_tree.WalkOrder();
        if (!order.empty()) item = order.front();
    }
    if (item != kNoItem) SelectItem(item);
    return item;
}

bool COptionsDialogCore::CanLeaveItem(Item item) const {
    IOptionsPage* page = m_tree.GetPage(item);
    return !page || page->CanLeave() != 0;
}

int COptionsDialogCore::OnOK() {
    const std::vector<Item> order = m_tree.WalkOrder();
    for (Item item : order) {
        IOptionsPage* page = m_tree.GetPage(item);
        if (page && page->HasWindow() && !page->CanLeave()) {
            SelectItem(item);
            return 0;
        }
    }
    WriteLastPage();
    bool changed = false;
    for (Item item : order) {
        IOptionsPage* page = m_tree.GetPage(item);
        if (!page || !page->HasWindow()) continue;
        page->UpdateData(true);
        page->SaveOptions();
        if (page->GetModified()) {
            page->AddChangeFlags(&m_nChangeFlags);
            changed = true;
        }
    }
    const int result = changed ? kOptionsDlgOK : kOptionsDlgCancel;
    EndDialog(result);
    return result;
}

int COptionsDialogCore::OnCancel() {
    WriteLastPage();
    EndDialog(kOptionsDlgCancel);
    return kOptionsDlgCancel;
}

void COptionsDialogCore::RestoreAllDefaults() {
    for (Item item : m_tree.WalkOrder()) {
        IOptionsPage* page = m_tree.GetPage(item);
        if (!page) continue;
        if (!page->HasWindow()) CreatePageWindow(item);
        page->RestoreDefaults();
        page->UpdateData(false);
    }
}

DWORD COptionsDialogCore::GetHelpContext() const {
    const IOptionsPage* page = m_tree.GetPage(GetSelectedItem());
    return page ? GetOptionsHelpContext(page->GetPageNumber()) : kDefaultOptionsHelpContext;
}
