/*
 * Fills a resource module with the English default texts of the catalog tables: file and asset
 * type names, progress messages and rating labels. The asset schema's own strings are added last,
 * by a separate call on the same module.
 */
#include "Catalog/tables/CatalogStrings.h"

#include "Foundation/ResourceModule.h"

void AddCatalogStrings(ResourceModule& module) {
    module.SetString(IDS_DB_DEFAULT_FILE_TYPE, L"Images");
    // Extensions are written without dots and separated by semicolons; the list for the second
    // file type below keeps the same form.
    module.SetString(IDS_DB_DEFAULT_FILE_TYPE_EXTENSIONS, L"jpg;jpeg;jpe;tif;tiff;png;gif;bmp;webp");
    module.SetString(IDS_DB_SECOND_FILE_TYPE, L"RAW images");
    module.SetString(IDS_DB_SECOND_FILE_TYPE_EXTENSIONS, L"dng;crw;cr2;nef;orf;pef;arw;srf;raf;mrw;rw2");
    module.SetString(IDS_DB_MAINTENANCE_DONE, L"Done");
    module.SetString(IDS_DB_OPTIMIZING_WORDS, L"Removing unused search words");
    module.SetString(IDS_DB_DEFAULT_ASSET_TYPE, L"Image");
    module.SetString(IDS_DB_DEFAULT_ASSET_TYPE_DESCRIPTION, L"Still images");
    // The %s stands for the table name, so a changed text has to keep it, here and in the other
    // table messages.
    module.SetString(IDS_DB_PACKING_TABLE, L"Packing table %s");
    module.SetString(IDS_DB_COMPRESSING_MEMO, L"Compressing the notes of table %s");
    module.SetString(IDS_DB_REINDEXING_TABLE, L"Rebuilding the indexes of table %s");
    module.SetString(IDS_DB_COPYING_TABLE, L"Copying table %s");
    module.SetString(IDS_DB_IMPORTING_TABLE, L"Importing table %s");
    module.SetString(IDS_DB_EXPORTING_KEYWORDS, L"Exporting keywords");
    module.SetString(IDS_DB_EXPORTING_CATEGORIES, L"Exporting categories");
    module.SetString(IDS_DB_REBUILDING_THUMBNAILS, L"Putting the thumbnails in folder order");
    module.SetString(IDS_DB_EXPORTING_ASSETS, L"Exporting assets");
    module.SetString(IDS_DB_IMPORTING_KEYWORDS, L"Importing keywords");
    module.SetString(IDS_DB_IMPORTING_CATEGORIES, L"Importing categories");
    module.SetString(IDS_DB_IMPORTING_ROOTS, L"Importing folder roots");
    module.SetString(IDS_DB_IMPORTING_ASSETS, L"Importing assets");
    module.SetString(IDS_DB_REBUILDING_TABLE, L"Copying the records of table %s");
    module.SetString(IDS_DB_IMPORTING_LARGE_TABLE, L"Importing table %s (this can take a while)");
    const wchar_t* ratings[] = {L"No rating", L"1 star", L"2 stars", L"3 stars", L"4 stars", L"5 stars"};
    // The six rating ids must be consecutive from IDS_DB_RATING_0, because each id is computed: i
    // = 3 stores "3 stars" under IDS_DB_RATING_0 + 3.
    for (unsigned i = 0; i < 6; ++i) module.SetString(IDS_DB_RATING_0 + i, ratings[i]);
    AddAssetSchemaStrings(module);
}
