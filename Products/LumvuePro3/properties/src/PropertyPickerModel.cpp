/*
 * Holds the data behind several field pickers: a tree of groups and fields to choose from and, for
 * the list pickers, an ordered list of chosen rows. CFieldListPicker moves field nodes between the
 * two by handing over ownership, so a field is either in the tree or in the list. FillTree builds
 * the tree and lets a callback claim nodes for the list, MoveIntoList takes a node across, and
 * RemoveItem brings it back. The column, ordered and custom layout models differ in how they load
 * their rows, which rows they protect and what they write out.
 */
#include "Properties/PropertyPickerModel.h"

#include <algorithm>
#include <cwctype>

#include "Data/MetadataHandler.h"
#include "Data/Tree.h"

// Field 23 depends on the picker: the column picker and the single-choice picker leave it out,
// while the others offer it.
bool IsPickerExcludedField(int32_t fieldID, bool alsoField23) {
    switch (fieldID) {
    case 16: case 25: case 29: case 30: case 32: case 33: case 34: case 35: case 36: case 37: case 38:
        return true;
    case 23:
        return alsoField23;
    default:
        return false;
    }
}

// ---- CPickerTree ----

CPickerTree::CPickerTree() : m_root(std::make_unique<PickerNode>()) {}

// The root is a hidden node that carries no item. It is the only node in the tree without a
// parent, and the walks below use that to know where to stop.
PickerNode* CPickerTree::GetFirst() const {
    return m_root->children.empty() ? nullptr : m_root->children.front().get();
}

namespace {

PickerNode* NextSibling(const PickerNode* node) {
    const PickerNode* parent = node->parent;
    if (!parent) return nullptr;
    const auto& siblings = parent->children;
    for (size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i].get() == node) return siblings[i + 1].get();
    return nullptr;
}

int CountChecked(const PickerNode& node) {
    int n = node.checked ? 1 : 0;
    for (const auto& child : node.children) n += CountChecked(*child);
    return n;
}

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

}  // namespace

// Walks the tree depth first: children, then the next sibling, then the next sibling of the
// nearest ancestor that has one. For group A with fields a1 and a2 followed by group B, the order
// is A, a1, a2, B, null.
PickerNode* CPickerTree::GetNext(const PickerNode* node) {
    if (!node) return nullptr;
    if (!node->children.empty()) return node->children.front().get();
    for (const PickerNode* n = node; n && n->parent; n = n->parent)
        if (PickerNode* next = NextSibling(n)) return next;
    return nullptr;
}

// GetNext never returns the node it starts from, so the first node has to be tested here. On an
// empty tree first is null and the result is null too.
PickerNode* CPickerTree::GetFirstChecked() const {
    PickerNode* first = GetFirst();
    return first && first->checked ? first : GetNextChecked(first);
}

PickerNode* CPickerTree::GetNextChecked(const PickerNode* node) {
    for (PickerNode* n = GetNext(node); n; n = GetNext(n))
        if (n->checked) return n;
    return nullptr;
}

// The result is a snapshot, so callers can detach items while they go through it without upsetting
// the walk.
std::vector<PickerNode*> CPickerTree::GetCheckedItems() const {
    std::vector<PickerNode*> out;
    for (PickerNode* n = GetFirstChecked(); n; n = GetNextChecked(n)) out.push_back(n);
    return out;
}

// A null parent means the top level. The whole subtree's checks are added to m_checked, which has
// to match the tree because GetButtons uses the count to enable adding.
PickerNode* CPickerTree::Append(PickerNode* parent, std::unique_ptr<PickerNode> node) {
    if (!parent) parent = m_root.get();
    node->parent = parent;
    m_checked += CountChecked(*node);
    parent->children.push_back(std::move(node));
    return parent->children.back().get();
}

bool CPickerTree::Toggle(PickerNode* node) {
    if (!node || !node->hasCheckBox) return false;
    node->checked = !node->checked;
    m_checked += node->checked ? 1 : -1;
    return true;
}

// Field nodes carry their group's number as well, so they are skipped to find the group item
// itself.
PickerNode* CPickerTree::FindGroup(int32_t group) const {
    for (PickerNode* n = GetFirst(); n; n = GetNext(n))
        if (!n->field && !n->isTitle && n->group == group) return n;
    return nullptr;
}

// Hands the node to the caller and returns null for a null node or one with no parent. Emptied
// group items are destroyed on the way up: if the last field of a nested group goes and the outer
// group holds nothing else, both disappear. Pointers to group items must not be kept across this
// call.
std::unique_ptr<PickerNode> CPickerTree::Detach(PickerNode* node) {
    if (!node || !node->parent) return nullptr;
    PickerNode* parent = node->parent;
    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == node; });
    std::unique_ptr<PickerNode> out = std::move(*it);
    siblings.erase(it);
    // The check is cleared together with the count, so that putting the node back later does not
    // count it a second time.
    if (out->checked) {
        out->checked = false;
        --m_checked;
    }
    out->parent = nullptr;
    // Group items left empty go with it; their field labels were already taken.
    while (parent != m_root.get() && parent->children.empty()) {
        // The next ancestor is read first, because the erase below destroys the present one.
        PickerNode* up = parent->parent;
        auto& list = up->children;
        list.erase(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == parent; }));
        parent = up;
    }
    return out;
}

void CPickerTree::Clear() {
    m_root->children.clear();
    m_checked = 0;
}

// Joins the names of the ancestors below the root, as in "Outer: Inner: Field". A node without a
// parent gives only its own name, so the label has to be taken while the node still hangs in the
// tree.
std::wstring CPickerTree::Label(const PickerNode* node) {
    std::wstring prefix;
    for (const PickerNode* a = node->parent; a && a->parent; a = a->parent) prefix = a->text + L": " + prefix;
    return prefix + (node->field ? node->field->GetName() : node->text);
}

// ---- CMultiplePickerModel ----

CMultiplePickerModel::CMultiplePickerModel(const CMetadataHandler& handler, uint32_t mask,
                                           std::wstring hiddenGroupName, bool singleChoice)
    : m_fieldTree(std::make_unique<MetadataFieldTree>()), m_hiddenGroupName(std::move(hiddenGroupName)),
      m_single(singleChoice) {
    handler.BuildFieldTree(*m_fieldTree, mask, 0, nullptr);
    for (CTree::Node* child = m_fieldTree->GetRoot()->GetFirstChild(); child; child = child->GetNextSibling())
        Fill(child, nullptr);
}

// Defined here because destroying the unique_ptr needs the complete MetadataFieldTree type.
CMultiplePickerModel::~CMultiplePickerModel() = default;

// A node without a table adds no item, and its children attach to the parent passed in. When the
// hidden group is met in multiple choice, the return also drops all groups nested in it.
void CMultiplePickerModel::Fill(const void* raw, PickerNode* parent) {
    const auto* node = static_cast<const MetadataFieldTree::MetadataFieldTreeNode*>(raw);
    if (const MetadataFieldTable* table = node->GetTable()) {
        if (!m_single && !m_hiddenGroupName.empty() && table->GetName() == m_hiddenGroupName) return;
        auto item = std::make_unique<PickerNode>();
        item->group = table->GetGroupID();
        item->table = table;
        item->text = table->GetName();
        parent = m_tree.Append(parent, std::move(item));
        for (size_t i = 0; i < table->GetCount(); ++i) {
            const MetadataField* field = table->GetAt(i);
            if (IsPickerExcludedField(field->GetID(), m_single)) continue;
            auto f = std::make_unique<PickerNode>();
            f->group = table->GetGroupID();
            f->field = field;
            // This is the position in the table, not among the picker's items, because GetResult
            // passes it to GetAt. If the second of three fields is excluded, the third still has
            // index 2.
            f->index = int32_t(i);
            f->text = field->GetName();
            f->hasCheckBox = !m_single;
            m_tree.Append(parent, std::move(f));
        }
    }
    for (CTree::Node* child = node->GetFirstChild(); child; child = child->GetNextSibling()) Fill(child, parent);
}

// The two vectors run in parallel: groups[i] belongs to fields[i], in tree order. Checked items
// that do not stand for a table's field are passed over.
void CMultiplePickerModel::GetResult(std::vector<int32_t>& groups, std::vector<int32_t>& fields) const {
    groups.clear();
    fields.clear();
    for (const PickerNode* item : m_tree.GetCheckedItems()) {
        const PickerNode* parent = item->parent;
        if (!parent || !parent->table || item->index < 0) continue;
        const MetadataField* field = parent->table->GetAt(size_t(item->index));
        if (!field) continue;
        groups.push_back(parent->table->GetGroupID());
        fields.push_back(field->GetID());
    }
}

// On false, for example when the caret is on a group, group and field keep their old values.
bool CMultiplePickerModel::Choose(const PickerNode* caret, int32_t& group, int32_t& field) {
    if (!caret || !caret->field || !caret->parent || !caret->parent->table) return false;
    group = caret->parent->table->GetGroupID();
    field = caret->field->GetID();
    return true;
}

// ---- CFieldListPicker ----

CFieldListPicker::CFieldListPicker(const CMetadataHandler& handler, bool alsoField23, std::wstring rowPrefix)
    : m_handler(handler), m_alsoField23(alsoField23), m_rowPrefix(std::move(rowPrefix)) {}

// Group 0 is the starting point and gets no item of its own. The seen flags let each group be
// filled once, under the first parent that reaches it, and stop a cycle of groups from recursing
// without end.
void CFieldListPicker::FillTree(const TakeOut& takeOut) {
    std::vector<bool> seen(CMetadataHandler::kGroupCount, false);
    seen[0] = true;
    FillGroup(0, nullptr, seen, takeOut);
}

// The group item goes in before its fields are looked at, so it stays in the tree even when
// takeOut claims them all. A group with neither fields nor children gets no item.
void CFieldListPicker::FillGroup(int32_t group, PickerNode* parent, std::vector<bool>& seen, const TakeOut& takeOut) {
    const auto& g = m_handler.GetFieldGroups()[size_t(group)];
    if (group != 0 && (!g.fields.empty() || !g.children.empty())) {
        auto item = std::make_unique<PickerNode>();
        item->group = group;
        item->text = g.name;
        parent = m_tree.Append(parent, std::move(item));
        for (int32_t id : g.fields) {
            const MetadataField* field = m_handler.GetField(id);
            if (!field || IsPickerExcludedField(field->GetID(), m_alsoField23)) continue;
            auto f = std::make_unique<PickerNode>();
            f->group = group;
            f->field = field;
            f->text = field->GetName();
            f->hasCheckBox = true;
            f->parent = parent;  // for the label; Append sets it again
            // When takeOut returns true it has moved the node away, so f must not be used after
            // that. When it returns false it must have left the node in place.
            if (takeOut(f)) continue;
            m_tree.Append(parent, std::move(f));
        }
    }
    for (int32_t child : g.children) {
        if (child <= 0 || child >= CMetadataHandler::kGroupCount || seen[size_t(child)]) continue;
        seen[size_t(child)] = true;
        FillGroup(child, parent, seen, takeOut);
    }
}

// The matches are gathered before the caller acts on them, so callers can move the items into the
// list afterwards.
std::vector<PickerNode*> CFieldListPicker::FieldItems(const std::function<bool(const PickerNode&)>& pick) const {
    std::vector<PickerNode*> out;
    for (PickerNode* n = m_tree.GetFirst(); n; n = CPickerTree::GetNext(n))
        if (n->field && pick(*n)) out.push_back(n);
    return out;
}

void CFieldListPicker::SetSelected(int row, bool selected) {
    if (row >= 0 && row < GetRowCount()) m_rows[size_t(row)]->selected = selected;
}

// A row of -1 matches nothing and so clears the selection.
void CFieldListPicker::SelectOnly(int row) {
    for (int i = 0; i < GetRowCount(); ++i) m_rows[size_t(i)]->selected = i == row;
}

int CFieldListPicker::GetSelectedCount() const { return int(GetSelectedRows().size()); }

std::vector<int> CFieldListPicker::GetSelectedRows() const {
    std::vector<int> out;
    for (int i = 0; i < GetRowCount(); ++i)
        if (m_rows[size_t(i)]->selected) out.push_back(i);
    return out;
}

// Up and down need exactly one selected row with a neighbour on that side, while remove accepts
// several.
CFieldListPicker::Buttons CFieldListPicker::GetButtons() const {
    const std::vector<int> selected = GetSelectedRows();
    Buttons b;
    b.remove = !m_rows.empty() && !selected.empty();
    b.up = selected.size() == 1 && selected[0] > 0;
    b.down = selected.size() == 1 && selected[0] + 1 < GetRowCount();
    b.add = m_tree.GetCheckedCount() > 0;
    return b;
}

// A position outside the list, such as -1, appends the row.
void CFieldListPicker::InsertRow(int position, std::unique_ptr<PickerNode> row) {
    if (position < 0 || position > GetRowCount()) position = GetRowCount();
    m_rows.insert(m_rows.begin() + position, std::move(row));
}

// The label is read before Detach, which cuts the parent link and may destroy the group item. The
// item must still be in the tree. The new row arrives selected, so callers clear the old selection
// before or the new one afterwards.
void CFieldListPicker::MoveIntoList(PickerNode* item, int position) {
    std::wstring text = m_rowPrefix + CPickerTree::Label(item);
    std::unique_ptr<PickerNode> row = m_tree.Detach(item);
    row->rowText = std::move(text);
    row->selected = true;
    InsertRow(position, std::move(row));
}

// New rows go below a single selected row, otherwise to the end. With five rows and row 2
// selected, two checked fields become rows 3 and 4, and the old row 3 moves to 5. The position is
// worked out before SelectOnly(-1) clears the selection it depends on, and the added rows end up
// as the selection.
void CFieldListPicker::Add() {
    const std::vector<int> selected = GetSelectedRows();
    int position = selected.size() == 1 ? selected[0] + 1 : GetRowCount();
    const std::vector<PickerNode*> checked = m_tree.GetCheckedItems();
    if (checked.empty()) return;
    SelectOnly(-1);
    for (PickerNode* item : checked) MoveIntoList(item, position++);
}

// A field goes back to the end of its group in the tree, and a group item that Detach had pruned
// is made again. A protected row or a bad index returns false and changes nothing.
bool CFieldListPicker::RemoveItem(int row) {
    if (row < 0 || row >= GetRowCount() || IsProtected(*m_rows[size_t(row)])) return false;
    std::unique_ptr<PickerNode> node = std::move(m_rows[size_t(row)]);
    m_rows.erase(m_rows.begin() + row);
    if (node->isTitle || !node->field) return true;  // a title is discarded
    PickerNode* groupItem = m_tree.FindGroup(node->group);
    if (!groupItem) {
        auto recreate = [&](PickerNode* parent, int32_t group) {
            auto item = std::make_unique<PickerNode>();
            item->group = group;
            item->text = m_handler.GetGroupName(group);
            return m_tree.Append(parent, std::move(item));
        };
        PickerNode* parent = nullptr;
        // A group nested under group 4 needs that outer item first, so up to two items are made
        // here. They are appended last at their level, which may differ from where they stood
        // before.
        if (node->group != 4 && CMetadataHandler::IsNestedUnderGroup4(node->group)) {
            parent = m_tree.FindGroup(4);
            if (!parent) parent = recreate(nullptr, 4);
        }
        groupItem = recreate(parent, node->group);
    }
    // The row state is reset so that the node returns as a plain unchecked leaf, and Append then
    // adds nothing to the check count.
    node->checked = false;
    node->selected = false;
    node->hasCheckBox = true;
    node->children.clear();
    m_tree.Append(groupItem, std::move(node));
    return true;
}

void CFieldListPicker::RemoveSelectedItems() {
    if (!GetButtons().remove) return;
    int removed = 0, last = -1;
    for (int index : GetSelectedRows()) {
        // Each removal shifts the later rows up by one. With rows 1 and 3 selected, row 1 goes
        // first and the second is then at 3 - 1 = 2. A refused row is not counted, since it shifts
        // nothing.
        last = index - removed;
        if (RemoveItem(last)) ++removed;
    }
    if (last < 0 || m_rows.empty()) return;
    // The selection lands on the row that moved into the last removed place, or on the final row
    // when there is none.
    SelectOnly(std::min(last, GetRowCount() - 1));
}

// The selected flag is stored in the row itself, so the selection travels with the swap. If
// several rows are selected, only the first one moves.
void CFieldListPicker::Up() {
    const std::vector<int> selected = GetSelectedRows();
    if (selected.empty() || selected[0] == 0) return;
    std::swap(m_rows[size_t(selected[0])], m_rows[size_t(selected[0] - 1)]);
}

void CFieldListPicker::Down() {
    const std::vector<int> selected = GetSelectedRows();
    if (selected.empty() || selected[0] + 1 >= GetRowCount()) return;
    std::swap(m_rows[size_t(selected[0])], m_rows[size_t(selected[0] + 1)]);
}

// ---- CColumnPickerModel ----

CColumnPickerModel::CColumnPickerModel(const CMetadataHandler& handler, const std::vector<ColumnInfo>& columns,
                                       const std::vector<int>& order)
    : CFieldListPicker(handler, true, L"") {
    std::vector<std::unique_ptr<PickerNode>> chosen;
    // Fields that are shown as columns are claimed before they reach the tree. The label is built
    // while the parent is set, and the link is then cut, because a list row has no place in the
    // tree.
    FillTree([&](std::unique_ptr<PickerNode>& f) {
        const bool shown = std::any_of(columns.begin(), columns.end(), [&](const ColumnInfo& c) {
            return c.group == f->group && c.tag == f->field->GetID();
        });
        if (!shown) return false;
        f->dataText = f->rowText = CPickerTree::Label(f.get());
        f->parent = nullptr;
        chosen.push_back(std::move(f));
        return true;
    });
    // Chosen items in column order, so that the display order's table indexes name them.
    std::vector<std::unique_ptr<PickerNode>> byColumn;
    for (const ColumnInfo& c : columns) {
        auto it = std::find_if(chosen.begin(), chosen.end(), [&](const auto& p) {
            return p && p->group == c.group && p->field->GetID() == c.tag;
        });
        if (it == chosen.end()) continue;  // no field for this column
        byColumn.push_back(std::move(*it));
        chosen.erase(it);
    }
    for (size_t i = 0; i < columns.size() && i < order.size(); ++i) {
        const int t = order[i];
        // A slot is null once its item has been moved, so an index that appears twice in the order
        // gives only one row.
        if (t < 0 || size_t(t) >= byColumn.size() || !byColumn[size_t(t)]) continue;
        m_rows.push_back(std::move(byColumn[size_t(t)]));
    }
}

bool CColumnPickerModel::IsProtected(const PickerNode& node) const {
    return node.field && node.group == kFileNameGroup && node.field->GetID() == kFileNameField;
}

// Selecting the protected row along with others disables removal for the whole selection.
CFieldListPicker::Buttons CColumnPickerModel::GetButtons() const {
    Buttons b = CFieldListPicker::GetButtons();
    const std::vector<int> selected = GetSelectedRows();
    b.remove = GetRowCount() >= 2 && !selected.empty() &&
               std::none_of(selected.begin(), selected.end(), [&](int r) { return IsProtected(*m_rows[size_t(r)]); });
    return b;
}

bool CColumnPickerModel::RemoveItem(int row) {
    // The list never empties.
    if (GetRowCount() < 2) return false;
    return CFieldListPicker::RemoveItem(row);
}

// Rows marked as default by bit 1 of the presentation flags are brought in from the tree, the
// others are sent back, and the rest is sorted by display order. Equal display orders keep their
// sequence.
void CColumnPickerModel::Defaults() {
    auto isDefault = [](const PickerNode& n) { return n.field && (n.field->GetPresentationFlags() & 1u); };
    for (PickerNode* item : FieldItems(isDefault)) MoveIntoList(item, -1);
    for (int r = 0; r < GetRowCount();) {
        // The index stays put after a removal because the next row slides into it. A protected row
        // is refused and stepped over, so it stays even when it is not a default. The qualified
        // call passes by this class's two-row minimum.
        if (!isDefault(*m_rows[size_t(r)]) && CFieldListPicker::RemoveItem(r)) continue;
        ++r;
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const auto& a, const auto& b) {
        return a->field && b->field && a->field->GetDisplayOrder() < b->field->GetDisplayOrder();
    });
    for (auto& row : m_rows) row->dataText = row->rowText;
}

// The protected row becomes column 0 wherever it stands in the list, and the other rows take
// columns 1 and up in row order. The order vector maps each display position to its column. For
// rows Size, Name, Date with Name protected, the columns are Name, Size, Date and the order is 1,
// 0, 2.
CColumnPickerModel::Result CColumnPickerModel::BuildColumns(const std::vector<ColumnInfo>& current,
                                                            const std::vector<int>& currentWidths) const {
    Result out;
    if (m_rows.empty()) return out;
    int nameRow = 0;
    for (int r = 0; r < GetRowCount(); ++r)
        if (IsProtected(*m_rows[size_t(r)])) {
            nameRow = r;
            break;
        }
    auto widthOf = [&](const PickerNode& row) {
        for (size_t i = 0; i < current.size(); ++i)
            if (current[i].group == row.group && current[i].tag == row.field->GetID())
                return i < currentWidths.size() ? currentWidths[i] : kNewColumnWidth;
        return kNewColumnWidth;
    };
    const size_t n = m_rows.size();
    out.columns.resize(n);
    out.order.assign(n, 0);
    out.widths.assign(n, kNewColumnWidth);
    const PickerNode& name = *m_rows[size_t(nameRow)];
    out.columns[0] = ColumnInfo{name.field->GetID(), name.group, -1};
    out.widths[0] = currentWidths.empty() ? kNewColumnWidth : currentWidths[0];
    for (int j = 0; j < int(n); ++j) {
        if (j == nameRow) continue;
        // Rows before the name row shift up by one to leave column 0 free; rows after it already
        // match. The name row's own order entry keeps the 0 it was assigned above.
        const int t = j < nameRow ? j + 1 : j;
        const PickerNode& row = *m_rows[size_t(j)];
        out.columns[size_t(t)] = ColumnInfo{row.field->GetID(), row.group, -1};
        out.order[size_t(j)] = t;
        out.widths[size_t(t)] = widthOf(row);
    }
    return out;
}

// The columns are set first, since the order and the widths are both given by column index.
void CColumnPickerModel::Apply(CFileListOptions& options, const Result& result) {
    ColumnInfoTable table;  // not owning: the settings take the records over
    for (const ColumnInfo& c : result.columns) table.Add(new ColumnInfo(c));
    options.SetColumns(table);
    if (!result.order.empty()) options.SetColumnOrder(result.order.data());
    for (size_t i = 0; i < result.widths.size(); ++i) options.SetColumnWidth(int(i), result.widths[i]);
}

void CColumnPickerModel::Read(const CFileListOptions& options, std::vector<ColumnInfo>& columns,
                              std::vector<int>& order, std::vector<int>& widths) {
    ColumnInfoTable table;
    options.GetColumns(table);
    columns.clear();
    for (int i = 0; i < table.GetCount(); ++i) columns.push_back(*table.GetAt(i));
    const int* o = options.GetColumnOrder();
    // A null order gives an empty vector. Otherwise the array must hold one entry for each column.
    order.assign(o ? o : nullptr, o ? o + columns.size() : nullptr);
    widths.clear();
    for (int i = 0; i < int(columns.size()); ++i) widths.push_back(options.GetColumnWidth(i));
}

// ---- COrderedPickerModel ----

COrderedPickerModel::COrderedPickerModel(const CMetadataHandler& handler, const std::vector<int32_t>& current)
    : CFieldListPicker(handler, false, L"") {
    // Nothing is claimed during the fill: all fields enter the tree first, and those in current
    // are then moved over by MoveRecorded.
    FillTree([](std::unique_ptr<PickerNode>&) { return false; });
    std::vector<std::pair<PickerNode*, int>> recorded;
    for (PickerNode* item : FieldItems([](const PickerNode&) { return true; })) {
        auto it = std::find(current.begin(), current.end(), item->field->GetID());
        if (it != current.end()) recorded.emplace_back(item, int(it - current.begin()));
    }
    MoveRecorded(recorded);
    SelectOnly(-1);
}

// Positions are taken from low to high and capped at the row count, so ids with no field leave no
// gap. For ids 7, 99, 8 where 99 is not offered, 7 goes to row 0 and 8, recorded at 2, goes to row
// 1.
void COrderedPickerModel::MoveRecorded(std::vector<std::pair<PickerNode*, int>>& recorded) {
    std::stable_sort(recorded.begin(), recorded.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [item, position] : recorded) MoveIntoList(item, std::min(position, GetRowCount()));
}

// The rows go back to the tree first, because FieldItems searches only there. The loop ends only
// if RemoveItem(0) succeeds each time, so this model must not protect a row.
void COrderedPickerModel::Defaults(const std::vector<int32_t>& defaults) {
    while (!m_rows.empty()) RemoveItem(0);
    std::vector<std::pair<PickerNode*, int>> recorded;
    for (size_t i = 0; i < defaults.size(); ++i) {
        const std::vector<PickerNode*> items =
            FieldItems([&](const PickerNode& n) { return n.field->GetID() == defaults[i]; });
        if (!items.empty()) recorded.emplace_back(items.front(), int(i));
    }
    MoveRecorded(recorded);
    SelectOnly(-1);
}

// All field rows are returned in list order, whatever their selected flag says.
std::vector<int32_t> COrderedPickerModel::GetSelectedTags() const {
    std::vector<int32_t> out;
    for (const auto& row : m_rows)
        if (row->field) out.push_back(row->field->GetID());
    return out;
}

// ---- CCustomLayoutModel ----

namespace {
const wchar_t kFieldRowIndent[] = L"     ";
}

CCustomLayoutModel::CCustomLayoutModel(const CMetadataHandler& handler, const CPropertyPaneInfoTable& layout)
    : CFieldListPicker(handler, false, kFieldRowIndent) {
    // The collapsed states are kept aside because the title rows do not carry them; BuildLayout
    // looks them up again by title text.
    for (int i = 0; i < layout.GetCount(); ++i) {
        const CCustomPropertyData* e = layout.GetAt(i);
        if (e && e->isTitle) m_loadedTitles.push_back({e->title, e->isCollapsed});
    }
    Load(layout);
}

// The first pass claims the layout's fields from the tree, and the second puts them and the titles
// into rows in layout order. FillTree appends to the tree, so the tree must be empty beforehand.
void CCustomLayoutModel::Load(const CPropertyPaneInfoTable& layout) {
    std::vector<std::unique_ptr<PickerNode>> found;
    FillTree([&](std::unique_ptr<PickerNode>& f) {
        bool inLayout = false;
        for (int i = 0; i < layout.GetCount() && !inLayout; ++i) {
            const CCustomPropertyData* e = layout.GetAt(i);
            inLayout = e && !e->isTitle && e->group == f->group && e->fieldId == f->field->GetID();
        }
        if (!inLayout) return false;
        f->dataText = CPickerTree::Label(f.get());
        f->parent = nullptr;
        found.push_back(std::move(f));
        return true;
    });
    for (int i = 0; i < layout.GetCount(); ++i) {
        const CCustomPropertyData* e = layout.GetAt(i);
        if (!e) continue;
        if (e->isTitle) {
            auto title = std::make_unique<PickerNode>();
            title->isTitle = true;
            title->dataText = title->rowText = e->title;
            m_rows.push_back(std::move(title));
            continue;
        }
        // Moved entries leave a null slot, so a field listed twice in the layout gets a row only
        // the first time.
        auto it = std::find_if(found.begin(), found.end(), [&](const auto& p) {
            return p && p->group == e->group && p->field->GetID() == e->fieldId;
        });
        if (it == found.end()) continue;  // a field the handler no longer offers
        (*it)->rowText = kFieldRowIndent + (*it)->dataText;
        m_rows.push_back(std::move(*it));
    }
}

// The title goes below a single selected row, otherwise to the end, and becomes the only selected
// row. Empty text is refused.
bool CCustomLayoutModel::AddTitle(const std::wstring& text) {
    if (text.empty()) return false;
    const std::vector<int> selected = GetSelectedRows();
    const int position = selected.size() == 1 ? selected[0] + 1 : GetRowCount();
    auto title = std::make_unique<PickerNode>();
    title->isTitle = true;
    title->dataText = title->rowText = text;
    SelectOnly(-1);
    title->selected = true;
    InsertRow(position, std::move(title));
    return true;
}

bool CCustomLayoutModel::CanEditRow(int row) const { return row >= 0 && row < GetRowCount() && m_rows[size_t(row)]->isTitle; }

// The collapsed state is found by text, so a renamed title is written as expanded unless its new
// text matches a loaded title.
bool CCustomLayoutModel::RenameTitle(int row, const std::wstring& text) {
    if (!CanEditRow(row)) return false;
    m_rows[size_t(row)]->dataText = m_rows[size_t(row)]->rowText = text;
    return true;
}

// Both the rows and the tree are cleared, or Load would add the fields a second time. With the
// loaded titles gone as well, BuildLayout then writes each title as expanded.
void CCustomLayoutModel::Defaults() {
    m_rows.clear();
    m_tree.Clear();
    CPropertyPaneInfoTable layout;
    layout.m_owner = 1;
    CGenericOptions::GetDefaultPropertyPaneInfo(layout);
    Load(layout);
    m_loadedTitles.clear();
}

// Replaces the content of out with one new record for each row. Titles are matched without regard
// to case and the first match wins, so two titles with the same text share one collapsed state. A
// title that was not loaded gets 0.
void CCustomLayoutModel::BuildLayout(CPropertyPaneInfoTable& out) const {
    out.RemoveAll();
    for (const auto& row : m_rows) {
        if (row->isTitle) {
            int32_t collapsed = 0;
            for (const TitleState& t : m_loadedTitles)
                if (EqualsIgnoringCase(t.title, row->dataText)) {
                    collapsed = t.collapsed;
                    break;
                }
            out.Add(new CCustomPropertyData(-1, 0, 1, row->dataText, collapsed));
        } else if (row->field) {
            out.Add(new CCustomPropertyData(row->field->GetID(), row->group, 0, row->dataText, 0));
        }
    }
}
