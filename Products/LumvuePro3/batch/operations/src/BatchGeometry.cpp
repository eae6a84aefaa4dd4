/*
 * Registers the rotate, crop and resize readers; one failure does not stop the others.
 */
#include "BatchOperations/BatchGeometry.h"

bool RegisterBatchGeometryReaders() {
    bool all = RegisterBatchProRotateReader();
    all &= RegisterBatchCropReader();
    all &= RegisterBatchProResizeReader();
    return all;
}
