#include "DataUI/FileOperationDialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/gauge.h>

#include "Data/DataManager.h"
#include "Data/FileOperationEngine.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Answers the messages in turn and keeps what they said.
class ScriptedMessages : public testing::Test {
protected:
    void SetUp() override {
        old_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT type) {
            shown_.push_back(text);
            types_.push_back(type & 0x0F);
            if (answers_.empty()) return IDCANCEL;
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
        std::string t = (fs::temp_directory_path() / "lumvue-fileops-ui-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir_ = t;
    }
    void TearDown() override {
        SetMessageBoxHandler(old_);
        fs::remove_all(dir_);
    }
    MessageBoxHandler old_;
    std::deque<int> answers_;
    std::vector<std::wstring> shown_;
    std::vector<UINT> types_;
    fs::path dir_;
};

}  // namespace

// The progress window comes only for copies, moves and extractions; its callback reports to it
// until the user cancels, and turns the buttons of its questions into the engine's answers.
TEST_F(ScriptedMessages, ProgressWindowAndItsQuestions) {
    for (const int32_t code : {kFileOpDelete, kFileOpRename, kFileOpShortcut}) {
        CFileOperationRequest request;
        request.operation = code;
        InitFileOperationCallbacks(request, nullptr);
        request.ui.createProgress(1, &request, nullptr);
        EXPECT_EQ(request.progress, nullptr) << code;
    }
    CFileOperationRequest request;
    request.operation = kFileOpCopy;
    InitFileOperationCallbacks(request, nullptr);
    request.ui.createProgress(1, &request, nullptr);
    ASSERT_NE(request.progress, nullptr);
    auto* window = static_cast<CFileOperationProgressDlg*>(request.progressContext);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());

    FileOperationProgress report;
    report.context = request.progressContext;
    report.index = 1;
    report.count = 2;
    report.transferred = 50;
    report.total = 100;
    EXPECT_EQ(request.progress(&report), 1);
    EXPECT_EQ(window->GetGauge()->GetValue(), 750);

    std::wstring name = L"photo.jpg";
    report.targetName = &name;
    report.kind = 1;
    answers_ = {IDYES, IDNO, IDCANCEL};
    EXPECT_EQ(request.progress(&report), 2);
    EXPECT_EQ(request.progress(&report), 3);
    EXPECT_EQ(request.progress(&report), 0);
    EXPECT_NE(shown_[0].find(L"photo.jpg"), std::wstring::npos);
    report.kind = 2;
    answers_ = {IDRETRY, IDIGNORE, IDABORT};
    EXPECT_EQ(request.progress(&report), 1);
    EXPECT_EQ(request.progress(&report), 2);
    EXPECT_EQ(request.progress(&report), 0);
    EXPECT_EQ(types_.back(), MB_ABORTRETRYIGNORE);

    report.kind = 0;
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(window->FindWindow(wxID_CANCEL));
    window->FindWindow(wxID_CANCEL)->ProcessWindowEvent(cancel);
    EXPECT_EQ(request.progress(&report), 0);
    request.ui.hideProgress(window);
    EXPECT_FALSE(window->IsShown());
    request.ui.freeProgress(request.progressContext);
}

// Questions answer 1 for yes; the read-only warning answers 1 for No; an error report keeps its code.
TEST_F(ScriptedMessages, QuestionsAndMessages) {
    CFileOperationRequest request;
    request.operation = kFileOpDelete;
    InitFileOperationCallbacks(request, nullptr);
    void* dialog = request.ui.createConfirmation(&request, 3);
    answers_ = {IDYES, IDNO};
    EXPECT_EQ(request.ui.confirm(dialog, 1585, L"photo.jpg"), 1);
    EXPECT_EQ(request.ui.confirm(nullptr, 1585, L"photo.jpg"), 0);
    EXPECT_NE(shown_[0].find(L"photo.jpg"), std::wstring::npos);
    request.ui.freeConfirmation(dialog);
    answers_ = {IDNO, IDYES};
    EXPECT_EQ(request.ui.readOnlyWarning(nullptr), 1);
    EXPECT_EQ(request.ui.readOnlyWarning(nullptr), 0);
    shown_.clear();
    answers_ = {IDOK};
    EXPECT_EQ(request.ui.reportError(L"/tmp/a/b.jpg", kFileOpTargetExists), kFileOpTargetExists);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_[0].find(L"b.jpg"), std::wstring::npos);
    std::wstring caption;
    request.ui.loadCaption(&caption);
    EXPECT_FALSE(caption.empty());
}

// A copy over an existing file through the windows: No leaves the target as it was, Yes replaces it.
TEST_F(ScriptedMessages, CopyOverAnExistingFileAsksThroughTheWindow) {
    fs::create_directories(dir_ / "from");
    fs::create_directories(dir_ / "to");
    std::ofstream(dir_ / "from" / "p.jpg") << "new";
    std::ofstream(dir_ / "to" / "p.jpg") << "old";
    CDataManager manager;
    for (const int answer : {IDNO, IDYES}) {
        CFileOperationRequest request;
        request.operation = kFileOpCopy;
        request.target = manager.GetDirEntry(win::Utf8ToWide((dir_ / "to").string()));
        request.AddEntry(manager.GetDirEntry(win::Utf8ToWide((dir_ / "from" / "p.jpg").string())));
        InitFileOperationCallbacks(request, nullptr);
        request.ui.createProgress(1, &request, nullptr);
        answers_ = {answer};
        int32_t result = -99;
        manager.DoFileOperation(&request, nullptr, &result);
        request.ui.freeProgress(request.progressContext);
        EXPECT_EQ(result, 0);
        std::ifstream target(dir_ / "to" / "p.jpg");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), answer == IDNO ? "old" : "new");
    }
}

// Installed at start-up, the windows serve a request that brings no callbacks: its question goes
// to a window and its progress window goes with the call; taken out again, the request is silent.
TEST_F(ScriptedMessages, InstalledWindowsServeRequestsThatBringNone) {
    fs::create_directories(dir_ / "from");
    fs::create_directories(dir_ / "to");
    std::ofstream(dir_ / "from" / "p.jpg") << "new";
    CDataManager manager;
    const auto copy = [&] {
        std::ofstream(dir_ / "to" / "p.jpg") << "old";
        CFileOperationRequest request;
        request.operation = kFileOpCopy;
        request.target = manager.GetDirEntry(win::Utf8ToWide((dir_ / "to").string()));
        request.AddEntry(manager.GetDirEntry(win::Utf8ToWide((dir_ / "from" / "p.jpg").string())));
        int32_t result = -99;
        manager.DoFileOperation(&request, nullptr, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(request.progress, nullptr) << "the window went with the call";
        EXPECT_EQ(request.progressContext, nullptr);
        std::ifstream target(dir_ / "to" / "p.jpg");
        return std::string(std::istreambuf_iterator<char>(target), {});
    };
    InstallFileOperationWindows();
    answers_ = {IDYES};
    EXPECT_EQ(copy(), "new");
    EXPECT_EQ(shown_.size(), 1u) << "asked about the existing file";
    RemoveFileOperationWindows();
    EXPECT_TRUE(InstalledFileOperationCallbacks().IsEmpty());
    shown_.clear();
    EXPECT_EQ(copy(), "old") << "no question, nothing replaced";
    EXPECT_TRUE(shown_.empty());
}

// The data layer's messages: an extraction that stopped is a warning under the extraction's
// caption, with the member's name in its text.
TEST_F(ScriptedMessages, DataMessages) {
    std::vector<std::wstring> captions;
    std::vector<UINT> icons;
    const MessageBoxHandler scripted = SetMessageBoxHandler(
        [&](wxWindow*, const std::wstring& text, const std::wstring& caption, UINT type) {
            shown_.push_back(text);
            captions.push_back(caption);
            icons.push_back(type & 0xF0);
            return IDOK;
        });
    ShowDataMessage(kTextExtractionStopped, L"bad.jpg");
    ShowDataMessage(kTextFolderNameTaken, L"Trips");
    SetMessageBoxHandler(scripted);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_NE(shown_[0].find(L"bad.jpg"), std::wstring::npos);
    EXPECT_NE(shown_[1].find(L"Trips"), std::wstring::npos);
    EXPECT_EQ(icons, (std::vector<UINT>{MB_ICONWARNING, MB_ICONINFORMATION}));
    EXPECT_NE(captions[0], captions[1]);
}
