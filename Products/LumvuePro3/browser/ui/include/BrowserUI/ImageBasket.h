// The image basket of the manage-mode frame: a docked list of file items gathered from any
// folder, search or category, kept across runs under "Image Basket\Files" and handing its
// selection to the frame. The basket is the list's controller, its drop target and an observer
// of the frame; its pane builds it on the first show.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/window.h>

#include "Browser/FrameRules.h"
#include "Browser/SelectionProperties.h"
#include "DataUI/DropTarget.h"
#include "Chrome/MenuModel.h"
#include "ChromeUI/DockingPanes.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/FileListControllerBase.h"
#include "FileListUI/FileListCtrl.h"
#include "Foundation/Observer.h"

class CBrowser;
class IBrowser;
class wxMenu;
class wxRadioButton;

class CImageBasket : public wxWindow,
                     private filelist_detail::BrowserFrameLink,
                     public CFileListControllerBase,
                     public CMyDropTargetHandler,
                     public Observer {
public:
    static constexpr int kWindowId = 10, kListId = 100;
    static constexpr int kRemoveOrClearCommand = 101;
    static constexpr int kEmptyText = 1067, kClearQuestion = 755, kCaption = 1011;
    static constexpr int kContextMenu = 411;
    static constexpr int kSpacing = 5;
    // The frame's commands that the basket's menu carries.
    static constexpr int kClearCommand = 2382, kRemoveSelectedCommand = 2384;

    explicit CImageBasket(IBrowser* frame);
    ~CImageBasket() override;
    // Makes the window (name "ImageBasket") and its list.
    bool Create(wxWindow* parent, wxWindowID id = kWindowId);

    // ---- the frame's operations ----
    // Appends the items not yet in the basket (handle identity) and selects the added ones.
    void AddItems(const CDirRefTable& items);
    // Removes the entries that are the same files as the given items.
    void RemoveItems(const CDirRefTable& items);
    void RemoveSelected();
    // Selects exactly the tagged entries.
    void SelectTagged();
    // Selects exactly the entries that pass `match`, the first of them focused.
    void SelectWhere(const std::function<bool(const DirEntryRefCountPtr&)>& match);
    // Every entry changes its selection.
    void InvertSelection();
    // The selection goes; with none, the basket is emptied after a Yes.
    void RemoveOrClear();
    bool ContainsAll(const CDirRefTable& items);
    void RemovePrivateItems();
    bool LoadBasket();
    bool SaveBasket();
    const CImageBasketSelectionProperties& GetSelectionProperties() const { return m_selection; }
    uint64_t GetSelectionSize() const { return m_selectionSize; }
    CFileListCtrl* GetList() const;
    int Count() const { return int(m_entries.size()); }
    // The question of RemoveOrClear; tests answer it (true: Yes).
    void SetAskHook(std::function<bool()> ask) { m_ask = std::move(ask); }
    // The context menu (411's first popup) after the frame's hook, its items enabled for the
    // basket as it is now.
    std::unique_ptr<wxMenu> BuildContextMenu();
    void SetMenuHook(MenuHook hook) { m_menuHook = std::move(hook); }
    // Moves the selection before `index` (the end of a reorder drag).
    void MoveSelectionTo(int index);
    // Where a drag at a client point of the list would insert.
    int InsertionIndexAt(const wxPoint& point);

    // ---- controller ----
    void OnSelectionChanged();
    BOOL CanRename(int) override { return 0; }
    void OnBeginDrag() override;
    int GetContextMenuId() override { return kContextMenu; }
    // Thumbnails only: the style tests of the base follow the style.
    int GetViewStyle() override { return kThumbnails; }
    BOOL IsFilmstripMode() override { return 0; }
    void GetThumbSpacing(wxSize* size) override {
        if (size) *size = wxSize(kSpacing, kSpacing);
    }
    void GetThumbSize(wxSize* size) override;
    BOOL IsThumbsModeTextShown() override { return 0; }
    int GetThumbsModeLineCount() override { return 0; }
    BOOL IsAnyOverlayShown() override { return 0; }
    BOOL GetShowLabels() override { return 0; }
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    void OnActivate() override;

    // ---- drop target ----
    uint32_t OnDragOver(wxWindow* window, IDropDataSource* data, uint32_t keyState, wxPoint point) override;
    bool OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint point) override;
    int32_t OnDropEx(wxWindow* window, IDropDataSource* data, uint32_t, uint32_t effect, wxPoint point) override {
        return OnDrop(window, data, effect, point) ? 1 : 0;
    }
    void OnDragLeave(wxWindow* window) override;
    bool HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint*, int32_t, DragDataKind) override {
        target = DirEntryRefCountPtr();  // no basket item is a drop target of its own
        return false;
    }

    // ---- observer: copies and posts, whatever the thread ----
    int32_t Update(Observable* source, UpdateType* update) override;

private:
    class List;
    void Reload(int focus);
    // The cells of the fixed-size pictures and the 5 x 5 spacing around them.
    void FitCells();
    void SelectIndexes(const std::vector<int>& indexes, int focus);
    void TellFrame();
    void RemoveIndexes(std::vector<int> indexes);
    std::vector<int> SelectedIndexes();
    int IndexOfFile(const DirEntryRefCountPtr& item) const;
    void OnDeferred(wxThreadEvent& event);
    void ItemsDeleted(const CDirRefTable& deleted);
    void ItemsChanged(const CDirRefTable& changed);

    IBrowser* m_frame;
    MenuHook m_menuHook;
    List* m_list = nullptr;
    CMyDropTarget m_dropTarget;
    std::vector<DirEntryRefCountPtr> m_entries;
    CImageBasketSelectionProperties m_selection{kPaneImageBasket};
    bool m_created = false;
    int m_insertionIndex = -1;
    int m_markIndex = -1;
    bool m_internalDrag = false;
    uint64_t m_selectionSize = 0;
    std::function<bool()> m_ask;
    // False once the window goes: no update is posted to it from then on.
    std::atomic<bool> m_alive{true};
};

// The pane of the basket: the basket is made on the first show and loads what was stored.
class CImageBasketBar : public CLumvueDockingControlBar {
public:
    CImageBasketBar(wxWindow* parent, CBrowser* frame);
    ~CImageBasketBar() override;
    wxSize DoGetBestClientSize() const override { return wxSize(110, 130); }
    CImageBasket* GetBasket() const { return m_basket; }
    // Builds the basket now if the pane was not shown yet.
    CImageBasket* EnsureBasket();

protected:
    void CreateContent() override;

private:
    CBrowser* m_frame;
    CImageBasket* m_basket = nullptr;
};

// Asks whether the basket's selection leaves only the basket (choice 0) or is deleted from the
// file system (choice 1).
class CImageBasketDeleteDialog : public wxDialog {
public:
    static constexpr int kTemplate = 10082, kRemoveId = 10086, kDeleteId = 10085;
    CImageBasketDeleteDialog(wxWindow* parent, int choice);
    int GetChoice() const { return m_choice; }
    bool TransferDataFromWindow() override;

private:
    wxRadioButton* m_remove;
    wxRadioButton* m_delete;
    int m_choice;
};
