#include "DataUI/ImportDescriptionDlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "Data/DataManager.h"

namespace ImportDescriptionDlgTest_cpp {
namespace {

namespace fs = std::filesystem;

TEST(ImportDescriptionDlg, ImportsATreeWithTheOwnerDisabledMeanwhile) {
    char templ[] = "/tmp/lumvue-import-dlg-XXXXXX";
    const fs::path root = mkdtemp(templ);
    fs::create_directories(root / "a");
    std::ofstream(root / "top.jpg") << "x";
    std::ofstream(root / "a" / "in.jpg") << "x";
    std::ofstream(root / "descript.ion") << "top.jpg Top\r\n";
    std::ofstream(root / "a" / "descript.ion") << "in.jpg Inside\r\n";
    CDataManager manager;
    auto* owner = new wxFrame(nullptr, wxID_ANY, L"owner");
    bool ownerDisabledWhileRunning = false;
    {
        auto* dialog = new CImportDescriptionDlg(owner, &manager);
        dialog->Bind(wxEVT_IDLE, [&](wxIdleEvent&) { ownerDisabledWhileRunning |= !owner->IsEnabled(); });
        EXPECT_EQ(dialog->ImportFolderTree((root / "descript.ion").wstring()), 2);
        EXPECT_TRUE(owner->IsEnabled());
        auto* gauge = dynamic_cast<wxGauge*>(dialog->FindWindow(CImportDescriptionDlg::kProgressID));
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->GetValue(), 2);
        auto* summary = dynamic_cast<wxStaticText*>(dialog->FindWindow(CImportDescriptionDlg::kSummaryID));
        ASSERT_NE(summary, nullptr);
        EXPECT_TRUE(summary->IsShown());
        EXPECT_NE(summary->GetLabel().Find("2"), wxNOT_FOUND);
        dialog->Destroy();
    }
    EXPECT_TRUE(ownerDisabledWhileRunning);
    owner->Destroy();
    fs::remove_all(root);
}

}  // namespace
}  // namespace ImportDescriptionDlgTest_cpp
