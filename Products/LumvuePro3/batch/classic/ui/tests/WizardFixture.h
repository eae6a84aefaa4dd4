// The fixture the wizard tests share: a temporary folder whose pictures, made by ImageMagick, are
// the items of a catalog; the tables a run fills; and the texts of the messages the wizard showed,
// each answered OK.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BatchTestTools.h"
#include "ChromeUI/UiDrawing.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "FakeCatalog.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TextCodec.h"

class BatchWizardTest : public testing::Test {
protected:
    void SetUp() override {
        CodecPlugIns();
        const std::string suite = testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        std::string t = (std::filesystem::current_path() / (suite + "-XXXXXX")).string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        previous_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(win::WideToUtf8(text));
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(previous_);
        ApplyUiColorScheme(0);
        std::filesystem::remove_all(root_);
    }
    // `name` in the folder, drawn by `convert <arguments>`, as the next item.
    void AddPicture(const std::string& name, const std::string& arguments) {
        const std::filesystem::path path = root_ / name;
        ASSERT_EQ(Shell("/usr/bin/convert " + arguments + " '" + path.string() + "'"), "");
        items_.Add(manager_.GetDirEntry(win::Utf8ToWide(path.string())));
    }
    std::wstring Root() const { return win::Utf8ToWide(root_.string()); }

    std::filesystem::path root_;
    FakeCatalog catalog_;
    CDataManager manager_{&catalog_};
    CDirRefTable items_, changed_, added_, removed_;
    std::vector<std::string> messages_;
    MessageBoxHandler previous_;
};
