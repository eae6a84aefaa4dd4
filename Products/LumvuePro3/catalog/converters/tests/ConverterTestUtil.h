// Shared pieces of the converter tests: a new catalog opened exclusively as the target, an
// old catalog written by Perl's XBase module (tests/data/write_70_catalog.pl), and the new
// catalog's tables read back by Python's dbfread.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Catalog/connection/DBFieldSetInterface.h"
#include "Catalog/connection/DBLookupListInterface.h"
#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Converters/DB4XConverter.h"
#include "Converters/CatalogConverters.h"
#include "QueueDrain.h"
#include "ServiceTestUtil.h"

namespace convtest {

using namespace cattest;

class ConverterTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The catalog's texts and the converters' are the program's during the tests.
        static ResourceModule strings;
        static const bool filled = (AddCatalogStrings(strings), AddConverterStrings(strings), true);
        (void)filled;
        SetDefaultResourceModule(&strings);
        source = root / "old70";
        Reopen(CDBConnectionCore::kExclusive);
    }
    // The old catalog, with the script's options ("major=0", "nothumbs=1", ...).
    void WriteOldCatalog(const std::string& options = {}) {
        int status = 0;
        const std::string out = RunCommand("/usr/bin/perl " + std::string(LUMVUE_TEST_DATA) + "/write_70_catalog.pl " +
                                               source.string() + " " + options + " 2>&1",
                                           status);
        ASSERT_EQ(status, 0) << out;
    }
    CDBConvertRequest Request(CQueryResultQueue* queue = nullptr) {
        CDBConvertRequest r;
        r.Kind = 4;
        r.SourcePath = source.wstring();
        r.Option = 1;
        r.CheckOff = 1;
        r.Queue = queue;
        return r;
    }
    // "FIELD=value ..." per live record of the new catalog's table, the fields in the order
    // given; numbers without a fraction as integers, text as UTF-8.
    std::vector<std::string> ReadBack(const std::string& table, const std::string& fields) {
        db.reset();  // the files complete and closed
        int status = 0;
        const std::string out = RunCommand(
            "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nfs = sys.argv[2].split(',')\n"
            "def v(x):\n if x is None: return ''\n if isinstance(x, float) and x == int(x): return str(int(x))\n if isinstance(x, bytes): return x.decode('latin-1')\n"
            " return str(x)\nfor r in DBF(sys.argv[1], encoding='utf-8', char_decode_errors='strict', ignore_missing_memofile=True):\n"
            " print(' '.join(f + '=' + v(r[f]) for f in fs))\" " +
                (folder / (table + ".dbf")).string() + " " + fields + " 2>&1",
            status);
        EXPECT_EQ(status, 0) << out;
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        Reopen(CDBConnectionCore::kExclusive);
        return lines;
    }
    CDBMaintenanceInterface* M() { return db->GetMaintenanceInterface(); }

    fs::path source;
};

// The ids of the new catalog that the image database's conversion reads: the keyword field
// and list, the image-type list and two field sets.
inline void FillImageDBIDs(CDBConnection& db, CDBConverterIDs* ids) {
    CDBFieldSetFieldRec keywords;
    ASSERT_EQ(db.GetFieldSetInterface()->GetFieldSetFieldInfo(std::wstring(L"Keywords"), &keywords), CDBS_SUCCESS);
    ids->IDs[CDB4XConverter::kKeywordField] = keywords.ID;
    ids->IDs[CDB4XConverter::kKeywordList] = keywords.LookupListID;
    CollectionClass<CDBLookupListRec> lists;
    ASSERT_EQ(db.GetLookupListInterface()->GetLookupListList(&lists), CDBS_SUCCESS);
    for (CDBLookupListRec* l = lists.GetFirst(); l; l = lists.GetNext())
        if (l->Name == L"ImageType") ids->IDs[CDB4XConverter::kImageTypeList] = l->ID;
    ASSERT_NE(ids->IDs[CDB4XConverter::kImageTypeList], 0);
    CollectionClass<CDBFieldSetDefnRec> sets;
    ASSERT_EQ(db.GetFieldSetInterface()->GetFieldSetDefnList(&sets), CDBS_SUCCESS);
    ASSERT_GE(sets.GetCount(), 2);
    ids->IDs[CDB4XConverter::kFieldSetA] = sets.GetFirst()->ID;
    ids->IDs[CDB4XConverter::kFieldSetB] = sets.GetNext()->ID;
}

// Every result posted while `op` runs.
using Posted = PostedResults;
template <class Fn>
int Drain(Fn op, Posted& posted) {
    return DrainQueue(op, posted);
}

}  // namespace convtest
