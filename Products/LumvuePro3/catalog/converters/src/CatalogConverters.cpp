/*
 * Connects the kinds of older catalogs with the converters that read them. For each kind a factory
 * is registered that makes the converter when a conversion is requested, over the request's source
 * and queue and with the code page set at that time. A second function fills in the texts that the
 * converters show or compare with.
 */
#include "Converters/CatalogConverters.h"

#include <memory>

#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Converters/DB4XConverter.h"
#include "Converters/DB5XConverter.h"
#include "Converters/DB6XConverter.h"
#include "Converters/DB70Converter.h"
#include "Converters/DBLaterConverters.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"

void RegisterCatalogConverters(const std::wstring& applicationKey) {
    // An empty application key leaves the maintenance key empty as well, rather than making a key
    // that begins with a backslash.
    const std::wstring maintenanceKey = applicationKey.empty() ? std::wstring() : applicationKey + L"\\DBMaint";
    // Each kind's converter over the request's source, with the code page of the setting.
    auto registerKind = [&](int kind, auto make) {
        // The inner function holds copies of the key and of `make`, because it is called long
        // after this function's own variables are gone.
        CDBMaintenanceInterface::RegisterConverterFactory(
            kind, [maintenanceKey, make](CDBConnectionCore* core, const std::string& sourcePath,
                                         const CDBConvertRequest& request, CDBConverterIDs* ids) {
                // The setting is read when a converter is made, not at registration, so a changed
                // code page applies to the next conversion.
                return make(core, sourcePath, ids, request.Queue, CLegacyText::ReadSetting(maintenanceKey));
            });
    };
    // The converter type appears in no parameter and cannot be deduced, which is why the calls
    // below spell out `make.operator()<...>()`.
    auto make = []<class Converter>() {
        return [](CDBConnectionCore* core, const std::string& sourcePath, CDBConverterIDs* ids,
                  CQueryResultQueue* queue, const std::string& codePage) -> std::unique_ptr<CDBConverter> {
            return std::make_unique<Converter>(core, sourcePath, ids, nullptr, queue, codePage);
        };
    };
    // The Pro 1.x kind re-encodes the develop settings; 8.1 shares the class without that.
    auto makePro1X = [](int reencode) {
        return [reencode](CDBConnectionCore* core, const std::string& sourcePath, CDBConverterIDs* ids,
                          CQueryResultQueue* queue, const std::string& codePage) -> std::unique_ptr<CDBConverter> {
            return std::make_unique<CDBPro1XConverter>(core, sourcePath, ids, nullptr, reencode, queue, codePage);
        };
    };
    // The 4.x converter takes one more argument: 0 says that it runs by itself, so its progress
    // goes up to 100 and it posts the final report.
    registerKind(CDB4XConverter::kKind, [](CDBConnectionCore* core, const std::string& sourcePath, CDBConverterIDs* ids,
                                           CQueryResultQueue* queue,
                                           const std::string& codePage) -> std::unique_ptr<CDBConverter> {
        return std::make_unique<CDB4XConverter>(core, sourcePath, ids, 0, nullptr, queue, codePage);
    });
    // The 5.x kind's source is the folder of its extension tables, its second path the image database.
    CDBMaintenanceInterface::RegisterConverterFactory(
        CDB5XConverter::kKind, [maintenanceKey](CDBConnectionCore* core, const std::string& sourcePath,
                                                const CDBConvertRequest& request,
                                                CDBConverterIDs* ids) -> std::unique_ptr<CDBConverter> {
            // The order of the paths differs from the other converters: the image database comes
            // first, then the folder of the extension tables.
            return std::make_unique<CDB5XConverter>(core, win::WideToUtf8(request.SecondPath), sourcePath, ids, nullptr,
                                                    request.Queue, CLegacyText::ReadSetting(maintenanceKey));
        });
    registerKind(CDB6XConverter::kKind, make.operator()<CDB6XConverter>());
    registerKind(CDB70Converter::kKind, make.operator()<CDB70Converter>());
    registerKind(CDB80Converter::kKind, make.operator()<CDB80Converter>());
    registerKind(CDBPro1XConverter::kKind, makePro1X(0));
    registerKind(CDBPro1XConverter::kKindPro1X, makePro1X(1));
    registerKind(CDB90Converter::kKind, make.operator()<CDB90Converter>());
    // Two kinds lead to the same converter here, and so do the two registrations after them; only
    // the kind under which a request finds it differs.
    registerKind(CDB10Converter::kKindPro20, make.operator()<CDB10Converter>());
    registerKind(CDB10Converter::kKind, make.operator()<CDB10Converter>());
    registerKind(CDBPro25Converter::kKind11, make.operator()<CDBPro25Converter>());
    registerKind(CDBPro25Converter::kKind, make.operator()<CDBPro25Converter>());
}

void AddConverterStrings(ResourceModule& module) {
    // The 4.x converter loads this text too, for the first message of its run.
    module.SetString(CDB70Converter::IDS_CONVERTING, L"Converting the catalog of the earlier edition");
    module.SetString(CDB5XConverter::IDS_CONVERTING_EXTENSIONS, L"Converting the categories and dates of the catalog");
    // A category root of this name is the earlier edition's own, for pictures of the last
    // import; it means nothing in the new catalog.
    module.SetString(CDB70Converter::IDS_SKIPPED_ROOT_PREFIX, L"Last Import");
}
