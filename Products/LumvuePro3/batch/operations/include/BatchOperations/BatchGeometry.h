// The geometry settings of a batch run together: rotate, crop and resize.
#pragma once

#include "BatchOperations/BatchCrop.h"
#include "BatchOperations/BatchProResize.h"
#include "BatchOperations/BatchProRotate.h"

// Registers the three readers for the profile walker; false when one of them was refused.
bool RegisterBatchGeometryReaders();
