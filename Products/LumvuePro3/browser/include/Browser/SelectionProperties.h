// The summary of a selection that decides which commands of the frame, its panes and their
// menus are enabled: how many items, whether all may be deleted, moved, copied or renamed,
// whether they are images, folders, archives, RAW files, read-only, writable by an encoder,
// inside an archive, on a catalogued disc or in the private folder. A view evaluates its
// selection once per change; the readers then ask the record, never the items.
//
// Evaluation runs on the user-interface thread for every selection change, "select all" of a
// large folder too: a first-true field stops asking once set, an all-field once cleared, and
// the roots of removable, network and optical drives are never asked whether they are
// read-only or there, so that no drive spins up.
#pragma once

#include <cstdint>

class CDirRefTable;
class CIsEncodableMap;
class IEncoderLookup;

class CSelectionProperties {
public:
    explicit CSelectionProperties(int32_t ownerKind = 0) : m_ownerKind(ownerKind) { Reset(); }
    virtual ~CSelectionProperties() = default;

    virtual int32_t GetAllCanDelete() const { return m_allCanDelete; }
    virtual int32_t GetAllCanMove() const { return m_allCanMove; }
    virtual int32_t GetAllCanCopy() const { return m_allCanCopy; }
    virtual int32_t GetAllCanRename() const { return m_allCanRename; }

    int32_t GetItemCount() const { return m_itemCount; }
    int32_t GetAnyFile() const { return m_anyFile; }
    int32_t GetAnyFolder() const { return m_anyFolder; }
    int32_t GetAnyImage() const { return m_anyImage; }
    int32_t GetAnyEncodable() const { return m_anyEncodable; }
    int32_t GetAnyNotEncodable() const { return m_anyNotEncodable; }
    int32_t GetAnyCanRename() const { return m_anyCanRename; }
    int32_t GetAnyVolumeRoot() const { return m_anyVolumeRoot; }
    int32_t GetAnyReadOnly() const { return m_anyReadOnly; }
    int32_t GetAllImages() const { return m_allImages; }
    int32_t GetAnyFlaggedFormat() const { return m_anyFlaggedFormat; }
    int32_t GetAnyInFileSystem() const { return m_anyInFileSystem; }
    int32_t GetAnyExcluded() const { return m_anyExcluded; }
    int32_t GetAllExcluded() const { return m_allExcluded; }
    int32_t GetAnyFileOrRemovable() const { return m_anyFileOrRemovable; }
    int32_t GetAnyExifCapable() const { return m_anyExifCapable; }
    int32_t GetAnyRaw() const { return m_anyRaw; }
    int32_t GetAllExist() const { return m_allExist; }
    int32_t GetInArchive() const { return m_inArchive; }
    int32_t GetAllArchives() const { return m_allArchives; }
    int32_t GetInNorrith() const { return m_inNorrith; }
    int32_t GetNorrithSelected() const { return m_norrithSelected; }
    int32_t GetOwnerKind() const { return m_ownerKind; }
    int32_t GetAnyAnimated() const { return m_anyAnimated; }
    int32_t GetInPrivateFolder() const { return m_inPrivateFolder; }
    int32_t GetContext() const { return m_context; }

    // What the frame's command rules read besides, evaluated in the same pass.
    int32_t HasMediaFiles() const { return m_hasMediaFiles; }        // a sound or a film
    int32_t HasEditableItems() const { return m_hasEditableItems; }  // a file the program writes
    // An item lies where nothing may change it (a catalogued disc, a read-only mount, a folder
    // without write access).
    int32_t HasProtectedFolder() const { return m_hasProtectedFolder; }
    // An item's file may not be changed in place (its read-only attribute); drive roots of
    // removable, network and optical drives are passed over.
    int32_t HasRestrictedItems() const { return m_hasRestrictedItems; }
    int32_t HasOfflineMediaItems() const { return m_hasOfflineMediaItems; }  // on a catalogued disc
    // A file, or a folder on no fixed drive: something the exclusion commands cannot take.
    int32_t HasNonExcludableItems() const { return m_hasNonExcludableItems; }
    // An item that is not of the file system: it has to be checked before a command acts on it.
    int32_t NeedsCheck() const { return m_needsCheck; }
    // An image whose format takes EXIF or IPTC metadata.
    int32_t HasMetadataItems() const { return m_hasMetadataItems; }
    // An item that is restricted or lies in a protected folder.
    int32_t HasLockedItems() const { return m_hasLockedItems; }
    int32_t AllCatalogued() const { return m_allCatalogued; }  // every item holds a catalog ID
    int32_t HasHiddenFiles() const { return m_hasHiddenFiles; }

    // Every field but the owner kind and the context back to its initial value.
    void Reset();
    // The folder trees' form for the folder they show: reset, then the seven flags.
    void Set(int32_t ignored, int32_t allCanDelete, int32_t allCanMove, int32_t allCanCopy, int32_t allCanRename,
             int32_t anyFile, int32_t anyFolder, int32_t allImages);
    // Resets the record and summarises the items of `items` (empty handles are passed over).
    // The encoder test asks the process's map and the image plug-in manager.
    void Evaluate(const CDirRefTable& items, int32_t context);
    void Evaluate(const CDirRefTable& items, int32_t context, IEncoderLookup& encoders, CIsEncodableMap& map);

private:
    int32_t m_itemCount;
    int32_t m_allCanDelete;
    int32_t m_allCanMove;
    int32_t m_allCanCopy;
    int32_t m_allCanRename;
    int32_t m_anyFile;
    int32_t m_anyFolder;
    int32_t m_anyImage;
    int32_t m_anyEncodable;
    int32_t m_anyNotEncodable;
    int32_t m_anyCanRename;
    int32_t m_anyVolumeRoot;
    int32_t m_anyReadOnly;
    int32_t m_allImages;
    int32_t m_anyFlaggedFormat;
    int32_t m_anyInFileSystem;
    int32_t m_anyExcluded;
    int32_t m_allExcluded;
    int32_t m_anyFileOrRemovable;
    int32_t m_anyExifCapable;
    int32_t m_anyRaw;
    int32_t m_allExist;
    int32_t m_inArchive;
    int32_t m_allArchives;
    int32_t m_inNorrith;
    int32_t m_norrithSelected;
    int32_t m_ownerKind;
    int32_t m_anyAnimated;
    int32_t m_inPrivateFolder;
    int32_t m_context = 0;

    int32_t m_hasMediaFiles;
    int32_t m_hasEditableItems;
    int32_t m_hasProtectedFolder;
    int32_t m_hasRestrictedItems;
    int32_t m_hasOfflineMediaItems;
    int32_t m_hasNonExcludableItems;
    int32_t m_needsCheck;
    int32_t m_hasMetadataItems;
    int32_t m_hasLockedItems;
    int32_t m_allCatalogued;
    int32_t m_hasHiddenFiles;
};

// The image basket's record: the same summary of the basket's selection.
class CImageBasketSelectionProperties : public CSelectionProperties {
public:
    using CSelectionProperties::CSelectionProperties;
};
