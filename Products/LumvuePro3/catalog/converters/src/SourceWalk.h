// The walk over one source table that the converters' record steps share.
#pragma once

#include "Converters/DB70Converter.h"
#include "XBase/XBase.h"

// Visits each record that is not deleted, from first to last; deleted ones still count as
// progress. Any answer other than CDBS_SUCCESS stops the walk and is returned as it is.
template <class Visit>
int CDB70Converter::WalkSource(const char* fileName, std::initializer_list<SourceColumn> columns, Visit visit) {
    CSourceTable table;
    if (int r = OpenSourceTable(fileName, table.Out()); r != CDBS_SUCCESS) return r;
    if (int r = BindColumns(table.Get(), columns); r != CDBS_SUCCESS) return r;
    DATA4* data = table.Get();
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) {
        ReportProgress(1);
        if (d4deleted(data)) continue;
        if (int answer = visit(); answer != CDBS_SUCCESS) return answer;
    }
    // A positive result is the normal end of the table; only a negative one is an error.
    return r < 0 ? int(CDBS_ENGINE_ERROR) : int(CDBS_SUCCESS);
}
