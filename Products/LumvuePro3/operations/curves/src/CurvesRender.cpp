/*
 * Checks source and tables, then runs the curve routine over the whole source, whatever region and
 * scale are passed.
 */
#include "CurvesOperation/CurvesRender.h"

#include "ImageOps/ToneOps.h"

CDIBPtr RenderCurveTables(const CurveTablePointers& tables, const CDIBPtr& source, const RECT&, OperationScale,
                          OperationProgress progress, int clipWarning) {
    if (source.IsNull() || !source->GetBits() || !kCurvesRow.formats.Takes(source->GetPixelFormat())) return {};
    // A default CurveTablePointers holds four nulls and stops here, before the routine gets the
    // pointers.
    if (!tables.composite || !tables.red || !tables.green || !tables.blue) return {};
    CImagePtr result;
    ApplyCurves(result, source, tables.composite, tables.red, tables.green, tables.blue, progress.callback,
                progress.context, clipWarning);
    return result.IsNull() ? CDIBPtr() : result.GetDIB();
}
