// The tiles picker's tree and list over the real field registry: what the tree offers, loading a
// stored table, adding fields and groups, add-all, putting entries back, moving, the buttons,
// typed line counts and the table OK stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "FileList/TilesPickerModel.h"
#include "Foundation/ResourceModule.h"
#include "Registry/RegistryStore.h"

namespace {

using Node = TilesPickerModel::Node;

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

void ForEach(const Node& node, const std::function<void(const Node&)>& f) {
    for (const auto& child : node.children) {
        f(*child);
        ForEach(*child, f);
    }
}

// A group of the registry with at least two offered fields, and those fields.
int32_t GroupWithFields(TilesPickerModel& model, std::vector<int32_t>* fields) {
    int32_t found = -1;
    ForEach(model.Tree(), [&](const Node& n) {
        if (found >= 0 || n.field >= 0) return;
        int leaves = 0;
        for (const auto& c : n.children) leaves += c->field >= 0 && c->children.empty();
        if (leaves >= 2 && leaves == int(n.children.size())) found = n.group;
    });
    if (found >= 0 && fields)
        for (const auto& c : model.FindGroup(found)->children) fields->push_back(c->field);
    return found;
}

TEST(TilesPickerModel, TheTreeOffersEveryFieldButTheExcludedOnesAndLoadsTheTable) {
    const CMetadataHandler& handler = Fields().handler;
    TilesPickerModel model(handler, TilesPickerModel::kTiles);
    model.Load(CTilesInfoTable());
    int fields = 0;
    ForEach(model.Tree(), [&](const Node& n) {
        if (n.field < 0) return;
        ++fields;
        EXPECT_FALSE(n.field == 16 || n.field == 23 || n.field == 25 || n.field == 29 || n.field == 30 ||
                     (n.field >= 32 && n.field <= 38))
            << n.field;
    });
    EXPECT_GT(fields, 50);
    // Fields without the mode's flag are offered too (only add-all filters).
    bool unflagged = false;
    ForEach(model.Tree(), [&](const Node& n) {
        if (n.field >= 0 && !(handler.GetField(n.field)->GetPresentationFlags() & 8)) unflagged = true;
    });
    EXPECT_TRUE(unflagged);

    // A stored table: its fields leave the tree for the list in its order and counts; an entry
    // the tree never offers (field 16) or of another group is dropped.
    const Node* first = nullptr;
    const Node* second = nullptr;
    ForEach(model.Tree(), [&](const Node& n) {
        if (n.field < 0) return;
        if (!first) first = &n;
        else if (!second && n.group != first->group) second = &n;
    });
    ASSERT_TRUE(first && second);
    const int32_t a = first->field, ag = first->group, b = second->field, bg = second->group;
    model.Load(Table({{b, bg, 3}, {16, 0, 1}, {a, ag + 1, 2}, {a, ag, 2}}));
    ASSERT_EQ(model.List().size(), 2u);
    EXPECT_EQ(model.List()[0].field, b);
    EXPECT_EQ(model.List()[0].count, 3);
    EXPECT_EQ(model.List()[1].field, a);
    EXPECT_EQ(model.FindField(a), nullptr);
    // "group: ... : field".
    EXPECT_NE(model.List()[1].text.find(L": " + handler.GetFieldName(a)), std::wstring::npos);
    EXPECT_EQ(model.List()[1].text.rfind(handler.GetFieldName(a)), model.List()[1].text.size() - handler.GetFieldName(a).size());
}

TEST(TilesPickerModel, AddingAGroupMovesItsFieldsAndRemovesItsEmptiedNodes) {
    TilesPickerModel model(Fields().handler, TilesPickerModel::kThumbnails);
    model.Load(CTilesInfoTable());
    std::vector<int32_t> fields;
    const int32_t group = GroupWithFields(model, &fields);
    ASSERT_GE(group, 0);
    EXPECT_FALSE(model.GetButtons().add);
    model.Tick(model.FindGroup(group), true);
    EXPECT_TRUE(model.GetButtons().add);
    model.Add();
    EXPECT_EQ(model.FindGroup(group), nullptr);
    ASSERT_EQ(model.List().size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(model.List()[i].field, fields[i]) << i;
    // The added entries are selected; nothing is ticked any more.
    EXPECT_EQ(model.Selection().size(), fields.size());
    EXPECT_FALSE(model.GetButtons().add);

    // A field added after the one selected entry lands just below it.
    Node* other = nullptr;
    ForEach(model.Tree(), [&](const Node& n) {
        if (!other && n.field >= 0) other = const_cast<Node*>(&n);
    });
    ASSERT_NE(other, nullptr);
    const int32_t otherField = other->field;
    model.Select({0});
    model.Tick(other, true);
    model.Add();
    EXPECT_EQ(model.List()[1].field, otherField);
    EXPECT_EQ(model.Selection(), std::set<int>{1});
}

TEST(TilesPickerModel, PuttingBackRecreatesGroupFourAndTheGroupBelowIt) {
    const CMetadataHandler& handler = Fields().handler;
    TilesPickerModel model(handler, TilesPickerModel::kThumbnails);
    model.Load(CTilesInfoTable());
    // Every field of groups 4 and 6 to 20 goes to the list, so their nodes are gone.
    ForEach(model.Tree(), [&](const Node& n) {
        if (n.field < 0 && CMetadataHandler::IsNestedUnderGroup4(n.group)) const_cast<Node&>(n).ticked = true;
    });
    model.Add();
    if (!model.FindGroup(4) && !model.List().empty()) {
        const auto it = std::find_if(model.List().begin(), model.List().end(),
                                     [](const auto& e) { return e.group >= 6 && e.group <= 20; });
        ASSERT_NE(it, model.List().end());
        const int32_t group = it->group, field = it->field;
        model.Select({int(it - model.List().begin())});
        model.Remove();
        const Node* four = model.FindGroup(4);
        ASSERT_NE(four, nullptr);
        EXPECT_EQ(four->parent, &model.Tree());
        const Node* node = model.FindGroup(group);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->parent, four);
        ASSERT_NE(model.FindField(field), nullptr);
        EXPECT_EQ(model.FindField(field)->parent, node);
    } else {
        GTEST_SKIP() << "the registry nests no groups below group 4";
    }
}

TEST(TilesPickerModel, AddAllTakesTheModesFieldsInDisplayOrderWithCountsOfOne) {
    const CMetadataHandler& handler = Fields().handler;
    // The info-tip flag (32) is the one the registry sets; a flagged field stored with a count of
    // 3 and an unflagged one.
    int32_t flagged = -1, flaggedGroup = -1, plain = -1, plainGroup = -1;
    int flaggedFields = 0;
    {
        TilesPickerModel probe(handler, TilesPickerModel::kInfoTips);
        probe.Load(CTilesInfoTable());
        ForEach(probe.Tree(), [&](const Node& n) {
            if (n.field < 0) return;
            const bool on = handler.GetField(n.field)->GetPresentationFlags() & 32;
            flaggedFields += on;
            if (on && flagged < 0) flagged = n.field, flaggedGroup = n.group;
            if (!on && plain < 0) plain = n.field, plainGroup = n.group;
        });
    }
    ASSERT_GE(flagged, 0);
    ASSERT_GE(plain, 0);
    TilesPickerModel model(handler, TilesPickerModel::kInfoTips);
    model.Load(Table({{plain, plainGroup, 1}, {flagged, flaggedGroup, 3}}));
    ASSERT_EQ(model.List().size(), 2u);
    EXPECT_EQ(model.List()[1].count, 3);
    model.AddAll();
    EXPECT_NE(model.FindField(plain), nullptr) << "put back";
    ASSERT_EQ(int(model.List().size()), flaggedFields);
    for (size_t i = 0; i < model.List().size(); ++i) {
        EXPECT_EQ(model.List()[i].count, 1);
        if (i) {
            EXPECT_LE(handler.GetField(model.List()[i - 1].field)->GetDisplayOrder(),
                      handler.GetField(model.List()[i].field)->GetDisplayOrder());
        }
    }
}

TEST(TilesPickerModel, CountsMovesRemovalAndTheStoredTable) {
    TilesPickerModel model(Fields().handler, TilesPickerModel::kThumbnails);
    model.Load(CTilesInfoTable());
    std::vector<int32_t> fields;
    const int32_t group = GroupWithFields(model, &fields);
    ASSERT_GE(group, 0);
    model.Tick(model.FindGroup(group), true);
    model.Add();
    const size_t rows = model.List().size();
    ASSERT_GE(rows, 2u);

    // Typed counts: 0 and 12 are ignored, 7 is kept.
    EXPECT_FALSE(model.SetLineCount(0, L"0"));
    EXPECT_FALSE(model.SetLineCount(0, L"12"));
    EXPECT_TRUE(model.SetLineCount(0, L"7"));
    EXPECT_EQ(model.List()[0].count, 7);

    model.Select({0});
    EXPECT_FALSE(model.GetButtons().up);
    EXPECT_TRUE(model.GetButtons().down);
    const int32_t top = model.List()[0].field;
    model.MoveDown();
    EXPECT_EQ(model.List()[1].field, top);
    EXPECT_EQ(model.Selection(), std::set<int>{1});
    model.MoveUp();
    EXPECT_EQ(model.List()[0].field, top);
    model.MoveUp();  // the top cannot go higher
    EXPECT_EQ(model.List()[0].field, top);
    model.Select({0, 1});
    EXPECT_FALSE(model.GetButtons().up);
    EXPECT_FALSE(model.GetButtons().down);
    EXPECT_TRUE(model.GetButtons().remove);

    // Removing the last entry selects the new last, and puts its field back.
    const int32_t lastField = model.List().back().field;
    model.Select({int(rows) - 1});
    model.Remove();
    EXPECT_EQ(model.List().size(), rows - 1);
    EXPECT_EQ(model.Selection(), std::set<int>{int(rows) - 2});
    EXPECT_NE(model.FindField(lastField), nullptr);
    model.Select({});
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
        EXPECT_EQ(values[key], uint32_t(model.List()[i].field)) << key;
        std::snprintf(key, sizeof key, "Thumbs%02zuCount", i);
        EXPECT_EQ(values[key], uint32_t(model.List()[i].count)) << key;
        std::snprintf(key, sizeof key, "Thumbs%02zuGroup", i);
        EXPECT_EQ(values[key], uint32_t(model.List()[i].group)) << key;
    }
}

TEST(TilesPickerModel, TheInfoTipModeHasNoCountColumn) {
    TilesPickerModel model(Fields().handler, TilesPickerModel::kInfoTips);
    model.Load(CTilesInfoTable());
    EXPECT_FALSE(model.HasCountColumn());
    model.AddAll();
    ASSERT_FALSE(model.List().empty());
    EXPECT_FALSE(model.SetLineCount(0, L"3"));
    EXPECT_EQ(model.List()[0].count, 1);
}

}  // namespace
