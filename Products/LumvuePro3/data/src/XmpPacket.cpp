// The own fields of an XMP packet. Besides the suite's own properties, a sidecar written by
// other tools gives its rating (xmp:Rating) and title (dc:title) for the own rating and caption
// when the packet has no own property for them.
#include <exempi/xmp.h>

#include <string>
#include <vector>

#include "Data/MetadataImport.h"
#include "Metadata/MetadataList.h"
#include "Metadata/XmpMapping.h"

namespace {

constexpr uint32_t kOwnCaption = 2;
constexpr uint32_t kOwnRating = 5;
constexpr char kXmpBasic[] = "http://ns.adobe.com/xap/1.0/";
constexpr char kDublinCore[] = "http://purl.org/dc/elements/1.1/";

struct XmpHandle {
    XmpPtr p = nullptr;
    ~XmpHandle() {
        if (p) xmp_free(p);
    }
};
struct XmpText {
    XmpStringPtr p = xmp_string_new();
    ~XmpText() { xmp_string_free(p); }
    std::string Get() const { return xmp_string_cstr(p); }
};

bool HasRecord(const CVykMetadataItem* item, uint32_t key) {
    for (const IptcRawRecord* r = item ? item->Chain() : nullptr; r; r = r->next)
        if (r->key == key) return true;
    return false;
}

}  // namespace

CVykMetadataItem* ParseXmpPacket(std::string_view text, CVykMetadataItem* item) {
    if (text.empty() || !md::RegisterXmpNamespaces()) return item;
    XmpHandle xmp;
    xmp.p = xmp_new(text.data(), text.size());
    if (!xmp.p) return item;  // does not parse: the item stays as it was
    CVykMetadataItem* parsed = nullptr;
    md::ReadVykFromXmp(xmp.p, &parsed);
    for (const IptcRawRecord* r = parsed ? parsed->Chain() : nullptr; r; r = r->next) {
        std::vector<std::string> values;
        if (r->count == 1 && r->value.text) values.push_back(r->value.text);
        for (int32_t i = 0; r->count > 1 && i < r->count; ++i)
            if (r->value.texts[i]) values.push_back(r->value.texts[i]);
        md::SetVykRecord(&item, r->key, values);
    }
    const bool ownRating = HasRecord(parsed, kOwnRating), ownCaption = HasRecord(parsed, kOwnCaption);
    if (parsed) parsed->Release();

    XmpText value;
    uint32_t options = 0;
    if (!ownRating && xmp_get_property(xmp.p, kXmpBasic, "Rating", value.p, &options)) {
        const std::string rating = value.Get();
        if (!rating.empty() && rating != "0") md::SetVykRecord(&item, kOwnRating, {rating});
    }
    XmpText language;
    if (!ownCaption && xmp_get_localized_text(xmp.p, kDublinCore, "title", "", "x-default", language.p, value.p,
                                              &options))
        md::SetVykRecord(&item, kOwnCaption, {value.Get()});
    return item;
}
