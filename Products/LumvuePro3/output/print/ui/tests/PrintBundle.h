// The language bundle's strings and pictures as the program has them, loaded once for the print
// windows' tests.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"

namespace printtest {

inline const ResourceModule& Bundle() {
    static const ResourceModule module = [] {
        ResourceModule m;
        std::wstring error;
        EXPECT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", m, error));
        EXPECT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m, error));
        return m;
    }();
    return module;
}

}  // namespace printtest
