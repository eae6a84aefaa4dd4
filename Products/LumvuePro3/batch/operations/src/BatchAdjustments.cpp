/*
 * Runs the registration of all seven adjustment readers, going on after a failure, and returns
 * true only if every one succeeded.
 */
#include "BatchOperations/BatchAdjustments.h"

bool RegisterBatchAdjustmentReaders() {
    bool all = RegisterBatchExposureReader();
    all &= RegisterBatchColorReader();
    all &= RegisterBatchChannelMixerReader();
    all &= RegisterBatchSepiaReader();
    all &= RegisterBatchLCEReader();
    all &= RegisterBatchSharpnessReader();
    all &= RegisterBatchNoiseRemovalReader();
    return all;
}
