// Cataloguing discs: a new catalogued disc from the disc in a drive, an update of one from
// its disc, and one made from a disc content file without the disc. The commands write the
// catalog through the asset store; what they ask of the user goes through NorrithCatalogueUI,
// which the user interface fills with its dialogs (on its own thread) and tests with answers of
// their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Data/DiscContent.h"
#include "Data/DiscKinds.h"
#include "ImageLib/DIB.h"

class CAssetStore;

// Texts of the cataloguing commands.
constexpr int kTextCreateTitle = 17108, kTextUpdateTitle = 17110, kTextPicturePath = 17112, kTextNoIdentity = 17115,
              kTextImportTitle = 17147, kTextAlreadyCatalogued = 17151, kTextNoPictures = 17152,
              kTextRemoveVanished = 17153;

// What a cataloguing command asks of the user. An empty callback answers Cancel (or No).
struct NorrithCatalogueUI {
    // A warning or error box: text and caption.
    std::function<void(int text, int caption)> warn;
    // The naming dialog: writes the record's name; true for OK.
    std::function<bool(CDiscContent& record, const std::wstring& label)> askName;
    // The folder choice over the nodes' selected flags, shown with the root's name; true for OK.
    std::function<bool(std::vector<ImageFolder>& nodes, const std::wstring& rootName)> chooseFolders;
    // Asked, with the disc's id and label, before an unknown disc is bound to a catalogued disc;
    // true for OK.
    std::function<bool(const std::wstring& discID, const std::wstring& label)> confirmRebind;
    // The re-bind dialog: the name of the catalogued disc the user bound the disc to, or nothing.
    std::function<std::optional<std::wstring>(const std::wstring& discID, const std::wstring& label,
                                              const DiscDrive& drive)>
        rebind;
    // A Yes/No question; true for Yes.
    std::function<bool(int text)> ask;
    // The progress window: position and total; false once the user cancelled.
    ScanProgress progress;
};

// Folder paths of a disc in the catalog: "\" for the disc's root, else "\a\b". The root is the
// folder record named "\" without a parent; the others hang below it one name at a time.
// Its id, or 0 when it is missing (and not made) or the catalog fails.
int64_t FindCatalogFolder(CAssetStore& store, int64_t rootID, const std::wstring& path, bool create);
// The catalog folder of `path`, made when missing, with its folder flag (attribute word 1) set.
int64_t GetCatalogFolderID(CAssetStore& store, int64_t rootID, const std::wstring& path);

// The image library's answer for a file: size, depth, pages, format and flags.
std::optional<PictureFacts> ProbePictureFile(const std::filesystem::path& file);
// A stored disc thumbnail as a 24-bit picture.
CDIBPtr MakeThumbnailPicture(const DiscThumbnail& thumb);

constexpr int kCatalogueDone = 0, kCatalogueMissingThumbnail = 1, kCatalogueCancelled = -1;
constexpr int kThumbnailBox = 160;
// Writes one asset per picture of the record below the catalogued disc `name` (root `rootID`).
// With a disc, properties and thumbnails come from its files; without one, from the record.
// Pictures whose stored path would leave the disc are passed over. `newRoot`: the root was just
// made and holds no asset yet, so each picture is added without being looked up first.
int CataloguePictures(CAssetStore& store, const std::wstring& name, int64_t rootID, CDiscContent& record,
                      Norrith* disc, const ScanProgress& progress, bool newRoot = false);

// The paths probed for a catalog carried on a disc, in order; the first that exists is it.
std::optional<std::filesystem::path> FindDiscCatalog(const std::filesystem::path& driveRoot);

// Brings a new catalogued disc in from the disc: identity, the already-catalogued check, the
// name, a carried catalog or the folder choice, the scan and the root record. False on any
// failure or cancel (`catalogImported` says a carried catalog made the disc already).
bool PrepareNewNorrith(CAssetStore& store, Norrith& disc, CDiscContent& record, const NorrithCatalogueUI& ui,
                       int64_t& rootID, bool& catalogImported);
// The whole command; the new disc's name, or nothing. A failed or cancelled command leaves no
// catalogued disc behind.
std::optional<std::wstring> CreateNorrith(CAssetStore& store, Norrith& disc, const NorrithCatalogueUI& ui,
                                          bool* catalogImported = nullptr);

// Matches the disc with its catalogued disc (or one the user re-binds it to), redoes the
// folder choice of a generic disc and scans it. `deselected` receives the folders dropped.
bool PrepareNorrithUpdate(CAssetStore& store, Norrith& disc, CDiscContent& record, const NorrithCatalogueUI& ui,
                          std::vector<int>& deselected, int64_t& rootID);
// Catalogued pictures whose files are gone, as virtual paths: files of folders that are not
// deselected and that the record no longer holds, and folders no longer on the disc.
void CollectVanishedItems(CAssetStore& store, const std::wstring& name, int64_t rootID, const CDiscContent& record,
                          const std::vector<int>& deselected, const std::filesystem::path& driveRoot,
                          std::vector<std::wstring>& vanished);
// Takes the deselected folders out of the catalog: a folder that still leads to a selected
// one loses its pictures and its folder flag, any other goes whole. Removed items' virtual
// paths are appended.
void RemoveDeselectedFolders(CAssetStore& store, const std::wstring& name, int64_t rootID, const CDiscContent& record,
                             const std::vector<int>& deselected, std::vector<std::wstring>& removed);
// Removes the catalog records of the virtual path below the catalogued disc `name`.
bool RemoveNorrithItem(CAssetStore& store, int64_t rootID, const std::wstring& name, const std::wstring& path);
// The whole update; the disc's name, or nothing. Removed items' virtual paths are appended.
std::optional<std::wstring> UpdateNorrith(CAssetStore& store, Norrith& disc, const NorrithCatalogueUI& ui,
                                          std::vector<std::wstring>& removed);

// A catalogued disc from a disc content file; its name, or nothing. `missingThumbnail` is set
// when some picture had no stored thumbnail.
std::optional<std::wstring> ImportNorrith(CAssetStore& store, const std::filesystem::path& file,
                                          const NorrithCatalogueUI& ui, bool* missingThumbnail = nullptr);
