// What the image bar, its slots and the panes ask of the comparison window that hosts them: its
// settings, its list of files and the operations they hand on. The comparison frame implements
// it; tests use one of their own.
#pragma once

#include <string>
#include <vector>

class Image;

// One entry of a submenu the window lends a slot's context menu (command 0: a separator).
struct CompareMenuEntry {
    int command = 0;
    std::wstring text;
    bool checked = false;
};

class ICompareHost {
public:
    // The window's settings.
    virtual bool IsSingleImageMode() const = 0;
    // The user chose a zoom (the survey slider, a zoom command): stepping keeps it.
    virtual bool IsExplicitZoom() const = 0;
    // "CompareZoomMode": 0 actual size, 1 fit width, 2 fit height, 3 fit.
    virtual int GetZoomMode() const = 0;
    // "ComparePanLock": a scroll of one slot moves the others.
    virtual bool IsPanLocked() const = 0;
    // "CompareZoomLock": the zoom commands step every shown slot.
    virtual bool IsZoomLocked() const = 0;
    // "PropertiesPanel": the window shows its properties panel.
    virtual bool IsPropertiesPanelShown() const = 0;

    // The file list: items 0 to count - 1 in the list's order.
    virtual int GetItemCount() const = 0;
    virtual std::wstring GetItemPath(int item) const = 0;
    virtual bool IsItemMarked(int item) const = 0;
    // The item's document (null when it cannot be opened) and its caption as RTF. In single-image
    // mode the image bar takes the document over; otherwise it stays the window's.
    virtual Image* GetItemDocument(int item) = 0;
    virtual std::wstring GetItemCaption(int item) = 0;

    // The active slot now shows `item` (-1: none): the window updates its display of it.
    virtual void OnActiveItemChanged(int item) = 0;
    // A slot stepped to `item`: the window selects it in its list.
    virtual void OnSlotItemStepped(int slot, int item) = 0;
    virtual void RefreshPropertiesPanel(int item) = 0;
    // The picture given to a slot by a load (not a step) arrived and shows: the window may apply
    // its zoom mode to it, as it did to the slots shown before.
    virtual void OnSlotImageShown(int slot) = 0;
    // A file dropped on a slot: the window opens it into the slot; false when it cannot.
    virtual bool OpenFileIntoSlot(const std::wstring& path, int slot) = 0;
    // A command of a slot's tool bar or context menu that the window carries out (zoom, save as,
    // delete, mark, remove, colour management) for the active slot.
    virtual void OnSlotCommand(int command, int slot) = 0;
    // The category submenu of the slot's context menu: the category tree's categories (commands
    // from 8000 on), then 9502 and 9501. Empty: the menu has none. Its commands come back through
    // OnSlotCommand.
    virtual std::vector<CompareMenuEntry> GetCategoryMenu(int slot) = 0;
    // The survey's zoom slider chose `percent`: every slot when the zoom is locked, else the
    // active one, and the user's choice is remembered.
    virtual void OnSurveyZoom(int percent) = 0;
    // A slot window changed its size.
    virtual void OnSlotResized(int slot) = 0;

protected:
    virtual ~ICompareHost() = default;
};
