/*
 * Drives the model behind a folder picker through clicks and commands, and checks the state of
 * each shown folder after each step. Tree supplies a fixed set of nodes, Fill turns them into
 * items, SetCheck, SelectAll and ClearAll change the items, and Apply writes the choice back to
 * the nodes. Until Apply runs, the nodes keep their old selection.
 */
#include <gtest/gtest.h>

#include <string>

#include "Data/SpecifyFoldersModel.h"

namespace SpecifyFoldersModelTest_cpp {
namespace {
namespace {

using Change = CSpecifyFoldersModel::Change;

// root (no pictures of its own) / A (none) / A/B / A/B/C / A/D / E (none in its tree) / F
std::vector<ImageFolder> Tree() {
    // A parent is given by its index in this vector, and the root names itself. Parents come
    // before their children, and the tests refer to nodes by these positions: C is 3, D is 4, F is
    // 6.
    std::vector<ImageFolder> nodes(7);
    const struct { const wchar_t* name; int parent; int depth; bool tree; } spec[] = {
        {L"/media/cd", 0, 0, true}, {L"A", 0, 1, true}, {L"B", 1, 2, true}, {L"C", 2, 3, true},
        {L"D", 1, 2, true},         {L"E", 0, 1, false}, {L"F", 0, 1, true},
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].name = spec[i].name;
        nodes[i].parentIndex = spec[i].parent;
        nodes[i].depth = spec[i].depth;
        nodes[i].hasPictures = spec[i].tree;
    }
    return nodes;
}

// Tells which folders hold pictures directly. The root and A do not, so they start unavailable. E
// passes here, but its hasPictures flag is false and that alone keeps it out of the items.
bool OwnPictures(const ImageFolder& node) { return node.name != L"/media/cd" && node.name != L"A"; }

// The states of the shown items in order (root, A, B, C, D, F): U unchecked, C checked,
// P partly checked, X unavailable.
std::string States(const CSpecifyFoldersModel& model) {
    std::string out;
    // The state's number is the index into the string, with a blank at 0, so U is 1 and X is 4.
    // Reordering the enumeration means reordering these letters.
    for (const auto& item : model.Items()) out += " UCPX"[static_cast<int>(item.state)];
    return out;
}

TEST(SpecifyFoldersModelTest, ClicksAndCommands) {
    struct Step {
        char action;  // c check, u uncheck, t toggle, a select all, x clear all
        const wchar_t* folder;
        const char* after;
    };
    struct Case {
        const char* what;
        std::vector<int> preselected;
        const char* filled;
        std::vector<Step> steps;
    };
    // Steps of a case build on each other. In the second case C and D are checked, giving PPPCCU.
    // Toggling C off leaves D, so the root and A stay partly checked while B, with nothing chosen
    // below it, returns to unchecked.
    const Case cases[] = {
        {"checking a deep folder makes its ancestors partly checked, unchecking takes it back",
         {}, "XXUUUU", {{'c', L"C", "PPPCUU"}, {'u', L"C", "XXUUUU"}}},
        {"another chosen folder keeps the common ancestor partly checked",
         {}, "XXUUUU", {{'c', L"C", "PPPCUU"}, {'c', L"D", "PPPCCU"}, {'t', L"C", "PPUUCU"}}},
        {"a partly checked folder without pictures of its own is not checked by a click",
         {3}, "PPPCUU", {{'t', L"A", "PPPCUU"}}},
        {"a partly checked folder with pictures of its own is checked by a click",
         {3}, "PPPCUU", {{'t', L"B", "PPCCUU"}, {'t', L"B", "PPPCUU"}}},
        {"an unavailable folder never changes", {}, "XXUUUU", {{'c', L"A", "XXUUUU"}, {'t', L"/media/cd", "XXUUUU"}}},
        {"select all leaves unavailable folders", {}, "XXUUUU", {{'a', nullptr, "XXCCCC"}}},
        {"clear all", {3, 6}, "PPPCUC", {{'x', nullptr, "XXUUUU"}}},
    };
    for (const auto& c : cases) {
        auto nodes = Tree();
        // Fill reads the selection from the nodes, so it has to be set before.
        for (int i : c.preselected) nodes[i].selected = true;
        CSpecifyFoldersModel model;
        model.Fill(nodes, OwnPictures);
        ASSERT_EQ(model.Items().size(), 6u) << c.what;  // E is left out
        EXPECT_EQ(States(model), c.filled) << c.what;
        for (const auto& step : c.steps) {
            // Item and node numbers drift apart after E, which has no item, so a folder's node
            // index has to go through ItemOfNode. The select-all and clear-all steps name no
            // folder and leave this at -1.
            int item = -1;
            if (step.folder)
                for (size_t i = 0; i < nodes.size(); ++i)
                    if (nodes[i].name == step.folder) item = model.ItemOfNode(static_cast<int>(i));
            switch (step.action) {
                case 'c': model.SetCheck(item, Change::Check); break;
                case 'u': model.SetCheck(item, Change::Uncheck); break;
                case 't': model.SetCheck(item, Change::Toggle); break;
                case 'a': model.SelectAll(); break;
                case 'x': model.ClearAll(); break;
            }
            EXPECT_EQ(States(model), step.after) << c.what << ": " << step.action;
        }
    }
}

TEST(SpecifyFoldersModelTest, OkWritesTheChoiceBack) {
    auto nodes = Tree();
    nodes[3].selected = true;
    CSpecifyFoldersModel model;
    model.Fill(nodes, OwnPictures);
    model.SetCheck(model.ItemOfNode(3), Change::Uncheck);
    model.SetCheck(model.ItemOfNode(4), Change::Check);
    model.SetCheck(model.ItemOfNode(6), Change::Check);
    model.Apply(nodes);
    std::vector<int> selected;
    // Node 3 has lost its initial mark. The root and A are only partly checked because of D and F,
    // and do not count as selected.
    EXPECT_EQ(MarkSelectedFolders(selected, nodes), 2);
    EXPECT_EQ(selected, (std::vector<int>{4, 6}));
}

TEST(SpecifyFoldersModelTest, UnsoundNodesShowNothing) {
    auto nodes = Tree();
    // B now names C as its parent while C names B, a loop that never reaches the root. Fill
    // answers with no items at all instead of a partial list.
    nodes[2].parentIndex = 3;
    CSpecifyFoldersModel model;
    model.Fill(nodes, OwnPictures);
    EXPECT_TRUE(model.Items().empty());
}

}  // namespace
}  // namespace
}  // namespace SpecifyFoldersModelTest_cpp
