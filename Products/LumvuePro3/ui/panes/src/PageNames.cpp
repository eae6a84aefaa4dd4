/*
 * Walks a TIFF's directories in step with the page index, taking one name from each.
 */
#include "ViewerPanes/PageNames.h"

#include <tiffio.h>

#include "Win/TextCodec.h"

std::vector<std::wstring> ReadTiffPageNames(const std::wstring& path, int pageCount) {
    std::vector<std::wstring> names(size_t(pageCount > 0 ? pageCount : 0));
    if (names.empty()) return names;
    if (TIFF* tif = TIFFOpen(win::WideToUtf8(path).c_str(), "r")) {
        size_t page = 0;
        do {
            const char* name = nullptr;
            // libtiff owns the string, so it is copied before the next directory is read. The
            // index is checked first, keeping `names[page]` in range.
            if (TIFFGetField(tif, TIFFTAG_PAGENAME, &name) && name)
                for (const char* p = name; *p; ++p) names[page] += wchar_t(static_cast<unsigned char>(*p));
        } while (++page < names.size() && TIFFReadDirectory(tif));
        TIFFClose(tif);
    }
    return names;
}
