/*
 * Hands the fuzzer's bytes to md::FuzzXmpMerge and returns its answer.
 */
#include "Metadata/XmpMapping.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return md::FuzzXmpMerge(data, size); }
