// What the run tests of the operations that write pictures again share: a folder of pictures
// that ImageMagick makes once, a run folder with a registry hive of its own that gets a fresh
// copy of them, and the operation over some of them with the fake catalog's items.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BatchTestTools.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

// A new folder below the current one, named after `prefix`, holding what each
// "<convert arguments>, <name>" pair makes; the process ends when one fails.
inline std::filesystem::path MakePictures(const std::string& prefix,
                                          const std::vector<std::pair<const char*, const char*>>& pictures) {
    std::string t = (std::filesystem::current_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(t.data())) std::abort();
    const std::filesystem::path made = t;
    for (const auto& [source, name] : pictures)
        if (!Shell("/usr/bin/convert " + std::string(source) + " '" + (made / name).string() + "'").empty()) std::abort();
    return made;
}

template <class Operation>
class BatchRunFixture : public testing::Test {
protected:
    explicit BatchRunFixture(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        CodecPlugIns();
        std::string t = (std::filesystem::current_path() / (prefix_ + "-XXXXXX")).string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        std::filesystem::create_directories(root_ / "registry");
        setenv("LUMVUE_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        Shell("chmod -R u+w '" + root_.string() + "'");
        std::filesystem::remove_all(root_);
    }
    // The run folder emptied of everything but its registry.
    void EmptyRunFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            if (entry.path().filename() != "registry") std::filesystem::remove_all(entry.path());
    }
    // The operation over `names` of the run folder, its settings read under `key`.
    std::unique_ptr<Operation> Make(const std::vector<std::string>& names, const wchar_t* key) {
        items_ = {};
        changed_ = {};
        added_ = {};
        for (const std::string& name : names) items_.Add(manager_.GetDirEntry(W(root_ / name)));
        auto operation = std::make_unique<Operation>(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
        operation->SetQuestions(&answers_);
        operation->LoadSettings(key, W(root_ / "default"), &items_);
        operation->DataManager = &manager_;  // the frame's, which these tests have none of
        return operation;
    }
    static std::string Log(const Operation& operation) {
        std::string log;
        for (const std::wstring& line : operation.GetLog()) log += win::WideToUtf8(line) + "\n";
        return log;
    }
    static std::wstring W(const std::filesystem::path& p) { return win::Utf8ToWide(p.string()); }

    std::string prefix_;
    std::filesystem::path root_;
    FakeCatalog catalog_;
    CDataManager manager_{&catalog_};
    CDirRefTable items_, changed_, added_, removed_;
    Answers answers_;
};
