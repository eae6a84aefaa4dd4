// The set-metadata fields' updating controls on a test page as a person uses them: typing into the
// timer edit reports once after the pause and at once when Tab leaves it, the numeric edit takes
// digits and a lone "*", the date control keeps its "no value" state and its wall-clock time, and
// the pop-up buttons open the field menu, whose chosen field swaps the edit for its reference
// label, and the text menu; the menus are shot in the light and the dark scheme.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>

#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/timectrl.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "BatchClassic/SetMetadataItems.h"
#include "BatchClassicUI/SetMetadataControls.h"
#include "BatchClassicUI/SetMetadataMenus.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "PropsFixture.h"
#include "SchemeCatalog.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace SetMetadataControlsTest_cpp {
namespace {

using namespace BatchSetMetadata;
using testing_frame::PumpUntil;
using testing_program::Output;

constexpr int kTab = 4617;
constexpr int kCaptionEdit = 4372, kCaptionButton = 4373;
constexpr int kPixelsEdit = 4441, kPixelsLabel = 4443, kPixelsButton = 4442;
constexpr int kRatingCombo = 4369, kRatingLabel = 4371;
constexpr int kDateControl = 4366, kDateLabel = 4368;
constexpr int32_t kRating = 21, kPixelX = 97, kCatalogDate = 18, kImageDescription = 53;

// 2026-03-29 02:30:15, a wall-clock time the spring change of Central Europe skips.
constexpr uint64_t kSkippedHour = 134192250150000000ull;

// The catalog's fields as the page's items see them: PixelXDimension an integer, the rating with
// its six choices.
struct PageCatalog {
    PageCatalog() {
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        catalog.kinds[kPixelX] = MetadataField::kInteger;
        catalog.listIDs[kRating] = 7021;
        for (int i = 0; i <= 5; ++i) {
            CDBLookupListItemRec item;
            item.ListID = 7021, item.Value = std::to_wstring(i) + L" stars";
            catalog.AddLookupListItem(item);
        }
        manager.OpenDatabase();
        handler = manager.GetMetadataHandler();
    }
    ~PageCatalog() { SetDataManagerHooks(DataManagerHooks{}); }
    PropsCatalog catalog;
    CDataManager manager{&catalog};
    CMetadataHandler* handler = nullptr;
};

// What the main page would hear, and the pop-ups it opens through the items.
struct RecordingPage : IFieldUpdate, CPopUpButton::IUpdate {
    void OnValueChanged() override { ++changes; }
    void OnControlFocused(wxWindow* control) override { focused = control; }
    int OnPopUp(int fieldControlID, wxWindow* parent, const wxPoint& point) override {
        CItem* item = fieldControlID == kPixelsEdit ? static_cast<CItem*>(pixels) : caption;
        CFieldControlsOf controls(parent, true);
        CSetMetadataMenuHost host(parent, point, controls, manager);
        return item->ShowPopupMenu(host);
    }
    int changes = 0;
    wxWindow* focused = nullptr;
    CItem* pixels = nullptr;
    CItem* caption = nullptr;
    CDataManager* manager = nullptr;
};

class SetMetadataControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m_module, error)) << win::WideToUtf8(error);
        ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", m_module, error))
            << win::WideToUtf8(error);
        SetDefaultResourceModule(&m_module);
        m_manager.emplace();
        m_recent.Open(HKEY_CURRENT_USER, L"Software\\LumvueTest\\SetMetadataControls\\RecentlyUsed");
        m_stored.Open(HKEY_CURRENT_USER, L"Software\\LumvueTest\\SetMetadataControls\\StoredText");
        m_caption = std::make_unique<CStringItem>(m_recent, m_stored, 4, kImageDescription, kTab, kCaptionEdit,
                                                  L"BatchSetMetadataImageDescription", L"*", &m_manager->manager);
        m_caption->Lists().AddToTextList(L"Harbour at dawn", CTextLists::Which::Recent);
        m_caption->AddText(L"Fish market");
        m_pixels = std::make_unique<CNumericStringItem>(m_recent, m_stored, 4, kPixelX, kTab, kPixelsEdit, kPixelsLabel,
                                                        L"BatchSetMetadataPixelX", L"*", &m_manager->manager);
        m_page.pixels = m_pixels.get(), m_page.caption = m_caption.get(), m_page.manager = &m_manager->manager;
        BuildPage();
    }
    void TearDown() override {
        // The page lets go of the controls before they go.
        for (CUpdatingEdit* control : {static_cast<CUpdatingEdit*>(m_timerEdit), m_numeric}) control->SetUpdate(nullptr);
        for (CPopUpButton* button : {m_captionButton, m_pixelsButton}) button->SetUpdate(nullptr);
        m_combo->SetUpdate(nullptr);
        m_date->SetUpdate(nullptr);
        m_frame->Destroy();
        PumpUntil([] { return wxTopLevelWindows.empty(); });
        SetDefaultResourceModule(nullptr);
    }

    void BuildPage() {
        m_frame = new wxFrame(nullptr, wxID_ANY, L"Set metadata fields", wxPoint(40, 40));
        m_panel = new wxPanel(m_frame, kTab);
        auto* rows = new wxFlexGridSizer(3, m_panel->FromDIP(wxSize(6, 6)));
        const auto row = [&](wxWindow* control, wxWindow* label, wxWindow* button) {
            rows->Add(control, 0, wxEXPAND);
            rows->Add(label ? label : new wxPanel(m_panel), 0, wxEXPAND);
            rows->Add(button ? button : new wxPanel(m_panel));
        };
        m_timerEdit = new CTimerEdit(m_panel, kCaptionEdit, &m_page);
        m_captionButton = new CPopUpButton(m_panel, kCaptionButton, &m_page, kCaptionEdit);
        row(m_timerEdit, nullptr, m_captionButton);
        m_numeric = new CUpdatingEdit(m_panel, kPixelsEdit, &m_page, kPixelsLabel);
        m_pixelsLabel = new CUpdatingEdit(m_panel, kPixelsLabel, nullptr, 0, wxTE_READONLY);
        m_pixelsLabel->Hide();
        m_pixelsButton = new CPopUpButton(m_panel, kPixelsButton, &m_page, kPixelsEdit);
        row(m_numeric, m_pixelsLabel, m_pixelsButton);
        m_combo = new CUpdatingCombo(m_panel, kRatingCombo, &m_page, kRatingLabel);
        auto* comboLabel = new CUpdatingEdit(m_panel, kRatingLabel, nullptr, 0, wxTE_READONLY);
        comboLabel->Hide();
        row(m_combo, comboLabel, nullptr);
        m_date = new CBatchSetMetadataDateTimeCtrl(m_panel, kDateControl, &m_page, kDateLabel);
        auto* dateLabel = new CUpdatingEdit(m_panel, kDateLabel, nullptr, 0, wxTE_READONLY);
        dateLabel->Hide();
        row(m_date, dateLabel, nullptr);
        rows->AddGrowableCol(0);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(rows, 1, wxEXPAND | wxALL, m_panel->FromDIP(12));
        m_panel->SetSizer(outer);
        m_frame->SetClientSize(m_panel->FromDIP(wxSize(520, 200)));
        m_frame->Show();
        m_frame->Raise();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
        // The keyboard goes to the page's window; the pointer rests on it, away from the menus.
        const unsigned long window = GDK_WINDOW_XID(gtk_widget_get_window(m_frame->GetHandle()));
        const wxPoint rest = m_timerEdit->GetScreenPosition() + wxPoint(4, 4);
        Output("xdotool mousemove " + std::to_string(rest.x) + " " + std::to_string(rest.y) + " windowfocus --sync " +
               std::to_string(window));
        CFieldControlsOf controls(m_panel, false);
        m_pixels->Exchange(kTab, controls);
        m_caption->Exchange(kTab, controls);
        // The rating's choices fill its combo box.
        CComboItem rating(2, kRating, kTab, kRatingCombo, kRatingLabel, L"BatchSetMetadataDBRating", 6,
                          &m_manager->manager);
        rating.Exchange(kTab, controls);
    }
    // Focuses the control and waits until it has the keyboard.
    void Focus(wxWindow* control) {
        control->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == control; }));
    }
    static void Type(const std::string& keys) { Output("xdotool type --delay 0 '" + keys + "'"); }
    // The screen around the point where the menus open.
    wxImage MenuShot(const wxPoint& at) { return CaptureScreenArea(wxRect(at - wxPoint(8, 8), wxSize(560, 420))); }
    static void Keep(const wxImage& shot, const std::string& name) {
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + name);
    }

    ZoneScope m_zone{"Europe/Berlin"};
    wintest::ScratchRegistry m_registry;
    ResourceModule m_module;
    std::optional<PageCatalog> m_manager;
    RegistryKey m_recent, m_stored;
    std::unique_ptr<CStringItem> m_caption;
    std::unique_ptr<CNumericStringItem> m_pixels;
    RecordingPage m_page;
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    CTimerEdit* m_timerEdit = nullptr;
    CUpdatingEdit* m_numeric = nullptr;
    CUpdatingEdit* m_pixelsLabel = nullptr;
    CPopUpButton* m_captionButton = nullptr;
    CPopUpButton* m_pixelsButton = nullptr;
    CUpdatingCombo* m_combo = nullptr;
    CBatchSetMetadataDateTimeCtrl* m_date = nullptr;
};

TEST_F(SetMetadataControlsTest, TheTimerEditReportsOnceAfterThePauseAndAtOnceWhenLeft) {
    Focus(m_timerEdit);
    EXPECT_EQ(m_page.focused, m_timerEdit);
    Type("abc");
    ASSERT_TRUE(PumpUntil([&] { return m_timerEdit->GetValue() == "abc"; }));
    EXPECT_TRUE(m_timerEdit->IsReportPending());
    ASSERT_TRUE(PumpUntil([&] { return !m_timerEdit->IsReportPending(); }));
    EXPECT_EQ(m_page.changes, 1) << "three keys, one report after the pause";

    // Tab leaves the edit: the report goes with the focus, not after the pause.
    Type("d");
    ASSERT_TRUE(PumpUntil([&] { return m_timerEdit->IsReportPending(); }));
    Output("xdotool key Tab");
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() != m_timerEdit; }));
    EXPECT_FALSE(m_timerEdit->IsReportPending());
    EXPECT_EQ(m_page.changes, 2);

    // The page leaving sends what waits.
    m_timerEdit->ChangeValue(L"abcd");
    m_timerEdit->SetValue(L"abcde");
    ASSERT_TRUE(m_timerEdit->IsReportPending());
    m_timerEdit->Flush();
    EXPECT_EQ(m_page.changes, 3);
    m_timerEdit->Flush();
    EXPECT_EQ(m_page.changes, 3) << "nothing waits any more";
}

TEST_F(SetMetadataControlsTest, TheNumericEditTakesDigitsAndALoneStar) {
    Focus(m_numeric);
    m_numeric->ChangeValue(L"");
    const struct {
        const char* keys;
        bool selectAll;
        const wchar_t* text;
    } steps[] = {
        {"12", false, L"12"},  {"a", false, L"12"}, {"*", false, L"12"}, {"*", true, L"*"},
        {"5", false, L"*"},    {"*", false, L"*"},  {"7", true, L"7"},   {".", false, L"7."},
    };
    const int before = m_page.changes;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.keys) + (step.selectAll ? " over all" : ""));
        if (step.selectAll)
            m_numeric->SelectAll();
        else
            m_numeric->SetInsertionPointEnd();
        // "." is always taken: once it is there, the keys before it have been seen; backspace
        // takes it away again.
        Type(std::string(step.keys) + ".");
        ASSERT_TRUE(PumpUntil([&] { return m_numeric->GetValue() == std::wstring(step.text) + L"."; }))
            << m_numeric->GetValue();
        Output("xdotool key BackSpace");
        ASSERT_TRUE(PumpUntil([&] { return m_numeric->GetValue() == step.text; })) << m_numeric->GetValue();
    }
    EXPECT_GT(m_page.changes, before);
    // Without a label every key is taken, and no reference is shown.
    const struct {
        const wchar_t* text;
        long from, to;
        wchar_t key;
        bool taken;
    } rules[] = {
        {L"", 0, 0, L'*', true},     {L"12", 2, 2, L'*', false}, {L"12", 0, 2, L'*', true},
        {L"*", 1, 1, L'5', false},   {L"*", 0, 1, L'5', true},   {L"*", 1, 1, 8, true},
        {L"12", 2, 2, L'.', true},   {L"12", 2, 2, L'x', false}, {L"*", 1, 1, L'*', false},
    };
    for (const auto& r : rules)
        EXPECT_EQ(CUpdatingEdit::AcceptsNumericKey(r.text, r.from, r.to, r.key), r.taken)
            << win::WideToUtf8(r.text) << " " << char(r.key);
    m_timerEdit->ShowFieldReference(L"Rating", false);
    EXPECT_TRUE(m_timerEdit->IsShown());
}

TEST_F(SetMetadataControlsTest, TheDateControlKeepsNoValueAndTheWallClockTime) {
    // With a value: the skipped hour comes back as it went in, and the registry's value with it.
    m_date->ShowValue(kSkippedHour, true, false);
    uint64_t time = 0;
    EXPECT_TRUE(m_date->GetValue(time));
    EXPECT_EQ(time, kSkippedHour);
    EXPECT_TRUE(m_date->GetTimePicker()->IsEnabled());
    EXPECT_EQ(m_date->GetDisplayFormat(), GetDateTimeFormat(TRUE, TRUE));
    CDateItem item(2, kCatalogDate, kTab, kDateControl, kDateLabel, L"BatchSetMetadataDBDateTime", 1, &m_manager->manager);
    CFieldControlsOf saving(m_panel, true);
    EXPECT_TRUE(item.Exchange(kTab, saving));
    EXPECT_TRUE(item.IsEnabled());
    EXPECT_EQ(item.GetValue(), kSkippedHour);
    RegistryKey set;
    set.Open(HKEY_CURRENT_USER, L"Software\\LumvueTest\\SetMetadataControls\\LastUsed");
    item.Save(set);
    CDateItem loaded(2, kCatalogDate, kTab, kDateControl, kDateLabel, L"BatchSetMetadataDBDateTime", 1, &m_manager->manager);
    loaded.Load(set);
    EXPECT_EQ(loaded.GetValue(), kSkippedHour);

    // No value: the picker shows none and the time asked for stays as it was.
    m_date->ShowValue(kSkippedHour, false, false);
    EXPECT_FALSE(m_date->GetDatePicker()->GetValue().IsValid());
    time = 12345;
    EXPECT_FALSE(m_date->GetValue(time));
    EXPECT_EQ(time, 12345u);
    EXPECT_TRUE(item.Exchange(kTab, saving));
    EXPECT_FALSE(item.IsEnabled());
    EXPECT_EQ(item.GetValue(), kSkippedHour);
    CFieldControlsOf loading(m_panel, false);
    EXPECT_TRUE(item.Exchange(kTab, loading));
    EXPECT_FALSE(m_date->GetValue(time));

    // The date picker taking the focus is the control's.
    m_page.focused = nullptr;
    m_date->GetDatePicker()->SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return m_page.focused == m_date; }));
}

// Opens the menu of `button` and, once it is open, runs `inMenu` with the count of menus opened so
// far (the pop-up, then its sub-menus); `inMenu` answers with keys.
void PopUp(CPopUpButton* button, const std::function<void(const int& opened)>& inMenu) {
    int opened = 0;
    auto onOpen = [&](wxMenuEvent& event) {
        event.Skip();
        if (event.GetMenu() && ++opened == 1) wxTheApp->CallAfter([&] { inMenu(opened); });
    };
    wxWindow* parent = button->GetParent();
    parent->Bind(wxEVT_MENU_OPEN, onOpen);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    parent->Unbind(wxEVT_MENU_OPEN, onOpen);
}

TEST_F(SetMetadataControlsTest, ThePopUpButtonsOpenTheFieldAndTextMenus) {
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        // The field menu: the first source field takes the edit's place.
        m_pixels->SetSourceField(-1);
        m_pixels->SetValue(L"640");
        m_numeric->ShowValue(L"640", false);
        m_date->ShowValue(kSkippedHour, true, false);
        m_combo->ShowValue(3, false);
        m_frame->Refresh();
        m_frame->Update();
        EXPECT_EQ(m_combo->GetCount(), 8u);
        Keep(CaptureScreenArea(m_frame->GetScreenRect()),
             std::string("set-metadata-controls") + (scheme ? "-dark.png" : ".png"));
        const wxPoint at = m_pixelsButton->PopUpPoint();
        EXPECT_EQ(at.x, m_pixelsButton->GetScreenRect().GetRight() + 1);
        PopUp(m_pixelsButton, [&](const int& opened) {
            Output("xdotool key Down Right");
            if (PumpUntil([&] { return opened >= 2; }))
                Keep(MenuShot(at), std::string("set-metadata-field-menu") + (scheme ? "-dark.png" : ".png"));
            Output("xdotool key Return");
        });
        ASSERT_GE(m_pixels->GetSourceField(), 0);
        EXPECT_EQ(m_manager->handler->GetFieldKind(m_pixels->GetSourceField()), MetadataField::kInteger);
        EXPECT_FALSE(m_numeric->IsShown());
        EXPECT_TRUE(m_pixelsLabel->IsShown());
        EXPECT_EQ(m_pixelsLabel->GetValue().ToStdWstring(),
                  L"Value of : " + m_manager->handler->GetFieldName(m_pixels->GetSourceField()));
        EXPECT_FALSE(m_manager->handler->GetFieldName(m_pixels->GetSourceField()).empty());
        EXPECT_EQ(m_numeric->GetReferenceText(), m_pixelsLabel->GetValue().ToStdWstring());
        EXPECT_EQ(wxWindow::FindFocus(), m_pixelsLabel);
        // Own value brings the edit back with its text.
        PopUp(m_pixelsButton, [&](const int&) { Output("xdotool key Down Down Return"); });
        EXPECT_EQ(m_pixels->GetSourceField(), -1);
        EXPECT_TRUE(m_numeric->IsShown());
        EXPECT_FALSE(m_pixelsLabel->IsShown());
        EXPECT_EQ(m_numeric->GetValue(), "640");

        // The text menu: its first entry, the recent texts, opened; its first text put in.
        m_timerEdit->ChangeValue(L"");
        PopUp(m_captionButton, [&](const int& opened) {
            Output("xdotool key Down Right");
            if (PumpUntil([&] { return opened >= 2; }))
                Keep(MenuShot(m_captionButton->PopUpPoint()),
                     std::string("set-metadata-text-menu") + (scheme ? "-dark.png" : ".png"));
            Output("xdotool key Return");
        });
        EXPECT_EQ(m_timerEdit->GetValue(), "Harbour at dawn");
    }
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace SetMetadataControlsTest_cpp
