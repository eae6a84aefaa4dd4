// The tiles picker's tree and list over the real field registry: what the tree offers, loading a
// stored table, adding fields and groups, add-all, putting entries back, moving, the buttons,
// typed line counts and the table OK stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>
#include <string>

#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "FileList/TilesPickerModel.h"
#include "Foundation/ResourceModule.h"
#include "Registry/RegistryStore.h"

namespace TilesPickerModelTest_cpp {
namespace {
namespace {

struct Registry {
    Registry() {
        SetDefaultResourceModule(&module);
        handler.Load();
    }
    ~Registry() { SetDefaultResourceModule(nullptr); }
    ResourceModule module;
    CMetadataHandler handler;
};

Registry& Fields() {
    static Registry registry;
    return registry;
}

// A stored table of (field, group, count) rows that owns its entries, as the options' tables do.
struct Table : CTilesInfoTable {
    Table(std::initializer_list<std::array<int32_t, 3>> rows) {
        m_owner = 1;
        for (const auto& r : rows) Add(new CTilesInfo{r[0], r[1], r[2]});
    }
};

int32_t IdOf(const PickerNode& node) { return node.field ? node.field->GetID() : -1; }

std::vector<PickerNode*> FieldsOf(CPickerTree& tree) {
    std::vector<PickerNode*> out;
    for (PickerNode* n = tree.GetFirst(); n; n = CPickerTree::GetNext(n))
        if (n->field) out.push_back(n);
    return out;
}

PickerNode* FindField(CPickerTree& tree, int32_t id) {
    for (PickerNode* n : FieldsOf(tree))
        if (IdOf(*n) == id) return n;
    return nullptr;
}

// A group of the registry whose children are two or more fields, and those fields.
PickerNode* GroupWithFields(CPickerTree& tree, std::vector<int32_t>* fields) {
    for (PickerNode* n = tree.GetFirst(); n; n = CPickerTree::GetNext(n)) {
        if (n->field || n->children.size() < 2) continue;
        if (!std::all_of(n->children.begin(), n->children.end(), [](const auto& c) { return c->field != nullptr; }))
            continue;
        if (fields)
            for (const auto& c : n->children) fields->push_back(IdOf(*c));
        return n;
    }
    return nullptr;
}

// Adds every field of the group as the user does: ticking each one (groups take no tick).
void AddGroup(TilesPickerModel& model, PickerNode* group) {
    for (const auto& c : group->children) model.Tree().Toggle(c.get());
    model.Add();
}

TEST(TilesPickerModel, TheTreeOffersEveryFieldButTheExcludedOnesAndLoadsTheTable) {
    const CMetadataHandler& handler = Fields().handler;
    TilesPickerModel model(handler, TilesPickerModel::kTiles, CTilesInfoTable());
    const std::vector<PickerNode*> fields = FieldsOf(model.Tree());
    for (const PickerNode* n : fields) {
        const int32_t id = IdOf(*n);
        EXPECT_FALSE(id == 16 || id == 23 || id == 25 || id == 29 || id == 30 || (id >= 32 && id <= 38)) << id;
    }
    EXPECT_GT(fields.size(), 50u);
    // Fields without the mode's flag are offered too (only add-all filters).
    EXPECT_TRUE(std::any_of(fields.begin(), fields.end(),
                            [](const PickerNode* n) { return !(n->field->GetPresentationFlags() & 8); }));

    // A stored table: its fields leave the tree for the list in its order and counts; an entry
    // the tree never offers (field 16) or of another group is dropped.
    const PickerNode* first = fields.front();
    const PickerNode* second = *std::find_if(fields.begin(), fields.end(),
                                             [&](const PickerNode* n) { return n->group != first->group; });
    const int32_t a = IdOf(*first), ag = first->group, b = IdOf(*second), bg = second->group;
    TilesPickerModel loaded(handler, TilesPickerModel::kTiles, Table({{b, bg, 3}, {16, 0, 1}, {a, ag + 1, 2}, {a, ag, 2}}));
    ASSERT_EQ(loaded.GetRowCount(), 2);
    EXPECT_EQ(IdOf(*loaded.Rows()[0]), b);
    EXPECT_EQ(loaded.Rows()[0]->lineCount, 3);
    EXPECT_EQ(IdOf(*loaded.Rows()[1]), a);
    EXPECT_EQ(FindField(loaded.Tree(), a), nullptr);
    // "group: ... : field".
    const std::wstring& text = loaded.Rows()[1]->rowText;
    const std::wstring name = handler.GetFieldName(a);
    EXPECT_NE(text.find(L": " + name), std::wstring::npos);
    EXPECT_EQ(text.rfind(name), text.size() - name.size());
}

TEST(TilesPickerModel, AddingAGroupsFieldsMovesThemAndRemovesItsEmptiedNodes) {
    TilesPickerModel model(Fields().handler, TilesPickerModel::kThumbnails, CTilesInfoTable());
    std::vector<int32_t> fields;
    PickerNode* group = GroupWithFields(model.Tree(), &fields);
    ASSERT_NE(group, nullptr);
    const int32_t groupId = group->group;
    EXPECT_FALSE(model.GetButtons().add);
    model.Tree().Toggle(group->children.front().get());
    EXPECT_TRUE(model.GetButtons().add);
    model.Tree().Toggle(group->children.front().get());
    AddGroup(model, group);
    EXPECT_EQ(model.Tree().FindGroup(groupId), nullptr);
    ASSERT_EQ(model.GetRowCount(), int(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(IdOf(*model.Rows()[i]), fields[i]) << i;
    // The added entries are selected; nothing is ticked any more.
    EXPECT_EQ(model.GetSelectedCount(), int(fields.size()));
    EXPECT_FALSE(model.GetButtons().add);

    // A field added after the one selected entry lands just below it.
    PickerNode* other = FieldsOf(model.Tree()).front();
    const int32_t otherField = IdOf(*other);
    model.SelectOnly(0);
    model.Tree().Toggle(other);
    model.Add();
    EXPECT_EQ(IdOf(*model.Rows()[1]), otherField);
    EXPECT_EQ(model.GetSelectedRows(), std::vector<int>{1});
}

TEST(TilesPickerModel, PuttingBackRecreatesGroupFourAndTheGroupBelowIt) {
    TilesPickerModel model(Fields().handler, TilesPickerModel::kThumbnails, CTilesInfoTable());
    // Every field of groups 4 and 6 to 20 goes to the list, so their nodes are gone.
    for (PickerNode* n : FieldsOf(model.Tree()))
        if (CMetadataHandler::IsNestedUnderGroup4(n->group)) model.Tree().Toggle(n);
    model.Add();
    const auto it = std::find_if(model.Rows().begin(), model.Rows().end(),
                                 [](const auto& e) { return e->group >= 6 && e->group <= 20; });
    if (model.Tree().FindGroup(4) || it == model.Rows().end()) GTEST_SKIP() << "the registry nests no groups below group 4";
    const int32_t group = (*it)->group, field = IdOf(**it);
    model.SelectOnly(-1);
    model.SetSelected(int(it - model.Rows().begin()), true);
    model.RemoveSelectedItems();
    const PickerNode* four = model.Tree().FindGroup(4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->parent, model.Tree().GetRoot());
    const PickerNode* node = model.Tree().FindGroup(group);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent, four);
    ASSERT_NE(FindField(model.Tree(), field), nullptr);
    EXPECT_EQ(FindField(model.Tree(), field)->parent, node);
}

TEST(TilesPickerModel, AddAllTakesTheModesFieldsInDisplayOrderWithCountsOfOne) {
    const CMetadataHandler& handler = Fields().handler;
    // The info-tip flag (32) is the one the registry sets; a flagged field stored with a count of
    // 3 and an unflagged one.
    const PickerNode *flagged = nullptr, *plain = nullptr;
    int flaggedFields = 0;
    TilesPickerModel probe(handler, TilesPickerModel::kInfoTips, CTilesInfoTable());
    for (const PickerNode* n : FieldsOf(probe.Tree())) {
        const bool on = n->field->GetPresentationFlags() & 32;
        flaggedFields += on;
        if (on && !flagged) flagged = n;
        if (!on && !plain) plain = n;
    }
    ASSERT_TRUE(flagged && plain);
    TilesPickerModel model(handler, TilesPickerModel::kInfoTips,
                           Table({{IdOf(*plain), plain->group, 1}, {IdOf(*flagged), flagged->group, 3}}));
    ASSERT_EQ(model.GetRowCount(), 2);
    EXPECT_EQ(model.Rows()[1]->lineCount, 3);
    model.AddAll();
    EXPECT_NE(FindField(model.Tree(), IdOf(*plain)), nullptr) << "put back";
    ASSERT_EQ(model.GetRowCount(), flaggedFields);
    for (size_t i = 0; i < model.Rows().size(); ++i) {
        EXPECT_EQ(model.Rows()[i]->lineCount, 1);
        if (i) {
            EXPECT_LE(model.Rows()[i - 1]->field->GetDisplayOrder(), model.Rows()[i]->field->GetDisplayOrder());
        }
    }
}

TEST(TilesPickerModel, CountsMovesRemovalAndTheStoredTable) {
    TilesPickerModel model(Fields().handler, TilesPickerModel::kThumbnails, CTilesInfoTable());
    PickerNode* group = GroupWithFields(model.Tree(), nullptr);
    ASSERT_NE(group, nullptr);
    AddGroup(model, group);
    const size_t rows = model.Rows().size();
    ASSERT_GE(rows, 2u);

    // Typed counts: 0 and 12 are ignored, 7 is kept.
    EXPECT_FALSE(model.SetLineCount(0, L"0"));
    EXPECT_FALSE(model.SetLineCount(0, L"12"));
    EXPECT_TRUE(model.SetLineCount(0, L"7"));
    EXPECT_EQ(model.Rows()[0]->lineCount, 7);

    model.SelectOnly(0);
    EXPECT_FALSE(model.GetButtons().up);
    EXPECT_TRUE(model.GetButtons().down);
    const int32_t top = IdOf(*model.Rows()[0]);
    model.Down();
    EXPECT_EQ(IdOf(*model.Rows()[1]), top);
    EXPECT_EQ(model.GetSelectedRows(), std::vector<int>{1});
    model.Up();
    EXPECT_EQ(IdOf(*model.Rows()[0]), top);
    model.Up();  // the top cannot go higher
    EXPECT_EQ(IdOf(*model.Rows()[0]), top);
    model.SetSelected(1, true);
    EXPECT_FALSE(model.GetButtons().up);
    EXPECT_FALSE(model.GetButtons().down);
    EXPECT_TRUE(model.GetButtons().remove);

    // Removing the last entry selects the new last, and puts its field back.
    const int32_t lastField = IdOf(*model.Rows().back());
    model.SelectOnly(int(rows) - 1);
    model.RemoveSelectedItems();
    EXPECT_EQ(model.Rows().size(), rows - 1);
    EXPECT_EQ(model.GetSelectedRows(), std::vector<int>{int(rows) - 2});
    EXPECT_NE(FindField(model.Tree(), lastField), nullptr);
    model.SelectOnly(-1);
    EXPECT_FALSE(model.GetButtons().remove);

    // OK: the table with the sum of the counts.
    CFileListOptions options(L"Software\\LumvueTest\\TilesPicker");
    model.Store(options);
    EXPECT_EQ(options.GetThumbsModeItemCount(), int(rows) - 1);
    EXPECT_EQ(options.GetThumbsCountTotal(), 7 + int(rows) - 2);
    int32_t tag = -1;
    options.GetThumbTag(0, tag);
    EXPECT_EQ(tag, top);

    // The hive as sqlite3 reads it after the options are saved.
    options.Save();
    registry::CloseHives();
    const char* dir = std::getenv("LUMVUE_REGISTRY_DIR");
    ASSERT_NE(dir, nullptr);
    std::map<std::string, uint32_t> values;
    {
        const std::string command = std::string("sqlite3 -separator ' ' '") + dir +
                                    "/user.db' \"SELECT v.name, hex(v.data) FROM keys k JOIN vals v ON v.key = k.id "
                                    "WHERE k.name = 'TilesPicker' AND v.name LIKE 'Thumbs%'\"";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char name[128], hex[64];
        while (std::fscanf(pipe, "%127s %63s", name, hex) == 2) {
            uint32_t value = 0;
            for (int i = 3; i >= 0; --i) value = value * 256 + uint32_t(std::stoul(std::string(hex + i * 2, 2), nullptr, 16));
            values[name] = value;
        }
        ::pclose(pipe);
    }
    EXPECT_EQ(values["ThumbsModeItemCount"], rows - 1);
    for (size_t i = 0; i + 1 < rows; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Thumbs%02zuTag", i);
        EXPECT_EQ(values[key], uint32_t(IdOf(*model.Rows()[i]))) << key;
        std::snprintf(key, sizeof key, "Thumbs%02zuCount", i);
        EXPECT_EQ(values[key], uint32_t(model.Rows()[i]->lineCount)) << key;
        std::snprintf(key, sizeof key, "Thumbs%02zuGroup", i);
        EXPECT_EQ(values[key], uint32_t(model.Rows()[i]->group)) << key;
    }
}

TEST(TilesPickerModel, TheInfoTipModeHasNoCountColumn) {
    TilesPickerModel model(Fields().handler, TilesPickerModel::kInfoTips, CTilesInfoTable());
    EXPECT_FALSE(model.HasCountColumn());
    model.AddAll();
    ASSERT_GT(model.GetRowCount(), 0);
    EXPECT_FALSE(model.SetLineCount(0, L"3"));
    EXPECT_EQ(model.Rows()[0]->lineCount, 1);
}

}  // namespace
}  // namespace
}  // namespace TilesPickerModelTest_cpp
