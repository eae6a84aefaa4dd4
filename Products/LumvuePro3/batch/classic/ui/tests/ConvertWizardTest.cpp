// The conversion wizard driven as a person does: three JPEGs made by ImageMagick, PNG chosen,
// next to the sources, run; the three PNGs are there as identify reads them, and the pages in
// both schemes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/wizard.h>

#include "BatchClassic/BatchConvert.h"
#include "BatchClassic/BatchOperation.h"
#include "BatchClassicUI/ConvertWizard.h"
#include "ChromeUI/UiDrawing.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "BatchTestTools.h"
#include "FakeCatalog.h"
#include "ScreenCapture.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"
#include "WizardWalk.h"

namespace ConvertWizardTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Drives the wizard through its real windows while RunBatchConvert is busy showing them. The tests
// queue a callback with CallAfter before that call; it runs once the wizard is modal, finds it
// here by window name, sets controls by their IDs and presses Next, Close or Cancel. What the
// callback saw is left in locals captured by reference and checked after RunBatchConvert returns,
// along with the files ImageMagick reads back or the stored settings. The lookup gives null while
// no window of that name is a wxWizard, which is why the callbacks wait for it first.
wxWizard* Wizard() { return dynamic_cast<wxWizard*>(wxWindow::FindWindowByName("ConvertWizard")); }

}  // namespace

// The same three sources are converted twice, once in scheme 0 and once in scheme 2, so the second
// pass repeats the whole walk with the settings key the first has already used.
TEST(ConvertWizardTest, ThreeJpegsToPngNextToTheSources) {
    CodecPlugIns();
    // mkdtemp replaces the six X's in the string's own buffer, so the template has to be a mutable
    // std::string and root may be taken from it only after the call.
    std::string t = (fs::current_path() / "convwiz-XXXXXX").string();
    ASSERT_NE(::mkdtemp(t.data()), nullptr);
    const fs::path root = t;
    FakeCatalog catalog;
    CDataManager manager(&catalog);
    CDirRefTable items, changed, added, removed;
    for (const char* name : {"one.jpg", "two.jpg", "three.jpg"}) {
        ASSERT_EQ(Shell("/usr/bin/convert -size 48x32 gradient:navy-orange '" + (root / name).string() + "'"), "");
        items.Add(manager.GetDirEntry(win::Utf8ToWide((root / name).string())));
    }
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        // The PNGs of the pass before must go first, or the identify checks below would be met by
        // old files even if this pass wrote nothing. On the first pass there are none, and
        // fs::remove then just returns false.
        for (const char* name : {"one.png", "two.png", "three.png"}) fs::remove(root / name);
        bool finishedWalk = false;
        // Queued before RunBatchConvert because that call does not return until the wizard is
        // closed. An ASSERT in here leaves only the callback, so the outcome is carried out in
        // finishedWalk, which stays false unless the walk got as far as the progress page.
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            wxWizard* wizard = Wizard();
            auto* formats = dynamic_cast<wxListBox*>(wizard->FindWindow(4290));
            ASSERT_NE(formats, nullptr);
            const int png = formats->FindString(L"Portable Network Graphics");
            ASSERT_GE(png, 0);
            // Only formats an encoder writes pixels in: the RAW plug-in writes sidecars only.
            for (const wchar_t* raw : {L"Canon RAW 2", L"Canon RAW", L"Nikon Electronic Format"})
                EXPECT_EQ(formats->FindString(raw), wxNOT_FOUND) << raw;
            // SetSelection sends no wxEVT_LISTBOX, so this choice counts only because the page
            // takes the format from the list itself when it is left.
            formats->SetSelection(png);
            Shoot(wizard, "convert-format", scheme);
            Press(wizard->FindWindow(wxID_FORWARD));
            Settle(3);
            // 4291 is the choice to write next to the sources, which is where the PNGs are looked
            // for after the run; its counterpart 4292, used in the next test, writes into the
            // typed folder.
            dynamic_cast<wxRadioButton*>(wizard->FindWindow(4291))->SetValue(true);
            Shoot(wizard, "convert-options", scheme);
            Press(wizard->FindWindow(wxID_FORWARD));
            // The walk ends on the progress page with Close as the only working button.
            finishedWalk = SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
            // The button that was Next keeps the ID wxID_FORWARD on the last page, so pressing it
            // here closes the wizard and lets RunBatchConvert return.
            Press(wizard->FindWindow(wxID_FORWARD));
        });
        // The tests use different keys, because a run stores its choices under its key and a
        // shared one would let one test's choices become another's starting values.
        const std::wstring key = L"Software\\Vyk Systems\\ConvertWizardTest";
        EXPECT_TRUE(RunBatchConvert(nullptr, nullptr, &items, &changed, &added, &removed, key,
                                    win::Utf8ToWide(root.string())));
        EXPECT_TRUE(finishedWalk);
        for (const char* name : {"one.png", "two.png", "three.png"})
            EXPECT_EQ(Shell("identify -format '%m %wx%h' '" + (root / name).string() + "'"), "PNG 48x32") << name;
    }
    // The last pass leaves scheme 2 applied; tests that run later in this process expect to begin
    // in scheme 0.
    ApplyUiColorScheme(0);
    fs::remove_all(root);
}

// The options page's boxes reach the run and the stored settings: into a folder typed in the
// folder box, without the sources' time stamps, the originals replaced. The PNGs are in the
// folder, the JPEGs are gone once their PNGs are complete, and the folder heads the history that
// the next run's folder box lists.
TEST(ConvertWizardTest, TheOptionsPagesBoxesReachTheRunAndTheStoredSettings) {
    CodecPlugIns();
    std::string t = (fs::current_path() / "convopt-XXXXXX").string();
    ASSERT_NE(::mkdtemp(t.data()), nullptr);
    const fs::path root = t, out = root / "out";
    fs::create_directories(out);
    FakeCatalog catalog;
    CDataManager manager(&catalog);
    CDirRefTable items, changed, added, removed;
    for (const char* name : {"one.jpg", "two.jpg"}) {
        ASSERT_EQ(Shell("/usr/bin/convert -size 48x32 gradient:navy-orange '" + (root / name).string() + "'"), "");
        items.Add(manager.GetDirEntry(win::Utf8ToWide((root / name).string())));
    }
    const std::wstring key = L"Software\\Vyk Systems\\ConvertOptionsTest";
    // Run 0 does the conversion and stores its settings; run 1 opens the wizard again with the
    // same key only to read the folder history. The order matters, since the history is what run 0
    // left behind.
    for (const int run : {0, 1}) {
        SCOPED_TRACE(run);
        wxString listed;
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            wxWizard* wizard = Wizard();
            auto* formats = dynamic_cast<wxListBox*>(wizard->FindWindow(4290));
            ASSERT_NE(formats, nullptr);
            formats->SetSelection(formats->FindString(L"Portable Network Graphics"));
            Press(wizard->FindWindow(wxID_FORWARD));
            Settle(3);
            auto* folder = dynamic_cast<wxComboBox*>(wizard->FindWindow(4293));
            ASSERT_NE(folder, nullptr);
            // Reading item 0 of an empty list is an error in wxWidgets, so the count is asked
            // first. With no history listed stays empty, and the comparison for run 1 then fails
            // as it should.
            if (folder->GetCount() > 0) listed = folder->GetString(0);
            if (run == 1) {
                // Cancelled on the options page: only the history is looked at.
                Press(wizard->FindWindow(wxID_CANCEL));
                return;
            }
            dynamic_cast<wxRadioButton*>(wizard->FindWindow(4292))->SetValue(true);
            folder->SetValue(out.string());
            // Unticking 4295 is what PreserveTimeStamps 0 below comes from, and ticking 4298 gives
            // ReplaceOriginals 1. Both are set without an event, so they take effect when the
            // page's controls are read on Next.
            dynamic_cast<wxCheckBox*>(wizard->FindWindow(4295))->SetValue(false);
            dynamic_cast<wxCheckBox*>(wizard->FindWindow(4298))->SetValue(true);
            Press(wizard->FindWindow(wxID_FORWARD));
            SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
            Press(wizard->FindWindow(wxID_FORWARD));
        });
        const bool finished = RunBatchConvert(nullptr, nullptr, &items, &changed, &added, &removed, key,
                                              win::Utf8ToWide(root.string()));
        // A cancelled wizard makes RunBatchConvert return false. By now run 0 has deleted the
        // JPEGs that items still refers to, so this pass must end before any conversion, and the
        // file checks below belong to run 0 alone.
        if (run == 1) {
            EXPECT_FALSE(finished);
            EXPECT_EQ(listed.ToStdString(), out.string()) << "the folder heads the next run's history";
            continue;
        }
        EXPECT_TRUE(finished);
        for (const char* name : {"one", "two"}) {
            EXPECT_EQ(Shell("identify -format '%m %wx%h' '" + (out / (std::string(name) + ".png")).string() + "'"),
                      "PNG 48x32")
                << name;
            EXPECT_FALSE(fs::exists(root / (std::string(name) + ".jpg"))) << "the original is replaced";
        }
        // A fresh object is loaded from the key, so the values checked can only have come through
        // the stored settings. SaveMetadata and SaveDBInfo were not touched in the walk and show
        // that the other boxes kept their ticks.
        CBatchConvert stored(nullptr, nullptr, nullptr, nullptr, L"");
        CDirRefTable none;
        stored.LoadSettings(key, L"", &none);
        EXPECT_EQ(stored.PreserveTimeStamps, 0);
        EXPECT_EQ(stored.ReplaceOriginals, 1);
        EXPECT_EQ(stored.UseOutputFolder, 1);
        EXPECT_EQ(stored.SaveMetadata, 1);
        EXPECT_EQ(stored.SaveDBInfo, 1);
    }
    fs::remove_all(root);
}

// "Skip the options page" on the format page: Next goes straight to the run, which writes next to
// the sources (the stored choice), and the next run's box is ticked.
TEST(ConvertWizardTest, SkippingTheOptionsGoesStraightToTheRun) {
    CodecPlugIns();
    std::string t = (fs::current_path() / "convskip-XXXXXX").string();
    ASSERT_NE(::mkdtemp(t.data()), nullptr);
    const fs::path root = t;
    FakeCatalog catalog;
    CDataManager manager(&catalog);
    CDirRefTable items, changed, added, removed;
    ASSERT_EQ(Shell("/usr/bin/convert -size 48x32 gradient:navy-orange '" + (root / "one.jpg").string() + "'"), "");
    items.Add(manager.GetDirEntry(win::Utf8ToWide((root / "one.jpg").string())));
    const std::wstring key = L"Software\\Vyk Systems\\ConvertSkipTest";
    std::vector<std::string> shown;
    bool ticked = false;
    for (const int run : {0, 1}) {
        wxTheApp->CallAfter([&, run] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            wxWizard* wizard = Wizard();
            auto* skip = dynamic_cast<wxCheckBox*>(wizard->FindWindow(4289));
            ASSERT_NE(skip, nullptr);
            if (run == 1) {
                ticked = skip->GetValue();
                Press(wizard->FindWindow(wxID_CANCEL));
                return;
            }
            auto* formats = dynamic_cast<wxListBox*>(wizard->FindWindow(4290));
            formats->SetSelection(formats->FindString(L"Portable Network Graphics"));
            skip->SetValue(true);
            // SetValue changes the box without sending wxEVT_CHECKBOX, so the event a click would
            // cause is sent by hand; the page then learns of the change before Next is pressed.
            wxCommandEvent toggled(wxEVT_CHECKBOX, skip->GetId());
            toggled.SetEventObject(skip);
            toggled.SetInt(1);
            skip->GetEventHandler()->ProcessEvent(toggled);
            Press(wizard->FindWindow(wxID_FORWARD));
            Settle(3);
            shown.push_back(wizard->GetCurrentPage()->GetName().ToStdString());
            SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
            Press(wizard->FindWindow(wxID_FORWARD));
        });
        RunBatchConvert(nullptr, nullptr, &items, &changed, &added, &removed, key, win::Utf8ToWide(root.string()));
    }
    // Only run 0 adds a name, taken after a single Next, so one entry naming the progress page
    // proves that the options page was not stopped at. Run 1 cancels and only fills ticked.
    EXPECT_EQ(shown, std::vector<std::string>{"ConvertProgressDialog"});
    EXPECT_EQ(Shell("identify -format '%m' '" + (root / "one.png").string() + "'"), "PNG");
    EXPECT_TRUE(ticked) << "the choice is stored";
    fs::remove_all(root);
}

// A two-page TIFF: written as TIFF, whose encoder writes pages, the pages page comes after the
// options and its "first page only" writes one page; written as PNG, which writes one page a
// file, no pages page comes and each page is a file of its own.
TEST(ConvertWizardTest, ThePagesPageComesForASourceOfPagesAndAFormatOfPages) {
    CodecPlugIns();
    std::string t = (fs::current_path() / "convpages-XXXXXX").string();
    ASSERT_NE(::mkdtemp(t.data()), nullptr);
    const fs::path root = t;
    FakeCatalog catalog;
    CDataManager manager(&catalog);
    CDirRefTable items, changed, added, removed;
    const fs::path source = root / "two.tiff";
    ASSERT_EQ(Shell("/usr/bin/convert -size 40x30 xc:red xc:blue '" + source.string() + "'"), "");
    // %p prints the index of each page followed by a space, so "0 1 " confirms that the source
    // really holds two pages before anything is concluded from it.
    ASSERT_EQ(Shell("identify -format '%p ' '" + source.string() + "'"), "0 1 ");
    items.Add(manager.GetDirEntry(win::Utf8ToWide(source.string())));
    const std::wstring key = L"Software\\Vyk Systems\\ConvertPagesTest";
    const struct {
        const wchar_t* format;
        const char* extension;
        int scheme;  // the pages page is shot in it
        std::vector<std::string> shown;
        std::vector<std::string> written;
    } rows[] = {
        {L"Tagged Image File Format", "tif", 0, {"ConvertOptionsDialog", "ConvertPagesDialog", "ConvertProgressDialog"}, {"two.tif"}},
        {L"Tagged Image File Format", "tif", 2, {"ConvertOptionsDialog", "ConvertPagesDialog", "ConvertProgressDialog"}, {"two.tif"}},
        {L"Portable Network Graphics", "png", 0, {"ConvertOptionsDialog", "ConvertProgressDialog"}, {"two_p1.png", "two_p2.png"}},
    };
    LetToolkitFollowUiColorScheme();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.extension);
        ApplyUiColorScheme(row.scheme);
        // The source is two.tiff and the TIFF output two.tif, so clearing the outputs of an
        // earlier row leaves the source in place.
        for (const std::string& name : row.written) fs::remove(root / name);
        std::vector<std::string> shown;
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            wxWizard* wizard = Wizard();
            auto* formats = dynamic_cast<wxListBox*>(wizard->FindWindow(4290));
            const int chosen = formats->FindString(row.format);
            ASSERT_GE(chosen, 0);
            formats->SetSelection(chosen);
            // The longest walk expected is three pages: options, pages, progress, with the break
            // at step 2; the PNG row breaks at step 1. The limit of four keeps a walk that never
            // reaches the progress page from looping for ever, and shown then differs from the
            // row.
            for (int step = 0; step < 4; ++step) {
                Press(wizard->FindWindow(wxID_FORWARD));
                Settle(3);
                const std::string name = wizard->GetCurrentPage()->GetName().ToStdString();
                shown.push_back(name);
                if (name == "ConvertPagesDialog") {
                    // Selection 0 is "first page only". It shows in the check below, where
                    // identify prints "40x30 " once per page: a TIFF with both pages would give
                    // "40x30 40x30 ".
                    dynamic_cast<wxRadioBox*>(wizard->FindWindow(4300))->SetSelection(0);
                    Shoot(wizard, "convert-pages", row.scheme);
                }
                if (name == "ConvertProgressDialog") break;
            }
            SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
            Press(wizard->FindWindow(wxID_FORWARD));
        });
        RunBatchConvert(nullptr, nullptr, &items, &changed, &added, &removed, key, win::Utf8ToWide(root.string()));
        EXPECT_EQ(shown, row.shown);
        for (const std::string& name : row.written)
            EXPECT_EQ(Shell("identify -format '%wx%h ' '" + (root / name).string() + "'"), "40x30 ") << name;
    }
    ApplyUiColorScheme(0);
    fs::remove_all(root);
}

// The format page's Options button opens the encoder's own dialog for the chosen format and is
// disabled for a format without one; settings the dialog keeps as the default are what the next
// conversion to that format is loaded with.
TEST(ConvertWizardTest, TheOptionsButtonKeepsTheEncodersDefaultSettings) {
    CodecPlugIns();
    FakeCatalog catalog;
    CDataManager manager(&catalog);
    CDirRefTable items, changed, added, removed;
    const std::wstring key = L"Software\\Vyk Systems\\ConvertEncoderOptionsTest";
    // The first two start as the opposite of what is expected, so a callback that never gets to
    // the button fails the test.
    bool bmpEnabled = true, jpegEnabled = false, dialogShown = false;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
        wxWizard* wizard = Wizard();
        auto* formats = dynamic_cast<wxListBox*>(wizard->FindWindow(4290));
        wxWindow* options = wizard->FindWindow(4314);
        ASSERT_NE(formats, nullptr);
        ASSERT_NE(options, nullptr);
        // Selecting from code sends no event, so a wxEVT_LISTBOX carrying the row is sent as well;
        // the Options button is enabled or disabled in answer to it.
        const auto choose = [&](const wchar_t* name) {
            formats->SetSelection(formats->FindString(name));
            wxCommandEvent changed(wxEVT_LISTBOX, formats->GetId());
            changed.SetEventObject(formats);
            changed.SetInt(formats->GetSelection());
            formats->GetEventHandler()->ProcessEvent(changed);
        };
        choose(L"Windows Bitmap");
        bmpEnabled = options->IsEnabled();
        choose(L"JPEG Image");
        jpegEnabled = options->IsEnabled();
        // The encoder's dialog is modal: it is filled in once it runs.
        wxTheApp->CallAfter([&] {
            // A wxWizard is itself a modal wxDialog in the list of top-level windows, so it has to
            // be left out or the search would end at once with the wrong window.
            SettleUntil([] {
                for (wxWindow* w : wxTopLevelWindows)
                    if (auto* d = dynamic_cast<wxDialog*>(w); d && d != Wizard() && d->IsModal()) return true;
                return false;
            });
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(w); d && d != Wizard() && d->IsModal()) {
                    dialogShown = true;
                    for (wxWindow* child : d->GetChildren()) {
                        // The dialog is filled in without knowing its IDs: any slider that is a
                        // direct child goes to 30, and the box is told by "default" in its label.
                        // The 30 is what comes back as the quality at the end.
                        if (auto* slider = dynamic_cast<wxSlider*>(child)) slider->SetValue(30);
                        if (auto* box = dynamic_cast<wxCheckBox*>(child); box && box->GetLabel().Contains("default"))
                            box->SetValue(true);
                    }
                    Shoot(d, "convert-encoder-options", 0);
                    Press(d->FindWindow(wxID_OK));
                    break;
                }
        });
        Press(options);
        // Press(options) returns only after the nested callback has closed the encoder's dialog.
        // Cancelling now makes the run return false, which shows that the default was kept by the
        // dialog and not by a finished conversion.
        Press(wizard->FindWindow(wxID_CANCEL));
    });
    EXPECT_FALSE(RunBatchConvert(nullptr, nullptr, &items, &changed, &added, &removed, key, L"/tmp"));
    EXPECT_FALSE(bmpEnabled);
    EXPECT_TRUE(jpegEnabled);
    EXPECT_TRUE(dialogShown);
    CBatchConvert next(nullptr, &changed, &added, &removed, L"LumvuePro3.chm");
    next.LoadSettings(key, L"/tmp", &items);
    // The format has to be set before the encoder's parameters are asked for, since they are those
    // of the chosen format.
    ASSERT_TRUE(next.SetFormat(PI_FORMAT_ID('J', 'P', 'G', 0)));
    const auto* block = static_cast<const int32_t*>(next.GetEncoderParams());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[2], 30) << "the quality";
}

}  // namespace
}  // namespace ConvertWizardTest_cpp
