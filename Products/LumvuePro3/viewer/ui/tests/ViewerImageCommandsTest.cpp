// The viewer's edits of the shown picture run from its menu: colour-depth conversions, greyscale,
// automatic levels and saving, the text overlays, a one-shot filter group of the editor, and the
// automatic rotation of a file. Saved and rotated files are read back with tools we did not write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <wx/frame.h>
#include <wx/modalhook.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/ModeBar.h"
#include "ControlsUI/NoShowMessageBox.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Develop/DevelopSettingsDocument.h"
#include "DevelopProcessor/DevelopSettingsProcessing.h"
#include "Foundation/ResourceBundle.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageSaving/SaveAs.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "ViewerTesting/FakeEditManager.h"
#include "Viewer/HostCallbacks.h"
#include "ViewerHelpersUI/TextOverlaysDlg.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerUI/Viewer.h"
#include "ViewerTesting.h"
#include "Win/WidePath.h"

namespace ViewerImageCommandsTest_cpp {
namespace {
namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\ViewerImageCommandsTest";

std::string Q(const fs::path& path) { return "'" + path.string() + "'"; }

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The frame tests' one-colour pictures are not needed here.
[[maybe_unused]] const auto kUnusedWriter = &WriteJpegs;

// Colour bands across a picture, so that conversions and overlays show.
fs::path WriteBands(const fs::path& path) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    wxImage picture(240, 160, false);
    const unsigned char colours[6][3] = {{200, 40, 40}, {40, 160, 60}, {50, 70, 200}, {230, 210, 60}, {30, 30, 30}, {240, 240, 240}};
    for (int band = 0; band < 6; ++band)
        picture.SetRGB(wxRect(band * 40, 0, 40, 100), colours[band][0], colours[band][1], colours[band][2]);
    // Below them a ramp from black to orange, where fewer colours show as steps.
    for (int x = 0; x < 240; ++x)
        picture.SetRGB(wxRect(x, 100, 1, 60), (unsigned char)(x * 255 / 239), (unsigned char)(x * 128 / 239), 0);
    picture.SetOption(wxIMAGE_OPTION_QUALITY, 95);
    EXPECT_TRUE(picture.SaveFile(path.string(), wxBITMAP_TYPE_JPEG));
    return path;
}

class ViewerImageCommands : public testing_frame::FrameHarness {
protected:
    ViewerImageCommands() : FrameHarness("viewer-image-commands") {}
    void SetUp() override {
        FrameHarness::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseViewerBundle(bundle_));
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        options_ = std::make_unique<COptions>(kKey);
        LoadCodecPlugIns(folder_ / "journal");
        previousBoxes_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
        // The save dialog picks `chosen_`; an empty name cancels it.
        SaveAsUi ui;
        ui.chooseFile = [this](CSaveAsRequest& request) {
            ++dialogs_;
            offered_ = request.path;
            if (chosen_.empty()) return false;
            request.path = chosen_.wstring();
            return true;
        };
        SetSaveAsUi(ui);
    }
    void TearDown() override {
        SetSaveAsUi({});
        SetMessageBoxHandler(previousBoxes_);
        Settle(3);
        options_.reset();
        FrameHarness::TearDown();
    }
    Viewer* MakeViewer(const DirEntryRefCountPtr& item) {
        auto* viewer = new Viewer(nullptr, options_.get(), nullptr, nullptr, nullptr, nullptr, kKey);
        EXPECT_TRUE(viewer->LoadFrame(kViewerMenu, &bundle_));
        viewer->SetSize(0, 0, 1024, 700);
        viewer->Show();
        viewer->EditMode().SetEditManager(&editor_);
        CDirRefTable items;
        items.Add(item);
        EXPECT_EQ(viewer->Navigation().OpenItems(items, 0), 1);
        WaitForPicture(viewer);
        return viewer;
    }
    Viewer* MakeViewer() { return MakeViewer(Item(WriteBands(folder_ / "bands.jpg").wstring().c_str())); }
    // From the view-mode menu, as a click on its item sends it.
    static void Run(Viewer* viewer, int command) {
        ASSERT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(command)) << command;
        wxUpdateUIEvent update(command);
        update.SetEventObject(viewer);
        viewer->ProcessWindowEvent(update);
        ASSERT_TRUE(update.GetSetEnabled() && update.GetEnabled()) << command;
        wxCommandEvent event(wxEVT_MENU, command);
        viewer->ProcessWindowEvent(event);
        Settle(10);
    }
    wxImage Shot(Viewer* viewer, const char* name) {
        Settle(20);
        const wxImage image = Capture(viewer->Windows().imageWindow);
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) image.SaveFile(std::string(dir) + "/" + name + ".png");
        return image;
    }

    ResourceModule bundle_;
    std::unique_ptr<COptions> options_;
    FakeEditManager editor_;
    MessageBoxHandler previousBoxes_;
    std::vector<std::wstring> messages_;
    fs::path chosen_;
    std::wstring offered_;  // the name the last dialog started with
    int dialogs_ = 0;
};

}  // namespace

// A conversion asks for a save at once: cancelled, the picture steps back; saved, the file is the
// converted picture. 8-bit grey and 4-bit indexed colour look as their references.
TEST_F(ViewerImageCommands, ConversionsFromTheMenuSaveOrStepBack) {
    Viewer* viewer = MakeViewer();
    EXPECT_EQ(viewer->ImageCommands().ShownPixelFormat(), 40);

    Run(viewer, 2317);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(viewer->ImageCommands().QuickEdits().GetCount(), 0) << "a refused save takes the conversion back";
    EXPECT_EQ(viewer->ImageCommands().ShownPixelFormat(), 40);

    chosen_ = folder_ / "grey.jpg";
    Run(viewer, 2317);
    ASSERT_TRUE(fs::exists(chosen_));
    EXPECT_EQ(Output("identify -format '%[colorspace] %wx%h' " + Q(chosen_)), "Gray 240x160");
    EXPECT_EQ(Output("djpeg -grayscale " + Q(chosen_) + " | head -c 2"), "P5");
    EXPECT_TRUE(MatchesReference(Shot(viewer, "viewer-grey-8"), "viewer-grey-8"));

    chosen_ = folder_ / "indexed.jpg";
    Run(viewer, 2318);
    ASSERT_TRUE(fs::exists(chosen_));
    EXPECT_EQ(Output("identify -format '%wx%h' " + Q(chosen_)), "240x160");
    EXPECT_TRUE(MatchesReference(Shot(viewer, "viewer-indexed-4"), "viewer-indexed-4"));
    viewer->Destroy();
}

// Greyscale and automatic levels build on each other in the history; save as writes the result,
// which djpeg decodes as grey pixels, and the item's own file stays.
TEST_F(ViewerImageCommands, GreyscaleLevelsAndSaveAsFromTheImageMenu) {
    Viewer* viewer = MakeViewer();
    const std::string original = FileBytes(folder_ / "bands.jpg");
    Run(viewer, kGreyscaleCommand);
    ASSERT_EQ(viewer->ImageCommands().QuickEdits().GetCount(), 1);
    EXPECT_STREQ(viewer->ImageCommands().QuickEdits().GetUndoText(), L"Colour depth change");
    Run(viewer, kAutoLevelsCommand);
    ASSERT_EQ(viewer->ImageCommands().QuickEdits().GetCount(), 2);
    EXPECT_STREQ(viewer->ImageCommands().QuickEdits().GetUndoText(), L"Auto levels");
    EXPECT_TRUE(viewer->Modes().imageModified);

    chosen_ = folder_ / "levelled.jpg";
    Run(viewer, kViewerSaveAsCommand);
    ASSERT_TRUE(fs::exists(chosen_));
    // Every pixel of the written picture is grey: its channels' spread is nil up to JPEG's noise.
    const std::string spread =
        Output("djpeg -pnm " + Q(chosen_) + " | convert - -colorspace HSL -channel G -separate -format '%[fx:maxima]' info:");
    EXPECT_LT(std::stod(spread), 0.08) << spread;
    EXPECT_EQ(FileBytes(folder_ / "bands.jpg"), original);
    EXPECT_EQ(viewer->ImageCommands().QuickEdits().GetCount(), 0) << "the saved edits leave the history";
    EXPECT_FALSE(viewer->Modes().imageModified);
    EXPECT_TRUE(viewer->ImageCommands().SavedBefore());
    viewer->Destroy();
}

// A saved edit is written as it shows: a camera picture stored sideways, which the decoder turns
// upright, is written upright with orientation 1 (else it would show turned twice), the picture's
// resolution goes into the EXIF tags in inches, and the next save dialog starts in the folder of
// this save.
TEST_F(ViewerImageCommands, ASavedEditIsUprightWithItsResolutionAndTheNextSaveStartsThere) {
    const fs::path photo = WriteBands(folder_ / "bands.jpg");
    ASSERT_EQ(std::system(("exiftool -q -n -Orientation=6 -overwrite_original " + Q(photo)).c_str()), 0);
    Viewer* viewer = MakeViewer(Item(photo.wstring().c_str()));
    Run(viewer, kGreyscaleCommand);
    ASSERT_EQ(viewer->ImageCommands().QuickEdits().GetCount(), 1);
    // The edited picture's header says 300 dots per inch.
    viewer->ImageCommands().QuickEdits().Current().GetDIB()->GetBitmapInfo()->bmiHeader.biXPelsPerMeter = 11811;
    viewer->ImageCommands().QuickEdits().Current().GetDIB()->GetBitmapInfo()->bmiHeader.biYPelsPerMeter = 11811;

    fs::create_directories(folder_ / "saved");
    chosen_ = folder_ / "saved" / "upright.jpg";
    Run(viewer, kViewerSaveAsCommand);
    ASSERT_TRUE(fs::exists(chosen_));
    EXPECT_EQ(offered_, photo.wstring()) << "the first dialog starts beside the picture";
    EXPECT_EQ(Output("identify -format '%wx%h' " + Q(chosen_)), "160x240");
    EXPECT_EQ(Output("exiftool -s3 -n -Orientation " + Q(chosen_)), "1");
    EXPECT_EQ(Output("exiftool -s3 -EXIF:XResolution -EXIF:YResolution -EXIF:ResolutionUnit " + Q(chosen_)),
              "300\n300\ninches");

    chosen_.clear();
    Run(viewer, kGreyscaleCommand);
    Run(viewer, kViewerSaveAsCommand);
    EXPECT_EQ(offered_, (folder_ / "saved" / "bands.jpg").wstring());
    viewer->Destroy();
}

// Develop mode writes the picture in the output profile its settings name: that profile goes into
// the file, and none when the named file is missing, never the picture's own (it would describe
// other colours than the developed pixels have).
TEST_F(ViewerImageCommands, ADevelopedSaveCarriesItsOutputProfileOrNone) {
    const char* const srgb = "/usr/share/color/icc/sRGB.icc";
    const char* const adobe = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
    if (!fs::exists(srgb) || !fs::exists(adobe)) GTEST_SKIP() << "no colour profiles";
    const fs::path photo = WriteBands(folder_ / "bands.jpg");
    ASSERT_EQ(std::system(("exiftool -q -overwrite_original '-ICC_Profile<=" + std::string(adobe) + "' " + Q(photo)).c_str()), 0);
    ASSERT_EQ(Output("exiftool -s3 -ICC_Profile:ProfileDescription " + Q(photo)), "Compatible with Adobe RGB (1998)");
    Viewer* viewer = MakeViewer(Item(photo.wstring().c_str()));
    wxCommandEvent develop(wxEVT_MENU, kModeEditCommand);
    viewer->ProcessWindowEvent(develop);
    Settle(5);
    ASSERT_TRUE(viewer->Modes().developMode);

    const struct {
        std::string profile;
        const char* written;
    } rows[] = {{srgb, "sRGB"}, {(folder_ / "gone.icc").string(), ""}};
    for (const auto& row : rows) {
        SaveDevelopData settings;
        settings.text = L"<parameters><int id=\"UseColorProfile\">1</int><string id=\"ColorProfileName\">" +
                        win::WideOfPath(row.profile) + L"</string></parameters>";
        chosen_ = folder_ / ("developed-" + std::to_string(&row - rows) + ".jpg");
        ASSERT_EQ(viewer->ImageCommands().SaveImage(0, L"", &settings, 0, 0, 0), 1) << row.profile;
        EXPECT_EQ(Output("exiftool -s3 -ICC_Profile:ProfileDescription " + Q(chosen_)), row.written) << row.profile;
    }
    viewer->Destroy();
}

// Develop mode's save while only a reduced picture stands in hands the settings shown and no
// source: the file is decoded with those settings (ImageMagick reads it brighter than the file),
// not with the ones stored before (none here).
TEST_F(ViewerImageCommands, ADevelopedSaveWithoutTheSourceDevelopsTheFileWithTheSettingsShown) {
    InstallDevelopProcessing();
    const fs::path photo = folder_ / "grey.jpg";
    ASSERT_EQ(std::system(("convert -size 64x48 xc:'#606060' " + Q(photo)).c_str()), 0);
    Viewer* viewer = MakeViewer(Item(photo.wstring().c_str()));
    wxCommandEvent develop(wxEVT_MENU, kModeEditCommand);
    viewer->ProcessWindowEvent(develop);
    Settle(5);
    ASSERT_TRUE(viewer->Modes().developMode);

    CDevelopParams params;
    params.exposureActive = 1;
    params.exposure = 1.0;
    SaveDevelopData settings;
    WriteDevelopSettingsXmlAll(params, settings.text);
    chosen_ = folder_ / "developed-grey.jpg";
    ASSERT_EQ(viewer->ImageCommands().SaveImage(0, L"", &settings, 1, 0, 0), 1);
    const auto meanOf = [](const fs::path& picture) {
        return std::atof(Output("identify -format '%[fx:mean*255]' " + Q(picture)).c_str());
    };
    EXPECT_GT(meanOf(chosen_), meanOf(photo) + 20) << "developed with the settings shown";
    viewer->Destroy();
}

// A develop-mode save whose file cannot take the place of the one named (a folder of that name)
// fails with the writer's "not written" message and leaves nothing behind: the folder as it was,
// no half-written file beside it.
TEST_F(ViewerImageCommands, ADevelopedSaveThatCannotBeWrittenSaysSoAndLeavesNothing) {
    InstallDevelopProcessing();
    const fs::path photo = folder_ / "grey.jpg";
    ASSERT_EQ(std::system(("convert -size 64x48 xc:'#606060' " + Q(photo)).c_str()), 0);
    Viewer* viewer = MakeViewer(Item(photo.wstring().c_str()));
    wxCommandEvent develop(wxEVT_MENU, kModeEditCommand);
    viewer->ProcessWindowEvent(develop);
    Settle(5);
    ASSERT_TRUE(viewer->Modes().developMode);
    std::vector<UINT> reported;
    SaveAsUi ui;
    ui.chooseFile = [this](CSaveAsRequest& request) { return request.path = chosen_.wstring(), true; };
    ui.report = [&](const CSaveAsRequest&, UINT message) { reported.push_back(message); };
    SetSaveAsUi(ui);

    chosen_ = folder_ / "taken.jpg";
    fs::create_directories(chosen_ / "inside");
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    CDevelopParams params;
    params.exposureActive = 1;
    params.exposure = 1.0;
    SaveDevelopData settings;
    WriteDevelopSettingsXmlAll(params, settings.text);
    EXPECT_EQ(viewer->ImageCommands().SaveImage(0, L"", &settings, 1, 0, 0), 0);
    EXPECT_EQ(reported, std::vector<UINT>{3408}) << "the picture was not written";
    EXPECT_TRUE(fs::is_directory(chosen_ / "inside"));
    EXPECT_EQ(listing(), before) << "nothing half-written beside it";
    EXPECT_TRUE(viewer->Modes().developMode);
    viewer->Destroy();
}

// The footer overlay goes on from the menu and draws its text on its background at the bottom;
// with both texts empty the command opens the dialog instead.
TEST_F(ViewerImageCommands, TextOverlayAtTheBottomAndTheDialogWithoutTexts) {
    {
        CCaptionSettings settings;
        settings.footer.text = L"Quay at dusk";
        settings.footer.backColor = RGB(200, 0, 200);
        settings.footer.showBackground = 1;
        settings.footer.enabled = 0;
        ASSERT_TRUE(settings.Save(kKey.c_str(), kCaptionViewer));
    }
    Viewer* viewer = MakeViewer();
    Run(viewer, kToggleTextOverlaysCommand);
    EXPECT_TRUE(viewer->ImageCommands().TextOverlay().footer.enabled);
    EXPECT_TRUE(viewer->Windows().vImageView->GetOverlay().footer.enabled);
    const wxImage shot = Shot(viewer, "viewer-text-overlay");
    // The background's magenta shows at the picture's bottom, nowhere in the window's upper half.
    auto magentaRows = [&](int from, int to) {
        int rows = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < shot.GetWidth(); x += 2)
                if (shot.GetRed(x, y) > 170 && shot.GetGreen(x, y) < 40 && shot.GetBlue(x, y) > 170) {
                    ++rows;
                    break;
                }
        return rows;
    };
    const int h = shot.GetHeight();
    EXPECT_GT(magentaRows(h / 2, h), 5);
    EXPECT_EQ(magentaRows(0, h / 2), 0);
    viewer->Destroy();

    CCaptionSettings empty;
    ASSERT_TRUE(empty.Save(kKey.c_str(), kCaptionViewer));
    viewer = MakeViewer();
    bool opened = false;
    wxTheApp->CallAfter([&opened] {
        for (int i = 0; i < 200; ++i) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CTextOverlaysDlg*>(window); dialog && dialog->IsModal()) {
                    opened = true;
                    return dialog->EndModal(wxID_CANCEL);
                }
            Settle(1);
        }
    });
    Run(viewer, kToggleTextOverlaysCommand);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(viewer->ImageCommands().TextOverlay().footer.enabled);
    viewer->Destroy();
}

// "Sharpen" enters edit mode as a one-shot edit with the scripted editor's group; when its dialog
// ends the viewer is back in view mode. A filter command of the edit menu opens its group in edit
// mode too, and stays in edit mode when edit mode was entered for good.
TEST_F(ViewerImageCommands, OneShotFilterGroupReturnsToViewMode) {
    Viewer* viewer = MakeViewer();
    Run(viewer, 2359);
    EXPECT_TRUE(viewer->Modes().editMode);
    EXPECT_TRUE(viewer->Modes().oneShot);
    EXPECT_EQ(std::count(editor_.calls.begin(), editor_.calls.end(), "open SHARPNESS"), 1);
    viewer->EditMode().GetHostCallbacks()->OnFilterCancelled();
    Settle(5);
    EXPECT_FALSE(viewer->Modes().editMode);
    // The edit tools open from view mode only.
    Run(viewer, kResizeToolCommand);
    EXPECT_EQ(std::count(editor_.calls.begin(), editor_.calls.end(), "open RESIZE"), 1);
    wxUpdateUIEvent update(kRotateToolCommand);
    update.SetEventObject(viewer);
    viewer->ProcessWindowEvent(update);
    EXPECT_FALSE(update.GetEnabled()) << "in edit mode";
    viewer->EditMode().GetHostCallbacks()->OnFilterCancelled();
    Settle(5);
    EXPECT_FALSE(viewer->Modes().editMode);
    viewer->Destroy();
}

// A camera picture stored turned (orientation 6) becomes upright on disk once it shows, after the
// question: the same pixels as jpegtran's lossless turn, orientation 1, no recompression. Ticked
// "do not ask again", the next picture turns without a question; a write-protected one is refused.
TEST_F(ViewerImageCommands, APictureShownTurnsItsFileLosslessly) {
    const fs::path photo = folder_ / "camera.jpg", peer = folder_ / "peer.jpg";
    ASSERT_EQ(std::system(("convert -size 3000x2000 gradient:orange-navy -depth 8 ppm:- | cjpeg -quality 90 -sample 1x1 > " +
                           Q(photo) + " && exiftool -q -n -Orientation=6 -overwrite_original " + Q(photo))
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("jpegtran -rotate 90 -copy all " + Q(photo) + " > " + Q(peer)).c_str()), 0);
    const fs::path locked = folder_ / "locked.jpg";
    fs::copy_file(photo, locked);
    ::chmod(locked.c_str(), 0444);

    CDataManager manager;
    manager.GetMetadataHandler()->Load({});
    // The catalog keeps the orientation the file's scan read.
    const auto scanned = [&](const fs::path& path) {
        const DirEntryRefCountPtr item = manager.GetDirEntry(path.wstring());
        MetadataValue value;
        EXPECT_TRUE(value.SetString(manager.GetMetadataHandler()->GetField(56), L"6"));
        item->SetMetadataValue(56, value, 0, true);
        return item;
    };
    // The question is answered OK with its box ticked.
    struct Question : wxModalDialogHook {
        Question() { Register(); }
        ~Question() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            auto* box = dynamic_cast<COkCancelNoShowMessageBox*>(dialog);
            if (!box) return wxID_NONE;
            ++asked;
            ClickNoShowCheckBox(box->CheckBox(), true);
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
        int asked = 0;
    } question;
    const auto rotateEnabled = [](Viewer* viewer) {
        wxUpdateUIEvent update(kAutoRotateCommand);
        update.SetEventObject(viewer);
        viewer->ProcessWindowEvent(update);
        return update.GetEnabled();
    };

    Viewer* viewer = MakeViewer(scanned(photo));
    Settle(10);
    EXPECT_EQ(question.asked, 1);
    EXPECT_EQ(options_->GetGenericOptions().Lock()->m_autoRotateViewerWarning, 0);
    EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
    EXPECT_EQ(Output("exiftool -s3 -n -Orientation " + Q(photo)), "1");
    EXPECT_EQ(Output("djpeg -pnm " + Q(photo) + " | md5sum"), Output("djpeg -pnm " + Q(peer) + " | md5sum"));
    EXPECT_EQ(Output("identify -format '%Q %wx%h' " + Q(photo)), Output("identify -format '%Q %wx%h' " + Q(peer)));
    EXPECT_FALSE(rotateEnabled(viewer)) << "the catalog's orientation follows the turn";
    viewer->Destroy();

    const std::string before = FileBytes(locked);
    viewer = MakeViewer(scanned(locked));
    Settle(10);
    EXPECT_EQ(question.asked, 1) << "no question once it was ticked away";
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], L"The file is write-protected and cannot be rotated.");
    EXPECT_TRUE(rotateEnabled(viewer));
    viewer->ImageCommands().AutoRotate(false);
    EXPECT_EQ(messages_.size(), 2u);
    EXPECT_EQ(FileBytes(locked), before);
    viewer->Destroy();
}

}  // namespace
}  // namespace ViewerImageCommandsTest_cpp
