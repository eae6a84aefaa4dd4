// What the options dialog decides without a window: the tree of pages and its walk order, the
// initial and the remembered page, OK, Cancel, restore-all and the flags handed to the opener.
// The dialog window (ui/) derives from it and answers the four window operations at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Browser/OptionsDialogs.h"
#include "OptionsDialog/IOptionsPage.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "Win/WinTypes.h"

// Registry values beside the option groups, under the application key.
inline constexpr const wchar_t* kLastOptionPageValue = L"LastOptionPage";
inline constexpr const wchar_t* kLastOptionPageNameValue = L"LastOptionPageName";

// The tree's items in insertion order, each with its parent; items are indexes.
class COptionsPageTree {
public:
    using Item = int;
    static constexpr Item kNoItem = -1;

    // Appends `page` after the existing children of `parent` (a root item for kNoItem).
    Item Insert(IOptionsPage* page, Item parent = kNoItem);
    IOptionsPage* GetPage(Item item) const;
    Item GetParent(Item item) const;
    const std::vector<Item>& GetChildren(Item item) const;  // kNoItem: the root items
    int GetCount() const { return int(m_nodes.size()); }
    // Root items in order, each depth-first (the page, then its children in order).
    std::vector<Item> WalkOrder() const;
    // The first item of the walk with that page number, without searching below a match.
    Item FindPage(int pageNumber) const;
    void Clear();

private:
    struct Node {
        IOptionsPage* page;
        Item parent;
        std::vector<Item> children;
    };
    std::vector<Node> m_nodes;
    std::vector<Item> m_roots;
};

// Which rows of `table` go into the tree on a screen of `screenDepth` bits per pixel, when
// `hasPage(row)` says whether a page of that row can be made. A row whose parent is left out is
// inserted as a root item, so that a page is reachable before its parent exists.
struct OptionsRowPlacement {
    int row;
    int parentRow;  // -1 for a root item
};
std::vector<OptionsRowPlacement> PlaceOptionsRows(std::span<const OptionsPageRow> table, int screenDepth,
                                                  const std::function<bool(int row)>& hasPage);

class COptionsDialogCore {
public:
    using Item = COptionsPageTree::Item;
    static constexpr Item kNoItem = COptionsPageTree::kNoItem;

    // `fromBrowser`: 1 when the browser frame opens the dialog, 0 for the viewer frame.
    explicit COptionsDialogCore(int fromBrowser);
    virtual ~COptionsDialogCore() = default;
    COptionsDialogCore(const COptionsDialogCore&) = delete;
    COptionsDialogCore& operator=(const COptionsDialogCore&) = delete;

    // The page to select first; an opener's number skips the remembered one.
    void SetInitialPage(int pageNumber) { m_nInitialPage = pageNumber; }
    int GetInitialPage() const { return m_nInitialPage; }
    int IsFromBrowser() const { return m_bFromBrowser; }

    // Results, whatever the modal result.
    int GetChangeFlags() const { return m_nChangeFlags; }
    int GetFieldsChanged() const { return m_bFieldsChanged; }
    int GetFiltersChanged() const { return m_bFiltersChanged; }
    // For the pages: a field picker or the filters dialog ended with OK.
    void SetFieldsChanged(int value) { m_bFieldsChanged = value; }
    void SetFiltersChanged(int value) { m_bFiltersChanged = value; }

    COptionsPageTree& Tree() { return m_tree; }
    const COptionsPageTree& Tree() const { return m_tree; }

    // Without an initial page: the remembered one, else the browser's or the viewer's page.
    void ReadLastPage();
    // The selected page's number and name; nothing without a selection. Failures are ignored.
    void WriteLastPage();
    // Selects the first item of the walk that shows the initial page, else the walk's first item;
    // kNoItem only for an empty tree.
    Item SelectInitialPage();

    // Leaving `item` in the tree: false keeps the user on it.
    bool CanLeaveItem(Item item) const;
    // OK: validates every page with a window (the first refusing one is selected and the dialog
    // stays open), then remembers the page, saves every page with a window and ends the dialog:
    // kOptionsDlgOK when a page noted a change, else kOptionsDlgCancel. 0 while it stays open.
    int OnOK();
    // Cancel: remembers the page and ends with kOptionsDlgCancel; nothing is saved.
    int OnCancel();
    // Restore-all once the user agreed: every page gets its window, then its factory values.
    void RestoreAllDefaults();
    // The help context of the selected page (the default one without a selection).
    DWORD GetHelpContext() const;

protected:
    // The window's side.
    virtual Item GetSelectedItem() const = 0;
    virtual void SelectItem(Item item) = 0;
    // Makes the page window of `item` (hidden, placed in the page area).
    virtual void CreatePageWindow(Item item) = 0;
    virtual void EndDialog(int result) = 0;

private:
    COptionsPageTree m_tree;
    int m_nInitialPage = 0;
    int m_nChangeFlags = 0;
    int m_bFieldsChanged = 0;
    int m_bFromBrowser = 0;
    int m_bFiltersChanged = 0;
};
