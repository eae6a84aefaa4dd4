// The converters' entry: the application registers them with the maintenance interface at
// start-up, before the request layer runs, so that the catalog library never links up here.
#pragma once

#include <string>

class ResourceModule;

// Registers the converter of each supported older catalog kind. `applicationKey` names the
// settings key whose "\DBMaint" holds "LegacyCodePage"; empty: the default code page.
void RegisterCatalogConverters(const std::wstring& applicationKey = {});
// Puts the converters' texts into the program's string table.
void AddConverterStrings(ResourceModule& module);
