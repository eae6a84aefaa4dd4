// Typed field values in and out of a table column: the one place that knows how each
// data type is stored, shared by the Asset table and its sub-tables.
#pragma once

#include <cstdint>

#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBTableBase.h"

namespace fieldvalueio {

// Stores the value in the current record's column; multi-choice kinds only add the
// field's id to `multiIds`.
int StoreValue(CDBTableBase& t, CDBFieldValueBase& value, CDBIDVector* multiIds, const char* column);
// Reads the value from the current record (multi-choice kinds from the asset's lookup
// values).
int LoadValue(CDBTableBase& t, CDBLookupValueItemTable* lookupValues, int64_t assetId, CDBFieldValueBase& value,
              const CDBFieldSetFieldRec& field);

}  // namespace fieldvalueio
