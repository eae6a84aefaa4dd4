// The rules of the property pickers without a window: the tree of field groups with its
// check boxes, the chosen-fields list beside it and the moves between the two, for the
// multiple and single pickers, the details view's column picker, the ordered field picker
// and the custom page's layout. The dialogs mirror these models in their controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Options/FileListOptions.h"
#include "Options/GenericOptions.h"

class CMetadataHandler;
class MetadataField;
class MetadataFieldTable;
class MetadataFieldTree;

// Field IDs that no picker offers; `alsoField23` adds field 23, which the column picker and
// the single picker leave out as well.
bool IsPickerExcludedField(int32_t fieldID, bool alsoField23 = false);

// One tree item or list row. A field keeps its node while it moves between tree and list.
struct PickerNode {
    int32_t group = -1;
    const MetadataField* field = nullptr;    // null for a group item and a title row
    const MetadataFieldTable* table = nullptr;  // the group's table (multiple and single pickers)
    int32_t index = -1;                      // the field's index in its group's table
    std::wstring text;                       // the tree item's text
    std::wstring dataText;                   // the label the field carries into the list
    bool hasCheckBox = false;
    bool checked = false;
    bool isTitle = false;  // a title row of the custom layout
    // As a list row: its text and selection.
    std::wstring rowText;
    bool selected = false;
    int lineCount = 1;  // the text lines a thumbnail, tile or tip gives the field

    PickerNode* parent = nullptr;
    std::vector<std::unique_ptr<PickerNode>> children;

    bool HasChildren() const { return !children.empty(); }
};

// The check-box tree: group items holding field items, below an invisible root.
class CPickerTree {
public:
    CPickerTree();

    PickerNode* GetRoot() const { return m_root.get(); }
    // The first top-level item, or null.
    PickerNode* GetFirst() const;
    // Depth first: the first child, else the next sibling, else the next sibling of the nearest
    // ancestor that has one; null at the end.
    static PickerNode* GetNext(const PickerNode* node);
    PickerNode* GetFirstChecked() const;
    static PickerNode* GetNextChecked(const PickerNode* node);
    std::vector<PickerNode*> GetCheckedItems() const;
    int GetCheckedCount() const { return m_checked; }

    // Appends below `parent` (the root when null).
    PickerNode* Append(PickerNode* parent, std::unique_ptr<PickerNode> node);
    // Toggles a check box; false (nothing changes) for an item without one.
    bool Toggle(PickerNode* node);
    // The first group item (not field) of that group, depth first.
    PickerNode* FindGroup(int32_t group) const;
    // Takes the item out, then removes each ancestor left without children, nearest first.
    std::unique_ptr<PickerNode> Detach(PickerNode* node);
    void Clear();
    // The ancestors' texts, outermost first, each followed by ": ", then the field's name.
    static std::wstring Label(const PickerNode* node);

private:
    std::unique_ptr<PickerNode> m_root;
    int m_checked = 0;
};

// The multiple picker: a check box per field; the result is the checked (group, field) pairs.
// Also the single picker's tree (no check boxes, field 23 left out).
class CMultiplePickerModel {
public:
    // `hiddenGroupName` non-empty: that group is left out with its descendants.
    CMultiplePickerModel(const CMetadataHandler& handler, uint32_t mask, std::wstring hiddenGroupName = {},
                         bool singleChoice = false);
    ~CMultiplePickerModel();

    CPickerTree& Tree() { return m_tree; }
    const MetadataFieldTree& GetFieldTree() const { return *m_fieldTree; }
    bool CanCheckItem(const PickerNode* node) const { return node && !node->HasChildren(); }
    bool CanConfirm() const { return m_tree.GetCheckedCount() > 0; }
    // The checked pairs in tree order.
    void GetResult(std::vector<int32_t>& groups, std::vector<int32_t>& fields) const;
    // The single picker: OK is offered on an item without children; the choice is the field of
    // a field item below a group item (false otherwise, nothing set).
    static bool CanChoose(const PickerNode* caret) { return caret && !caret->HasChildren(); }
    static bool Choose(const PickerNode* caret, int32_t& group, int32_t& field);

private:
    void Fill(const void* node, PickerNode* parent);

    std::unique_ptr<MetadataFieldTree> m_fieldTree;
    CPickerTree m_tree;
    std::wstring m_hiddenGroupName;
    bool m_single;
};

// The two panes of the column, ordered and layout pickers.
class CFieldListPicker {
public:
    struct Buttons {
        bool add = false, remove = false, up = false, down = false;
    };
    virtual ~CFieldListPicker() = default;

    CPickerTree& Tree() { return m_tree; }
    const std::vector<std::unique_ptr<PickerNode>>& Rows() const { return m_rows; }
    int GetRowCount() const { return int(m_rows.size()); }
    void SetSelected(int row, bool selected);
    void SelectOnly(int row);
    int GetSelectedCount() const;
    std::vector<int> GetSelectedRows() const;

    bool CanCheckItem(const PickerNode* node) const { return node && !node->HasChildren(); }
    virtual Buttons GetButtons() const;
    // Moves the checked fields in after the only selected row, else at the end.
    void Add();
    // Moves the row back into the tree (a title row is discarded); false when it did not leave.
    virtual bool RemoveItem(int row);
    void RemoveSelectedItems();
    void Up();
    void Down();

protected:
    CFieldListPicker(const CMetadataHandler& handler, bool alsoField23, std::wstring rowPrefix);
    // Fills the tree from group 0; a field for which `takeOut` is true is handed there instead.
    using TakeOut = std::function<bool(std::unique_ptr<PickerNode>&)>;
    void FillTree(const TakeOut& takeOut);
    void FillGroup(int32_t group, PickerNode* parent, std::vector<bool>& seen,
                   const TakeOut& takeOut);
    void MoveIntoList(PickerNode* item, int position);
    void InsertRow(int position, std::unique_ptr<PickerNode> row);
    virtual bool IsProtected(const PickerNode&) const { return false; }
    // Depth first: every field item that `pick` accepts, in order.
    std::vector<PickerNode*> FieldItems(const std::function<bool(const PickerNode&)>& pick) const;

    const CMetadataHandler& m_handler;
    CPickerTree m_tree;
    std::vector<std::unique_ptr<PickerNode>> m_rows;
    bool m_alsoField23;
    std::wstring m_rowPrefix;
};

// The details view's columns. The file-name column (group 1, field 4) never leaves the list.
class CColumnPickerModel : public CFieldListPicker {
public:
    static constexpr int32_t kFileNameGroup = 1;
    static constexpr int32_t kFileNameField = 4;
    static constexpr int kNewColumnWidth = 100;

    struct Result {
        std::vector<ColumnInfo> columns;
        std::vector<int> order;
        std::vector<int> widths;
    };

    // `columns` and `order` as the settings hold them.
    CColumnPickerModel(const CMetadataHandler& handler, const std::vector<ColumnInfo>& columns,
                       const std::vector<int>& order);
    Buttons GetButtons() const override;
    bool RemoveItem(int row) override;
    // Exactly the default columns, sorted by their default position.
    void Defaults();
    // The file-name column first, the display order putting it back at its list place; widths
    // from `current` (same group and field) or 100 for a new column.
    Result BuildColumns(const std::vector<ColumnInfo>& current, const std::vector<int>& currentWidths) const;
    // Writes the result into the settings (columns, order, widths).
    static void Apply(CFileListOptions& options, const Result& result);
    // The settings' columns, order and widths as plain lists.
    static void Read(const CFileListOptions& options, std::vector<ColumnInfo>& columns, std::vector<int>& order,
                     std::vector<int>& widths);

private:
    bool IsProtected(const PickerNode& node) const override;
};

// An ordered list of field IDs, with optional defaults.
class COrderedPickerModel : public CFieldListPicker {
public:
    COrderedPickerModel(const CMetadataHandler& handler, const std::vector<int32_t>& current);
    // Replaces the list by the defaults, in their order.
    void Defaults(const std::vector<int32_t>& defaults);
    std::vector<int32_t> GetSelectedTags() const;

private:
    // Moves the first tree item of each ID in at its index, in ascending order of index.
    void MoveRecorded(std::vector<std::pair<PickerNode*, int>>& recorded);
};

// The custom page's layout of titles and fields.
class CCustomLayoutModel : public CFieldListPicker {
public:
    CCustomLayoutModel(const CMetadataHandler& handler, const CPropertyPaneInfoTable& layout);
    // Inserts a title after the only selected row, else at the end; an empty text adds nothing.
    bool AddTitle(const std::wstring& text);
    // Only a title row can be edited; the new text (empty too) becomes its text.
    bool CanEditRow(int row) const;
    bool RenameTitle(int row, const std::wstring& text);
    // The default layout minus the fields the handler does not offer; no title keeps its
    // collapsed state afterwards.
    void Defaults();
    // The new layout, a title keeping the collapsed state of a loaded title with the same text
    // (ignoring case). The new entries are for `CGenericOptions::SetPropertyPaneInfo`, which
    // takes them over.
    void BuildLayout(CPropertyPaneInfoTable& out) const;

private:
    void Load(const CPropertyPaneInfoTable& layout);

    struct TitleState {
        std::wstring title;
        int32_t collapsed;
    };
    std::vector<TitleState> m_loadedTitles;
};
