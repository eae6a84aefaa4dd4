// The preset lists over a real combo box: what the import dialog's boxes show and give back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/frame.h>

#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "ImportUI/PresetComboBox.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace PresetComboBoxTest_cpp {
namespace {

namespace fs = std::filesystem;

// Fills a read-only wxComboBox through CPresetComboBox from a CImportSettings list and checks the
// mapping both ways: which texts appear in which order, and which preset a selected entry gives
// back. The list is set up with Init on a scratch registry key, then filled and selected through
// the adapter, while the tests read the combo box directly.
constexpr const wchar_t* kKey = L"Software\\LumvueTest\\Acquire";

class PresetBox : public ScratchRegistryTest {
protected:
    void SetUp() override {
        ScratchRegistryTest::SetUp();
        // mkdtemp writes the final name into this array, so it has to be a writable local; folder_
        // takes its own copy.
        char templ[] = "/tmp/lumvue-preset-box-XXXXXX";
        folder_ = mkdtemp(templ);
        // The two fixed entries take their texts from the default resource module, so the strings
        // are in place before any list is filled.
        bundle_.SetString(CImportSettingsBase::kNoPresetText, L"(none)");
        bundle_.SetString(CImportSettingsBase::kLastImportText, L"(last)");
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        frame_ = new wxFrame(nullptr, wxID_ANY, "presets", wxPoint(40, 50), wxSize(320, 120));
        combo_ = new wxComboBox(frame_, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY);
        frame_->Show();
    }
    void TearDown() override {
        frame_->Destroy();
        // Runs the events that delete the frame while the test's texts are still the default,
        // before the earlier module is put back.
        wxTheApp->Yield(true);
        SetDefaultResourceModule(previous_);
        fs::remove_all(folder_);
        ScratchRegistryTest::TearDown();
    }
    // The caller gets a raw pointer that it must hand on; the tests pass it straight to Insert.
    ImportSettings* Preset(const wchar_t* name) {
        auto preset = std::make_unique<ImportSettings>();
        preset->name = name;
        preset->destinationFolder =
            CPidl(GetItemIdListFromPath(win::Utf8ToWide(folder_.string()).c_str()), FALSE);
        return preset.release();
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (unsigned i = 0; i < combo_->GetCount(); ++i) texts.push_back(combo_->GetString(i).ToStdWstring());
        return texts;
    }

    fs::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previous_ = nullptr;
    wxFrame* frame_ = nullptr;
    wxComboBox* combo_ = nullptr;
};

TEST_F(PresetBox, AnEmptyListShowsOnlyNoPresetSelected) {
    CImportSettings list;
    list.Init(HKEY_CURRENT_USER, kKey);
    // An entry from before, to show that FillCombo empties the box first.
    combo_->Append("left over");
    CPresetComboBox box(combo_);
    list.FillCombo(box);
    EXPECT_EQ(Texts(), std::vector<std::wstring>{L"(none)"});
    EXPECT_EQ(combo_->GetSelection(), 0);
    EXPECT_EQ(combo_->GetValue(), "(none)");
    EXPECT_EQ(list.GetSelected(box), nullptr);
}

TEST_F(PresetBox, TheLastImportStandsFirstAndEachEntryGivesItsPreset) {
    CImportSettings list;
    list.Init(HKEY_CURRENT_USER, kKey);
    // The preset with the empty name is the last import. It is put in the middle on purpose: the
    // box must move it to the front and show "(last)" for it.
    list.Insert(Preset(L"Work"), 0);
    list.Insert(Preset(L""), 1);
    list.Insert(Preset(L"Holiday"), 2);
    ASSERT_TRUE(list.Save());
    CPresetComboBox box(combo_);
    list.FillCombo(box);
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"(none)", L"(last)", L"Work", L"Holiday"}));
    EXPECT_EQ(combo_->GetSelection(), wxNOT_FOUND);
    // Entry 0 stands for no preset, so it carries -1 instead of a list index.
    EXPECT_EQ(box.GetItemData(0), -1);
    // SelectIndex takes the index in the list, not the position in the box: Holiday is 2 in the
    // list but stands at position 3.
    list.SelectIndex(box, 2);
    EXPECT_EQ(combo_->GetValue(), "Holiday");
    ASSERT_NE(list.GetSelected(box), nullptr);
    EXPECT_EQ(list.GetSelected(box)->name, L"Holiday");
    list.SelectIndex(box, list.FindLastUsed());
    EXPECT_EQ(combo_->GetValue(), "(last)");
    EXPECT_EQ(list.GetSelected(box)->name, L"");
    // No preset has index 9, so the selection is cleared rather than left on "(last)", and
    // GetSelected gives null.
    list.SelectIndex(box, 9);
    EXPECT_EQ(combo_->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(list.GetSelected(box), nullptr);
}

}  // namespace
}  // namespace PresetComboBoxTest_cpp
