// The check marks of the folder-selection dialog, without the window: one item per folder
// node that has pictures in its tree, each unchecked, checked, partly checked (not chosen,
// but a folder below it is) or unavailable (the folder itself holds no pictures). The dialog
// draws the states and forwards clicks and commands here.
#pragma once

#include <functional>
#include <vector>

#include "Data/DiscContent.h"

enum class FolderCheck { Unchecked = 1, Checked = 2, Partly = 3, Unavailable = 4 };

class CSpecifyFoldersModel {
public:
    enum class Change { Check, Uncheck, Toggle };
    struct Item {
        int node = 0;
        int parent = -1;  // item index, -1 for the top level
        std::vector<int> children;
        bool ownPictures = false;
        FolderCheck state = FolderCheck::Unchecked;
    };

    // Items for the nodes whose trees hold pictures, in table order. A selected node is
    // checked and its unchosen ancestors partly checked, so the tree shows the choice whole.
    // `ownPictures` answers whether a node's own folder holds pictures.
    void Fill(std::vector<ImageFolder>& nodes, const std::function<bool(const ImageFolder&)>& ownPictures);

    const std::vector<Item>& Items() const { return m_items; }
    FolderCheck State(int item) const { return m_items[item].state; }
    // The item of a node, -1 when the node is not shown.
    int ItemOfNode(int node) const;

    void SetCheck(int item, Change change);
    void SelectAll();
    void ClearAll();
    // OK: each shown node is selected when its item is checked.
    void Apply(std::vector<ImageFolder>& nodes) const;

private:
    bool HasActiveChild(int item) const;
    // An unchosen item with nothing chosen below it.
    FolderCheck Cleared(int item) const {
        return m_items[item].ownPictures ? FolderCheck::Unchecked : FolderCheck::Unavailable;
    }

    std::vector<Item> m_items;
};
