// The keys the viewer's commands send to the edit manager are keys of built groups, and the
// pages they name lie inside those groups.
#include <gtest/gtest.h>

#include "Edit/FilterRegistry.h"
#include "TitledRegistry.h"
#include "Viewer/ImageCommands.h"

namespace ViewerKeysTest_cpp {
namespace {
namespace {

void ExpectOpens(const CFilterRegistry& registry, int command, const wchar_t* key, int page) {
    ASSERT_NE(key, nullptr) << command;
    const int type = KeyToType(key);
    ASSERT_TRUE(type >= 0 && type < kFilterGroupCount) << command;
    EXPECT_GE(page, -1) << command;
    EXPECT_LT(page, registry.GetGroup(type)->GetEntryCount()) << command;
}

}  // namespace

TEST(ViewerKeys, EveryCommandOpensABuiltGroupAndOneOfItsPages) {
    const TitledRegistry built;
    const CFilterRegistry& registry = built.registry;
    int commands = 0;
    for (int command = 0; command <= 0xFFFF; ++command) {
        if (const FilterGroupCommand* group = FindFilterGroupCommand(command)) {
            ExpectOpens(registry, command, group->group, group->page);
            ++commands;
        }
        for (int format : {40, 48, 72})
            if (const std::optional<EditToolCommand> tool = FindEditToolCommand(command, format))
                ExpectOpens(registry, command, tool->group, tool->page);
    }
    EXPECT_GT(commands, 0);
}

}  // namespace
}  // namespace ViewerKeysTest_cpp
