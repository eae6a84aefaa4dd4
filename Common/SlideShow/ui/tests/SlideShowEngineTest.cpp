// The engine choice over fake engines: the GL engine when its device can be made, the CPU engine
// with the fallback notice (its check box stored negated) otherwise, and the messages when no
// engine can run. The notice is answered from inside its modal loop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include "ControlsUI/NoShowMessageBox.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowUI/SlideShow.h"
#include "SlideShowUI/SlideShowEngine.h"
#include "WinTesting/ScratchRegistry.h"

namespace SlideShowEngineTest_cpp {
namespace {

const wchar_t* const kKey = L"Software\\Lumvue Slide Test";

class FakeEngine : public CSlideShow {
public:
    FakeEngine(std::string name, bool device, bool supported) : name(std::move(name)), device_(device), supported_(supported) {}
    BOOL IsSupported() override { return supported_; }
    BOOL TestDevice() override { return device_; }
    BOOL CreateInWindow(wxWindow*, RECT, UINT, BOOL, void*) override { return 0; }
    BOOL CreateFullScreen(wxWindow*, BOOL) override { return 0; }
    std::string name;

private:
    bool device_, supported_;
};

// Answers the fallback notice when it opens: ticks its check box or not, and records its text.
class NoticeAnswerer {
public:
    explicit NoticeAnswerer(bool tick) : tick_(tick) { Look(); }
    ~NoticeAnswerer() { *stop_ = true; }
    bool shown = false;
    std::wstring text;

private:
    void Look() {
        wxTheApp->CallAfter([this, stop = stop_] {
            if (*stop) return;
            for (wxWindow* window : wxTopLevelWindows) {
                auto* box = dynamic_cast<CNoShowMessageBox*>(window);
                if (!box || !box->IsModal()) continue;
                shown = true;
                for (wxWindow* child : box->GetChildren())
                    if (auto* label = dynamic_cast<wxStaticText*>(child)) text += label->GetLabel().ToStdWstring();
                ClickNoShowCheckBox(box->CheckBox(), tick_);
                box->EndModal(wxID_OK);
                return;
            }
            Look();  // not open yet: look again at the next turn of the loop
        });
    }
    bool tick_;
    std::shared_ptr<bool> stop_ = std::make_shared<bool>(false);
};

class SlideShowEngineTest : public ScratchRegistryTest {
protected:
    void SetUp() override {
        ScratchRegistryTest::SetUp();
        previous_ = GetDefaultResourceModule();
        strings_.SetString(kSlideShowCaption, L"Slide Show");
        strings_.SetString(kNoSlideShowEngineText, L"No engine runs here");
        strings_.SetString(kSlideShowNotStartedText, L"The show did not start");
        strings_.SetString(kSlideShowFallbackNotice, L"Simpler show for this command");
        strings_.SetString(kGalleryFallbackNotice, L"Simpler show for the gallery");
        SetDefaultResourceModule(&strings_);
        oldHandler_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring& caption, UINT) {
            messages_.push_back(caption + L": " + text);
            return IDOK;
        });
    }
    void TearDown() override {
        InstallSlideShowEngines(SlideShowEngines{});
        SetMessageBoxHandler(oldHandler_);
        SetDefaultResourceModule(previous_);
        ScratchRegistryTest::TearDown();
    }

    static SlideShowEngineFactory Maker(const char* name, bool device, bool supported) {
        return [=] { return std::make_unique<FakeEngine>(name, device, supported); };
    }

    ResourceModule strings_;
    const ResourceModule* previous_ = nullptr;
    MessageBoxHandler oldHandler_;
    std::vector<std::wstring> messages_;
};

TEST_F(SlideShowEngineTest, TheEngineChoice) {
    struct Case {
        const char* what;
        SlideShowEngineFactory gl, cpu;
        int warning;  // the stored switch before; -1: none stored
        bool tick;
        UINT context;
        const char* engine;  // null: none
        std::wstring message;
        std::wstring notice;  // empty: no notice
        int warningAfter;
    };
    const std::vector<Case> cases = {
        {"GL usable", Maker("gl", true, true), Maker("cpu", false, true), -1, false, kSlideShowFallbackNotice, "gl",
         L"", L"", -1},
        {"GL unusable, notice ticked", Maker("gl", false, true), Maker("cpu", false, true), 1, true,
         kSlideShowFallbackNotice, "cpu", L"", L"Simpler show for this command", 0},
        {"GL unusable, notice left", Maker("gl", false, true), Maker("cpu", false, true), -1, false,
         kGalleryFallbackNotice, "cpu", L"", L"Simpler show for the gallery", 1},
        {"GL unusable, warning off", Maker("gl", false, true), Maker("cpu", false, true), 0, false,
         kSlideShowFallbackNotice, "cpu", L"", L"", 0},
        {"no GL engine built", nullptr, Maker("cpu", false, true), 0, false, kSlideShowFallbackNotice, "cpu", L"",
         L"", 0},
        {"nothing supported", Maker("gl", false, false), Maker("cpu", false, false), 1, false,
         kSlideShowFallbackNotice, nullptr, L"Slide Show: No engine runs here", L"", 1},
        {"no engine object", [] { return std::unique_ptr<CSlideShow>(); }, nullptr, 1, false,
         kSlideShowFallbackNotice, nullptr, L"Slide Show: The show did not start", L"", 1},
    };
    for (const Case& c : cases) {
        messages_.clear();
        {
            HKEY key = nullptr;
            RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
            RegDeleteValueW(key, L"SlideShowShowSlideshowWarning");
            if (c.warning >= 0) {
                const DWORD value = DWORD(c.warning);
                RegSetValueExW(key, L"SlideShowShowSlideshowWarning", 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&value), sizeof value);
            }
            RegCloseKey(key);
        }
        InstallSlideShowEngines(SlideShowEngines{c.gl, c.cpu, kKey});
        std::unique_ptr<CSlideShow> engine;
        NoticeAnswerer answerer(c.tick);
        engine = ChooseSlideShowEngine(nullptr, c.context);
        if (c.engine) {
            ASSERT_NE(engine, nullptr) << c.what;
            EXPECT_EQ(static_cast<FakeEngine*>(engine.get())->name, c.engine) << c.what;
        } else {
            EXPECT_EQ(engine, nullptr) << c.what;
        }
        EXPECT_EQ(messages_.size(), c.message.empty() ? 0u : 1u) << c.what;
        if (!c.message.empty() && !messages_.empty()) {
            EXPECT_EQ(messages_[0], c.message) << c.what;
        }
        EXPECT_EQ(answerer.shown, !c.notice.empty()) << c.what;
        EXPECT_EQ(answerer.text, c.notice) << c.what;
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key);
        DWORD value = DWORD(-1), size = sizeof value;
        RegQueryValueExW(key, L"SlideShowShowSlideshowWarning", nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                         &size);
        RegCloseKey(key);
        EXPECT_EQ(int(value), c.warningAfter) << c.what << ": the switch is the check box negated";
    }
}

}  // namespace
}  // namespace SlideShowEngineTest_cpp
