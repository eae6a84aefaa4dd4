#include "Converters/CatalogConverters.h"

#include <memory>

#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Converters/DB70Converter.h"
#include "Foundation/ResourceModule.h"

void RegisterCatalogConverters(const std::wstring& applicationKey) {
    const std::wstring maintenanceKey = applicationKey.empty() ? std::wstring() : applicationKey + L"\\DBMaint";
    CDBMaintenanceInterface::RegisterConverterFactory(
        CDB70Converter::kKind, [maintenanceKey](CDBConnectionCore* core, const std::string& sourcePath,
                                                const CDBConvertRequest& request, CDBConverterIDs* ids) {
            return std::make_unique<CDB70Converter>(core, sourcePath, ids, nullptr, request.Queue,
                                                    CLegacyText::ReadSetting(maintenanceKey));
        });
}

void AddConverterStrings(ResourceModule& module) {
    module.SetString(CDB70Converter::IDS_CONVERTING, L"Converting the catalog of the earlier edition");
    // A category root of this name is the earlier edition's own, for pictures of the last
    // import; it means nothing in the new catalog.
    module.SetString(CDB70Converter::IDS_SKIPPED_ROOT_PREFIX, L"Last Import");
}
