// Fuzzed EXIF (APP1) and IPTC (APP13) segments through the properties pane's row builders: the
// first byte chooses the kind, the rest is the segment's body. The values the segment gives reach
// a file item as the metadata scan stores them, then the EXIF page, its summary, the IPTC page and
// the custom page build their rows.
#include <cstddef>
#include <cstdint>

#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataImport.h"
#include "Data/MetadataSchemes.h"
#include "Data/Tree.h"
#include "Metadata/ExifBlock.h"
#include "Metadata/ExifMetadata.h"
#include "Metadata/IptcBlock.h"
#include "Metadata/IptcMetadata.h"
#include "Metadata/RawChains.h"
#include "Options/GenericOptions.h"
#include "Properties/PropsPageRows.h"

namespace {

struct Registry {
    Registry() {
        handler.Load();
        handler.BuildFieldTree(tree, 2, 0, nullptr);
        CGenericOptions::GetDefaultPropertyPaneInfo(layout);
        layout.m_owner = 1;  // the defaults are new entries of its own
    }
    CMetadataHandler handler;
    MetadataFieldTree tree;
    CPropertyPaneInfoTable layout;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Registry registry;
    if (size < 1) return 0;
    const bool iptc = data[0] & 1;
    ++data, --size;
    DirEntryRefCountPtr item(new CDirEntry(L"/fuzz/photo.jpg", FindData{L"photo.jpg", 0u}));
    if (iptc) {
        IptcRawRecord* chain = nullptr;
        md::ReadIptcBlock(data, size, &chain);
        IptcMetadata table(chain);
        md::FreeIptcChain(chain);
        for (size_t i = 0; i < table.GetCount(); ++i) {
            const IptcMetadataItem* entry = table.GetAt(i);
            int32_t field = -1;
            if (GetSchemeFieldID(kSchemeIptc, int32_t(entry->key), &field))
                SetFieldFromIptcItem(entry, item, field, registry.handler.GetField(field), 2, &registry.handler);
        }
    } else {
        ExifRawEntry* chain = nullptr;
        md::ReadExifBlock(data, size, &chain);
        ExifMetadata table(chain);
        md::FreeExifChain(chain);
        for (size_t i = 0; i < table.GetCount(); ++i) {
            const ExifMetadataItem* entry = table.GetAt(i);
            int32_t field = -1;
            if (GetSchemeFieldID(kSchemeExif, entry->tag, &field))
                SetFieldFromExifItem(entry, item, field, registry.handler.GetField(field), 2);
        }
    }
    props::DirEntryRowSource source(item);
    for (bool summary : {false, true}) {
        CPropertyItemArray rows;
        props::BuildExifRows(rows, registry.tree, registry.handler, source, summary, false);
        for (int i = 0; i < rows.GetCount(); ++i) (void)rows.GetItem(i)->GetValueText();
    }
    CPropertyItemArray iptcRows, customRows;
    props::BuildIptcRows(iptcRows, source, true);
    props::CustomRowRules rules;
    rules.isImage = rules.pageEditable = rules.iptcSupported = rules.exifSupported = true;
    props::BuildCustomRows(customRows, registry.layout, registry.handler, source, rules);
    for (int i = 0; i < customRows.GetCount(); ++i) (void)customRows.GetItem(i)->GetValueText();
    return 0;
}
