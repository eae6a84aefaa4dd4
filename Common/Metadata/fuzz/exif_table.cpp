/*
 * Hands the fuzzer's bytes to md::FuzzExifTable and returns its answer.
 */
#include "Metadata/ExifMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return md::FuzzExifTable(data, size); }
