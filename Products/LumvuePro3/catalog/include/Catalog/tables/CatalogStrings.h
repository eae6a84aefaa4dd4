// The catalog's texts by string id, in English: the progress texts of the table
// maintenance (each takes the table name for its "%s"), the default types of a new
// catalog and the rating items.
#pragma once

class ResourceModule;

enum : unsigned {
    IDS_DB_DEFAULT_FILE_TYPE = 22500,
    IDS_DB_DEFAULT_FILE_TYPE_EXTENSIONS = 22501,
    IDS_DB_SECOND_FILE_TYPE = 22502,
    IDS_DB_SECOND_FILE_TYPE_EXTENSIONS = 22503,
    IDS_DB_PACKING_TABLE = 22504,
    IDS_DB_COMPRESSING_MEMO = 22505,
    IDS_DB_REINDEXING_TABLE = 22506,
    IDS_DB_COPYING_TABLE = 22508,
    IDS_DB_IMPORTING_TABLE = 22510,
    IDS_DB_REBUILDING_TABLE = 22511,
    IDS_DB_MAINTENANCE_DONE = 22512,
    IDS_DB_DEFAULT_ASSET_TYPE = 22621,
    IDS_DB_DEFAULT_ASSET_TYPE_DESCRIPTION = 22622,
    IDS_DB_IMPORTING_LARGE_TABLE = 22626,
    IDS_DB_EXPORTING_KEYWORDS = 22632,
    IDS_DB_EXPORTING_CATEGORIES = 22633,
    IDS_DB_IMPORTING_KEYWORDS = 22634,
    IDS_DB_IMPORTING_CATEGORIES = 22635,
    IDS_DB_REBUILDING_THUMBNAILS = 22749,
    IDS_DB_EXPORTING_ASSETS = 22751,
    IDS_DB_IMPORTING_ASSETS = 22752,
    IDS_DB_IMPORTING_ROOTS = 22762,
    IDS_DB_OPTIMIZING_WORDS = 22957,
    IDS_DB_RATING_0 = 24016,  // the rating list's items "0" to "5", 24016 to 24021
};

// Puts the catalog's texts into the program's string table, the asset schema's among them.
void AddCatalogStrings(ResourceModule& module);
// The asset schema's field names and built-in list item texts alone.
void AddAssetSchemaStrings(ResourceModule& module);
