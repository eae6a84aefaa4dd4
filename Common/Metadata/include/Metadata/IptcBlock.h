// Reader and writer between IPTC-IIM bytes and the raw dataset chain, and the Photoshop image
// resource block (JPEG APP13) that carries IPTC in JPEG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Metadata/RawChains.h"

namespace md {

// Datasets (0x1C, record, dataset, length) into a chain sorted by key; repeated datasets of one
// key become one record with several texts. Texts end at their first zero byte. Lengths and
// counts are checked against `size`; reading stops at the first byte that is not a dataset
// marker. Answers 0 (chain may be null), or PI_E_CORRUPT when the bytes do not start with a
// dataset.
int32_t ReadIptcBlock(const uint8_t* data, size_t size, IptcRawRecord** chain);

// IIM bytes of the chain, datasets in key order, values in order. Record 1 dataset 90 (coded
// character set) is written as UTF-8 first when the chain lacks it.
std::vector<uint8_t> WriteIptcBlock(const IptcRawRecord* chain);

// The IPTC resource (0x0404) of a Photoshop image resource block ("Photoshop 3.0\0" prefix
// optional). Null when there is none; the answer points into `data`.
const uint8_t* FindIptcInPhotoshop(const uint8_t* data, size_t size, size_t* length);

// A Photoshop block holding the resources of `existing` (may be empty) with its IPTC resource
// replaced by `iptc`, or removed when `iptc` is empty. Starts with "Photoshop 3.0\0".
std::vector<uint8_t> ReplaceIptcInPhotoshop(const uint8_t* existing, size_t size, const std::vector<uint8_t>& iptc);

int FuzzIptcBlock(const uint8_t* data, size_t size);

}  // namespace md
