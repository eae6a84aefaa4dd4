// The tone, colour and detail settings of a batch run together: exposure, colour, channel
// mixer, sepia, local contrast enhancement, sharpness and noise removal.
#pragma once

#include "BatchOperations/BatchColor.h"
#include "BatchOperations/BatchDetail.h"
#include "BatchOperations/BatchExposure.h"

// Registers the seven readers for the profile walker; false when one of them was refused.
bool RegisterBatchAdjustmentReaders();
