// Medians of pixel windows, in place: the caller's array is reordered and must be a scratch copy.
// For an even count the lower of the two middle values is returned.
#pragma once

#include <cstdint>

uint8_t Median9Bytes(uint8_t* values);
uint8_t MedianBytes(uint8_t* values, int count);
uint16_t Median9Words(uint16_t* values);
uint16_t MedianWords(uint16_t* values, int count);
