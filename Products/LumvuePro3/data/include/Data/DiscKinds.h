// The kinds of disc that can be catalogued: Photo CD, Picture CD (JPEG files with an
// "Info.cd") and any other disc with a file system. A drive is a mounted volume: its root is
// the mount point, "CD-ROM" an optical volume, "removable" the block device's removable flag.
// Names on a disc are found without regard to case (plain ISO 9660 names show in lower case).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Data/DiscContent.h"
#include "Data/Volumes.h"
#include "PhotoCD/PhotoCD.h"

// A mounted volume as the disc code sees it.
struct DiscDrive {
    std::filesystem::path root;
    int type = kDriveUnknown;
    uint32_t serial = 0;  // the volume layer's serial; 0 when the volume cannot report one
    std::wstring label;
};

// Where drives come from: the mount table and the /sys and /dev the volume layer reads.
struct DiscDriveSource {
    std::function<std::vector<MountEntry>()> mounts = ReadMountEntries;
    VolumeSources sources;
};

// The mounts in mount-table order, each with its type, serial and label.
std::vector<DiscDrive> ListDiscDrives(const DiscDriveSource& source = {});
// The drive whose root is `root`; nothing when no mount has that root.
std::optional<DiscDrive> FindDiscDrive(const std::filesystem::path& root, const DiscDriveSource& source = {});
// Total clusters of the volume (statvfs); 0 when it cannot be asked.
uint64_t GetTotalClusters(const std::filesystem::path& root);

// What an image probe says of a file; nothing when no image plug-in handles it.
struct PictureFacts {
    uint16_t width = 0, height = 0;
    uint8_t bitsPerPixel = 0;
    uint16_t pageCount = 1;
    uint32_t formatID = 0;
    uint32_t infoFlags = 0;
};
using PictureProbe = std::function<std::optional<PictureFacts>(const std::filesystem::path&)>;
// Called after each new entry with a position and a total; false stops the scan.
using ScanProgress = std::function<bool(int position, int total)>;

class Norrith {
public:
    explicit Norrith(DiscDrive drive) : m_drive(std::move(drive)) {}
    virtual ~Norrith() = default;
    Norrith(const Norrith&) = delete;
    Norrith& operator=(const Norrith&) = delete;

    virtual DiscKind GetKind() const = 0;
    virtual bool IsSameDisc(const CDiscContent& record) = 0;
    virtual bool IsUsable() = 0;
    virtual std::wstring GetDiscID() = 0;
    virtual std::optional<FILETIME> GetDiscDate() = 0;
    virtual bool IsInDrive() = 0;
    // The disc's identity into the record; the whole label to `label` when given.
    virtual bool ReadIdentity(CDiscContent& record, std::wstring* label) = 0;
    // New pictures appended to the record; the number added, or -1 when stopped or failed.
    virtual int ScanPictures(CDiscContent& record, const ScanProgress& progress) = 0;

    const DiscDrive& Drive() const { return m_drive; }
    void SetProbe(PictureProbe probe) { m_probe = std::move(probe); }
    const PictureProbe& Probe() const { return m_probe; }

protected:
    // The common part of ReadIdentity: kind, date and serial.
    void FillIdentity(CDiscContent& record);
    PictItem NewEntry(const std::filesystem::path& file, std::wstring path, int imageNumber,
                      const PictureFacts& facts) const;

    DiscDrive m_drive;
    PictureProbe m_probe;
};

class PhotoCDDisc : public Norrith {
public:
    PhotoCDDisc(DiscDrive drive, std::filesystem::path folder, photocd::DiscInfo info);
    DiscKind GetKind() const override { return kDiscKindPhotoCD; }
    bool IsSameDisc(const CDiscContent& record) override;
    bool IsUsable() override;
    std::wstring GetDiscID() override;
    std::optional<FILETIME> GetDiscDate() override;
    bool IsInDrive() override;
    bool ReadIdentity(CDiscContent& record, std::wstring* label) override;
    int ScanPictures(CDiscContent& record, const ScanProgress& progress) override;

    // Decodes a picture of the record ("small" when both sides are 96 or less).
    int LoadImage(const PictItem& item, int width, int height, photocd::Picture& out);

private:
    std::filesystem::path m_folder;  // PHOTO_CD as the disc spells it
    photocd::DiscInfo m_info;
    photocd::Overview m_overview;  // opened once, by the first IsUsable
};

class PictureCDDisc : public Norrith {
public:
    PictureCDDisc(DiscDrive drive, std::filesystem::path info, std::filesystem::path pictures, std::wstring date);
    DiscKind GetKind() const override { return kDiscKindPictureCD; }
    bool IsSameDisc(const CDiscContent& record) override;
    bool IsUsable() override;
    std::wstring GetDiscID() override { return m_discID; }
    std::optional<FILETIME> GetDiscDate() override;
    bool IsInDrive() override;
    bool ReadIdentity(CDiscContent& record, std::wstring* label) override;
    int ScanPictures(CDiscContent& record, const ScanProgress& progress) override;

private:
    std::filesystem::path m_info, m_pictures;
    std::wstring m_date;
    std::wstring m_discID;
};

class GenericCDDisc : public Norrith {
public:
    explicit GenericCDDisc(DiscDrive drive) : Norrith(std::move(drive)) {}
    DiscKind GetKind() const override { return kDiscKindGeneric; }
    bool IsSameDisc(const CDiscContent& record) override;
    bool IsUsable() override;
    std::wstring GetDiscID() override;
    std::optional<FILETIME> GetDiscDate() override;
    bool IsInDrive() override { return IsUsable(); }
    bool ReadIdentity(CDiscContent& record, std::wstring* label) override;
    int ScanPictures(CDiscContent& record, const ScanProgress& progress) override;
};

std::unique_ptr<Norrith> OpenPhotoCDDisc(const DiscDrive& drive);
std::unique_ptr<Norrith> OpenPictureCDDisc(const DiscDrive& drive);
std::unique_ptr<Norrith> OpenGenericCDDisc(const DiscDrive& drive);
// Removable and CD-ROM drives only, the kinds tried in the order Photo CD, Picture CD,
// generic; nothing unless the disc is usable.
std::unique_ptr<Norrith> OpenDiscAt(const DiscDrive& drive);

// "YYYY?MM?DD?hh?mm?ss" as Info.cd writes "Date"; nothing for a shorter or broken text.
std::optional<FILETIME> ParseInfoDate(std::wstring_view text);
// Seconds since 1970 from the local epoch, as the Photo CD kit counts them.
std::optional<FILETIME> FileTimeFromSeconds1970(uint32_t seconds);

// Folder nodes of a generic disc: node 0 the root, then every subfolder depth first.
// True when the root or a folder below it holds pictures.
bool BuildDiscFolderNodes(const std::filesystem::path& root, std::vector<ImageFolder>& nodes,
                          const PictureProbe& probe);
bool FolderHasPictures(const std::filesystem::path& folder, const PictureProbe& probe);
