// The maintenance wizards' frame without windows: the pages of each kind, the texts of the
// welcome and finish pages and the export folder's default.
#include <gtest/gtest.h>

#include "Foundation/RegistryKey.h"
#include "Maintenance/MaintenanceWizard.h"
#include "WinTesting/ScratchRegistry.h"

namespace {

using Role = MaintenancePageRole;

// Each row lists a kind's page templates in display order, and the whole list is compared, so a
// page added, dropped or moved fails here.
TEST(MaintenanceWizard, PagesOfEachKind) {
    struct Case {
        int kind;
        std::vector<int> templates;
        bool help;
    };
    const Case cases[] = {
        {kExportWizard, {6002, 6006, 6185, 6013, 6010, 6003}, true},
        {kImportWizard, {6002, 6007, 6013, 6010, 6003}, true},
        {kOptimizeWizard, {6002, 6008, 6013, 6010, 6003}, false},
        {kConvertWizard, {6002, 11450, 6302, 6013, 6010, 6003}, true},
    };
    for (const Case& c : cases) {
        const std::vector<MaintenancePageSpec> pages = MaintenanceWizardPages(c.kind);
        std::vector<int> templates;
        for (const MaintenancePageSpec& page : pages) {
            templates.push_back(page.templateId);
            // Help belongs to the wizard as a whole: each page's flag has to agree with the row,
            // and so does the presence of a help context for the kind, checked after the page
            // loop.
            EXPECT_EQ(page.help, c.help) << "kind " << c.kind << " page " << page.templateId;
            // Only the welcome and finish pages hide the header.
            const bool bare = page.role == Role::welcome || page.role == Role::finish;
            EXPECT_EQ(page.hideHeader, bare) << "kind " << c.kind << " page " << page.templateId;
            EXPECT_EQ(page.headerTitle == 0, bare) << "kind " << c.kind << " page " << page.templateId;
        }
        EXPECT_EQ(templates, c.templates) << "kind " << c.kind;
        EXPECT_EQ(pages.front().role, Role::welcome);
        // The closing pages are counted from the back because the number of pages before them
        // varies. For the optimize wizard's five pages, size() - 3 is index 2, template 6013; for
        // the export wizard's six it is index 3, the same template.
        EXPECT_EQ(pages[pages.size() - 3].role, Role::summary);
        EXPECT_EQ(pages[pages.size() - 2].role, Role::progress);
        EXPECT_EQ(pages.back().role, Role::finish);
        EXPECT_EQ(MaintenanceHelpContext(c.kind) != 0, c.help);
    }
    // The headers that carry the kind.
    const std::vector<MaintenancePageSpec> convert = MaintenanceWizardPages(kConvertWizard);
    // Whole specs are compared here, so the header ids are pinned along with the role. Index 2 is
    // template 6302, the page after 11450 in the list above.
    EXPECT_EQ(convert[2], (MaintenancePageSpec{Role::option, 6302, 6085, 6282, false, true}));
    EXPECT_EQ(convert[4], (MaintenancePageSpec{Role::progress, 6010, 6191, 6197, false, true}));
    // An unknown kind gives an empty list, not a fallback wizard, so a caller has to test for
    // empty before it uses front() or back().
    EXPECT_TRUE(MaintenanceWizardPages(0).empty());
    EXPECT_TRUE(MaintenanceWizardPages(5).empty());
}

// The texts depend on the kind, the result and whether the run left a failure text. That text
// matters for kMaintenanceFailed: without it the optimize wizard shows 6164, with it the id
// becomes 0 and the flag true. Success and a missing source keep their ids even when the flag is
// passed.
TEST(MaintenanceWizard, FinishPageTexts) {
    struct Case {
        int kind, result;
        bool failureText;
        MaintenanceFinishTexts texts;
    };
    const Case cases[] = {
        {kImportWizard, kMaintenanceSucceeded, false, {6109, 6163, false}},
        {kImportWizard, kMaintenanceSucceeded, true, {6109, 6163, false}},
        {kOptimizeWizard, kMaintenanceFailed, false, {6159, 6164, false}},
        {kOptimizeWizard, kMaintenanceFailed, true, {6159, 0, true}},
        {kConvertWizard, kMaintenanceSourceMissing, true, {6160, 6165, false}},
        // An export stopped short reads the same whatever the kind.
        {kExportWizard, kMaintenanceExportStopped, true, {6116, 6115, false}},
        {kOptimizeWizard, kMaintenanceExportStopped, false, {6116, 6115, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FinishPageTexts(c.kind, c.result, c.failureText), c.texts) << c.kind << "/" << c.result;
    const MaintenanceWelcomeTexts welcome = WelcomePageTexts(kOptimizeWizard);
    EXPECT_EQ(welcome.title, 6177u);
    EXPECT_EQ(welcome.text, 6063u);
    EXPECT_EQ(welcome.caption, 11463u);
}

using ExportFolder = ScratchRegistryTest;

// The steps share one registry key and build on each other: the default is checked while no
// ExportPath is stored, then a usable value, then one that is too long.
TEST_F(ExportFolder, StoredValueElseBesideTheCatalog) {
    const std::wstring key = MaintenanceKeyPath(L"Software\\Lumvue Tests\\Export");
    EXPECT_EQ(key, L"Software\\Lumvue Tests\\Export\\DBMaint");
    // The default swaps the catalog folder's last component for Export, with or without a trailing
    // separator.
    EXPECT_EQ(ExportFolderOf(key, L"/data/Catalogs/Default/"), L"/data/Catalogs/Export");
    EXPECT_EQ(ExportFolderOf(key, L"/data/Catalogs/Default"), L"/data/Catalogs/Export");
    // A catalog directly under the root must not produce a doubled separator.
    EXPECT_EQ(DefaultExportFolder(L"/Default/"), L"/Export");
    RegistryKey maintenance;
    ASSERT_EQ(maintenance.Open(HKEY_CURRENT_USER, key.c_str()), ERROR_SUCCESS);
    maintenance.SetString(L"ExportPath", L"/media/exports/last");
    EXPECT_EQ(ExportFolderOf(key, L"/data/Catalogs/Default/"), L"/media/exports/last");
    // A stored folder that does not fit the pages' 261 characters gives way to the default.
    maintenance.SetString(L"ExportPath", (L"/" + std::wstring(kMaintenancePathChars, L'x')).c_str());
    EXPECT_EQ(ExportFolderOf(key, L"/data/Catalogs/Default/"), L"/data/Catalogs/Export");
    // A default that is itself too long comes back empty, not cut short, since a truncated path
    // would name some other folder.
    EXPECT_EQ(DefaultExportFolder(L"/" + std::wstring(kMaintenancePathChars, L'y') + L"/Default/"), L"");
    EXPECT_EQ(WithTrailingSeparator(L"/data/Catalogs/Default"), L"/data/Catalogs/Default/");
    // The separator is added once, so the call can be repeated on its own result.
    EXPECT_EQ(WithTrailingSeparator(L"/data/Catalogs/Default/"), L"/data/Catalogs/Default/");
}

}  // namespace
