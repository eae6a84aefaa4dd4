// The print dialog's rules without its window: the request's defaults, the locale's unit factor
// and separator (beside what `locale` reports), the number boxes' characters, the placement
// against the displays and the print commands' launch modes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "ImageDocument/Image.h"
#include "Print/PrintDialogRules.h"
#include "Win/TextCodec.h"

namespace PrintDialogRulesTest_cpp {
namespace {

// What the locale tool reports for a keyword of `locale`.
std::string LocaleTool(const std::string& locale, const std::string& keyword) {
    // LC_ALL overrides the other locale variables of the environment. Error text is dropped, so a
    // failed call gives an empty string.
    const std::string command = "LC_ALL=" + locale + " locale -k " + keyword + " 2>/dev/null";
    // The deleter is pclose, since a stream from popen must not be closed with fclose; unique_ptr
    // does not call it when popen returned null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::array<char, 256> line{};
    std::string out;
    while (pipe && std::fgets(line.data(), int(line.size()), pipe.get())) out += line.data();
    // The tool prints keyword=value, with quotes around strings but not numbers: decimal_point=","
    // comes back as a bare comma and measurement=1 as 1.
    const size_t at = out.find('=');
    if (at == std::string::npos) return {};
    std::string value = out.substr(at + 1);
    while (!value.empty() && (value.back() == '\n' || value.back() == '"')) value.pop_back();
    if (!value.empty() && value.front() == '"') value.erase(0, 1);
    return value;
}

TEST(PrintRequest, ACallersRequestStartsFromTheDefaultsUnderItsPrintKey) {
    const PrintRequest r = MakePrintRequest(L"Software\\Vyk\\Lumvue", L"Lumvue");
    EXPECT_EQ(r.settingsKey, L"Software\\Vyk\\Lumvue\\PrintOptions");
    EXPECT_EQ(r.title, L"Lumvue");
    // 1.0 is the scale at which an actual-size print follows the picture's own resolution.
    EXPECT_EQ(r.printScale, 1.0);
    EXPECT_EQ(r.show, 1);
    EXPECT_EQ(r.crop, (RECT{}));
    EXPECT_EQ(r.keepImagesLoaded, 0);
    EXPECT_EQ(r.colorManagement.enabled, 0);
    EXPECT_EQ(r.colorManagement.intent, 0);
    EXPECT_EQ(r.colorManagement.useEmbedded, 1);
    EXPECT_TRUE(r.helpFile.empty());
    EXPECT_TRUE(r.launchText.empty());
}

TEST(PrintLocale, TheUnitFactorAndSeparatorFollowTheLocalesMeasurementAndNumbers) {
    // The factor turns inches into the unit shown: 25.4 millimetres for metric locales, 1.0 where
    // inches or pixels are shown. The kind can overrule the locale, as the second German case
    // shows.
    const struct {
        const char* locale;
        int kind;
        double factor;
        const wchar_t* separator;
    } cases[] = {
        {"de_DE.UTF-8", kPrintFullPage, 25.4, L","},
        {"de_DE.UTF-8", kPrintContactSheetOutput, 1.0, L","},  // sheets written to files count pixels
        {"en_US.UTF-8", kPrintFullPage, 1.0, L"."},
        {"en_US.UTF-8", kPrintLayout, 1.0, L"."},
        {"C", kPrintContactSheet, 25.4, L"."},  // the C locale measures in metric
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Only a probe for whether the locale is installed. GTEST_SKIP returns from the whole
        // test, so the cases after a missing locale do not run either.
        locale_t probe = newlocale(LC_ALL_MASK, c.locale, locale_t(0));
        if (!probe) GTEST_SKIP() << c.locale << " is not installed";
        freelocale(probe);
        const PrintLocale locale = PrintLocaleOf(c.locale);
        EXPECT_EQ(PrintUnitFactor(locale.metric, c.kind), c.factor);
        EXPECT_EQ(locale.decimalSeparator, c.separator);
        // Beside the C library's own tool.
        EXPECT_EQ(locale.metric, LocaleTool(c.locale, "measurement") == "1");
        EXPECT_EQ(win::WideToUtf8(locale.decimalSeparator), LocaleTool(c.locale, "decimal_point"));
    }
}

TEST(PrintNumberBox, OnlyDigitsThePointAndTheLocalesSeparatorAreNumberCharacters) {
    // Characters are checked, not the form of the number, so an empty box passes. The point is
    // accepted beside any separator, but a comma only where it is the separator. Signs, exponents
    // and spaces are refused.
    const struct {
        const wchar_t* text;
        const wchar_t* separator;
        bool invalid;
    } cases[] = {
        {L"", L",", false},       {L"12,5", L",", false}, {L"12.5", L",", false}, {L"12,5", L".", true},
        {L"1e3", L".", true},     {L"-2", L".", true},    {L" 2", L".", true},    {L"2\u00a0", L"\u00a0", false},
        {L"0123456789", L".", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasInvalidNumberChars(c.text, c.separator), c.invalid)
            << win::WideToUtf8(c.text) << " with " << win::WideToUtf8(c.separator);
}

TEST(PrintDialogPlacement, AStoredRectangleOpensWhereItWasOnAVisibleDisplayAndAtLeastTheMinimum) {
    // The displays lie side by side and differ in height, so a rectangle cut or moved to the wrong
    // one shows in the result.
    const std::vector<RECT> displays = {{0, 0, 1920, 1050}, {1920, 0, 3200, 1024}};
    const RECT owner{100, 100, 1100, 800};
    const SIZE minimum{768, 610};
    // The owner's centre is (600, 450), so 900 x 700 lands at (150, 100). The rectangle partly off
    // lies over both displays, with more of it on the first, 420 x 450 against 380 x 424, and
    // moves there: 1920 - 800 = 1120 and 1050 - 700 = 350.
    const struct {
        const char* name;
        std::optional<RECT> stored;
        RECT placed;
    } cases[] = {
        {"kept", RECT{50, 40, 950, 740}, {50, 40, 950, 740}},
        {"on the second display", RECT{2000, 100, 2900, 800}, {2000, 100, 2900, 800}},
        {"off every display: centred on the owner", RECT{5000, 3000, 5900, 3700}, {150, 100, 1050, 800}},
        {"left of every display", RECT{-2000, 100, -1100, 800}, {150, 100, 1050, 800}},
        {"below the minimum: the minimum", RECT{50, 40, 300, 200}, {50, 40, 818, 650}},
        {"larger than its display: cut to it", RECT{2000, 0, 3500, 1200}, {1920, 0, 3200, 1024}},
        {"partly off: moved onto it", RECT{1500, 600, 2300, 1300}, {1120, 350, 1920, 1050}},
        {"none stored: the first display", std::nullopt, {0, 0, 1920, 1050}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacePrintDialog(c.stored, displays, owner, minimum), c.placed) << c.name;
    // Without an owner the first display takes its place.
    EXPECT_EQ(PlacePrintDialog(RECT{5000, 0, 5800, 700}, displays, RECT{}, minimum), (RECT{560, 175, 1360, 875}));
}

DirEntryRefCountPtr Item(const std::wstring& path) {
    FindData data;
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole path becomes the name; an
    // empty path gives an empty name.
    data.name = path.substr(path.rfind(L'/') + 1);
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

TEST(PrintSetup, ItemsWithoutAPathOrAnImageAreLeftOutAndTheCallersImagesStayItsOwn) {
    CDirRefTable items;
    for (const wchar_t* path : {L"/p/a.jpg", L"/p/b.jpg", L"", L"/p/d.jpg", L"/p/e.jpg"}) items.Add(Item(path));
    Image a(L"/p/a.jpg"), b(L"/p/b.jpg"), d(L"/p/d.jpg");
    Table<Image, Image*> images;
    // Images match items by position, so the item without a path needs an entry too; otherwise d
    // would slide to the wrong item.
    for (Image* image : {&a, &b, &a, &d}) images.Add(image);  // none for e.jpg
    {
        // The inner scope ends the dialog while a, b and d are still alive. They are on the stack,
        // so a dialog that deleted them would crash here.
        CPrintDlgCore dlg;
        PrintRequest request = MakePrintRequest(L"K", L"T");
        ASSERT_EQ(dlg.SetupFromItemsAndImages(request, nullptr, items, images), 1);
        ASSERT_EQ(dlg.m_images.GetCount(), 3);
        EXPECT_EQ(dlg.m_images.GetAt(0)->m_path, L"/p/a.jpg");
        EXPECT_EQ(dlg.m_images.GetAt(2)->m_path, L"/p/d.jpg");
        EXPECT_EQ(dlg.m_images.GetAt(2)->m_image, &d);  // by the item's position
        EXPECT_EQ(dlg.m_images.GetAt(2)->m_owner, 0);
        EXPECT_EQ(dlg.m_request.settingsKey, L"K\\PrintOptions");
        // The dialog keeps the address of the caller's table, so the table has to outlive it.
        EXPECT_EQ(dlg.m_items, &items);
    }  // the dialog's end leaves the caller's images alone
    // Without a table of images, e.jpg is no longer left out: the dialog makes an image for each
    // path, although none of these files exists.
    CPrintDlgCore dlg;
    ASSERT_EQ(dlg.SetupFromItems(MakePrintRequest(L"K", L"T"), nullptr, items), 1);
    ASSERT_EQ(dlg.m_images.GetCount(), 4);  // every item with a path, each with an image of its own
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dlg.m_images.GetAt(i)->m_owner, 1) << i;
        EXPECT_NE(dlg.m_images.GetAt(i)->m_image, nullptr) << i;
    }
    // Index 2, not 3, since the item without a path is dropped and the later ones move up.
    EXPECT_EQ(dlg.m_images.GetAt(2)->m_path, L"/p/d.jpg");
}

TEST(PrintCommands, EachCommandOpensTheDialogInItsLaunchModeAndKind) {
    using S = CPrintDlgSettings;
    // The first two commands open the same kind and differ only in launch mode, so the kind alone
    // does not tell them apart.
    const struct {
        int command, mode, kind;
    } cases[] = {
        {2106, S::kLaunchGeneral, kPrintFullPage},
        {10377, S::kLaunchFullPage, kPrintFullPage},
        {10376, S::kLaunchContactSheet, kPrintContactSheet},
        {12230, S::kLaunchLayout, kPrintLayout},
        {2068, S::kLaunchContactSheetOutput, kPrintContactSheetOutput},
    };
    for (const auto& c : cases) {
        const std::optional<PrintLaunch> launch = PrintLaunchOf(c.command);
        // Has to be an ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(launch) << c.command;
        EXPECT_EQ(launch->launchMode, c.mode) << c.command;
        EXPECT_EQ(launch->printKind, c.kind) << c.command;
    }
    EXPECT_FALSE(PrintLaunchOf(2858));  // the print-layout plug-in's own command
}

}  // namespace
}  // namespace PrintDialogRulesTest_cpp
