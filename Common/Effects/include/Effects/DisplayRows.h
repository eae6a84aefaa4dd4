// Runs a display transform over scaled rows before they become a bitmap.
#pragma once

#include "Effects/ScaledDrawing.h"
#include "ImageLib/DisplayTransform.h"

// Every row through the transform; large row sets are split among the band threads.
void TransformRows(ScaledRows& rows, const DisplayTransform& transform);
