// The levels operation's render: the luminance record in luminance mode, else the three colour
// records, through the tone routines of the image operations, with the clipping warning where the
// host asks for it. The editor's levels page and the batch exposure filter both render here.
#pragma once

#include "ImageLib/DIB.h"
#include "LevelsOperation/LevelsState.h"
#include "Operations/OperationRender.h"
#include "Operations/OperationTable.h"

inline constexpr const operation_table::OperationRow& kLevelsRow = operation_table::Row(operation_table::kLevels);

// The adjusted image, of the source's size and format; empty for a format the row does not list,
// points the routines refuse (black >= white, a gamma that is not positive) or a cancel. The
// settings are taken as they stand: a host that holds values from outside normalizes them first.
CDIBPtr RenderLevels(const LevelsState& settings, const CDIBPtr& source, const RECT& region, OperationScale scale,
                     OperationProgress progress, int clipWarning = 0);
