#include "Foundation/ResourceModule.h"

#include <gtest/gtest.h>

#include <cstring>

namespace DialogTemplateTest_cpp {
namespace {
namespace {

TEST(LoadDialogTemplate, HandsOutACopyOfTheLayoutBlock) {
    ResourceModule module;
    module.SetDialogLayout(130, {1, 2, 3, 4, 5});
    module.SetData(131, {9});
    HGLOBAL block = LoadDialogTemplate(&module, 130);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 5u);
    const void* p = GlobalLock(block);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "\1\2\3\4\5", 5), 0);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);

    EXPECT_EQ(LoadDialogTemplate(&module, 131), nullptr) << "a data block is no layout";
    EXPECT_EQ(LoadDialogTemplate(&module, 999), nullptr);
    SetDefaultResourceModule(nullptr);
    EXPECT_EQ(LoadDialogTemplate(nullptr, 130), nullptr);
    SetDefaultResourceModule(&module);
    block = LoadDialogTemplate(nullptr, 130);
    EXPECT_NE(block, nullptr);
    GlobalFree(block);
    SetDefaultResourceModule(nullptr);
}

}  // namespace
}  // namespace
}  // namespace DialogTemplateTest_cpp
