// The image comparison window: up to four of the browser's selected pictures side by side in the
// image bar's slots, with its tool bar of layouts, zoom modes and locks. It opens from the
// browser's Tools menu, which hides the browser until the comparison closes.
#pragma once

#include "Compare/PropertyTexts.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <wx/aui/aui.h>
#include <wx/frame.h>

#include "Compare/ComparatorRules.h"
#include "Compare/ICompareHost.h"
#include "Data/DirRefTable.h"
#include "ImageLib/DIB.h"

class CAddFileView;
class CDataManager;
class CImageBar;
class CImageDifferenceFrame;
class CImageSelectionMenu;
class CLumvueToolBar;
class CPropertiesPanel;
class CStripEvent;
class CThumbnailViewBCGP;
class COptions;
class IBrowser;
class Image;

class CImageComparator : public wxFrame, public ICompareHost {
public:
    // The items are copied: the comparison keeps its own list. Its placement is also stored under
    // the application's key `appKey`.
    CImageComparator(const CDirRefTable& items, COptions* options, IBrowser* browser, std::wstring appKey);
    ~CImageComparator() override;

    bool CreateComparator();
    // The first fill: as many slots as items, up to four.
    void LoadItems();
    void UpdateTitle();
    // The layouts: 1 to 4 slots.
    void ShowPanes(int count);
    void SetZoomMode(int mode);
    // The difference window over the two panes' pictures; null when they cannot be compared
    // (two panes of decoded 24-bit pictures of one size) or the window could not be made.
    CImageDifferenceFrame* OpenDifference();
    // The zoom dialog: a fit, or a percentage for the active pane (every pane while locked).
    void ZoomToDialog();
    // Takes `item` out of the comparison: the slot that showed it takes another picture, and the
    // later items' slots, documents and marks follow their new numbers.
    void RemoveItem(int item);

    // Keeps the ticked rows: their items are tagged, the others untagged and left out, the
    // browser selects what is left and the window closes.
    void Finish();
    // Selects the item's strip row beside the others and makes it the current strip item.
    void SelectStripItem(int item);
    // Whether the item the pane shows is ticked; false for pane -1 or an empty pane.
    bool IsPaneItemTicked(int pane) const;
    // Shows `item` in `pane` (-1: the active pane) unless the pane shows it already.
    void ShowItemInPane(int item, int pane);
    // Deletes the item's file as the file options and the keys say (to the trash, asking),
    // and takes it out of the comparison; false when the file is still there.
    bool DeleteItem(int item, bool shift, bool ctrl);
    // The item's rating, 0 to 5 (0 also for an item without one).
    int GetItemRating(int item) const;

    CImageBar* GetImageBar() const { return m_imageBar; }
    CAddFileView* GetStrip() const;
    CImageSelectionMenu* GetSelectionBar() const { return m_selectionBar; }
    wxAuiManager& GetAuiManager() { return m_manager; }
    int GetCurrentStripItem() const { return m_currentStripItem; }
    CLumvueToolBar* GetCommandBar() const { return m_toolBar; }
    CPropertiesPanel* GetPropertiesPanel() const { return m_propertiesPanel; }
    int GetPaneCount() const { return m_paneCount; }
    bool IsSinglePaneMode() const { return m_singlePane; }
    const CDirRefTable& GetItems() const { return m_items; }
    ComparatorState GetState() const;

    // ICompareHost
    bool IsSingleImageMode() const override { return m_singlePane; }
    bool IsExplicitZoom() const override { return m_zoomKept; }
    int GetZoomMode() const override { return m_zoomMode; }
    bool IsPanLocked() const override { return m_panLock; }
    bool IsZoomLocked() const override { return m_zoomLock; }
    bool IsPropertiesPanelShown() const override;
    int GetItemCount() const override { return m_items.GetCount(); }
    std::wstring GetItemPath(int item) const override;
    bool IsItemMarked(int item) const override;
    Image* GetItemDocument(int item) override;
    std::wstring GetItemCaption(int item) override;
    // Every shown slot with an item takes its strip anew: what differs depends on the others.
    void RefreshPaneTexts();
    // Writes the slot's picture under a name the save dialog asks for; the folder is kept for
    // the next save, and the catalog information follows the picture as the options say.
    bool SaveAs(int slot);
    // The item's basic fields as its strip and the properties panel show them, with the metadata
    // text of the record's fields when the record shows metadata.
    ComparedItemFields GetItemFields(int item, const ComparePropsRecord& record) const;
    // The properties panel's two groups for `item` (-1: both empty); only in single-pane mode.
    void FillPropertiesPanel(int item);
    // Flips "PropertiesPanel" and shows or hides the panel beside the single picture.
    void TogglePropertiesPanel();
    // The dialog of what the pictures' texts, the thumbnails and the panel show; its OK stores the
    // three groups in the compare options and applies them.
    void DisplayFieldsDialog();
    // The texts, thumbnails and panel made anew from the stored groups.
    void ApplyDisplayFields();
    void OnActiveItemChanged(int item) override;
    void OnSlotItemStepped(int slot, int item) override;
    void RefreshPropertiesPanel(int item) override;
    void OnSlotImageShown(int slot) override;
    // The categories of the comparison window are not built yet: no submenu.
    std::vector<CompareMenuEntry> GetCategoryMenu(int) override { return {}; }
    bool OpenFileIntoSlot(const std::wstring& path, int slot) override;
    void OnSlotCommand(int command, int slot) override;
    void OnSurveyZoom(int percent) override;
    void OnSlotResized(int) override {}

private:
    void CreateToolBar();
    void RestorePlacement();
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void SaveState();
    void ApplyZoomMode(bool all);
    void ApplyZoomModeTo(int slot);
    void FillPanes();
    // The histograms and the exposure warnings, stored in the compare options.
    void ToggleDisplayOption(int command);
    // The active pane's colour settings dialog; after OK the pane shows the picture by them.
    void ManageActiveColors();
    void OnStripNotify(CStripEvent& event);
    // The rating commands and the tick commands of the active pane's item or the strip's row.
    void RateItem(int item, int rating);
    void ToggleTick();
    void ToggleStripTag();
    bool IsItemLocked(int item) const;
    std::pair<CDIBPtr, CDIBPtr> DifferencePair() const;
    void ShowPropertiesPanel(bool show);
    // The panel's tabs follow the first place: its picture's histogram, the survey and its zoom.
    void RefreshPanelViews(bool layout);
    std::wstring PanelProfile() const;
    std::wstring MetadataText(const DirEntryRefCountPtr& entry, const ComparePropsRecord& record,
                              const wchar_t* separator = L"\t") const;
    // The fields of every item a shown pane has, by item, for the texts under the panes.
    std::map<int, ComparedItemFields> ShownItemFields(const ComparePropsRecord& record) const;
    // The text under a pane showing `item` (one of `fields`), bold where it differs from the others.
    std::wstring CaptionFrom(int item, const std::map<int, ComparedItemFields>& fields,
                             const ComparePropsRecord& record) const;
    // The fields of the texts under the panes.
    ComparePropsRecord ImageGroup() const;
    // The lines under an item's name in the thumbnail strip, for the thumbnail group.
    std::vector<std::wstring> StripTexts(int item, const ComparePropsRecord& group) const;
    // Takes the item out; `fromStrip` when the strip already deleted its row.
    void RemoveItemFrom(int item, bool fromStrip);
    // The strip's new order (the old item of each item now) and a file it added at `row`: the
    // items are renumbered, each place keeping its picture.
    void ReorderItems(const std::vector<int>& order);
    void InsertItemAt(int row, const std::wstring& path);
    void RenumberItems(const std::function<int(int)>& now);
    // The items' data manager, the browser's once the last item has gone.
    CDataManager* ItemsDataManager() const;

    CDirRefTable m_items;
    COptions* m_options = nullptr;
    IBrowser* m_browser = nullptr;
    std::wstring m_appKey;
    std::wstring m_saveFolder;
    wxAuiManager m_manager;
    CImageBar* m_imageBar = nullptr;
    CLumvueToolBar* m_toolBar = nullptr;
    int m_channelsButton = wxID_NONE;  // opens the histograms' channel menu
    CThumbnailViewBCGP* m_thumbnails = nullptr;
    CImageSelectionMenu* m_selectionBar = nullptr;
    CPropertiesPanel* m_propertiesPanel = nullptr;
    int m_panelItem = -1;  // the item the panel's rows describe
    int m_currentStripItem = -1;
    // The documents of multi-slot mode, one per item opened, kept until the window goes.
    std::map<int, std::unique_ptr<Image>> m_documents;
    std::map<int, bool> m_marked;
    bool m_zoomKept = false;
    bool m_fillingPanes = false;  // a layout fills its panes and makes their texts once after
    bool m_singlePane = false;
    int m_paneCount = 4;
    int m_zoomMode = 3;
    bool m_panLock = false;
    bool m_zoomLock = true;
};
