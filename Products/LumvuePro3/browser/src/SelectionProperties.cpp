/*
 * Folds a selection of directory items into a set of yes/no flags. Evaluate calls Reset and then
 * makes one pass over the table, merging each item's answers: the "all" flags start at 1 and can
 * only fall, the "any" and "has" flags start at 0 and can only rise. Many queries are skipped once
 * their flag is settled, since asking more items could not change it. The order inside a pass
 * matters, because later tests read flags and locals that earlier ones set. An empty selection is
 * corrected after the loop, where untouched "all" flags would otherwise read as yes.
 */
#include "Browser/SelectionProperties.h"

#include <memory>

#include "Browser/IsEncodableMap.h"
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ItemQueries.h"
#include "Data/Mounts.h"
#include "Data/VirtualFolder.h"
#include "Metadata/MetadataKinds.h"

namespace {

bool IsPrivateKind(int32_t kind) { return kind == FolderKindPrivateRoot || kind == FolderKindPrivateArchive; }
bool IsArchiveKind(int32_t kind) { return kind == FolderKindArchive || kind == FolderKindPrivateArchive; }

// Drives whose roots are never asked whether they are read-only or there: the answer could
// spin a disc up or wait for a server.
bool IsSlowDrive(int32_t driveType) {
    return driveType == kDriveRemovable || driveType == kDriveRemote || driveType == kDriveCdRom;
}

// Goes by the last path component: "/a/.b" is hidden, "/a.b/c" is not. A path ending in a slash
// has an empty last component, which the size test turns into false before it is indexed.
bool IsHiddenName(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    const size_t name = slash == std::wstring::npos ? 0 : slash + 1;
    return name < path.size() && path[name] == L'.';
}

}  // namespace

// Every flag needs its start value here, because Evaluate merges into what it finds: one left out
// would carry over the answer of the previous selection.
void CSelectionProperties::Reset() {
    m_itemCount = 0;
    m_allCanDelete = m_allCanMove = m_allCanCopy = m_allCanRename = 1;
    m_anyFile = m_anyFolder = m_anyImage = m_anyEncodable = m_anyNotEncodable = m_anyCanRename = 0;
    m_anyVolumeRoot = m_anyReadOnly = 0;
    m_allImages = 1;
    m_anyFlaggedFormat = m_anyInFileSystem = m_anyExcluded = 0;
    m_allExcluded = 1;
    m_anyFileOrRemovable = m_anyExifCapable = m_anyRaw = 0;
    m_allExist = 1;
    m_inArchive = 0;
    m_allArchives = 1;
    m_inNorrith = m_norrithSelected = m_anyAnimated = m_inPrivateFolder = 0;

    m_hasMediaFiles = m_hasEditableItems = m_hasProtectedFolder = m_hasRestrictedItems = 0;
    m_hasOfflineMediaItems = m_hasNonExcludableItems = m_needsCheck = m_hasMetadataItems = 0;
    m_hasLockedItems = m_hasHiddenFiles = 0;
    m_allCatalogued = 1;
}

// Takes ready answers instead of asking items. Whatever is not among the arguments keeps its value
// from Reset, so m_itemCount stays 0, and m_anyImage stays 0 even when allImages is 1.
void CSelectionProperties::Set(int32_t, int32_t allCanDelete, int32_t allCanMove, int32_t allCanCopy,
                               int32_t allCanRename, int32_t anyFile, int32_t anyFolder, int32_t allImages) {
    Reset();
    m_allCanDelete = allCanDelete;
    m_allCanMove = allCanMove;
    m_allCanCopy = allCanCopy;
    m_allCanRename = allCanRename;
    m_anyFile = anyFile;
    m_anyFolder = anyFolder;
    m_allImages = allImages;
}

// The encoder lookup lives for this one call, while the map is the one CIsEncodableMap::Get()
// hands out. The overload below takes both as arguments, so a caller can pass its own.
void CSelectionProperties::Evaluate(const CDirRefTable& items, int32_t context) {
    CPlugInEncoderLookup encoders;
    Evaluate(items, context, encoders, CIsEncodableMap::Get());
}

void CSelectionProperties::Evaluate(const CDirRefTable& items, int32_t context, IEncoderLookup& encoders,
                                    CIsEncodableMap& map) {
    Reset();
    m_context = context;
    m_itemCount = items.GetCount();
    for (int32_t i = 0; i < m_itemCount; ++i) {
        const DirEntryRefCountPtr handle = items.GetAt(i);
        if (!handle) continue;
        // A plain reference reached through handle, which therefore has to stay in scope for the
        // whole pass.
        CDirEntry& item = *handle.operator->();
        const std::shared_ptr<CAsset> asset = item.GetAsset();
        const std::shared_ptr<CVirtualFolder> parent = item.GetParentFolder();
        const int32_t parentKind = parent ? parent->GetKind() : FolderKindInvalid;
        const bool folder = item.IsFolder(true, true);

        // Permissions, while one of them can still change something.
        bool inFileSystem = false, permissionsRead = false;
        // GetCapabilities answers five questions at once, so it is called as long as one of the
        // "all" permissions still stands or no item in the file system has been seen.
        // permissionsRead records that inFileSystem holds a real answer for this item.
        if (m_allCanDelete || m_allCanMove || m_allCanCopy || m_allCanRename || !m_anyInFileSystem) {
            bool canDelete = false, canRename = false, canMove = false, canCopy = false;
            item.GetCapabilities(canDelete, canRename, canMove, canCopy, inFileSystem);
            permissionsRead = true;
            m_allCanDelete &= canDelete;
            m_allCanRename &= canRename;
            m_allCanMove &= canMove;
            m_allCanCopy &= canCopy;
            m_anyInFileSystem |= inFileSystem;
            m_anyCanRename |= canRename;
            // The same answers say whether the item lies where nothing may change it; a
            // shortcut and the fixed items ask their own way below.
            if (!m_hasProtectedFolder && parent && !item.IsShortcut() && item.GetItemKind() == CDirEntry::kItemOrdinary)
                m_hasProtectedFolder = !canRename && !canDelete && !canMove;
            else if (!m_hasProtectedFolder)
                m_hasProtectedFolder = item.IsReadOnlyLocation(0, true);
        } else {
            // All four "all" flags are 0 by now, yet m_anyCanRename may still rise, so that single
            // question is asked alone.
            if (!m_anyCanRename) m_anyCanRename = item.CanRename();
            if (!m_hasProtectedFolder) m_hasProtectedFolder = item.IsReadOnlyLocation(0, true);
        }
        // Set by the first item outside the file system. The answer from GetCapabilities is reused
        // if there is one.
        if (!m_needsCheck) m_needsCheck = !(permissionsRead ? inFileSystem : item.IsInFileSystem());

        // The image test: a picture the decoders read, and no stream-media format.
        const bool image = !folder && asset && asset->IsReadableImage() && !asset->HasFormatFlag8();
        m_allImages &= image;
        m_anyImage |= image;
        if (!m_anyFlaggedFormat) m_anyFlaggedFormat = asset && asset->HasFormatFlag4Or8();
        if (!m_anyRaw) m_anyRaw = !folder && asset && asset->IsRawFile();
        if (!m_inPrivateFolder) m_inPrivateFolder = IsPrivateKind(item.GetFolderKind()) || IsPrivateKind(parentKind);

        const std::shared_ptr<CVirtualFolder> own = folder ? item.GetFolder() : nullptr;
        const bool volumeRoot = own && own->IsVolumeRoot();
        m_anyVolumeRoot |= volumeRoot;
        m_anyFile |= !folder;
        m_anyFolder |= folder;

        // Both answers are known once one excluded and one other item were seen. An excluded first
        // item gives any = 1 and all = 1, so the next item is still asked; if that one is not
        // excluded, all drops to 0 and the asking ends.
        if (!m_anyExcluded || m_allExcluded) {
            const bool excluded = own ? own->IsExcluded(false) : item.IsExcluded();
            if (!m_anyExcluded) m_anyExcluded = excluded;
            if (m_allExcluded) m_allExcluded = excluded;
        }
        // Reads m_anyFile after this item was merged into it, so the medium is looked up only
        // while the selection holds nothing but folders.
        if (!m_anyFileOrRemovable) m_anyFileOrRemovable = m_anyFile || !item.IsOnFixedMedia();
        if (!m_hasNonExcludableItems) m_hasNonExcludableItems = !item.CanBeExcluded() || !item.IsOnFixedMedia();

        // Read-only state and existence, never of a slow drive's root.
        if (!(volumeRoot && IsSlowDrive(item.GetDriveType()))) {
            // Both flags take the same answer, and the guard stops at the first restricted item,
            // so a later unrestricted one cannot clear m_hasRestrictedItems.
            if (!m_anyReadOnly) m_anyReadOnly = m_hasRestrictedItems = item.IsRestricted();
            // Only items in the file system are asked whether they exist; others leave the flag as
            // it is.
            if (m_allExist && (permissionsRead ? inFileSystem : item.IsInFileSystem()))
                m_allExist = item.Exists(true);
            if (!m_hasHiddenFiles) {
                bool hidden = false;
                // With an asset, a failed query counts as not hidden. The leading dot is looked at
                // only for items that have no asset.
                m_hasHiddenFiles = asset ? asset->IsHidden(hidden, 0) && hidden : IsHiddenName(item.GetPath());
            }
        }
        // Combines two flags from earlier in this pass, so it has to follow both.
        if (!m_hasLockedItems) m_hasLockedItems = m_hasRestrictedItems || m_hasProtectedFolder;

        // The encoder test, until the selection has both answers.
        if (!m_anyEncodable || !m_anyNotEncodable) {
            int64_t type = 0;
            bool encodable = false;
            // Anything that is not an image counts as not encodable without a lookup. An image is
            // looked up by its type, or by its path when the type can't be read or is 0.
            if (!image)
                encodable = false;
            else if (asset->GetImageType(type, 3) && type != 0)
                encodable = map.IsImageTypeEncodable(int32_t(type), encoders);
            else
                encodable = map.IsPathEncodable(item.GetPath(true), encoders);
            (encodable ? m_anyEncodable : m_anyNotEncodable) = 1;
        }

        if (parent) {
            m_inArchive |= IsArchiveKind(parentKind);
            m_inNorrith |= parentKind == FolderKindNorrith;
            m_norrithSelected |= item.GetFolderKind() == FolderKindNorrith && parent->IsOfflineMedia();
            if (!m_hasOfflineMediaItems) m_hasOfflineMediaItems = parent->IsOfflineMedia();
        }
        // One item without an asset is enough to clear this.
        if (m_allArchives) m_allArchives = asset && asset->IsArchive();

        if (image) {
            if (!m_anyExifCapable) m_anyExifCapable = asset->SupportsMetadataKind(md::kExif);
            // EXIF support alone is enough; IPTC is asked about only when no image so far supports
            // EXIF.
            if (!m_hasMetadataItems)
                m_hasMetadataItems = m_anyExifCapable || asset->SupportsMetadataKind(md::kIptc);
            int32_t flags = 0;
            if (!m_anyAnimated) m_anyAnimated = asset->GetInfoFlags(flags, 3) && (flags & 2);
        }
        // A sound or a film: a decoder marks its format as stream media, else its content type
        // says so (asked of non-images only: a picture is never one).
        if (!m_hasMediaFiles)
            m_hasMediaFiles = !folder && asset && (asset->HasFormatFlag4Or8() || (!image && itemquery::HasMediaType(item)));
        if (!m_hasEditableItems) m_hasEditableItems = !folder && asset && asset->IsEditable();
        if (m_allCatalogued) m_allCatalogued = asset && asset->GetKnownAssetID() != 0;
    }
    // The loop did not run, so the "all" flags still hold their 1 from Reset; with nothing
    // selected, no action should look permitted.
    if (m_itemCount == 0) {
        m_allCanDelete = m_allCanMove = m_allCanCopy = m_allCanRename = 0;
        m_allImages = m_anyFlaggedFormat = m_allExist = m_allArchives = 0;
        m_allCatalogued = 0;
    }
}
