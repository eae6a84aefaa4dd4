/*
 * Hands the fuzzer's bytes to md::FuzzMakerNote and returns its answer.
 */
#include "Metadata/MakerNote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return md::FuzzMakerNote(data, size); }
