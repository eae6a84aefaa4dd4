/*
 * Keeps the check states of a folder tree in which folders are chosen one by one. Fill turns the
 * nodes into items, SetCheck, SelectAll and ClearAll change the states, and Apply writes them back
 * as the nodes' selected marks. Checking a folder leaves those below it alone, while the folders
 * above it show Partly. Fill skips nodes, so item and node indexes differ, and Apply needs the
 * nodes in the order Fill saw.
 */
#include "Data/SpecifyFoldersModel.h"

#include <algorithm>

void CSpecifyFoldersModel::Fill(std::vector<ImageFolder>& nodes,
                                const std::function<bool(const ImageFolder&)>& ownPictures) {
    m_items.clear();
    std::vector<int> selected;
    MarkSelectedFolders(selected, nodes);
    // The loops below use parentIndex without a bounds check, so an unsound list leaves the model
    // empty.
    if (!AreFolderNodesSound(nodes)) return;
    // Unchosen ancestors of chosen folders show partly checked.
    std::vector<bool> leadsToSelected(nodes.size(), false);
    for (int index : selected)
        for (int up = nodes[index].parentIndex; index != 0; up = nodes[up].parentIndex) {
            leadsToSelected[up] = true;
            if (up == 0) break;
        }
    std::vector<int> itemOfNode(nodes.size(), -1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ImageFolder& node = nodes[i];
        // A folder without pictures in its tree is left out, and so is everything below it.
        if (!node.hasPictures) continue;
        // Relies on parents standing before their children: a parent not yet reached still reads
        // -1, and the child would be dropped.
        const int parent = i == 0 ? -1 : itemOfNode[node.parentIndex];
        if (i != 0 && parent < 0) continue;
        Item item;
        item.node = static_cast<int>(i);
        item.parent = parent;
        item.ownPictures = ownPictures(node);
        if (node.selected && item.ownPictures) item.state = FolderCheck::Checked;
        else if (leadsToSelected[i]) item.state = FolderCheck::Partly;
        else item.state = item.ownPictures ? FolderCheck::Unchecked : FolderCheck::Unavailable;
        itemOfNode[i] = static_cast<int>(m_items.size());
        if (parent >= 0) m_items[parent].children.push_back(itemOfNode[i]);
        m_items.push_back(std::move(item));
    }
}

int CSpecifyFoldersModel::ItemOfNode(int node) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].node == node) return static_cast<int>(i);
    return -1;
}

bool CSpecifyFoldersModel::HasActiveChild(int item) const {
    return std::any_of(m_items[item].children.begin(), m_items[item].children.end(), [&](int child) {
        return m_items[child].state == FolderCheck::Checked || m_items[child].state == FolderCheck::Partly;
    });
}

void CSpecifyFoldersModel::SetCheck(int item, Change change) {
    if (item < 0 || static_cast<size_t>(item) >= m_items.size() || m_items[item].state == FolderCheck::Unavailable)
        return;
    FolderCheck taken = change == Change::Check     ? FolderCheck::Unchecked
                        : change == Change::Uncheck ? FolderCheck::Checked
                                                    : m_items[item].state;
    // A toggled Partly item becomes Checked if it has pictures of its own; otherwise it is handled
    // as an uncheck, which leaves it Partly while a child is active.
    if (taken == FolderCheck::Partly) taken = m_items[item].ownPictures ? FolderCheck::Unchecked : FolderCheck::Checked;

    if (taken == FolderCheck::Unchecked) {
        m_items[item].state = FolderCheck::Checked;
        for (int up = m_items[item].parent; up >= 0; up = m_items[up].parent) {
            FolderCheck& s = m_items[up].state;
            if (s == FolderCheck::Unchecked || s == FolderCheck::Unavailable) s = FolderCheck::Partly;
        }
        return;
    }
    // Unchecking: an item that still leads to a chosen folder stays partly checked.
    if (HasActiveChild(item)) {
        m_items[item].state = FolderCheck::Partly;
        return;
    }
    m_items[item].state = Cleared(item);
    // Goes from the bottom up, because HasActiveChild(up) reads the state the previous round has
    // just settled. An ancestor with another active branch stays Partly.
    for (int up = m_items[item].parent; up >= 0; up = m_items[up].parent)
        if (m_items[up].state == FolderCheck::Partly && !HasActiveChild(up)) m_items[up].state = Cleared(up);
}

void CSpecifyFoldersModel::SelectAll() {
    for (Item& item : m_items) {
        // A folder without pictures of its own cannot be chosen itself, so it keeps its
        // Unavailable or Partly state.
        const bool keep = item.state == FolderCheck::Unavailable || (item.state == FolderCheck::Partly && !item.ownPictures);
        if (!keep) item.state = FolderCheck::Checked;
    }
}

void CSpecifyFoldersModel::ClearAll() {
    for (Item& item : m_items) {
        // Partly has no meaning once nothing below is chosen, so such a folder returns to the
        // state Fill gives it.
        if (item.state == FolderCheck::Partly && !item.ownPictures) item.state = FolderCheck::Unavailable;
        else if (item.state != FolderCheck::Unavailable) item.state = FolderCheck::Unchecked;
    }
}

void CSpecifyFoldersModel::Apply(std::vector<ImageFolder>& nodes) const {
    // Only Checked counts as selected; Partly is written as false. Nodes that Fill left out have
    // no item and keep their mark.
    for (const Item& item : m_items)
        if (static_cast<size_t>(item.node) < nodes.size() && nodes[item.node].hasPictures)
            nodes[item.node].selected = item.state == FolderCheck::Checked;
}
