// The viewer's small dialogs driven as a user would, inside their modal loops.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/fontdata.h>
#include <wx/colourdata.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ControlsUI/HyperlinkBtn.h"
#include "Foundation/RegistryKey.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "HelpTesting.h"
#include "Options/ViewerOptions.h"
#include "ViewerDialogTesting.h"
#include "ViewerHelpersUI/FolderWatchDlg.h"
#include "ViewerHelpersUI/ImageFlipperDlg.h"
#include "ViewerHelpersUI/SaveChangesDlg.h"
#include "ViewerHelpersUI/TextOverlaysDlg.h"
#include "ViewerHelpersUI/UnicodeErrDlg.h"

namespace ViewerDialogsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Gives each test the string table and a visible frame of its own to act as the dialogs' parent.
class ViewerDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestBundle();
        m_frame = new wxFrame(nullptr, wxID_ANY, "viewer", wxPoint(50, 50), wxSize(600, 400));
        m_frame->Show();
    }
    void TearDown() override {
        // Destroy only marks a top-level window for deletion, which happens later from the event
        // loop; hence the Settle after it.
        m_frame->Destroy();
        Settle(2);
    }
    // Gives null both when no child has the id and when the child is of another class.
    template <class T>
    T* Get(wxWindow* dialog, int id) {
        return dynamic_cast<T*>(dialog->FindWindow(id));
    }
    wxFrame* m_frame = nullptr;
};

// A wrapped label as one line.
wxString Unwrapped(wxStaticText* text) {
    // Wrap puts line breaks into the label itself, so they are turned back into spaces before a
    // comparison with the resource string.
    wxString label = text->GetLabel();
    label.Replace("\n", " ");
    return label;
}

const wchar_t* kViewerKey = L"Software\\Lumvue Tests\\Viewer";

// The program's own help book lies beside it; written once per process with the dialogs' topics
// (a book is loaded once per process). Every test program running at the same time writes the
// same book, so it is put in place whole by a rename and left there: none removes it under another.
void UseHelpBook() {
    // A static local is constructed on the first call only, so later calls find the book already
    // written.
    static const struct Book {
        Book() {
            // The link /proc/self/exe leads to the running program, so the book gets the program's
            // path with the extension .htb.
            const fs::path path = fs::read_symlink("/proc/self/exe").replace_extension(".htb");
            // The process id keeps programs that run at once from writing into the same temporary
            // file. It lies in the same folder as the target, which lets the rename replace the
            // book in one step.
            const fs::path own = path.string() + "." + std::to_string(::getpid());
            WriteHelpBook(own, {11100, 11200, 11400, 115000});
            fs::rename(own, path);
        }
    } book;
}

}  // namespace

TEST_F(ViewerDialogs, FlipperDelayEditSliderAndOK) {
    CViewerOptions viewer(kViewerKey);
    viewer.SetViewerSSSequenceMode(3);  // an old order 3 opens as 2
    viewer.SetViewerSSFlipDelay(5000);
    viewer.SetViewerSSWrap(1);
    viewer.SetViewerSSPlayAudio(1);
    OptionsPtr<CViewerOptions> options;
    options = &viewer;
    CImageFlipperDlg dialog(options, m_frame);
    EXPECT_TRUE(Get<wxRadioButton>(&dialog, CImageFlipperDlg::kOrder2)->GetValue());
    auto* slider = Get<wxSlider>(&dialog, CImageFlipperDlg::kSlider);
    auto* edit = Get<wxTextCtrl>(&dialog, CImageFlipperDlg::kEdit);
    auto* readable = Get<wxStaticText>(&dialog, CImageFlipperDlg::kReadable);
    // The slider holds a step and not milliseconds: 5000 ms is step 8, and the last of the 37
    // steps is 36.
    EXPECT_EQ(slider->GetValue(), 8);
    EXPECT_EQ(slider->GetMax(), 36);
    EXPECT_EQ(edit->GetValue(), "5000");

    // SetValue sends wxEVT_TEXT just as typing does, so OnEdit runs.
    edit->SetValue("2500");  // typed: the slider goes to 3000, the delay stays as typed
    EXPECT_EQ(slider->GetValue(), 6);
    EXPECT_EQ(dialog.GetDelay(), 2500u);
    EXPECT_EQ(readable->GetLabel(), "(3 seconds)");
    // Text that does not parse is ignored and the last good delay stays.
    edit->SetValue("not a number");
    EXPECT_EQ(dialog.GetDelay(), 2500u);

    // Setting a slider from code sends no event, so one is built by hand. OnSlider reads the
    // slider itself and not the event, so the value has to be set first.
    slider->SetValue(19);  // 120000 ms
    wxCommandEvent moved(wxEVT_SLIDER, CImageFlipperDlg::kSlider);
    moved.SetInt(19);
    slider->GetEventHandler()->ProcessEvent(moved);
    EXPECT_EQ(dialog.GetDelay(), 120000u);
    EXPECT_EQ(edit->GetValue(), "120000");
    EXPECT_EQ(readable->GetLabel(), "(2 minutes)");

    const int result = RunModal(dialog, [&] {
        auto* wrap = Get<wxCheckBox>(&dialog, CImageFlipperDlg::kWrap);
        // A check box set from code is silent too; the handler reads the box once the hand-made
        // event arrives.
        wrap->SetValue(false);
        wxCommandEvent clicked(wxEVT_CHECKBOX, CImageFlipperDlg::kWrap);
        wrap->GetEventHandler()->ProcessEvent(clicked);
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    // No radio button was touched: the 3 was clamped to 2 on opening, and OK writes that 2 back.
    EXPECT_EQ(viewer.GetViewerSSSequenceMode(), 2);
    EXPECT_EQ(viewer.GetViewerSSFlipDelay(), 120000);
    EXPECT_EQ(viewer.GetViewerSSWrap(), 0);
    EXPECT_EQ(viewer.GetViewerSSPlayAudio(), 1);
    // A second object on the same key shows that OK reached the registry and did not just change
    // the object in memory.
    CViewerOptions stored(kViewerKey);
    stored.Load();
    EXPECT_EQ(stored.GetViewerSSFlipDelay(), 120000);
    EXPECT_EQ(stored.GetViewerSSSequenceMode(), 2);
}

TEST_F(ViewerDialogs, SaveChangesModesLinkAndButtons) {
    {
        // messageChoice is 1 here, yet the special message is expected, as special mode takes
        // precedence.
        CSaveChangesDlg special(m_frame, 1, true);
        EXPECT_EQ(Unwrapped(Get<wxStaticText>(&special, CSaveChangesDlg::kMessage)),
                  wxString(LoadResourceString(nullptr, 22004)));
        // The focus is checked inside the modal loop, when the dialog is on screen and can hold
        // it.
        RunModal(special, [&] {
            EXPECT_FALSE(special.FindWindow(CSaveChangesDlg::kLink)->IsShown());
            EXPECT_EQ(wxWindow::FindFocus(), special.FindWindow(CSaveChangesDlg::kSaveAs));
        });
    }
    CSaveChangesDlg dialog(m_frame, 0, false);
    EXPECT_EQ(Unwrapped(Get<wxStaticText>(&dialog, CSaveChangesDlg::kMessage)),
              wxString(LoadResourceString(nullptr, 21490)));
    RunModal(dialog, [&] {
        EXPECT_TRUE(dialog.FindWindow(CSaveChangesDlg::kLink)->IsShown());
        EXPECT_EQ(wxWindow::FindFocus(), dialog.FindWindow(CSaveChangesDlg::kSave));
    });
    wxWindow* more = dialog.FindWindow(CSaveChangesDlg::kMoreText);
    EXPECT_FALSE(more->IsShown());
    // The same dialog is now shown without a modal loop, so that it can be measured before and
    // after the link is clicked.
    dialog.Show();
    Settle(5);
    const int before = dialog.GetClientSize().y;
    const int buttonTop = dialog.FindWindow(CSaveChangesDlg::kSave)->GetPosition().y;
    Click(&dialog, CSaveChangesDlg::kLink);
    Settle(5);
    EXPECT_TRUE(more->IsShown());
    EXPECT_FALSE(dialog.FindWindow(CSaveChangesDlg::kLink)->IsShown());
    // Window and buttons must move by exactly the height of the text that appears, or the
    // constructor and ShowMore no longer agree.
    EXPECT_EQ(dialog.GetClientSize().y, before + more->GetSize().y);
    EXPECT_EQ(dialog.FindWindow(CSaveChangesDlg::kSave)->GetPosition().y, buttonTop + more->GetSize().y);
    // GetBottom is the last row of the text, so the buttons begin one row below it.
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetPosition().y, more->GetRect().GetBottom() + 1);
    dialog.Hide();

    // The casts give the list a single type, as wxID_CANCEL belongs to another enumeration than
    // the dialog's ids.
    for (int id : {int(CSaveChangesDlg::kSave), int(CSaveChangesDlg::kSaveAs), int(CSaveChangesDlg::kDiscard), int(wxID_CANCEL)}) {
        // A new dialog for every button, each closed by its own click. Three return their id as it
        // is; Cancel returns 2.
        CSaveChangesDlg each(m_frame, 1, false);
        EXPECT_EQ(RunModal(each, [&] { Click(&each, id); }), id == wxID_CANCEL ? 2 : id);
    }
}

TEST_F(ViewerDialogs, UnicodeWarningShowsTheName) {
    // The label keeps the whole name even if it is drawn shortened, so the comparison holds at any
    // width.
    CUnicodeErrDlg named(m_frame, L"/photos/a\u00e9\u4e2d.jpg");
    EXPECT_EQ(dynamic_cast<wxStaticText*>(named.FindWindow(CUnicodeErrDlg::kDetail))->GetLabel(),
              wxString(L"/photos/a\u00e9\u4e2d.jpg"));
    EXPECT_NE(named.FindWindow(CUnicodeErrDlg::kDetailLabel), nullptr);
    EXPECT_NE(named.FindWindow(CUnicodeErrDlg::kIcon), nullptr);
    // Without a name the detail control is not created at all, which is more than being hidden.
    CUnicodeErrDlg plain(m_frame, L"");
    EXPECT_EQ(plain.FindWindow(CUnicodeErrDlg::kDetail), nullptr);
}

TEST_F(ViewerDialogs, UnicodeWarningHelpButtonOpensItsTopic) {
    UseHelpBook();
    CUnicodeErrDlg dialog(m_frame, L"/photos/a\u00e9.jpg");
    wxString page;
    const int result = RunModal(dialog, [&] {
        // Over a modal dialog the help window is modal too: it is read and closed from its loop.
        dialog.CallAfter([&] {
            Settle(3);
            page = OpenedHelpPage();
            HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
        });
        // This click does not return until the help window closes, so the function that closes it
        // has to be queued beforehand.
        Click(&dialog, CUnicodeErrDlg::kHelp);
        EXPECT_TRUE(dialog.IsModal());  // help leaves the dialog open
    });
    // RunModal gives -1 when the action leaves the dialog open, as it does for the refused folder
    // further down.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(page, "topic115000.htm");
    Settle(3);
}

TEST_F(ViewerDialogs, EachHelpButtonOpensItsOwnTopic) {
    UseHelpBook();
    OptionsPtr<CViewerOptions> options;
    CViewerOptions viewer(kViewerKey);
    options = &viewer;
    CFolderWatcher watcher;
    CImageFlipperDlg flipper(options, m_frame);
    CTextOverlaysDlg overlays(kCaptionViewer, nullptr, m_frame, L"Software\\Lumvue Tests\\HelpOverlays");
    CFolderWatchDlg folder(watcher, m_frame, L"Software\\Lumvue Tests\\HelpFolders");
    // The name plays no part in help, so an empty one will do.
    CUnicodeErrDlg unicode(m_frame, L"");
    const struct {
        wxDialog* dialog;
        int button;
        const char* topic;
    } cases[] = {
        {&overlays, wxID_HELP, "topic11200.htm"},
        {&flipper, wxID_HELP, "topic11100.htm"},
        {&unicode, CUnicodeErrDlg::kHelp, "topic115000.htm"},
        {&folder, wxID_HELP, "topic11400.htm"},
    };
    for (const auto& c : cases) {
        // These dialogs are never run modally, so the click returns with the help window open and
        // its page can be read at once.
        Click(c.dialog, c.button);
        EXPECT_EQ(OpenedHelpPage(), c.topic);
    }
    // The help window is closed once, after the last case.
    HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
    Settle(3);
}

TEST_F(ViewerDialogs, FolderDialogRefusesMissingFoldersAndKeepsTheHistoryInBounds) {
    const wchar_t* key = L"Software\\Lumvue Tests\\Folders";
    // mkdtemp replaces the six X in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/lumvue-sync-XXXXXX";
    const fs::path real = ::mkdtemp(pattern);
    // A history of 40 entries of 60 characters: far over 1024 bytes.
    {
        RegistryKey reg;
        ASSERT_EQ(reg.Open(HKEY_CURRENT_USER, key), 0);
        std::wstring list;
        // Each entry is 5 + 53 + 1 = 59 characters and its terminator. Forty of them make 2400
        // characters, or 4800 bytes in UTF-16. The first begins with "/old/a", which is checked at
        // the end.
        for (int i = 0; i < 40; ++i) list += L"/old/" + std::wstring(53, wchar_t(L'a' + i % 26)) + std::to_wstring(i % 10) + L'\0';
        // One more terminator, an empty string, ends a multi-string value.
        list += L'\0';
        reg.SetMultiString(CFolderWatcher::kHistoryValue, list.c_str());
    }
    CFolderWatcher watcher;
    watcher.m_szFolder = L"/no/such/folder";
    int boxes = 0;
    // The handler stands in for the message box, which would otherwise wait for a user. It checks
    // the text and counts the calls, and the old handler is put back further down.
    MessageBoxHandler old = SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
        EXPECT_EQ(text, LoadResourceString(nullptr, 646));
        ++boxes;
        return IDOK;
    });
    CFolderWatchDlg dialog(watcher, m_frame, key);
    // All 40 entries are read in; the limit applies when the history is written.
    EXPECT_EQ(dialog.Combo()->GetCount(), 40u);
    EXPECT_EQ(dialog.ComboFolder(), L"/no/such/folder");
    const int refused = RunModal(dialog, [&] {
        // OK on a folder that does not exist shows one message, keeps the dialog open and returns
        // the focus to the folder box.
        Click(&dialog, wxID_OK);
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(dialog.Combo()->HasFocus() || wxWindow::FindFocus() == dialog.Combo());
    });
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(watcher.m_szFolder, L"/no/such/folder");

    dialog.Combo()->SetValue(win::Utf8ToWide(real.string()));
    dynamic_cast<wxCheckBox*>(dialog.FindWindow(CFolderWatchDlg::kSort))->SetValue(true);
    // Accept does the work of OK without a modal loop and returns true once the folder is
    // accepted.
    EXPECT_TRUE(dialog.Accept());
    SetMessageBoxHandler(old);
    EXPECT_EQ(watcher.m_szFolder, win::Utf8ToWide(real.string()));
    EXPECT_EQ(watcher.m_bSort, 1);

    RegistryKey reg;
    ASSERT_EQ(reg.Open(HKEY_CURRENT_USER, key), 0);
    DWORD size = 0;
    // The buffer belongs to the caller, so it goes straight into a unique_ptr.
    std::unique_ptr<BYTE[]> bytes(reg.QueryValueAlloc(CFolderWatcher::kHistoryValue, &size));
    ASSERT_TRUE(bytes);
    // 1024 bytes are 512 UTF-16 units. The new path takes 24 with its terminator and the final
    // terminator one, which leaves room for at most eight old entries of 60.
    EXPECT_LE(size, 1024u);
    // The value is stored in UTF-16, while wchar_t is wider on this platform, so the bytes are
    // read as char16_t.
    const auto* text = reinterpret_cast<const char16_t*>(bytes.get());
    std::u16string first(text);
    EXPECT_EQ(win::WideToUtf8(std::wstring(first.begin(), first.end())), real.string());  // the newest first
    // The next entry starts right behind the first one's terminator.
    std::u16string second(text + first.size() + 1);
    EXPECT_EQ(second.substr(0, 6), u"/old/a");  // then the old ones in order, as many as fit
    fs::remove_all(real);
}

TEST_F(ViewerDialogs, TextOverlaysStatesAndSave) {
    const wchar_t* key = L"Software\\Lumvue Tests\\Overlays";
    CTextOverlaysDlg dialog(kCaptionSlideShow, nullptr, m_frame, key);
    EXPECT_EQ(dialog.GetTitle(), wxString(LoadResourceString(nullptr, 961)));
    EXPECT_FALSE(dialog.FindWindow(CTextOverlaysDlg::kHeaderText)->IsEnabled());  // a new user: both parts off
    auto* enabled = dynamic_cast<wxCheckBox*>(dialog.FindWindow(CTextOverlaysDlg::kHeaderEnabled));
    enabled->SetValue(true);
    // SetValue on the box sends no event, so the states are brought up to date by hand.
    dialog.UpdateStates();
    EXPECT_TRUE(dialog.FindWindow(CTextOverlaysDlg::kHeaderText)->IsEnabled());
    // This button also needs the background box ticked, so the header must start with its
    // background on.
    EXPECT_TRUE(dialog.FindWindow(CTextOverlaysDlg::kHeaderBackColor)->IsEnabled());
    // The insert button stays disabled even in a part that is switched on.
    EXPECT_FALSE(dialog.FindWindow(CTextOverlaysDlg::kHeaderInsert)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CTextOverlaysDlg::kFooterText)->IsEnabled());
    // The pickers are replaced before the dialog runs, so the clicks below get fixed answers at
    // once.
    dialog.pickColour = [](wxWindow*, wxColourData& data) {
        data.SetColour(wxColour(1, 2, 3));
        return true;
    };
    dialog.pickFont = [](wxWindow*, wxFontData& data) {
        data.SetChosenFont(wxFontInfo(15).FaceName("DejaVu Serif"));
        data.SetColour(wxColour(9, 8, 7));
        return true;
    };
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CTextOverlaysDlg::kHeaderText))->SetValue("Slide <Name>");
    // Colour and font go into the settings as they are picked; the text is read from its control
    // only on OK. All three must arrive in the same save.
    EXPECT_EQ(RunModal(dialog, [&] {
                  Click(&dialog, CTextOverlaysDlg::kHeaderBackColor);
                  Click(&dialog, CTextOverlaysDlg::kHeaderFont);
                  Click(&dialog, wxID_OK);
              }),
              wxID_OK);
    CCaptionSettings stored;
    ASSERT_TRUE(stored.Load(key, kCaptionSlideShow));
    EXPECT_EQ(stored.header.text, L"Slide <Name>");
    EXPECT_EQ(stored.header.enabled, 1);
    EXPECT_EQ(stored.header.backColor, RGB(1, 2, 3));
    EXPECT_EQ(stored.header.color, RGB(9, 8, 7));
    // 15 points at 96 dpi are 15 * 96 / 72 = 20 pixels.
    EXPECT_EQ(stored.header.font.lfHeight, -20);
    // The two modes are kept apart under one key: saving the slide show's captions leaves the
    // viewer's text empty.
    CCaptionSettings viewer;
    ASSERT_TRUE(viewer.Load(key, kCaptionViewer));
    EXPECT_TRUE(viewer.header.text.empty());
}

TEST_F(ViewerDialogs, CaptionCommandOpensTheDialogOnlyWithoutTexts) {
    const wchar_t* key = L"Software\\Lumvue Tests\\Command";
    CCaptionSettings settings;
    // Load succeeds although nothing was stored under this key yet, and leaves both texts empty.
    ASSERT_TRUE(settings.Load(key, kCaptionViewer));
    // Both texts empty: the dialog opens; a text typed there and OK are what the viewer gets.
    bool opened = false;
    // Queued before the command, because RunCaptionCommand does not return while its dialog is
    // open; the function runs from that dialog's loop.
    m_frame->CallAfter([&] {
        Settle(3);
        CTextOverlaysDlg* dialog = nullptr;
        // The dialog is a local of RunCaptionCommand, so it can be reached only through the list
        // of top-level windows.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CTextOverlaysDlg*>(window)) dialog = found;
        opened = dialog != nullptr;
        if (!dialog) return;
        // No event or UpdateStates is needed here, since OnOK reads every control again.
        dynamic_cast<wxCheckBox*>(dialog->FindWindow(CTextOverlaysDlg::kFooterEnabled))->SetValue(true);
        dynamic_cast<wxTextCtrl*>(dialog->FindWindow(CTextOverlaysDlg::kFooterText))->SetValue("foot");
        Click(dialog, wxID_OK);
    });
    EXPECT_TRUE(RunCaptionCommand(m_frame, nullptr, settings, key));
    EXPECT_TRUE(opened);
    // The text arrives in settings through the reload after OK, not from the dialog object.
    EXPECT_EQ(settings.footer.text, L"foot");
    EXPECT_EQ(settings.footer.enabled, 1);
    // With a text: no dialog, both parts switch together.
    EXPECT_TRUE(RunCaptionCommand(m_frame, nullptr, settings, key));
    // Only the footer was on before this call. Both end up off, whereas a switch of each part by
    // itself would have turned the header on.
    EXPECT_EQ(settings.header.enabled, 0);
    EXPECT_EQ(settings.footer.enabled, 0);
}

}  // namespace
}  // namespace ViewerDialogsTest_cpp
