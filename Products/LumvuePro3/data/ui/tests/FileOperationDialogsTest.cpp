#include "DataUI/FileOperationDialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <deque>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "Data/DataManager.h"
#include "Data/FileOperationEngine.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Registry/RegistryStore.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TextCodec.h"

namespace FileOperationDialogsTest_cpp {
namespace {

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

// The progress window comes only for copies, moves and extractions, shows itself only at its
// timer's tick (so an operation that ends first never shows it), and stops at its Cancel.
TEST_F(ScriptedMessages, ProgressWindowShowsOnlyWhenTheOperationLasts) {
    for (const int32_t code : {kFileOpDelete, kFileOpRename, kFileOpShortcut}) {
        CFileOperationRequest request;
        request.operation = code;
        InitFileOperationCallbacks(request, nullptr);
        request.ui.createProgress(1, &request, nullptr);
        EXPECT_EQ(request.progress, nullptr) << code;
    }
    fs::create_directories(dir_ / "from");
    std::ofstream(dir_ / "from" / "p.jpg") << "new";
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    frame->Show();
    CFileOperationRequest request;
    request.operation = kFileOpCopy;
    InitFileOperationCallbacks(request, frame);
    request.ui.createProgress(1, &request, nullptr);
    ASSERT_NE(request.progress, nullptr);
    auto* window = static_cast<CFileOperationProgress*>(request.progressContext);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->GetDialog()->IsShown()) << "a short operation shows nothing";
    EXPECT_FALSE(frame->IsEnabled()) << "nothing else takes input while the operation runs";

    CDataManager manager;
    FileOperationProgress report;
    report.context = request.progressContext;
    report.item = manager.GetDirEntry(win::Utf8ToWide((dir_ / "from" / "p.jpg").string()));
    report.targetFolder = L"/pictures/trip";
    report.index = 1;
    report.count = 4;
    report.index2 = 1;
    report.count2 = 4;
    report.transferred = 50;
    report.total = 100;
    EXPECT_EQ(request.progress(&report), 1);
    EXPECT_EQ(window->GetOverallBar()->GetValue(), 250);
    EXPECT_EQ(window->GetFileBar()->GetValue(), 500);
    EXPECT_NE(window->GetText(3739)->GetLabel().Find("p.jpg"), wxNOT_FOUND);
    EXPECT_NE(window->GetText(3742)->GetLabel().Find("from"), wxNOT_FOUND);
    EXPECT_EQ(window->GetText(3741)->GetLabel(), "trip");
    EXPECT_NE(window->GetText(3743)->GetLabel().Find("3"), wxNOT_FOUND);
    window->OnTimer();
    EXPECT_TRUE(window->GetDialog()->IsShown());

    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(window->GetDialog()->FindWindow(wxID_CANCEL));
    window->GetDialog()->FindWindow(wxID_CANCEL)->ProcessWindowEvent(cancel);
    EXPECT_EQ(request.progress(&report), 0);
    report.kind = 1;
    EXPECT_EQ(request.progress(&report), 0) << "a stopped operation asks nothing more";
    request.ui.freeProgress(request.progressContext);
    EXPECT_TRUE(frame->IsEnabled());
    frame->Destroy();
}

namespace {

// A window over a fresh options store, with the replace question answered from a script.
class CollisionAnswers : public ScriptedMessages {
protected:
    void SetUp() override {
        ScriptedMessages::SetUp();
        fs::create_directories(dir_ / "hives");
        setenv("LUMVUE_REGISTRY_DIR", (dir_ / "hives").c_str(), 1);
        registry::CloseHives();
        options_ = std::make_unique<COptions>(L"Software\\Vyk Systems\\Lumvue Test");
        old_question_ = SetReplaceFileQuestion([this](wxWindow*, const DirEntryRefCountPtr&, std::wstring& target,
                                                      const std::wstring& suggested, int& applyToAll) {
            suggestions_.push_back(suggested);
            if (replies_.empty()) return 2;
            const auto [code, all, path] = replies_.front();
            replies_.pop_front();
            applyToAll = all;
            if (!path.empty()) target += L"/" + path;
            return code;
        });
        fs::create_directories(dir_ / "to");
        fs::create_directories(dir_ / "from");
        std::ofstream(dir_ / "to" / "a.jpg") << "old";
        std::ofstream(dir_ / "from" / "a.jpg") << "new";
    }
    void TearDown() override {
        SetReplaceFileQuestion(old_question_);
        options_.reset();
        registry::CloseHives();
        ScriptedMessages::TearDown();
    }
    // A progress window for a copy with `collide` as "MoveCopyCollideAction".
    std::unique_ptr<CFileOperationProgress> Window(int collide) {
        options_->GetMoveCopyOptions().Lock()->m_collideAction = collide;
        auto window = std::make_unique<CFileOperationProgress>();
        window->Create(nullptr, CFileOperationProgress::kCopy, &manager_, options_.get());
        return window;
    }
    // The collision record of a.jpg (or `name`) copied into the target folder.
    FileOperationProgress Collision(std::wstring& name) {
        FileOperationProgress record;
        record.kind = 1;
        record.item = manager_.GetDirEntry(win::Utf8ToWide((dir_ / "from" / "a.jpg").string()));
        record.targetFolder = win::Utf8ToWide((dir_ / "to").string());
        record.targetName = &name;
        return record;
    }
    CDataManager manager_;
    std::unique_ptr<COptions> options_;
    ReplaceFileQuestion old_question_;
    std::deque<std::tuple<int, int, std::wstring>> replies_;
    std::vector<std::wstring> suggestions_;
};

}  // namespace

// The sticky answers of "MoveCopyCollideAction" and of apply-to-all, and each end code of the
// replace question.
TEST_F(CollisionAnswers, StickyAnswersAndEndCodes) {
    {
        auto window = Window(1);  // rename all: a free name at once, no question
        std::wstring name = L"a.jpg";
        FileOperationProgress record = Collision(name);
        EXPECT_EQ(window->Notify(&record), 2);
        EXPECT_EQ(name, L"a_2.jpg");
        EXPECT_TRUE(suggestions_.empty());
    }
    for (const auto& [collide, answer] : {std::pair{2, 2}, {3, -1}}) {
        auto window = Window(collide);
        std::wstring name = L"a.jpg";
        FileOperationProgress record = Collision(name);
        EXPECT_EQ(window->Notify(&record), answer) << collide;
        EXPECT_EQ(name, L"a.jpg");
        EXPECT_TRUE(suggestions_.empty());
    }
    {
        auto window = Window(0);  // skip with apply-to-all: later collisions are skipped unasked
        replies_ = {{3746, 1, L""}};
        for (int i = 0; i < 3; ++i) {
            std::wstring name = L"a.jpg";
            FileOperationProgress record = Collision(name);
            EXPECT_EQ(window->Notify(&record), -1) << i;
        }
        EXPECT_EQ(suggestions_, std::vector<std::wstring>{L"a_2.jpg"}) << "asked once, with the free name";
    }
    struct Case {
        int code, all;
        std::wstring path;
        int32_t answer;
        std::wstring name;
        int32_t next;  // the answer to the next collision
    };
    const Case cases[] = {
        {3745, 0, L"", 2, L"a.jpg", 0},       // replace; the next one is asked (and cancelled)
        {3745, 1, L"", 2, L"a.jpg", 2},       // replace all
        {3749, 0, L"b.jpg", 2, L"b.jpg", 0},  // rename to the dialog's name
        {3749, 1, L"c.jpg", 2, L"c.jpg", 2},  // rename all: the next one takes a free name
        {3750, 0, L"", 2, L"a_2.jpg", 0},     // the suggested name
        {9999, 0, L"", -1, L"a.jpg", 0},      // anything else skips
    };
    for (const Case& c : cases) {
        auto window = Window(0);
        replies_ = {{c.code, c.all, c.path}, {2, 0, L""}};
        std::wstring name = L"a.jpg";
        FileOperationProgress record = Collision(name);
        EXPECT_EQ(window->Notify(&record), c.answer) << c.code;
        EXPECT_EQ(name, c.name) << c.code;
        std::wstring second = L"a.jpg";
        FileOperationProgress again = Collision(second);
        EXPECT_EQ(window->Notify(&again), c.next) << c.code;
    }
    auto window = Window(0);
    replies_ = {{2, 0, L""}};  // cancel stops everything
    std::wstring name = L"a.jpg";
    FileOperationProgress record = Collision(name);
    EXPECT_EQ(window->Notify(&record), 0);
    EXPECT_TRUE(window->WasCancelled());
    // A target that is not there is asked about at once, with its own name as the suggestion.
    auto asked = Window(0);
    suggestions_.clear();
    replies_ = {{3745, 0, L""}};
    std::wstring missing = L"gone.jpg";
    FileOperationProgress free = Collision(missing);
    EXPECT_EQ(asked->Notify(&free), 2);
    EXPECT_EQ(suggestions_, std::vector<std::wstring>{L"gone.jpg"});
}

// Only a system error with a text asks: abort, retry (the default) and ignore.
TEST_F(CollisionAnswers, ErrorsAskOnlyWithASystemText) {
    auto window = Window(0);
    FileOperationProgress record;
    record.kind = 2;
    record.item = manager_.GetDirEntry(win::Utf8ToWide((dir_ / "to" / "a.jpg").string()));
    record.error = kFileOpSystemError;
    EXPECT_EQ(window->Notify(&record), 2) << "no system code: go on";
    record.error = kFileOpFailed;
    record.systemError = EACCES;
    EXPECT_EQ(window->Notify(&record), 2) << "not a system error: go on";
    EXPECT_TRUE(shown_.empty());
    record.error = kFileOpSystemError;
    answers_ = {IDRETRY, IDIGNORE, IDABORT};
    EXPECT_EQ(window->Notify(&record), 1);
    EXPECT_EQ(window->Notify(&record), -1);
    EXPECT_EQ(window->Notify(&record), 0);
    EXPECT_TRUE(window->WasCancelled());
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_EQ(shown_[0].rfind(L"\"" + record.item->GetPath() + L"\": ", 0), 0u) << "path in quotes first";
    EXPECT_EQ(types_.back(), MB_ABORTRETRYIGNORE);
    // The installed callback speaks the engine's codes: an ignored error skips the piece (2), a
    // skipped collision leaves the target (3).
    auto other = Window(0);
    record.context = other.get();
    answers_ = {IDIGNORE};
    EXPECT_EQ(FileOperationProgressCallback(&record), 2);
    replies_ = {{3746, 0, L""}};
    std::wstring name = L"a.jpg";
    FileOperationProgress collision = Collision(name);
    collision.context = other.get();
    EXPECT_EQ(FileOperationProgressCallback(&collision), 3);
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
    EXPECT_EQ(request.ui.reportError(&request, L"/tmp/a/b.jpg", kFileOpTargetExists, 0), kFileOpTargetExists);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_[0].find(L"b.jpg"), std::wstring::npos);
    // A failed delete says so, with the system's words for the cause when there is one.
    shown_.clear();
    answers_ = {IDOK, IDOK};
    request.operation = kFileOpDelete;
    request.ui.reportError(&request, L"/tmp/a/b.jpg", kFileOpSystemError, ERROR_ACCESS_DENIED);
    request.ui.reportError(&request, L"/tmp/a/c.zip", kFileOpFailed, 0);
    ASSERT_EQ(shown_.size(), 2u);
    std::wstring reason;
    ASSERT_TRUE(GetSystemErrorText(ERROR_ACCESS_DENIED, reason));
    EXPECT_EQ(shown_[0], L"The items could not be deleted.\n\n\"/tmp/a/b.jpg\": " + reason);
    EXPECT_EQ(shown_[1], L"The items could not be deleted.");
    std::wstring caption;
    request.ui.loadCaption(&caption);
    EXPECT_FALSE(caption.empty());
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
    int asked = 0;
    const ReplaceFileQuestion old = SetReplaceFileQuestion(
        [&](wxWindow*, const DirEntryRefCountPtr&, std::wstring&, const std::wstring&, int&) { return ++asked, 3745; });
    InstallFileOperationWindows();
    EXPECT_EQ(copy(), "new");
    EXPECT_EQ(asked, 1) << "asked about the existing file";
    SetReplaceFileQuestion(old);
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

}  // namespace
}  // namespace FileOperationDialogsTest_cpp
