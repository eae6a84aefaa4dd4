/*
 * Copies the three records out of the options and back through kComparePropsTabs' member pointers,
 * so index i means the same tab both ways.
 */
#include "Compare/ComparePropsRecords.h"

ComparePropsRecords ReadPropsRecords(const CCompareOptions& options) {
    ComparePropsRecords records;
    for (size_t i = 0; i < records.size(); ++i) records[i] = options.*kComparePropsTabs[i].record;
    return records;
}

void WritePropsRecords(CCompareOptions& options, const ComparePropsRecords& records) {
    for (size_t i = 0; i < records.size(); ++i) options.*kComparePropsTabs[i].record = records[i];
}
