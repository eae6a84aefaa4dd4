// The program's English texts for a window test, and the message boxes it shows recorded instead
// of shown (each answered with `answer`); both put back as they were at the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"

struct BundleMessages {
    BundleMessages() {
        std::wstring error;
        EXPECT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error));
        previousBundle = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle);
        previousBoxes = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages.push_back(text);
            return answer;
        });
    }
    ~BundleMessages() {
        SetMessageBoxHandler(previousBoxes);
        SetDefaultResourceModule(previousBundle);
    }
    BundleMessages(const BundleMessages&) = delete;
    BundleMessages& operator=(const BundleMessages&) = delete;

    ResourceModule bundle;
    const ResourceModule* previousBundle = nullptr;
    MessageBoxHandler previousBoxes;
    std::vector<std::wstring> messages;
    int answer = IDOK;
};
