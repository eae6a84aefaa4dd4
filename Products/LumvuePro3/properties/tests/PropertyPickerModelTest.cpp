// The pickers' tree and list rules over the real field registry: offered fields, the hidden
// group, result order, the column picker's moves and stored table, the ordered picker and the
// custom layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Data/MetadataHandler.h"
#include "Data/Tree.h"
#include "Properties/PropertyPickerModel.h"
#include "WinTesting/ScratchRegistry.h"

namespace PropertyPickerModelTest_cpp {
namespace {
namespace {

const std::set<int32_t> kNeverOffered = {16, 25, 29, 30, 32, 33, 34, 35, 36, 37, 38};

// A loaded registry whose groups carry names, so labels and the hidden group can be told apart.
struct Registry {
    Registry() {
        handler.Load();
        for (int g = 1; g < CMetadataHandler::kGroupCount; ++g) handler.GetGroup(g)->name = L"G" + std::to_wstring(g);
    }
    CMetadataHandler handler;
};

std::vector<std::pair<int32_t, int32_t>> TreeFields(CPickerTree& tree) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (PickerNode* n = tree.GetFirst(); n; n = CPickerTree::GetNext(n))
        if (n->field) out.emplace_back(n->group, n->field->GetID());
    return out;
}

PickerNode* FindField(CPickerTree& tree, int32_t group, int32_t id) {
    for (PickerNode* n = tree.GetFirst(); n; n = CPickerTree::GetNext(n))
        if (n->field && n->group == group && n->field->GetID() == id) return n;
    return nullptr;
}

std::vector<std::pair<int32_t, int32_t>> RowFields(const CFieldListPicker& picker) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& row : picker.Rows()) out.emplace_back(row->group, row->field ? row->field->GetID() : -1);
    return out;
}

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

}  // namespace

TEST(PropertyPickerModel, MaskedFieldTreeIsTheWholeTreeFiltered) {
    Registry r;
    const auto whole = r.handler.BuildFieldTree();
    for (uint32_t mask : {0u, 1u, 4u}) {
        MetadataFieldTree masked;
        r.handler.BuildFieldTree(masked, mask, 0, nullptr);
        // Walk both trees side by side: same shape, same groups, fields filtered by the mask.
        std::vector<std::pair<const CTree::Node*, const CTree::Node*>> stack = {{whole->GetRoot(), masked.GetRoot()}};
        int groups = 0;
        while (!stack.empty()) {
            auto [a, b] = stack.back();
            stack.pop_back();
            const auto* ta = static_cast<const MetadataFieldTree::MetadataFieldTreeNode*>(a)->GetTable();
            const auto* tb = static_cast<const MetadataFieldTree::MetadataFieldTreeNode*>(b)->GetTable();
            ASSERT_EQ(ta == nullptr, tb == nullptr);
            if (ta) {
                ++groups;
                EXPECT_EQ(ta->GetGroupID(), tb->GetGroupID());
                std::vector<int32_t> expected, got;
                for (size_t i = 0; i < ta->GetCount(); ++i)
                    if (mask == 0 || (ta->GetAt(i)->GetPresentationFlags() & mask)) expected.push_back(ta->GetAt(i)->GetID());
                for (size_t i = 0; i < tb->GetCount(); ++i) got.push_back(tb->GetAt(i)->GetID());
                EXPECT_EQ(got, expected) << "mask " << mask << " group " << ta->GetGroupID();
            }
            const CTree::Node *ca = a->GetFirstChild(), *cb = b->GetFirstChild();
            for (; ca && cb; ca = ca->GetNextSibling(), cb = cb->GetNextSibling()) stack.emplace_back(ca, cb);
            EXPECT_EQ(ca == nullptr, cb == nullptr);
        }
        // Groups 10 and 11 have neither fields nor children: no table, like the root.
        EXPECT_EQ(groups, CMetadataHandler::kGroupCount - 3);
    }
    // Built below a chosen group only.
    MetadataFieldTree below4;
    r.handler.BuildFieldTree(below4, 0, 4, nullptr);
    EXPECT_EQ(below4.FindTable(1), nullptr);
    EXPECT_NE(below4.FindTable(7), nullptr);
}

TEST(PropertyPickerModel, MultiplePickerOffersNoExcludedFieldWhateverTheMask) {
    Registry r;
    for (uint32_t mask : {0u, 4u}) {
        CMultiplePickerModel model(r.handler, mask);
        const Pairs fields = TreeFields(model.Tree());
        ASSERT_FALSE(fields.empty());
        for (auto [group, id] : fields) {
            EXPECT_FALSE(kNeverOffered.count(id)) << id;
            if (mask) {
                EXPECT_NE(r.handler.GetField(id)->GetPresentationFlags() & mask, 0u) << id;
            }
        }
        // Field 23 stays in the multiple picker; the single picker leaves it out.
        EXPECT_EQ(FindField(model.Tree(), 2, 23) != nullptr, mask == 0);
        CMultiplePickerModel single(r.handler, mask, {}, true);
        EXPECT_EQ(FindField(single.Tree(), 2, 23), nullptr);
        EXPECT_EQ(single.Tree().GetFirst()->children.front()->hasCheckBox, false);
    }
}

TEST(PropertyPickerModel, HiddenGroupGoesWithItsDescendants) {
    Registry r;
    CMultiplePickerModel shown(r.handler, 0);
    CMultiplePickerModel hidden(r.handler, 0, L"G4");
    EXPECT_NE(shown.Tree().FindGroup(7), nullptr);
    EXPECT_EQ(hidden.Tree().FindGroup(4), nullptr);
    for (int g = 6; g <= 20; ++g) EXPECT_EQ(hidden.Tree().FindGroup(g), nullptr) << g;
    EXPECT_NE(hidden.Tree().FindGroup(21), nullptr);
    // Groups 10 and 11 have nothing and get no item at all; a group emptied by the mask does.
    EXPECT_EQ(shown.Tree().FindGroup(10), nullptr);
    CMultiplePickerModel masked(r.handler, 1);
    ASSERT_NE(masked.Tree().FindGroup(7), nullptr);
    EXPECT_FALSE(masked.Tree().FindGroup(7)->HasChildren());
}

TEST(PropertyPickerModel, CheckedPairsInTreeOrderAndTheSameFieldTwice) {
    Registry r;
    r.handler.GetGroup(21)->fields.push_back(4);  // the file name in a second group
    CMultiplePickerModel model(r.handler, 0);
    CPickerTree& tree = model.Tree();
    EXPECT_FALSE(model.CanConfirm());
    // Only items with a check box toggle; group items have none.
    EXPECT_FALSE(tree.Toggle(tree.FindGroup(1)));
    EXPECT_FALSE(model.CanCheckItem(tree.FindGroup(1)));
    for (auto [g, id] : Pairs{{21, 4}, {7, 55}, {1, 4}, {2, 19}}) ASSERT_TRUE(tree.Toggle(FindField(tree, g, id)));
    EXPECT_TRUE(model.CanConfirm());
    std::vector<int32_t> groups, fields;
    model.GetResult(groups, fields);
    EXPECT_EQ(groups, (std::vector<int32_t>{1, 2, 7, 21}));
    EXPECT_EQ(fields, (std::vector<int32_t>{4, 19, 55, 4}));
    for (size_t i = 0; i < groups.size(); ++i) EXPECT_NE(model.GetFieldTree().FindField(groups[i], fields[i]), nullptr);
    // Unchecking all again leaves nothing to confirm and an empty result.
    for (PickerNode* n : tree.GetCheckedItems()) tree.Toggle(n);
    EXPECT_FALSE(model.CanConfirm());
    model.GetResult(groups, fields);
    EXPECT_TRUE(groups.empty() && fields.empty());
}

TEST(PropertyPickerModel, SinglePickerChoosesOnlyAField) {
    Registry r;
    CMultiplePickerModel model(r.handler, 0, {}, true);
    PickerNode* group = model.Tree().FindGroup(2);
    int32_t g = -1, f = -1;
    EXPECT_FALSE(CMultiplePickerModel::CanChoose(group));
    EXPECT_FALSE(CMultiplePickerModel::CanChoose(nullptr));
    EXPECT_FALSE(CMultiplePickerModel::Choose(group, g, f));
    EXPECT_EQ(g, -1);
    PickerNode* field = FindField(model.Tree(), 2, 19);
    EXPECT_TRUE(CMultiplePickerModel::CanChoose(field));
    EXPECT_TRUE(CMultiplePickerModel::Choose(field, g, f));
    EXPECT_EQ(std::make_pair(g, f), std::make_pair(2, 19));
}

namespace {

// Columns: file name, 19 (group 2), 55 (group 7), shown in the order 19, name, 55, with widths.
struct Columns {
    std::vector<ColumnInfo> columns = {{4, 1, -1}, {19, 2, -1}, {55, 7, -1}};
    std::vector<int> order = {1, 0, 2};
    std::vector<int> widths = {180, 60, 70};
};

}  // namespace

TEST(PropertyPickerModel, ColumnPickerLoadsTheDisplayOrderAndStoresTheNameFirst) {
    Registry r;
    Columns c;
    CColumnPickerModel picker(r.handler, c.columns, c.order);
    EXPECT_EQ(RowFields(picker), (Pairs{{2, 19}, {1, 4}, {7, 55}}));
    EXPECT_EQ(picker.Rows()[0]->rowText, L"G2: " + r.handler.GetField(19)->GetName());
    // Shown columns are gone from the tree, field 23 and the excluded ones never there.
    EXPECT_EQ(FindField(picker.Tree(), 2, 19), nullptr);
    EXPECT_EQ(FindField(picker.Tree(), 2, 23), nullptr);
    EXPECT_NE(FindField(picker.Tree(), 2, 21), nullptr);

    // Add 21 after the first row, move 55 up above the name: widths follow their columns.
    ASSERT_TRUE(picker.Tree().Toggle(FindField(picker.Tree(), 2, 21)));
    picker.SelectOnly(0);
    picker.Add();
    EXPECT_EQ(RowFields(picker), (Pairs{{2, 19}, {2, 21}, {1, 4}, {7, 55}}));
    EXPECT_EQ(picker.GetSelectedRows(), std::vector<int>{1});
    picker.SelectOnly(3);
    picker.Up();
    EXPECT_EQ(RowFields(picker), (Pairs{{2, 19}, {2, 21}, {7, 55}, {1, 4}}));
    const auto result = picker.BuildColumns(c.columns, c.widths);
    ASSERT_EQ(result.columns.size(), 4u);
    EXPECT_EQ(std::make_pair(result.columns[0].tag, result.columns[0].group), std::make_pair(4, 1));
    EXPECT_EQ(result.columns[0].displayOrder, -1);
    EXPECT_EQ(result.columns[1].tag, 19);
    EXPECT_EQ(result.columns[2].tag, 21);
    EXPECT_EQ(result.columns[3].tag, 55);
    EXPECT_EQ(result.order, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(result.widths, (std::vector<int>{180, 60, 100, 70}));

    // Written into the settings and read back: the same table, order and widths.
    wintest::ScratchRegistry registry;
    CFileListOptions options(L"Software\\Test\\PickerColumns");
    CColumnPickerModel::Apply(options, result);
    std::vector<ColumnInfo> columns;
    std::vector<int> order, widths;
    CColumnPickerModel::Read(options, columns, order, widths);
    ASSERT_EQ(columns.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(columns[i].tag, result.columns[i].tag);
    EXPECT_EQ(order, result.order);
    EXPECT_EQ(widths, result.widths);
}

TEST(PropertyPickerModel, ColumnPickerWithoutNameRowStoresTheFirstRowFirst) {
    Registry r;
    CColumnPickerModel picker(r.handler, {{19, 2, -1}, {55, 7, -1}}, {1, 0});
    EXPECT_EQ(RowFields(picker), (Pairs{{7, 55}, {2, 19}}));
    const auto result = picker.BuildColumns({{19, 2, -1}, {55, 7, -1}}, {60, 70});
    EXPECT_EQ(result.columns[0].tag, 55);
    EXPECT_EQ(result.columns[1].tag, 19);
    EXPECT_EQ(result.order, (std::vector<int>{0, 1}));
    // Column 0's width goes with the first stored column, as the settings held it.
    EXPECT_EQ(result.widths, (std::vector<int>{60, 60}));
}

TEST(PropertyPickerModel, ColumnPickerButtonsAndTheProtectedNameRow) {
    Registry r;
    Columns c;
    CColumnPickerModel picker(r.handler, c.columns, c.order);
    struct Case {
        std::vector<int> selected;
        bool remove, up, down;
    } cases[] = {
        {{}, false, false, false},
        {{0}, true, false, true},
        {{1}, false, true, true},  // the name row
        {{2}, true, true, false},
        {{0, 2}, true, false, false},
        {{0, 1}, false, false, false},
    };
    for (const Case& k : cases) {
        picker.SelectOnly(-1);
        for (int s : k.selected) picker.SetSelected(s, true);
        const auto b = picker.GetButtons();
        EXPECT_EQ(b.remove, k.remove) << k.selected.size();
        EXPECT_EQ(b.up, k.up);
        EXPECT_EQ(b.down, k.down);
        EXPECT_FALSE(b.add);
    }
    EXPECT_FALSE(picker.RemoveItem(1));
    EXPECT_FALSE(picker.RemoveItem(7));
    // Removing two rows leaves the name, selected; a single row cannot go.
    picker.SelectOnly(0);
    picker.SetSelected(2, true);
    picker.RemoveSelectedItems();
    EXPECT_EQ(RowFields(picker), (Pairs{{1, 4}}));
    EXPECT_EQ(picker.GetSelectedRows(), std::vector<int>{0});
    EXPECT_FALSE(picker.GetButtons().remove);
    EXPECT_FALSE(picker.RemoveItem(0));
    // Removed fields came back at the end of their groups.
    EXPECT_EQ(picker.Tree().FindGroup(2)->children.back()->field->GetID(), 19);
    EXPECT_EQ(picker.Tree().FindGroup(7)->children.back()->field->GetID(), 55);
}

TEST(PropertyPickerModel, RemovedFieldRecreatesItsGroupAndGroupFour) {
    Registry r;
    // Group 4 holds only group 6. Three of its four fields are columns: at load its item stays,
    // and moving the fourth into the list takes group 6 and group 4 out of the tree.
    r.handler.GetGroup(4)->children = {6};
    const std::vector<int32_t> six = r.handler.GetFieldGroups()[6].fields;
    std::vector<ColumnInfo> columns = {{4, 1, -1}};
    for (size_t i = 0; i + 1 < six.size(); ++i) columns.push_back({six[i], 6, -1});
    std::vector<int> order;
    for (size_t i = 0; i < columns.size(); ++i) order.push_back(int(i));
    CColumnPickerModel picker(r.handler, columns, order);
    ASSERT_NE(picker.Tree().FindGroup(6), nullptr);
    ASSERT_TRUE(picker.Tree().Toggle(FindField(picker.Tree(), 6, six.back())));
    picker.Add();
    ASSERT_EQ(picker.Tree().FindGroup(6), nullptr);
    ASSERT_EQ(picker.Tree().FindGroup(4), nullptr);
    ASSERT_TRUE(picker.RemoveItem(2));
    PickerNode* g4 = picker.Tree().FindGroup(4);
    ASSERT_NE(g4, nullptr);
    EXPECT_EQ(g4->parent, picker.Tree().GetRoot());
    EXPECT_EQ(g4, picker.Tree().GetRoot()->children.back().get());
    ASSERT_EQ(g4->children.size(), 1u);
    EXPECT_EQ(g4->children[0]->group, 6);
    EXPECT_EQ(g4->children[0]->text, L"G6");
    EXPECT_EQ(g4->children[0]->children[0]->field->GetID(), columns[2].tag);
    // Moving every field of group 6 back in removes the recreated items again.
    picker.Tree().Toggle(FindField(picker.Tree(), 6, columns[2].tag));
    picker.Add();
    EXPECT_EQ(picker.Tree().FindGroup(4), nullptr);
}

TEST(PropertyPickerModel, ColumnDefaultsAreTheDefaultColumnsByDefaultPosition) {
    Registry r;
    Columns c;
    for (const std::vector<ColumnInfo>& start : {c.columns, std::vector<ColumnInfo>{{4, 1, -1}}}) {
        std::vector<int> order;
        for (size_t i = 0; i < start.size(); ++i) order.push_back(int(i));
        CColumnPickerModel picker(r.handler, start, order);
        picker.Defaults();
        std::vector<std::pair<int32_t, int32_t>> expected;  // (default position, field)
        for (const auto& g : {1, 2, 3, 5}) {
            for (int32_t id : r.handler.GetFieldGroups()[size_t(g)].fields) {
                const MetadataField* f = r.handler.GetField(id);
                if (f && (f->GetPresentationFlags() & 1u) && !IsPickerExcludedField(id, true))
                    expected.emplace_back(f->GetDisplayOrder(), id);
            }
        }
        std::sort(expected.begin(), expected.end());
        std::vector<int32_t> got, want;
        for (const auto& row : picker.Rows()) got.push_back(row->field->GetID());
        for (auto [pos, id] : expected) want.push_back(id);
        EXPECT_EQ(got, want);
        EXPECT_EQ(got.front(), 4);  // the name has the first default position
    }
}

TEST(PropertyPickerModel, OrderedPickerKeepsTheGivenOrderAndDropsUnknownIds) {
    Registry r;
    // 16 is never offered, 999 is no field: the rest keep their order.
    COrderedPickerModel picker(r.handler, {55, 16, 19, 999, 23, 4});
    EXPECT_EQ(picker.GetSelectedTags(), (std::vector<int32_t>{55, 19, 23, 4}));
    EXPECT_EQ(picker.Rows()[0]->rowText, L"G4: G7: " + r.handler.GetField(55)->GetName());
    EXPECT_EQ(FindField(picker.Tree(), 7, 55), nullptr);
    EXPECT_EQ(picker.GetButtons().remove, false);
    picker.SelectOnly(0);
    EXPECT_TRUE(picker.GetButtons().remove);
    EXPECT_TRUE(picker.RemoveItem(0));
    EXPECT_NE(FindField(picker.Tree(), 7, 55), nullptr);
    picker.Defaults({21, 38, 43, 19});
    EXPECT_EQ(picker.GetSelectedTags(), (std::vector<int32_t>{21, 43, 19}));
    picker.Defaults({});
    EXPECT_TRUE(picker.GetSelectedTags().empty());
}

namespace {

void AddEntry(CPropertyPaneInfoTable& t, int32_t field, int32_t group, bool title, std::wstring text, int collapsed) {
    t.Add(new CCustomPropertyData(field, group, title ? 1 : 0, std::move(text), collapsed));
}

}  // namespace

TEST(PropertyPickerModel, CustomLayoutEditsAndCollapsedTitles) {
    Registry r;
    CPropertyPaneInfoTable layout;
    layout.m_owner = 1;
    AddEntry(layout, -1, -1, true, L"Camera", 1);
    AddEntry(layout, 55, 7, false, L"", 0);
    AddEntry(layout, 16, 2, false, L"", 0);  // never offered: dropped
    AddEntry(layout, -1, -1, true, L"Place", 1);
    AddEntry(layout, 19, 2, false, L"", 0);
    CCustomLayoutModel model(r.handler, layout);
    ASSERT_EQ(model.GetRowCount(), 4);
    EXPECT_EQ(model.Rows()[1]->rowText, L"     G4: G7: " + r.handler.GetField(55)->GetName());
    EXPECT_EQ(FindField(model.Tree(), 7, 55), nullptr);
    EXPECT_TRUE(model.CanEditRow(0));
    EXPECT_FALSE(model.CanEditRow(1));
    EXPECT_FALSE(model.RenameTitle(1, L"x"));
    EXPECT_TRUE(model.GetButtons().add == false);

    // A new title after the only selected row; an empty one adds nothing.
    model.SelectOnly(1);
    EXPECT_FALSE(model.AddTitle(L""));
    EXPECT_TRUE(model.AddTitle(L"Exposure"));
    EXPECT_EQ(model.Rows()[2]->rowText, L"Exposure");
    model.SelectOnly(-1);
    EXPECT_TRUE(model.AddTitle(L"Last"));
    EXPECT_EQ(model.Rows().back()->rowText, L"Last");
    // "Place" renamed loses its collapsed state; "CAMERA" differs only in case and keeps it.
    EXPECT_TRUE(model.RenameTitle(3, L"Where"));
    EXPECT_TRUE(model.RenameTitle(0, L"CAMERA"));
    // A title row goes, a field row returns to its group.
    model.SelectOnly(5);
    model.RemoveSelectedItems();
    EXPECT_EQ(model.GetRowCount(), 5);
    EXPECT_EQ(model.GetSelectedRows(), std::vector<int>{4});

    CPropertyPaneInfoTable out;
    out.m_owner = 1;
    model.BuildLayout(out);
    ASSERT_EQ(out.GetCount(), 5);
    struct Want {
        int32_t field, group, isTitle;
        std::wstring title;
        int32_t collapsed;
    } want[] = {
        {-1, 0, 1, L"CAMERA", 1},
        {55, 7, 0, L"G4: G7: " + r.handler.GetField(55)->GetName(), 0},
        {-1, 0, 1, L"Exposure", 0},
        {-1, 0, 1, L"Where", 0},
        {19, 2, 0, L"G2: " + r.handler.GetField(19)->GetName(), 0},
    };
    for (int i = 0; i < 5; ++i) {
        const CCustomPropertyData* e = out.GetAt(i);
        EXPECT_EQ(e->fieldId, want[i].field) << i;
        EXPECT_EQ(e->group, want[i].group) << i;
        EXPECT_EQ(e->isTitle, want[i].isTitle) << i;
        EXPECT_EQ(e->title, want[i].title) << i;
        EXPECT_EQ(e->isCollapsed, want[i].collapsed) << i;
    }
    // Renaming a title to nothing is accepted.
    EXPECT_TRUE(model.RenameTitle(0, L""));
}

TEST(PropertyPickerModel, CustomLayoutDefaultsAreTheThirtyOneEntriesTheHandlerOffers) {
    Registry r;
    CPropertyPaneInfoTable defaults;
    defaults.m_owner = 1;
    CGenericOptions::GetDefaultPropertyPaneInfo(defaults);
    ASSERT_EQ(defaults.GetCount(), 31);
    const Pairs fields = {{2, 19}, {2, 21}, {2, 22}, {1, 4}, {1, 7}, {1, 11}, {1, 10}, {1, 9}, {1, 48},
                          {1, 39}, {7, 55}, {7, 61}, {8, 76}, {8, 80}, {8, 81}, {8, 73}, {8, 83}, {8, 86}, {8, 88},
                          {8, 89}, {8, 115}, {21, 376}, {21, 377}, {21, 372}, {21, 358}, {21, 375}, {21, 364}};
    Pairs stored;
    int titles = 0;
    for (int i = 0; i < defaults.GetCount(); ++i) {
        const CCustomPropertyData* e = defaults.GetAt(i);
        if (e->isTitle) {
            ++titles;
            EXPECT_EQ(std::make_pair(e->fieldId, e->group), std::make_pair(-1, -1));
        } else {
            stored.emplace_back(e->group, e->fieldId);
        }
        EXPECT_EQ(e->isCollapsed, 0);
    }
    EXPECT_EQ(titles, 4);
    EXPECT_EQ(stored, fields);

    CPropertyPaneInfoTable layout;
    layout.m_owner = 1;
    AddEntry(layout, -1, -1, true, L"Only", 1);
    CCustomLayoutModel model(r.handler, layout);
    model.Defaults();
    // The fields the handler's groups do not hold (48 and 39 sit in group 3) are left out.
    Pairs offered;
    for (auto [g, id] : fields) {
        const auto& ids = r.handler.GetFieldGroups()[size_t(g)].fields;
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) offered.emplace_back(g, id);
    }
    Pairs rows;
    for (const auto& row : model.Rows())
        if (!row->isTitle) rows.emplace_back(row->group, row->field->GetID());
    EXPECT_EQ(rows, offered);
    EXPECT_EQ(model.GetRowCount(), int(offered.size()) + 4);
    // After Defaults no title keeps a collapsed state, even one named as before.
    model.RenameTitle(0, L"Only");
    CPropertyPaneInfoTable out;
    out.m_owner = 1;
    model.BuildLayout(out);
    for (int i = 0; i < out.GetCount(); ++i) EXPECT_EQ(out.GetAt(i)->isCollapsed, 0);
}

}  // namespace
}  // namespace PropertyPickerModelTest_cpp
