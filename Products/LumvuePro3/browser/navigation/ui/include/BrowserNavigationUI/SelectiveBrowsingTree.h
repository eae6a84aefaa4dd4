// The tree of the selective browsing pane: what the view filter's combined selection is made of,
// under the folders, categories and dates headers, each part marked when the view does not use
// it. A click on an entry selects that entry's items in the file list; a click on a header's
// glyph folds it, on its text opens the header's menu; a right click opens the entry's menu.
// The menus' commands are the frame's, which changes the filter; the tree itself never does: it
// copies the selection from the filter at each of its notifications (posted to the window,
// whatever thread sent them).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "BrowserNavigation/SelectiveBrowsingModel.h"
#include "ControlsUI/trees/TreeCtrl.h"

#include <wx/bitmap.h>
#include <wx/menu.h>
#include "Foundation/Observer.h"

class CViewFilter;

// What a click on an entry asks of the file list (its controller).
class ISelectiveBrowsingTarget {
public:
    virtual ~ISelectiveBrowsingTarget() = default;
    virtual void SelectItemsOfFolder(const DirEntryRefCountPtr& folder) = 0;
    virtual void SelectByRating(int rating) = 0;
    // Criterion 4: the tagged items; 0: every file.
    virtual void SelectMatchingItems(int criterion, int value) = 0;
    virtual void SelectByCategories(const std::vector<CCategory>& categories, int mode) = 0;
    virtual void SelectByDateRange(const CCalendarDateRange& range) = 0;
    virtual void SelectByMetadataValue(const CMetadataValueNode& value) = 0;
    // Resets the marking of the last match selection.
    virtual void ClearMatchSelection() = 0;
};

class CSelectiveBrowsingTree : public CTreeCtrl, public Observer {
public:
    static constexpr int kId = 1000, kRowHeight = 20;
    // Popup k of the menu is the menu of the rows of kind k.
    static constexpr UINT kContextMenu = 416;
    // `frame` (may be null) is observed; `filter` is read at each notification.
    CSelectiveBrowsingTree(wxWindow* parent, Observable* frame, const CViewFilter* filter,
                           ISelectiveBrowsingTarget* target);
    ~CSelectiveBrowsingTree() override;

    // Observes `frame` instead of the one before and mirrors `filter`.
    void Attach(Observable* frame, const CViewFilter* filter, ISelectiveBrowsingTarget* target);
    // Copies the filter's selection and mode and shows it.
    void ReadFilter();
    // Shows the model as it stands (tests fill it themselves).
    SelectiveBrowsingModel& Model() { return m_model; }
    void ShowModel();

    // The kind of the current entry, -1 for none; its entry (null for none).
    const SelectiveBrowsingEntry* GetCurrentEntry() const;
    // The row's entry; null for a header and a row of another tree.
    const SelectiveBrowsingEntry* EntryOf(const TreeItem& item) const;
    // A left click at a window point, as the mouse gives it.
    void ClickAt(const wxPoint& point);
    // A right click: an entry becomes current and its menu opens there.
    void RightClickAt(const wxPoint& point);
    // The menu of the rows of `kind`, its states and marks asked of the frame window.
    std::unique_ptr<wxMenu> BuildMenu(int32_t kind);
    // Runs a menu at a window point and returns the chosen command (0 none); tests replace it.
    std::function<int(wxMenu&, const wxPoint&)> runMenu;
    // The row of the first entry whose text is `text` (tests and the pane's callers).
    TreeItem FindEntry(const wxString& text) const;
    TreeItem GetHeaderItem(int header) const { return header >= 0 && header < 3 ? m_headers[header] : TreeItem(); }
    // The rows the pointer makes hot: a header while it is over the header's text, an entry
    // anywhere on it (the embed-pending and tagged entries and the subgroups never).
    TreeItem GetHotHeader() const { return m_hotHeader; }
    TreeItem GetHotEntry() const { return m_hotEntry; }

    int32_t Update(Observable* source, UpdateType* update) override;

protected:
    void OnDrawItem(TreeDrawItem& draw) override;
    bool OnLeftPress(const wxPoint& point, const wxMouseEvent& event) override;
    bool OnSelectionChanging(const TreeItem&, bool select) override { return !select; }
    void OnMouseMove(const wxPoint& point, bool ctrl) override;
    void OnMouseLeave() override;

private:
    struct Row {
        int32_t kind = 0;
        int header = 0;
        const SelectiveBrowsingEntry* entry = nullptr;  // into m_model; none for the headers
    };
    const Row* RowOf(const TreeItem& item) const;
    TreeItem AddRow(const TreeItem& parent, Row row, const wxString& text, int rows);
    void SetCurrent(const TreeItem& item);
    void Activate(const Row& row);
    wxRect GlyphRect(const TreeItem& item, const Row& row) const;
    wxRect HeaderTextRect(const TreeItem& item) const;
    void ShowMenu(int32_t kind, const wxPoint& at);
    wxWindow* CommandWindow();

    Observable* m_frame;
    const CViewFilter* m_filter;
    ISelectiveBrowsingTarget* m_target;
    SelectiveBrowsingModel m_model;
    std::vector<std::unique_ptr<Row>> m_rows;
    TreeItem m_headers[3];
    TreeItem m_current;
    // What identifies the current entry across a rebuild of the rows from a new model.
    struct CurrentKey {
        int header = 0;
        int32_t kind = 0;
        std::wstring text;
    };
    std::optional<CurrentKey> m_currentKey;
    TreeItem m_hotHeader, m_hotEntry;
    std::map<UINT, wxBitmap> m_icons;  // loaded on first paint
    const wxBitmap& Icon(UINT id);
    std::atomic<bool> m_readPosted{false};  // set by the notifying thread, cleared on the window's
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
