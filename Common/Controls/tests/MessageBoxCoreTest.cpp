#include "Controls/MessageBoxCore.h"

#include "Foundation/ResourceModule.h"
#include "RegistryFixture.h"

#include <gtest/gtest.h>

namespace MessageBoxCoreTest_cpp {
namespace {

using Ids = std::vector<UINT>;

TEST(MessageBoxRowTest, SetsAndExtrasGiveIdsInOrder) {
    struct Case {
        UINT style;
        bool report, details;
        Ids ids;
        bool close;
    };
    const Case cases[] = {
        {0, false, false, {1}, true},
        {1, false, false, {1, 2}, true},
        {2, false, false, {3, 4, 5}, false},
        {3, false, false, {6, 7, 2}, true},
        {3 | PPMB_YESTOALL | PPMB_NOTOALL, false, false, {6, 19, 7, 20, 2}, true},
        {4, false, false, {6, 7}, false},
        {4 | PPMB_YESTOALL, false, false, {6, 19, 7}, false},
        {4 | PPMB_NOTOALL, false, false, {6, 7, 20}, false},
        {5, false, false, {4, 2}, true},
        {6, false, false, {2, 10, 11}, true},
        {7, false, false, {11, 3}, false},
        {8, false, false, {14, 15, 2}, true},
        {9, false, false, {5, 16, 2}, true},
        {1 | PPMB_HELP, true, true, {1, 2, 9, 21, 31}, true},
        {2, true, false, {3, 4, 5, 21}, false},
        {7 | PPMB_HELP, false, true, {11, 3, 9, 31}, false},
    };
    int parentStandIn = 0;
    for (const Case& c : cases) {
        MessageBoxParams p;
        p.style = c.style;
        if (c.report) p.reportMessage = 0x8100, p.parent = reinterpret_cast<wxWindow*>(&parentStandIn);
        if (c.details) p.detailsText = L"details";
        MessageBoxRow row = BuildMessageBoxRow(p);
        EXPECT_EQ(row.ids, c.ids) << "style " << std::hex << c.style;
        EXPECT_EQ(row.closeAllowed, c.close) << "style " << std::hex << c.style;
    }
    // A Report button needs both a message and a parent.
    MessageBoxParams p;
    p.reportMessage = 0x8100;
    EXPECT_EQ(BuildMessageBoxRow(p).ids, Ids{1});
}

TEST(MessageBoxRowTest, CustomLinesReplaceTheSetAndNeverCancel) {
    MessageBoxParams p;
    p.style = 1;
    p.customButtons = L"One\r\nTwo\n\nThree\nFour\nFive";
    MessageBoxRow row = BuildMessageBoxRow(p);
    EXPECT_EQ(row.ids, (Ids{23, 24, 25, 26}));
    EXPECT_EQ(row.customCaptions, (std::vector<std::wstring>{L"One", L"Two", L"Three", L"Four"}));
    EXPECT_FALSE(row.closeAllowed);
    p.customButtons = L"Only";
    p.style = 0;
    EXPECT_FALSE(BuildMessageBoxRow(p).closeAllowed) << "an OK-only set with custom buttons";
    p.customButtons = L"";
    EXPECT_EQ(BuildMessageBoxRow(p).ids, Ids{1}) << "an empty text keeps the set";
}

TEST(MessageBoxRowTest, DefaultIndexBeyondTheRowIsTheFirst) {
    MessageBoxParams p;
    p.style = 3 | 0x200;
    EXPECT_EQ(BuildMessageBoxRow(p).defaultIndex, 2);
    p.style = 3 | 0x300;
    EXPECT_EQ(BuildMessageBoxRow(p).defaultIndex, 0);
    p.style = 3 | 0x300 | PPMB_HELP;
    EXPECT_EQ(BuildMessageBoxRow(p).defaultIndex, 3);
}

TEST(MessageBoxTextTest, CaptionChainAndStringIds) {
    ResourceModule module;
    module.SetString(9001, L"Okay");
    module.SetString(9002, L"");
    module.SetString(500, L"From the bundle");
    std::map<unsigned, const wchar_t*> map{{1, L"Mapped"}, {6, MessageBoxStringId(500)}, {7, L""}};
    MessageBoxParams p;
    p.stringsInstance = &module;
    EXPECT_EQ(MessageBoxButtonCaption(p, 1), L"Okay") << "string over built-in";
    EXPECT_EQ(MessageBoxButtonCaption(p, 2), L"Cancel") << "an empty string falls back";
    p.textMap = &map;
    EXPECT_EQ(MessageBoxButtonCaption(p, 1), L"Mapped") << "text map over string";
    EXPECT_EQ(MessageBoxButtonCaption(p, 6), L"From the bundle") << "a map entry may be an id";
    EXPECT_EQ(MessageBoxButtonCaption(p, 7), L"No") << "an empty map entry falls back";
    EXPECT_EQ(MessageBoxButtonCaption(p, PPMB_ID_CHECKBOX, L"Never again"), L"Never again");
    p.style |= PPMB_NORESOURCE;
    p.textMap = nullptr;
    EXPECT_EQ(MessageBoxButtonCaption(p, 1), L"OK") << "0x20000000 skips strings";
    EXPECT_EQ(ResolveMessageBoxText(p, MessageBoxStringId(500)), L"");
    p.style &= ~PPMB_NORESOURCE;
    EXPECT_EQ(ResolveMessageBoxText(p, MessageBoxStringId(500)), L"From the bundle");
    EXPECT_EQ(ResolveMessageBoxText(p, MessageBoxStringId(501)), L"");

    p.caption = nullptr;
    EXPECT_EQ(MessageBoxCaption(p, L"Parent"), L"Parent");
    EXPECT_EQ(MessageBoxCaption(p, L""), L"Error");
    p.caption = MessageBoxStringId(500);
    EXPECT_EQ(MessageBoxCaption(p, L"Parent"), L"From the bundle");
}

TEST(MessageBoxTextTest, CountdownFormatNeverReadsPastItsArguments) {
    EXPECT_EQ(FillCountdownFormat(L"%s (%d seconds remaining)", L"Title", 5), L"Title (5 seconds remaining)");
    EXPECT_EQ(FillCountdownFormat(L"%s = %d", L"OK", 3), L"OK = 3");
    EXPECT_EQ(FillCountdownFormat(L"%s %s %d %d %x 100%%", L"a", 1), L"a %s 1 %d %x 100%");
}

TEST(MessageBoxCountdownTest, DisabledOnTheButtonCountsThenEnables) {
    MessageBoxParams p;
    p.style = 1;
    MessageBoxRow row = BuildMessageBoxRow(p);
    CMessageBoxCountdown c(0, 3, false);
    auto ok = InitialButtonState(1, true, L"OK", c, 3, 0);
    EXPECT_EQ(ok.caption, L"OK = 3");
    EXPECT_FALSE(ok.enabled);
    EXPECT_FALSE(ok.isDefault);
    EXPECT_TRUE(InitialButtonState(2, false, L"Cancel", c, 3, 0).enabled);
    EXPECT_TRUE(InitialCloseEnabled(row, c, 3));
    EXPECT_EQ(c.Tick(), CMessageBoxCountdown::Step::Refresh);
    EXPECT_EQ(c.Remaining(), 2);
    EXPECT_EQ(c.Tick(), CMessageBoxCountdown::Step::Refresh);
    EXPECT_EQ(c.Tick(), CMessageBoxCountdown::Step::Enable);
    EXPECT_EQ(c.Tick(), CMessageBoxCountdown::Step::None);
    p.style = 1 | 0x100;  // Cancel is the default: no closing while it is disabled
    EXPECT_FALSE(InitialCloseEnabled(BuildMessageBoxRow(p), CMessageBoxCountdown(0, 3, false), 3));
}

TEST(MessageBoxCountdownTest, InCaptionDisablesAllButHelp) {
    CMessageBoxCountdown c(0, 2, true);
    EXPECT_TRUE(c.InCaption());
    EXPECT_FALSE(InitialButtonState(1, true, L"OK", c, 2, 0).enabled);
    EXPECT_FALSE(InitialButtonState(2, false, L"Cancel", c, 2, 0).enabled);
    auto help = InitialButtonState(PPMB_ID_HELP, false, L"Help", c, 2, 0);
    EXPECT_TRUE(help.enabled);
    EXPECT_EQ(help.caption, L"Help");
    EXPECT_EQ(InitialButtonState(1, true, L"OK", c, 2, 0).caption, L"OK") << "the caption counts instead";
    MessageBoxParams p;
    p.style = 1;
    EXPECT_FALSE(InitialCloseEnabled(BuildMessageBoxRow(p), c, 2));
    EXPECT_EQ(c.Tick(), CMessageBoxCountdown::Step::Refresh);
    EXPECT_EQ(c.Tick(), CMessageBoxCountdown::Step::Enable);
}

TEST(MessageBoxCountdownTest, TimeoutPressesAndWinsOverDisabled) {
    CMessageBoxCountdown timeout(3, 0, false);
    auto ok = InitialButtonState(1, true, L"OK", timeout, 0, 3);
    EXPECT_EQ(ok.caption, L"OK = 3");
    EXPECT_TRUE(ok.enabled);
    EXPECT_TRUE(ok.isDefault);
    std::vector<CMessageBoxCountdown::Step> steps;
    for (int i = 0; i < 4; ++i) steps.push_back(timeout.Tick());
    using S = CMessageBoxCountdown::Step;
    EXPECT_EQ(steps, (std::vector<S>{S::Refresh, S::Refresh, S::Press, S::None}));

    CMessageBoxCountdown both(5, 2, false);
    EXPECT_EQ(both.Remaining(), 5) << "the time-out wins";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(both.Tick(), S::Refresh);
    EXPECT_EQ(both.Tick(), S::Enable) << "enables without pressing";
    // Help as the default shows the count during a time-out.
    EXPECT_EQ(InitialButtonState(PPMB_ID_HELP, true, L"Help", CMessageBoxCountdown(4, 0, false), 0, 4).caption,
              L"Help = 4");
}

TEST(MessageBoxLayoutTest, MeasuredBoxWithHeaderAndDetails) {
    MessageBoxMeasures m;
    m.headerMinHeight = 40;
    m.header = {200, 16};
    m.message = {300, 48};
    m.details = {120, 32};
    m.controlAreaFramed = true;
    m.buttonTexts = {{20, 13}, {50, 13}, {63, 13}};  // OK, Cancel and the More captions
    m.buttonCount = 3;
    MessageBoxLayout l = LayOutMessageBox(m);
    EXPECT_EQ(l.headerHeight, 44);       // text + 2 x 14 over the minimum 40
    EXPECT_EQ(l.messageHeight, 76);      // 48 + 28
    EXPECT_EQ(l.detailsHeight, 60);      // 32 + 28, not counted in the window
    EXPECT_EQ(l.button.cx, 112);         // MulDiv(63, 80, 45)
    EXPECT_EQ(l.button.cy, 23);
    EXPECT_EQ(l.buttonAreaHeight, 22 + 23);
    EXPECT_EQ(l.client.cx, 11 + 3 * (11 + 112));  // the row is wider than the message
    EXPECT_EQ(l.client.cy, 44 + 76 + 45);
    const int rowWidth = 3 * 112 + 2 * 11;
    ASSERT_EQ(l.buttons.size(), 3u);
    EXPECT_EQ(l.buttons[0].x, (l.client.cx - rowWidth) / 2);
    EXPECT_EQ(l.buttons[1].x, l.buttons[0].x + 123);
    EXPECT_EQ(l.buttons[0].y, l.client.cy - 11 - 23) << "placed over the client without details";

    m.alignment = 1;
    m.checkBox = true;
    m.checkBoxBelow = true;
    m.checkBoxText = {90, 13};
    l = LayOutMessageBox(m);
    EXPECT_EQ(l.buttonAreaHeight, 22 + 24 + 23);
    EXPECT_EQ(l.buttons[2].x + 112, l.client.cx - 11);
    EXPECT_EQ(l.buttons[0].y, l.client.cy - 11 - 23 - 24);
    EXPECT_EQ(l.checkBox, (RECT{10, l.client.cy - 24, 23, l.client.cy - 11}));
    EXPECT_EQ(l.label.x, 29);
    m.checkBoxBelow = false;
    m.alignment = 0;
    l = LayOutMessageBox(m);
    EXPECT_EQ(l.checkBox.bottom, l.client.cy - (22 + 23));
    EXPECT_EQ(l.buttons[0].x, 11);
}

TEST(MessageBoxLayoutTest, SmallCaptionsKeepTheMinimumButton) {
    MessageBoxMeasures m;
    m.message = {10, 10};
    m.buttonTexts = {{10, 8}};
    m.buttonCount = 1;
    MessageBoxLayout l = LayOutMessageBox(m);
    EXPECT_EQ(l.button.cx, 80);
    EXPECT_EQ(l.button.cy, 23);
    EXPECT_EQ(l.headerHeight, 0);
    EXPECT_EQ(l.client.cx, 11 + 91);
}

class StoredAnswerTest : public FreshHives {};

TEST_F(StoredAnswerTest, KeyValueAndStyleBit) {
    EXPECT_EQ(MessageBoxAnswerKey(L"Vyk"), L"Software\\Vyk\\" + ProgramFileName() + L"\\PPMessageBox");
    EXPECT_EQ(MessageBoxAnswerKey(nullptr), L"Software\\" + ProgramFileName() + L"\\PPMessageBox");
    EXPECT_EQ(MessageBoxAnswerValue(L"Ask", 7), L"Ask7");

    MessageBoxParams p;
    p.style = 4 | PPMB_CHECKBOX;
    p.registryValuePrefix = L"Ask";
    p.registryValueNumber = 3;
    EXPECT_FALSE(ReadStoredAnswer(p));
    EXPECT_EQ(StoreAnswer(p, 6), 6);
    EXPECT_EQ(ReadStoredAnswer(p), 6);

    p.registryValueNumber = 4;
    p.style |= PPMB_CHECKBOX_CHECKED;
    EXPECT_EQ(StoreAnswer(p, 7), 7 | 0x2000000);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, MessageBoxAnswerKey(nullptr).c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueExW(key, L"Ask4", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 7u | 0x2000000u);

    p.style &= ~PPMB_CHECKBOX;
    EXPECT_FALSE(ReadStoredAnswer(p)) << "no check box, no stored answer";
}

TEST_F(StoredAnswerTest, UnreadableValuesShowTheBox) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, MessageBoxAnswerKey(nullptr).c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t text[] = L"6";
    RegSetValueExW(key, L"Ask1", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
    DWORD zero = 0;
    RegSetValueExW(key, L"Ask2", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
    RegCloseKey(key);
    MessageBoxParams p;
    p.style = PPMB_CHECKBOX;
    p.registryValuePrefix = L"Ask";
    for (int n : {1, 2, 3}) {
        p.registryValueNumber = n;
        EXPECT_FALSE(ReadStoredAnswer(p)) << n;
    }
}

}  // namespace
}  // namespace MessageBoxCoreTest_cpp
