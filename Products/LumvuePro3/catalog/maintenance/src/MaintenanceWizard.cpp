#include "Maintenance/MaintenanceWizard.h"

#include "Foundation/RegistryKey.h"

int MaintenanceHelpContext(int kind) {
    switch (kind) {
    case kExportWizard: return 4000;
    case kImportWizard: return 4100;
    case kConvertWizard: return 4200;
    default: return 0;
    }
}

std::vector<MaintenancePageSpec> MaintenanceWizardPages(int kind) {
    if (kind < kExportWizard || kind > kConvertWizard) return {};
    using Role = MaintenancePageRole;
    const bool help = kind != kOptimizeWizard;
    const auto k = unsigned(kind);
    std::vector<MaintenancePageSpec> pages;
    pages.push_back({Role::welcome, kMaintenanceWelcomePage, 0, 0, true, help});
    pages.push_back({Role::option, kind == kConvertWizard ? kConvertSourcePage : 6005 + kind, 6081 + k, 6091 + k, false, help});
    if (kind == kConvertWizard) pages.push_back({Role::option, kConvertOptionPage, 6081 + k, 6282, false, help});
    if (kind == kExportWizard) pages.push_back({Role::option, kExportSecondPage, 6193, 6225, false, help});
    pages.push_back({Role::summary, kMaintenanceSummaryPage, 6124, 6181 + k, false, help});
    pages.push_back({Role::progress, kMaintenanceProgressPage, 6187 + k, 6193 + k, false, help});
    pages.push_back({Role::finish, kMaintenanceFinishPage, 0, 0, true, help});
    return pages;
}

MaintenanceWelcomeTexts WelcomePageTexts(int kind) {
    const auto k = unsigned(kind);
    return {6174 + k, 6060 + k, 11460 + k};
}

MaintenanceFinishTexts FinishPageTexts(int kind, int result, bool hasFailureText) {
    MaintenanceFinishTexts texts;
    // An export stopped short says so whatever the kind.
    if (result == kMaintenanceExportStopped) return {6116, 6115, false};
    texts.title = result <= 0 ? 6107 + unsigned(kind) : 6156 + unsigned(kind);
    texts.useFailureText = result == kMaintenanceFailed && hasFailureText;
    texts.body = texts.useFailureText ? 0 : 6163 + unsigned(result);
    return texts;
}

std::wstring WithTrailingSeparator(std::wstring folder) {
    if (folder.empty() || folder.back() != L'/') folder += L'/';
    return folder;
}

std::wstring MaintenanceKeyPath(const std::wstring& applicationKeyPath) { return applicationKeyPath + L"\\DBMaint"; }

std::wstring DefaultExportFolder(const std::wstring& catalogFolder) {
    std::wstring folder = catalogFolder;
    if (!folder.empty() && folder.back() == L'/') folder.pop_back();
    const size_t cut = folder.rfind(L'/');
    folder = cut == std::wstring::npos ? std::wstring() : folder.substr(0, cut + 1);
    folder += L"Export";
    return folder.size() < kMaintenancePathChars ? folder : std::wstring();
}

std::wstring ExportFolderOf(const std::wstring& maintenanceKeyPath, const std::wstring& catalogFolder) {
    RegistryKey key;
    std::wstring stored;
    // A stored folder too long for the pages is passed over, as a key without the value.
    if (key.OpenReadKey(HKEY_CURRENT_USER, maintenanceKeyPath.c_str()) == ERROR_SUCCESS &&
        key.QueryStringValue(L"ExportPath", stored) == ERROR_SUCCESS && stored.size() < kMaintenancePathChars)
        return stored;
    return DefaultExportFolder(catalogFolder);
}
