// Keeping the catalog's file types, asset types and image-type list in step with the plug-ins.
#include <algorithm>
#include <cwctype>
#include <cstring>
#include <functional>
#include <set>

#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"
#include "Data/MetadataHandler.h"
#include "Metadata/MetadataKinds.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

// A fixed-size text field of a format record, up to its first NUL.
template <size_t N>
std::wstring FieldText(const char (&field)[N]) {
    // A field filled to its last byte has no NUL, so strnlen stops at N and the read stays inside
    // the record.
    return win::Utf8ToWide(std::string_view(field, strnlen(field, N)));
}

// NUL-separated extensions, ended by an empty one, as a comma list.
template <size_t N>
std::wstring ExtensionList(const char (&field)[N]) {
    // A field holding jpg, NUL, jpeg, NUL, NUL gives "jpg,jpeg": at goes from 0 to 4 to 9, where
    // the empty entry ends the loop. An empty field gives an empty list.
    std::wstring list;
    for (size_t at = 0; at < N && field[at];) {
        const size_t length = strnlen(field + at, N - at);
        if (!list.empty()) list += L',';
        list += win::Utf8ToWide(std::string_view(field + at, length));
        // Steps over the text and its NUL. A last extension that fills the field puts at on N + 1;
        // the loop tests at < N first, so nothing past the end is read.
        at += length + 1;
    }
    return list;
}

bool IsMediaPlugIn(const PlugIn& plugIn) {
    const std::wstring& name = plugIn.GetFileName();
    const std::wstring media = CPlugInTypeSync::kMediaPlugInName;
    // The sizes must match before std::equal runs, because it reads as many characters from media
    // as name has.
    return name.size() == media.size() &&
           std::equal(name.begin(), name.end(), media.begin(), [](wchar_t a, wchar_t b) {
               return std::towlower(wint_t(a)) == std::towlower(wint_t(b));
           });
}

// The loaded decoders, the media plug-in's after all others.
std::vector<ID_PlugIn*> DecodersInOrder(CPlugInManager& plugIns) {
    // Both lists keep the plug-in manager's order. Media comes last so that, where an image
    // decoder and the media plug-in both match an old file type, the image decoder's update is the
    // one SyncFileTypesWithPlugIns records.
    std::vector<ID_PlugIn*> decoders, media;
    for (int i = 0; i < plugIns.GetDecoderCount(); ++i) {
        ID_PlugIn* decoder = plugIns.GetDecoder(i);
        if (!decoder || !decoder->IsLoaded()) continue;
        (IsMediaPlugIn(*decoder) ? media : decoders).push_back(decoder);
    }
    decoders.insert(decoders.end(), media.begin(), media.end());
    return decoders;
}

}  // namespace

bool DecoderReadsMetadata(ID_PlugIn& decoder, uint32_t format, const PI_GUID& kind) {
    int32_t count = 0;
    const PI_GUID* kinds = nullptr;
    // A failing call and a missing list both count as "does not read this kind".
    if (decoder.GetSupportedMetadata(format, &count, &kinds) != 0 || !kinds) return false;
    for (int32_t i = 0; i < count; ++i)
        if (std::memcmp(&kinds[i], &kind, sizeof kind) == 0) return true;
    return false;
}

// Gives one list per loaded encoder, with one element per format. Skipped encoders leave no gap,
// so an index into the result is not an index into the plug-in manager. A format without supported
// kinds stays in with an empty type list.
std::vector<std::vector<PlugInFormatMetadata>> EncoderMetadataFormats(CPlugInManager& plugIns) {
    static constexpr MetadataKind kKinds[] = {md::kText,  md::kExif,         md::kIptc,
                                              md::kVyk,   md::kMedia,        md::kAudio,
                                              md::kColorProfile, md::kDevelopSettings, md::kResolution,
                                              md::kXmp};
    std::vector<std::vector<PlugInFormatMetadata>> all;
    for (int i = 0; i < plugIns.GetEncoderCount(); ++i) {
        IE_PlugIn* encoder = plugIns.GetEncoder(i);
        if (!encoder || !encoder->IsLoaded()) continue;
        std::vector<PlugInFormatMetadata>& formats = all.emplace_back();
        for (const IEP_FormatInfo& format : encoder->GetFormats()) {
            PlugInFormatMetadata& written = formats.emplace_back();
            written.format = format.formatId;
            for (const MetadataKind& kind : kKinds)
                if (encoder->SupportsMetadata(format.formatId, kind)) {
                    MetadataTypeID type;
                    // Copies the raw bytes of the kind, so MetadataTypeID has to be at least as
                    // large as MetadataKind.
                    std::memcpy(type.data(), &kind, sizeof kind);
                    written.types.push_back(type);
                }
        }
    }
    return all;
}

bool AddDecoderFormatsToLookupList(CPlugInManager& plugIns, int64_t listID,
                                   const std::function<bool(CDBLookupListItemRec& item)>& add) {
    bool all = true;
    for (ID_PlugIn* decoder : DecodersInOrder(plugIns)) {
        for (const IDP_FormatInfo& format : decoder->GetFormats()) {
            CDBLookupListItemRec item;
            item.ListID = listID;
            // The key is the signed decimal form: 0xFFFFFFFF becomes "-1".
            // SyncFileTypesWithPlugIns builds its keys the same way, and the two must stay alike
            // for one format to have one key.
            item.Key = std::to_string(int32_t(format.formatId));
            item.Value = FieldText(format.description);
            // add stands before all in the expression so that a failed item does not stop the
            // later ones from being added; the answer still turns false.
            all = add(item) && all;
        }
    }
    return all;
}

bool CPlugInTypeSync::AddPlugInFormatsToLookupList(CPlugInManager& plugIns, int64_t listID) {
    return AddDecoderFormatsToLookupList(plugIns, listID,
                                         [this](CDBLookupListItemRec& item) { return m_lookupLists.AddLookupListItem(item); });
}

void CPlugInTypeSync::SyncFileTypesWithPlugIns(CPlugInManager& plugIns, const PlugInFieldSets& sets) {
    // Without the catalog lock nothing is changed and the caller is not told.
    if (!m_connections.LockCatalogWithMode(1)) return;
    std::vector<CDBAssetTypeRec> types;
    m_fileTypes.GetAssetTypeList(types);
    const struct {
        const wchar_t* name;
        const wchar_t* description;
        // A reference into m_link, so the loop below publishes the ID it finds or makes. The
        // merges read these IDs, which is why the asset types come first.
        std::atomic<int64_t>& id;
    } assetTypes[] = {{L"Image", L"Image Assets", m_link.imageType},
                      {L"Media", L"Media Assets", m_link.mediaType},
                      {L"Archive", L"Archive Assets", m_link.archiveType}};
    for (const auto& type : assetTypes) {
        int64_t id = 0;
        if (!m_fileTypes.FindAssetType(types, type.name, id)) id = m_fileTypes.AddAssetType(type.name, type.description);
        type.id = id;
    }

    // Shared by the decoder and the archive loop, so matches and duplicates pile up over the whole
    // run.
    CFileTypeRecords::FileTypeMerge merge;
    std::vector<CDBUpdateFileAndImageTypeRec> updates;
    std::set<int64_t> updated;
    // Merges one format; a new or renamed type is linked to the asset type. Answers the
    // matched types of this format and the new type's ID (0 when it was not new or renamed).
    const auto mergeFormat = [&](const std::wstring& name, const std::wstring& extensions,
                                 const std::vector<int64_t>& fieldSets, int64_t assetType) {
        // MergeFileType has to append to merge.changed for this to work: with 3 entries before the
        // call and 5 after it, entries 3 and 4 are this format's matches.
        const size_t firstMatch = merge.changed.size();
        const int32_t result = m_fileTypes.MergeFileType(name, extensions, merge);
        int64_t id = 0;
        if (result == 0) {
            id = m_fileTypes.AddFileType(name, extensions, fieldSets);
        } else if (result == 2) {
            id = merge.changed[firstMatch];
            // Starts at 2 because the first two sets are the base sets that AttachBaseFieldSets
            // handles at the end. With field sets {10, 11, 30} a renamed type gets just 30 here,
            // while a new type is given the whole list.
            for (size_t i = 2; i < fieldSets.size(); ++i) m_fileTypes.AddFieldSetDefnToFileType(id, fieldSets[i]);
        }
        if (id) m_fileTypes.AddFileTypeToAssetType(id, assetType);
        return std::pair(std::vector<int64_t>(merge.changed.begin() + long(firstMatch), merge.changed.end()), id);
    };

    for (ID_PlugIn* decoder : DecodersInOrder(plugIns)) {
        const bool media = IsMediaPlugIn(*decoder);
        for (const IDP_FormatInfo& format : decoder->GetFormats()) {
            // The base sets must stay in front: mergeFormat skips the first two positions for
            // renamed types.
            std::vector<int64_t> fieldSets(sets.base.begin(), sets.base.end());
            if (DecoderReadsMetadata(*decoder, format.formatId, md::kExif))
                fieldSets.insert(fieldSets.end(), sets.exif.begin(), sets.exif.end());
            if (sets.media && DecoderReadsMetadata(*decoder, format.formatId, md::kMedia))
                fieldSets.push_back(sets.media);
            if (sets.iptc && DecoderReadsMetadata(*decoder, format.formatId, md::kIptc))
                fieldSets.push_back(sets.iptc);

            const std::wstring name = FieldText(format.description);
            const auto [matched, id] =
                mergeFormat(name, ExtensionList(format.extensions), fieldSets, media ? m_link.mediaType : m_link.imageType);
            // A format whose type was neither new nor renamed gets no list item and no update
            // instruction.
            if (!id) continue;
            CDBLookupListItemRec item;
            item.ListID = sets.imageTypeList;
            item.Key = std::to_string(int32_t(format.formatId));
            item.Value = name;
            // Has to precede the loop below, which copies item.ID into the instructions.
            m_lookupLists.AddLookupListItem(item);
            // One instruction per old type: its assets move to the first matched type.
            for (int64_t old : matched) {
                // The set spans all decoders, so the first format to match an old type decides.
                // Matches 7 and 9 give the instructions 7 to 7 and 9 to 7; a later format matching
                // 9 adds none.
                if (!updated.insert(old).second) continue;
                CDBUpdateFileAndImageTypeRec& update = updates.emplace_back();
                update.OldFileTypeID = old;
                update.NewFileTypeID = matched.front();
                update.ImageTypeItemID = item.ID;
            }
        }
    }
    // Must run before the duplicates are deleted below, while the old types that assets point to
    // still exist.
    if (!updates.empty()) m_link.catalog.UpdateFileAndImageTypes(updates);

    // At most the first two base sets; the min keeps the range valid when fewer are given.
    const std::vector<int64_t> archiveSets(sets.base.begin(), sets.base.begin() + long(std::min<size_t>(2, sets.base.size())));
    for (PlugIn* plugIn : plugIns.GetPlugIns(PI_KIND_ARCHIVE)) {
        auto* archive = static_cast<AM_PlugIn*>(plugIn);
        if (!archive || !archive->IsLoaded()) continue;
        // The result is ignored: archive formats get neither an image-type item nor update
        // instructions.
        for (const AMP_FormatInfo& format : archive->GetFormats())
            mergeFormat(FieldText(format.description), ExtensionList(format.extensions), archiveSets, m_link.archiveType);
    }

    // Waits until both loops are through, since archive formats also add to merge.duplicates.
    for (int64_t duplicate : merge.duplicates) m_fileTypes.DeleteFileType(duplicate);
    m_fileTypes.AttachBaseFieldSets(archiveSets);
    // A return added anywhere after the lock was taken would have to unlock as well.
    m_connections.UnlockCatalogWithMode();
}
