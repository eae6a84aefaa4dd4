// The TIFF metadata rewrite over any bytes, then the result read again.
#include <cstring>

#include "Metadata/ExifBlock.h"
#include "Metadata/TiffMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> in(data, data + size), out;
    md::TiffMetadata meta;
    const uint16_t orientation = 6;
    ExifRawEntry* chain = md::NewExifEntry(274, md::kShort, &orientation, 2);
    meta.exif = chain;
    meta.xmp.assign(10, 'x');
    // Only an answer of 0 means there is output worth reading back; refused input ends the run
    // normally.
    if (md::RewriteTiffMetadata(in, meta, out) == 0) {
        ExifRawEntry* back = nullptr;
        md::ReadExifBlock(out.data(), out.size(), &back);
        md::FreeExifChain(back);
    }
    // `meta` merely borrows the chain, so it is freed here once, whether or not the rewrite
    // succeeded.
    md::FreeExifChain(chain);
    return 0;
}
