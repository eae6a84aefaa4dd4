/*
 * Lists the installed font families through fontconfig, sorted by name and without duplicates,
 * each with a flag for TrueType or CFF outlines.
 */
#include "Controls/FontFamilies.h"

#include "Win/TextCodec.h"

#include <fontconfig/fontconfig.h>
#include <map>
#include <string_view>

std::vector<FontFamily> ListFontFamilies() {
    std::map<std::wstring, bool> families;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
    FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // The returned strings belong to the font set, so they are converted and compared before
        // it is destroyed below.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family)
            continue;
        FcChar8* format = nullptr;
        const std::string_view kind = FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch && format
                                          ? reinterpret_cast<const char*>(format)
                                          : "";
        bool& trueType = families[win::Utf8ToWide(reinterpret_cast<const char*>(family))];
        // A family has one entry per face or style. A new map entry starts as false, and a single
        // matching face is enough to set it for good.
        trueType = trueType || kind == "TrueType" || kind == "CFF";
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    std::vector<FontFamily> out;
    for (const auto& [name, trueType] : families)
        out.push_back({name, trueType});
    return out;
}
