// What the batch wizard's window tests share: a registry, a profile folder and three pictures of
// their own, a preview that records what the page asks of it, operation tabs that the tests play,
// and the wizard run with the test's steps inside its modal loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/timer.h>
#include <wx/wizard.h>

#include "BatchProfileSet/BatchProfile.h"
#include "BatchUI/BatchPreview.h"
#include "BatchUI/BatchProcessOption.h"
#include "BatchUI/BatchProcessPages.h"
#include "BatchUI/BatchProcessProgress2.h"
#include "BatchUI/BatchProcessMainPage.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchUI/TabFilterPageEx.h"
#include "Browser/IBrowser.h"
#include "Controls/ProfileValues.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Edit/FilterPageFactory.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLib/DIBManager.h"
#include "ProfileSetFixture.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace batchtest {

namespace fs = std::filesystem;

class FakeBrowser : public IBrowser {
public:
    CDataManager* GetDataManager() override { return data; }
    // The file list shows `listed`; what the frame is asked to browse is kept.
    void GetItems(int source, CDirRefTable& items, bool) override {
        if (source == kSourceViewFilter) items = listed;
    }
    void BrowseItems(const CDirRefTable& items, int, int) override { browsed.push_back(items); }
    CDataManager* data = nullptr;
    CDirRefTable listed;
    std::vector<CDirRefTable> browsed;
};

// A preview that renders nothing and remembers what it was asked.
class FakePreview : public CBatchPreviewPlaceholder {
public:
    using CBatchPreviewPlaceholder::CBatchPreviewPlaceholder;
    void RequestRender(const BatchRenderRequest& request, bool delayed) override {
        renders.push_back(request);
        delayedRenders += delayed ? 1 : 0;
    }
    void ShowSourceView(bool source) override {
        CBatchPreviewPlaceholder::ShowSourceView(source);
        views.push_back(source);
    }
    CDIBPtr GetPreviewImage() override { return image; }
    void Stop() override { ++stops; }
    void ResetLceAutoValues() override { ++lceResets; }

    std::vector<BatchRenderRequest> renders;
    std::vector<bool> views;  // true: the source view
    int delayedRenders = 0, stops = 0, lceResets = 0;
    CDIBPtr image;
};

// An operation tab the test plays: its title, help topic, preview tool and creation.
struct FakeTabTraits {
    std::wstring title;
    int help = 0;
    int previewTool = 0, showsResult = 1;
    bool failCreate = false;
};

class FakeTab : public CTabFilterPageEx {
public:
    explicit FakeTab(FakeTabTraits traits) : CTabFilterPageEx(0), m_traits(std::move(traits)) {}
    // The tab fills the tab area, as the templates of the real ones do.
    int CreatePage(wxWindow* parent) override {
        if (m_traits.failCreate || !CreatePanel(parent)) return 0;
        SetSize(parent->GetClientSize());
        return 1;
    }
    std::wstring LoadTitle(int) override { return m_traits.title; }
    int GetHelpContextId() override { return m_traits.help; }
    int HasPreviewTool() override { return m_traits.previewTool; }
    int PreviewShowsResult() override { return m_traits.showsResult; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override {
        ready = 0;
        loads.push_back(initial);
        // A control notified while the tab fills it.
        StoreToOperation(operation);
        storedWhileFilling = operation ? operation->IsEnabled() : -1;
        ready = 1;
    }
    std::vector<int> loads;
    int storedWhileFilling = -2;

private:
    FakeTabTraits m_traits;
};

// Runs `step` once a modal window of type T is up.
template <class T>
class WhenModal : public wxTimer {
public:
    explicit WhenModal(std::function<void(T*)> step) : m_step(std::move(step)) { Start(20); }
    void Notify() override {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal()) {
                Stop();
                ran = true;
                m_step(dialog);
                return;
            }
    }
    bool ran = false;

private:
    std::function<void(T*)> m_step;
};

class BatchWizardTest : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/lumvue-bwui-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
        fs::create_directories(dir_ / "hives");
        fs::create_directories(dir_ / "pictures");
        setenv("LUMVUE_REGISTRY_DIR", (dir_ / "hives").c_str(), 1);
        registry::CloseHives();
        profiletest::UseProgramResources();
        home_ = std::make_unique<profiletest::ProfileHome>();
        fs::create_directories(home_->ProfileFolder());
        SetApplicationProfileKey(kKey);
        browser_.data = &data_;
        data_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        SetBatchPreviewFactory([this](wxWindow* parent) {
            auto preview = std::make_unique<FakePreview>(parent);
            preview_ = preview.get();
            return preview;
        });
        for (const auto& [name, traits] : Tabs())
            RegisterFilterPage(name, [this, traits = traits](const FilterPageArgs&) {
                auto tab = std::make_unique<FakeTab>(traits);
                made_.push_back(tab.get());
                return std::unique_ptr<CFilterPageBase>(std::move(tab));
            });
        previousMessages_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            return answer_;
        });
        previousHelp_ = SetBatchHelpViewer([this](DWORD id, wxWindow*) { helpTopics_.push_back(int(id)); });
        // The progress page starts a run that says nothing, unless a test plays one.
        previousStarter_ = CBatchProcessProgress2::SetRunStarter([](CBatchEngine&, IBatchEngineSink&) {
            return BatchRunControl{};
        });
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    }
    void TearDown() override {
        CBatchProcessWizard::SetShownHook({});
        SetBatchPreviewFactory({});
        for (const auto& [name, traits] : Tabs()) RegisterFilterPage(name, {});
        SetMessageBoxHandler(previousMessages_);
        SetBatchHelpViewer(previousHelp_);
        CBatchProcessProgress2::SetRunStarter(previousStarter_);
        Settle(3);
        home_.reset();
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(dir_);
    }

    static std::vector<std::pair<std::string, FakeTabTraits>> Tabs() {
        return {{"CDialogBatchProcessResize", {L"Resize", 0, 1, 0, false}},
                {"CDialogBatchProcessWaterMarkMain", {L"Watermark", 0, 1, 1, false}},
                {"CDialogBatchSepia", {L"Sepia", 1649, 0, 1, false}},
                {"CDialogBatchSharpness", {L"Sharpness", 1730, 0, 1, false}},
                {"CDialogBatchCrop", {L"Crop", 0, 1, 0, true}}};
    }

    // `count` generated pictures, each of its own colour, as the wizard's items.
    void MakePictures(int count, int width = 96, int height = 64) {
        for (int i = 0; i < count; ++i) {
            wxImage image(width, height);
            image.SetRGB(wxRect(0, 0, width, height), (unsigned char)(60 * i), 120, (unsigned char)(200 - 50 * i));
            const fs::path file = dir_ / "pictures" / ("picture" + std::to_string(i) + ".jpg");
            ASSERT_TRUE(image.SaveFile(file.string(), wxBITMAP_TYPE_JPEG));
            items_.Add(data_.GetDirEntry(file.wstring()));
        }
        ASSERT_EQ(items_.GetCount(), count);
    }
    // A preset file holding the default settings with the given operations switched on.
    void MakePreset(const std::wstring& name, const std::vector<int>& enabled) {
        CBatchProfile set;
        for (const int type : enabled) set.GetOperation(type)->SetEnabled(1);
        profiletest::WriteBytes(home_->ProfileFolder() / (fs::path(name).string() + ".xml"),
                                wxString(set.GetXML()).utf8_string());
    }

    // Runs the wizard with `steps` inside its modal loop; the wizard is cancelled afterwards when
    // the steps left it open. The result flag.
    int RunWizard(const std::function<void(CBatchProcessWizard&, CBatchProcessMainPage&)>& steps) {
        CBatchProcessWizard::SetShownHook([&](CBatchProcessWizard& wizard) {
            Settle(3);
            steps(wizard, *wizard.GetMainPage());
            if (wizard.IsModal()) Press(wizard, wxID_CANCEL);
        });
        CBatchProcessWizard wizard(nullptr);
        wizard.Run(&browser_, &items_);
        return wizard.GetResult();
    }
    static void Press(wxWizard& wizard, int id) {
        wxWindow* button = wizard.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        Settle(3);
    }
    // Lets the toolkit run until `done` holds, for at most about five seconds; whether it held.
    static bool SettleUntil(const std::function<bool()>& done) {
        for (int round = 0; round < 250; ++round) {
            if (done()) return true;
            Settle(1);
        }
        return done();
    }
    FakeTab* MadeTab(const std::wstring& title) const {
        for (FakeTab* tab : made_)
            if (tab->LoadTitle(0) == title) return tab;
        return nullptr;
    }
    int Renders() const { return int(preview_->renders.size()); }

    static constexpr const wchar_t* kKey = L"Software\\Lumvue Tests\\Batch";
    fs::path dir_;
    std::unique_ptr<profiletest::ProfileHome> home_;
    CDataManager data_;
    FakeBrowser browser_;
    CDirRefTable items_;
    FakePreview* preview_ = nullptr;
    std::vector<FakeTab*> made_;
    std::vector<std::wstring> messages_;
    std::vector<int> helpTopics_;
    int answer_ = IDYES;
    MessageBoxHandler previousMessages_;
    BatchHelpViewer previousHelp_;
    CBatchProcessProgress2::RunStarter previousStarter_;
};

}  // namespace batchtest
