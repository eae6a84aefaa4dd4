// Reader and writer between IPTC-IIM bytes and the raw dataset chain, and the Photoshop image
// resource block (JPEG APP13) that carries IPTC in JPEG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Metadata/RawChains.h"

namespace md {

// Datasets (0x1C, record, dataset, length) into a chain sorted by record, then dataset; repeated
// datasets of one key become one record with several texts. Texts end at their first zero byte
// and come out as UTF-8: a block whose coded character set (1:90) is not UTF-8 is legacy, and its
// texts that are not valid UTF-8 are read as Windows-1252. The datasets that hold a binary number
// (record versions, file format, preview format and their versions) come out as decimal text.
// Lengths and counts are checked against `size`; reading stops at the first byte that is not a
// dataset marker. Answers 0 (chain may be null), or PI_E_CORRUPT when the bytes do not start
// with a dataset.
int32_t ReadIptcBlock(const uint8_t* data, size_t size, IptcRawRecord** chain);

// IIM bytes of the chain (UTF-8 texts): records in ascending order, the datasets of each record
// in ascending order, values in order; number datasets as 2-byte numbers (4 when they need it).
// The coded character set (1:90) is always written, as UTF-8, in its place among the datasets of
// record 1.
std::vector<uint8_t> WriteIptcBlock(const IptcRawRecord* chain);

// The IPTC resource (0x0404) of a Photoshop image resource block ("Photoshop 3.0\0" prefix
// optional). Null when there is none; the answer points into `data`.
const uint8_t* FindIptcInPhotoshop(const uint8_t* data, size_t size, size_t* length);

// A Photoshop block holding the resources of `existing` (may be empty) with its IPTC resource
// replaced by `iptc`, or removed when `iptc` is empty. Starts with "Photoshop 3.0\0".
std::vector<uint8_t> ReplaceIptcInPhotoshop(const uint8_t* existing, size_t size, const std::vector<uint8_t>& iptc);

int FuzzIptcBlock(const uint8_t* data, size_t size);

}  // namespace md
