// Real files in a folder beside the build tree, a data manager over the fake catalog, and a
// recorder of the rename's questions.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BatchRename/BatchRename.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

inline std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Every file below a folder with its bytes, by path relative to the folder.
inline std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
    return files;
}

// The same tree with other names: each old name's bytes under its new name.
inline std::map<std::string, std::string> Renamed(const std::map<std::string, std::string>& tree,
                                                  const std::map<std::string, std::string>& names) {
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : tree) {
        const auto renamed = names.find(name);
        out[renamed == names.end() ? name : renamed->second] = bytes;
    }
    return out;
}

struct RecordedQuestions : IRenameQuestions {
    bool AskOkCancel(int32_t textID, bool& dontAskAgain) override {
        asked.push_back(textID);
        if (tick) dontAskAgain = true;
        return answer;
    }
    void ShowMessage(int32_t textID, const std::wstring& argument) override {
        messages.push_back(textID);
        arguments.push_back(argument);
    }
    void FocusTemplate() override { ++focused; }
    bool answer = true, tick = false;
    std::vector<int32_t> asked, messages;
    std::vector<std::wstring> arguments;
    int focused = 0;
};

class RenameFixture : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::current_path() / "rename-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        folder_ = root_ / "pics";
        journals_ = root_ / "state";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Files with bytes of their own (their names), so that a swap shows.
    void Make(const std::vector<std::string>& names) {
        for (const std::string& name : names) WriteBytes(folder_ / name, "bytes of " + name);
    }
    CDirRefTable Select(const std::vector<std::string>& names) {
        CDirRefTable items;
        for (const std::string& name : names) items.Add(manager_.GetDirEntry(W(folder_ / name)));
        return items;
    }
    // A rename of `names` set up as the wizard leaves it.
    std::unique_ptr<CBatchRename> Rename(const std::vector<std::string>& names, const std::wstring& templ,
                                         int32_t start = 1) {
        auto rename = std::make_unique<CBatchRename>(&manager_, &renamed_);
        rename->SetItems(Select(names));
        rename->templ = templ;
        rename->startNumber = start;
        rename->SetQuestions(&questions_);
        rename->SetJournalFolder(journals_);
        rename->GroupItemsByBaseName();
        return rename;
    }
    std::vector<fs::path> Journals() const {
        std::vector<fs::path> left;
        if (fs::exists(journals_))
            for (const auto& e : fs::directory_iterator(journals_)) left.push_back(e.path());
        return left;
    }

    fs::path root_, folder_, journals_;
    FakeCatalog catalog_;
    CDataManager manager_{&catalog_};
    CDirRefTable renamed_;
    RecordedQuestions questions_;
};
