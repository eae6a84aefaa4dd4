// What the import windows' tests share: made JPEGs on a card, a frame with the status bar's import
// pane, the files an import wrote, and the shots kept for a look (LUMVUE_SHOT_DIR).
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/colour.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/radiobut.h>

#include "BatchBackground/BackgroundEngine.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "Foundation/NameAliases.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "Import/ImportFolders.h"
#include "ImportUI/ImportDialog.h"
#include "ImportUI/ImportFolderBox.h"
#include "Options/Pidl.h"
#include "Win/TextCodec.h"
#include "ChromeUI/UiDrawing.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace import_testing {

// The flat colour of the made JPEG i (IMG_<100 + i>.jpg).
inline wxColour MadeJpegColour(int i) { return wxColour((40 + 15 * i) % 256, (200 + 256 - (10 * i) % 256) % 256, 90); }

// IMG_100.jpg on, each a flat colour of its own, `grow` pixels wider (and 3/4 of it higher) than
// the one before.
inline void MakeJpegs(const std::filesystem::path& folder, int count, int width, int height, int grow) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        wxImage picture(width + grow * i, height + grow * i * 3 / 4, false);
        const wxColour colour = MadeJpegColour(i);
        picture.SetRGB(wxRect(0, 0, picture.GetWidth(), picture.GetHeight()), colour.Red(), colour.Green(), colour.Blue());
        picture.SaveFile(wxString((folder / ("IMG_" + std::to_string(100 + i) + ".jpg")).string()),
                         wxBITMAP_TYPE_JPEG);
    }
}

// A shown frame whose status bar has the engine's and the import's panes.
inline wxFrame* MakeFrameWithImportPane(CLumvueStatusBar*& bar, wxPoint at, wxSize size) {
    auto* window = new wxFrame(nullptr, wxID_ANY, "frame", at, size);
    bar = new CLumvueStatusBar(window);
    bar->SetPanes({0, CLumvueStatusBar::kEnginePane, CLumvueStatusBar::kImportPane}, {-1, 60, 60});
    window->SetStatusBar(bar);
    window->Show();
    return window;
}

inline size_t CountFiles(const std::filesystem::path& folder) {
    size_t n = 0;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) n += entry.is_regular_file();
    return n;
}

inline void SaveShot(wxWindow* window, const std::string& name) {
    const wxImage shot = testing_frame::CaptureClient(window);
    ASSERT_TRUE(shot.IsOk());
    if (const char* shots = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(wxString((std::filesystem::path(shots) / (name + ".png")).string()), wxBITMAP_TYPE_PNG);
}

// Shots of `window` in the light and the dark scheme (name-scheme0, name-scheme2); light again after.
inline void SaveSchemeShots(wxWindow* window, const std::string& name) {
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        window->Refresh();
        testing_frame::Pump(std::chrono::milliseconds(100));
        SaveShot(window, name + "-scheme" + std::to_string(scheme));
    }
    ApplyUiColorScheme(0);
}

// `folder` chosen in the import dialog's destination box, as the box's folder picker adds it.
inline void SetImportDestination(CImportDialog* dialog, const std::filesystem::path& folder) {
    dialog->GetDestinationBox()->AddFolder(CPidl(GetItemIdListFromPath(win::Utf8ToWide(folder.string()).c_str()), FALSE),
                                           true);
}

// A click on radio `id` below `parent`: it is chosen and its handlers run.
inline void ChooseRadio(wxWindow* parent, int id) {
    auto* radio = static_cast<wxRadioButton*>(parent->FindWindow(id));
    ASSERT_NE(radio, nullptr) << id;
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

// A card folder of the test's own over the in-memory catalog (JPEGs are pictures), the codecs
// and a background engine; the frame is the test's to make.
class CardFixture : public testing_frame::FrameHarness {
protected:
    explicit CardFixture(const char* name) : FrameHarness(name) {}
    void SetUp() override {
        FrameHarness::SetUp();
        ThreadLib::Init(0);
        InitDIBManager();
        LoadCodecPlugIns(m_plugIns, (folder_ / "journal").string());
        wxInitAllImageHandlers();
        m_source = folder_ / "card";
        m_data.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        m_engine = std::make_unique<CBackgroundEngine>();
    }
    void TearDown() override {
        // The windows and their pending events go while the engine they ask still stands: an
        // import's end handled after the engine would ask a freed one.
        if (m_window) m_window->Destroy();
        wxTheApp->Yield(true);
        m_engine.reset();
        wxTheApp->Yield(true);
        FrameHarness::TearDown();
    }

    CPlugInManager m_plugIns;
    std::filesystem::path m_source, m_dest;
    FakeCatalog m_catalog;
    CDataManager m_data{&m_catalog};
    wxFrame* m_window = nullptr;
    CLumvueStatusBar* m_bar = nullptr;
    std::unique_ptr<CBackgroundEngine> m_engine;
};

}  // namespace import_testing
