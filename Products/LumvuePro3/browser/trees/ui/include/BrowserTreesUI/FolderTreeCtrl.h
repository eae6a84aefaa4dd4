// The manage mode's folder tree: the selection is browsed in the frame's file list. A click
// browses at once; a keyboard move browses only once the keys have rested, so running the caret
// down a long list with the arrows lists the folder it stops on, not every folder on the way.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <wx/menu.h>

#include "Browser/SelectionProperties.h"
#include "DataUI/NorrithCatalogueDialogs.h"
#include "Chrome/MenuModel.h"
#include "BrowserTreesUI/BaseFolderTreeCtrl.h"

class IDropDataSource;

class CMyDropTarget;
class CMyDropTargetHandler;

class CFolderTreeCtrl : public CBaseFolderTreeCtrl {
public:
    // The rest after the last keyboard move before the caret's folder is browsed.
    static constexpr int kBrowseTimerID = 102;
    static constexpr int kKeyboardRestMs = 300;
    // A drag resting over a folder this long expands it.
    static constexpr int kDragExpandTimerID = 103;
    static constexpr int kDragExpandMs = 1000;

    // `companion` is the easy-select strip beside the tree, or null.
    CFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, wxWindow* companion,
                    wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
    ~CFolderTreeCtrl() override;

    // Walks to the folder the frame lists and makes it the caret without browsing it again.
    void ShowFolder(const DirEntryRefCountPtr& folder);
    // Another frame's tree expanded or collapsed a folder (kind 63 through the frame); the rest
    // goes to the base.
    int32_t Update(Observable* source, UpdateType* update) override;
    // Expands or collapses the folder's row as another frame's tree did; a folder without a
    // loaded row is left alone. True when the row changed.
    bool ApplyExpansionSync(const DirEntryRefCountPtr& entry, bool expanded);

    // A keyboard move waits for its rest.
    bool IsBrowsePending() const { return m_browseTimer.IsRunning(); }

    // The clipboard: the caret's folder copied or cut (a cut marks its row until the paste), and
    // the clipboard's files pasted into the caret's folder. False when nothing was done.
    bool CopyCaretFolder(bool cut);
    bool PasteIntoCaretFolder(int* content = nullptr);
    // Every cut mark of the tree, below each of its top rows (the favourites and discs included).
    void ClearAllCutMarks();
    // A folder under the caret that the clipboard commands can take.
    bool HasCaretFolder() const;

    // The folder commands on the command target: the drop-highlighted row, else the caret's.
    enum : int {
        kContextMenuID = 401,
        kVariantContextMenuID = 21896,  // the menu of a frame whose menu variant is set
        kNewFolderCommand = 2025,
        kNewShortcutCommand = 2026,
        kAddToFavoritesCommand = 2027,
        kDeleteCommand = 2031,
        kRenameCommand = 2032,
        kCutCommand = 2103,
        kCopyCommand = 2104,
        kPasteCommand = 2105,
        kNewDiscCommand = 2082,
        kImportDiscFilesCommand = 2226,
        kUpdateDiscCommand = 2383,
        kExcludeCommand = 2546,
    };
    DirEntryRefCountPtr GetCommandEntry() const;
    virtual bool DeleteFolder();
    bool Rename();
    // The new-shortcut dialog in the target folder, owned by `owner` (the tree when null).
    bool NewShortcut(wxWindow* owner = nullptr);
    // Shortcuts to `items` in the favourites folder; one item is named in the add-to-favourites
    // dialog first. True when at least one favourite was made.
    bool AddToFavorites(const CDirRefTable& items);
    // Keeps the target folder out of the catalog through the frame (which asks first).
    bool ToggleExclusion();
    virtual bool CanDelete() const;
    bool CanRename() const;
    bool CanCreateIn() const;
    bool CanExclude() const;
    // The summary of the selection (or of the row the menu is for) that the command states read.
    const CSelectionProperties& GetSelectionProperties() const { return m_selection; }

    // The catalogued discs: the root row ("Catalogued Discs") and what a row is to it.
    enum class DiscPlace { none, root, disc };
    TreeItem FindDiscsRootItem() const;
    DiscPlace GetDiscPlace(const TreeItem& item) const;
    // A catalogued disc's item joins the rows below the discs' root; `browse` lists it and walks
    // the caret to it.
    bool AddDisc(const DirEntryRefCountPtr& disc, bool browse);
    void BrowseAndLocate(const DirEntryRefCountPtr& entry);
    // Disc content files become catalogued discs, one after another under a progress window; each
    // joins the discs' root and the last is listed. A file the catalog refuses is passed over.
    // The number of discs made.
    int ImportDiscFiles(const std::vector<std::filesystem::path>& files);
    // The same after asking for the files (several at once); 0 when the dialog was cancelled.
    int ImportDiscFiles();
    // New Disc after the frame's warning: the disc of `driveRoot` (empty: the drives') catalogued
    // through the disc dialogs joins the discs' root and is listed. False when none was made.
    bool CatalogDisc(const std::filesystem::path& driveRoot = {});
    // Update Disc: the catalogued disc of the disc in a drive brought in line with the disc; the
    // items that left the catalog leave every frame and the disc is listed again. False when
    // nothing was updated.
    bool UpdateDisc();
    // Where the disc commands find drives and how they run their dialogs (tests give their own).
    void SetDiscCommandSources(DiscCommandSources sources) { m_discSources = std::move(sources); }
    // The context menu of the row (menu 401 of the bundle, the derived trees' own), with each
    // entry's state; the caller shows and owns it.
    virtual std::unique_ptr<wxMenu> BuildContextMenu();
    // The frame's hook, run over the context menu before its entries' states are set.
    void SetMenuHook(MenuHook hook) { m_menuHook = std::move(hook); }
    // The favourites folder shortcuts go into (null without a catalog).
    DirEntryRefCountPtr GetFavoritesFolder() const;

    // Drag and drop: the window is a drop target for files and folders, and a row dragged with
    // the left button drags its folder.
    CMyDropTargetHandler& GetDropHandler();
    TreeItem GetDragHoverItem() const { return m_dragHover; }
    bool IsDragExpandPending() const { return m_expandTimer.IsRunning(); }
    // The effects a drag of the row's folder offers.
    uint32_t GetDragEffects(const TreeItem& item) const;
    // Drags the row's folder; the effect carried out.
    uint32_t DragFolder(const TreeItem& item);
    // Whether the row is the favourites folder or lies in it.
    bool IsFavoritesItem(const TreeItem& item) const;
    // Whether the row is the catalogued discs' root or lies below it.
    bool IsInDiscs(const TreeItem& item) const;

protected:
    // The favourites and private folder trees: their own top rows, context menu and rules;
    // their expansions stay in their own frame.
    CFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, int styleFlags, int menuID,
                    wxWindowID id = wxID_ANY);
    // The effect of a drag over `item` (none: empty space) from the drop layer's `baseEffect`.
    virtual uint32_t DragOverEffect(const TreeItem& item, uint32_t baseEffect, uint32_t keyState,
                                    IDropDataSource* data);
    // The folder a drop at `item` (none: empty space) goes into, before shortcuts are followed.
    virtual DirEntryRefCountPtr DropTargetAt(const TreeItem& item) const;
    // Before a drop is carried out: false drops nothing; the effect may change.
    virtual bool PrepareDrop(IDropDataSource* data, uint32_t& effect) { return true; }
    // The selection's folders go to the frame; `keyboard`: after the keys' rest.
    virtual void Browse(bool keyboard = false);
    // The options' delete flags for a request on `entry` (the recycle bin, the questions).
    uint32_t DeleteFlags(const DirEntryRefCountPtr& entry) const;
    IBrowser* Frame() const { return m_frame; }
    // The items a drag carries, looked up in the catalog; false when it carries no file list.
    bool DraggedItems(IDropDataSource* data, CDirRefTable& items);

    bool OnItemClicked(const TreeItem& item) override;
    bool OnLeftPress(const wxPoint& point, const wxMouseEvent& event) override;
    void OnCaretChanged(const TreeItem& item) override;
    void OnMouseMove(const wxPoint& point, bool ctrl) override;
    bool OnItemExpanding(const TreeItem& item, bool expand) override;
    void OnFolderTreeEvent(FolderTreeEvent& event) override;
    void OnItemExpanded(const TreeItem& item, bool expanded) override;

private:
    class DropHandler;
    friend class DropHandler;
    void OnBrowseTimer(wxTimerEvent& event);
    void OnToolkitMotion(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCommand(wxCommandEvent& event);
    void Init();
    // The state of a command of the context menu; nothing for another id.
    std::optional<bool> MenuCommandState(int command) const;
    // The selection summary of these items (the selection, or the row a menu is for).
    void EvaluateSelection(const CDirRefTable& items);
    // Tells the frame's observers (and so the catalog's other frames) of the user's expansion.
    void PostExpansionSync(const TreeItem& item, bool expanded);
    bool IsListed(const TreeItem& item) const;
    // Whether the row or one of its ancestors has the item kind.
    bool IsAtOrBelowKind(const TreeItem& item, int32_t kind) const;

    IBrowser* m_frame;
    int m_menuID = kContextMenuID;
    MenuHook m_menuHook;
    CSelectionProperties m_selection;
    bool m_syncsExpansion = true;
    wxTimer m_browseTimer;
    wxTimer m_expandTimer;
    TreeItem m_dragHover;
    uint32_t m_lastDragKeys = 0;
    bool m_dragSource = false;
    // Where a left press on a row was, until the button goes up or a drag starts.
    TreeItem m_pressItem;
    wxPoint m_pressPoint;
    TreeItem m_dragItem;  // moved far enough: the drag starts with the next motion event
    std::unique_ptr<DropHandler> m_dropHandler;
    std::unique_ptr<CMyDropTarget> m_dropTarget;
    bool m_clicked = false;
    // The row the user asked to open or close; its change (at once, or once the model has listed
    // it) is what the other frames hear of. Changes made by programs are not passed on.
    TreeItem m_userExpandItem;
    bool m_userExpandWant = false;
    bool m_observingFrame = false;
    // The folder the file list shows as far as this tree knows: a caret arriving on it browses nothing.
    std::wstring m_listedPath;
    DiscCommandSources m_discSources;
};
