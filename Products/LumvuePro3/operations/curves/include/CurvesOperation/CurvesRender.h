// The curves operation's render: four lookup tables (composite, red, green, blue) through the
// curve routine of the image operations, the composite offset added to each channel, with the
// clipping warning where the host asks for it. The editor's curves page samples its node lists into
// the tables (SampleCurveTables) and the batch exposure filter its cached cubic curves; both render
// here.
#pragma once

#include <cstdint>

#include "ImageLib/DIB.h"
#include "Operations/OperationRender.h"
#include "Operations/OperationTable.h"

inline constexpr const operation_table::OperationRow& kCurvesRow = operation_table::Row(operation_table::kCurves);

// The tables in the routine's order, each of 256 entries for 24-bit sources and 65,536 for 48-bit.
struct CurveTablePointers {
    const int32_t* composite = nullptr;
    const int32_t* red = nullptr;
    const int32_t* green = nullptr;
    const int32_t* blue = nullptr;
};

// The adjusted image, of the source's size and format; empty for a format the row does not list,
// a missing table or a cancel.
CDIBPtr RenderCurveTables(const CurveTablePointers& tables, const CDIBPtr& source, const RECT& region,
                          OperationScale scale, OperationProgress progress, int clipWarning = 0);
