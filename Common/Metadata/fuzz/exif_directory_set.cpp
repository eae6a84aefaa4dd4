/*
 * Hands the fuzzer's bytes to md::FuzzExifDirectorySet and returns its answer.
 */
#include "Metadata/ExifDirectorySet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return md::FuzzExifDirectorySet(data, size); }
