/*
 * Compares and copies the settings shared by image filters, and turns a filter's own progress into
 * a percentage for the caller's callback.
 */
#include "ImageLib/FilterParams.h"

int CFilterParams::IsEqual(const CFilterParams& o) const {
    return typeid(*this) == typeid(o) && allowThreads == o.allowThreads && convertFormat == o.convertFormat &&
           destination == o.destination && firstRow == o.firstRow && endRow == o.endRow &&
           progressFunc == o.progressFunc && progressData == o.progressData && progressStart == o.progressStart &&
           progressEnd == o.progressEnd && option == o.option && inPlace == o.inPlace;
}

// Transfers the same fields that IsEqual compares, so a field added to one list belongs in the
// other.
void CFilterParams::CopyFrom(const CFilterParams& o) {
    if (this == &o)
        return;
    allowThreads = o.allowThreads;
    convertFormat = o.convertFormat;
    destination = o.destination;
    firstRow = o.firstRow;
    endRow = o.endRow;
    progressFunc = o.progressFunc;
    progressData = o.progressData;
    progressStart = o.progressStart;
    progressEnd = o.progressEnd;
    option = o.option;
    inPlace = o.inPlace;
}

bool CFilterParams::ReportFraction(double fraction) const {
    if (!progressFunc)
        return true;
    const double percent = (progressStart + fraction * (progressEnd - progressStart)) * 100;
    return progressFunc(progressData, int(percent), 100) != 0;
}
