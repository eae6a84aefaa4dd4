// The same checks of a test on both memory-card file systems through FUSE, with the test's skip
// where neither can be had here.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WinTesting/FuseImage.h"

namespace wintest {

// Runs `work` on a fresh FAT and a fresh exFAT image (OnFuseImage): what it answers for either
// fails the test. The test is skipped, saying why, when neither image can be had; one that cannot
// is named in the output. A skip ends only this function, so a test calls it last.
inline void OnEachFuseImage(const std::function<std::string(const std::filesystem::path& root)>& work) {
    std::vector<std::string> skips;
    for (const FuseFileSystem kind : {FuseFileSystem::Fat, FuseFileSystem::ExFat}) {
        std::string skipped;
        const std::string wrong = OnFuseImage(kind, work, skipped);
        // The kind and what went wrong on the failure's first line, where a summary of the run shows it.
        if (!wrong.empty()) ADD_FAILURE() << FuseName(kind) << ": " << wrong;
        if (!skipped.empty()) skips.push_back(std::string(FuseName(kind)) + ": " + skipped);
    }
    if (skips.size() == 2) GTEST_SKIP() << skips[0] << "; " << skips[1];
    for (const std::string& skip : skips) std::printf("[ SKIPPED  ] %s\n", skip.c_str());
}

}  // namespace wintest
