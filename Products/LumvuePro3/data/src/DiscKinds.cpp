/*
 * Recognises what kind of disc a drive holds and fills a content record from it. The opening
 * functions each test for one kind and return null if it is not theirs, and OpenDiscAt tries them
 * from the most specific to the generic one. The resulting object writes the disc's identity into
 * a record and then appends entries for pictures the record lacks. A generic scan also needs the
 * record's folder tree, with the wanted folders selected. A caller's progress callback can stop a
 * scan, which then returns -1.
 */
#include "Data/DiscKinds.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "Data/DiscIdentity.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// Labels cut with this keep one character less, so 11.
constexpr size_t kLabelField = 12;

// A folder's entries sorted by name: the listing order of a disc, the same on every run.
std::vector<fs::directory_entry> ListFolder(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    // An error ends the listing quietly and the entries gathered so far are returned; a folder
    // that cannot be read looks like an empty one.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
    return entries;
}

bool IsRegularFile(const fs::directory_entry& e) {
    std::error_code ec;
    // is_regular_file follows links, so a link to a file has to be excluded separately.
    return e.is_regular_file(ec) && !e.is_symlink(ec);
}
bool IsRealFolder(const fs::directory_entry& e) {
    std::error_code ec;
    return e.is_directory(ec) && !e.is_symlink(ec);  // links could loop
}

std::optional<FILETIME> LastWriteTime(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // File times count 100 ns ticks, hence nanoseconds divided by 100, on top of the ticks at the
    // start of 1970.
    return U64ToFileTime(kFileTimeUnixEpoch + uint64_t(st.st_mtim.tv_sec) * kFileTimeTicksPerSecond +
                         uint64_t(st.st_mtim.tv_nsec) / 100);
}

bool CanOpen(const fs::path& path) { return static_cast<bool>(std::ifstream(path, std::ios::binary)); }

uint64_t FileSize(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // Zero stands for an unknown size too, so callers cannot tell an unreadable file from an empty
    // one.
    return ec ? 0 : size;
}

// Lets a repeated scan skip what is already recorded. It folds the path of the items one after
// another on every call, so the cost of a scan grows with both the files and the entries.
bool HasPath(const CDiscContent& record, const std::wstring& path) {
    const std::wstring key = win::FoldCase(path);
    return std::any_of(record.Items().begin(), record.Items().end(),
                       [&](const PictItem& item) { return win::FoldCase(item.path) == key; });
}

bool IsPicture(const std::optional<PictureFacts>& facts) { return facts && facts->formatID > 1; }

std::wstring Left(const std::wstring& text, size_t n) { return text.substr(0, std::min(n, text.size())); }

}  // namespace

// Keeps the order of the mounts, on which FindDiscDrive depends to let the latest mount at a path
// win.
std::vector<DiscDrive> ListDiscDrives(const DiscDriveSource& source) {
    std::vector<DiscDrive> drives;
    for (const MountEntry& mount : source.mounts()) {
        DiscDrive drive;
        drive.root = win::PathOfWide(mount.mountPoint);
        drive.type = GetMountDriveType(mount, source.sources.sysRoot);
        drive.serial = GetVolumeSerial(mount, source.sources.devRoot);
        drive.label = GetVolumeLabel(mount, source.sources.devRoot);
        drives.push_back(std::move(drive));
    }
    return drives;
}

std::optional<DiscDrive> FindDiscDrive(const fs::path& root, const DiscDriveSource& source) {
    std::optional<DiscDrive> found;
    for (auto& drive : ListDiscDrives(source))
        if (drive.root == root) found = std::move(drive);  // a later mount hides an earlier one
    return found;
}

// Also returns 0 when the file system cannot be queried; the generic disc checks read 0 as nothing
// to use.
uint64_t GetTotalClusters(const fs::path& root) {
    struct statvfs st;
    if (::statvfs(root.c_str(), &st) != 0) return 0;
    return st.f_blocks;
}

std::optional<FILETIME> ParseInfoDate(std::wstring_view text) {
    // The last field, the seconds, starts at 17 and takes two digits, so 19 characters are needed;
    // the rest is ignored. Separators are not checked: "2001:05:09 14:03:27" and
    // "2001-05-09T14:03:27" read alike.
    if (text.size() < 19) return std::nullopt;
    auto number = [&](size_t at, size_t len) -> std::optional<WORD> {
        WORD v = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
            v = static_cast<WORD>(v * 10 + (text[i] - L'0'));
        }
        return v;
    };
    const auto y = number(0, 4), mo = number(5, 2), d = number(8, 2), h = number(11, 2), mi = number(14, 2),
               s = number(17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    SYSTEMTIME st;
    st.wYear = *y, st.wMonth = *mo, st.wDay = *d, st.wHour = *h, st.wMinute = *mi, st.wSecond = *s;
    FILETIME ft;
    // Values that are digits but no date, such as month 13, are turned down here.
    if (!SystemTimeToFileTime(&st, &ft)) return std::nullopt;
    return ft;
}

// Shifts the start of 1970 to local time and adds the seconds to that, so the same shift applies
// to every date. The product is taken in 64 bits, as 32 would overflow.
std::optional<FILETIME> FileTimeFromSeconds1970(uint32_t seconds) {
    const FILETIME epoch = U64ToFileTime(kFileTimeUnixEpoch);
    FILETIME local;
    if (!FileTimeToLocalFileTime(&epoch, &local)) return std::nullopt;
    return U64ToFileTime(FileTimeToU64(local) + uint64_t{seconds} * kFileTimeTicksPerSecond);
}

// Stops at the first picture, so it probes only as many files as needed. Without a probe nothing
// counts as a picture.
bool FolderHasPictures(const fs::path& folder, const PictureProbe& probe) {
    if (!probe) return false;
    for (const auto& entry : ListFolder(folder))
        if (IsRegularFile(entry) && IsPicture(probe(entry.path()))) return true;
    return false;
}

namespace {

// Adds the folders below `path` depth first and returns whether it or anything beneath it holds
// pictures. nodes[parentIndex] must already exist. Each node is added before its children, which
// gives the order AreFolderNodesSound demands.
bool BuildFolderNodes(const fs::path& path, std::vector<ImageFolder>& nodes, int parentIndex,
                      const PictureProbe& probe) {
    bool pictures = FolderHasPictures(path, probe);
    for (const auto& entry : ListFolder(path)) {
        if (!IsRealFolder(entry)) continue;
        ImageFolder node;
        node.name = win::WideOfPath(entry.path().filename());
        node.parentPath = win::WideOfPath(path);
        node.parentIndex = parentIndex;
        node.depth = nodes[parentIndex].depth + 1;
        nodes.push_back(std::move(node));
        // Kept as an index because the recursion appends to `nodes`, and a reference would dangle
        // once the vector reallocates.
        const int index = static_cast<int>(nodes.size() - 1);
        if (BuildFolderNodes(entry.path(), nodes, index, probe)) {
            nodes[index].hasPictures = true;
            pictures = true;
        }
    }
    return pictures;
}

}  // namespace

bool BuildDiscFolderNodes(const fs::path& root, std::vector<ImageFolder>& nodes, const PictureProbe& probe) {
    nodes.clear();
    ImageFolder rootNode;
    // The root carries its full path as its name and has no parent path, so ImageFolder::Path
    // returns it unchanged.
    rootNode.name = win::WideOfPath(root);
    nodes.push_back(std::move(rootNode));
    // The right side of an assignment is evaluated first, so nodes[0] is looked up only after the
    // vector has finished growing.
    nodes[0].hasPictures = BuildFolderNodes(root, nodes, 0, probe);
    return nodes[0].hasPictures;
}

void Norrith::FillIdentity(CDiscContent& record) {
    record.Header().kind = GetKind();
    if (auto date = GetDiscDate()) {
        record.Header().date = *date;
        // Bit 0 says that the date is set. Without a date, both the header's date and its flags
        // are left as they were.
        record.Header().flags |= 1;
    }
    record.Header().serial = m_drive.serial;
}

// `file` is where the picture lies now and supplies time and size; `path` is what gets stored,
// relative to the disc or absolute depending on the kind. If the time cannot be read, the block
// keeps its default.
PictItem Norrith::NewEntry(const fs::path& file, std::wstring path, int imageNumber, const PictureFacts& facts) const {
    PictItem item;
    item.path = std::move(path);
    item.block.imageNumber = imageNumber;
    item.block.width = facts.width;
    item.block.height = facts.height;
    item.block.bitsPerPixel = facts.bitsPerPixel;
    item.block.pageCount = facts.pageCount;
    item.block.formatID = facts.formatID;
    item.block.infoFlags = facts.infoFlags;
    // Makes the content file carry four texts for this entry; writer and loader both go by this
    // flag.
    item.block.flags |= kPictFourthText;
    if (auto time = LastWriteTime(file)) item.block.time = *time;
    item.block.SetFileSize(FileSize(file));
    return item;
}

// Photo CD

PhotoCDDisc::PhotoCDDisc(DiscDrive drive, fs::path folder, photocd::DiscInfo info)
    : Norrith(std::move(drive)), m_folder(std::move(folder)), m_info(info) {}

bool PhotoCDDisc::IsUsable() {
    // The overview is opened once and then stays open, so later calls do not touch the disc.
    // Scanning and loading call this first, as both select images in it.
    if (m_overview.IsOpen()) return true;
    auto overview = FindChildNoCase(m_folder, L"OVERVIEW.PCD");
    return overview && m_overview.Open(*overview) == photocd::kOK;
}

std::wstring PhotoCDDisc::GetDiscID() { return FormatDiscID(m_drive.serial); }

std::optional<FILETIME> PhotoCDDisc::GetDiscDate() { return FileTimeFromSeconds1970(m_info.CreationTime()); }

// Reads the disc's information again and compares its ID with the one found on opening, so that
// another Photo CD at the same place is noticed.
bool PhotoCDDisc::IsInDrive() {
    auto info = FindChildNoCase(m_folder, L"INFO.PCD");
    if (!info || !FindChildNoCase(m_folder, L"OVERVIEW.PCD") || !FindChildNoCase(m_folder, L"IMAGES")) return false;
    photocd::DiscInfo now;
    if (photocd::ReadDiscInfo(*info, now) != photocd::kOK) return false;
    return std::equal(now.DiscId().begin(), now.DiscId().end(), m_info.DiscId().begin());
}

bool PhotoCDDisc::IsSameDisc(const CDiscContent& record) {
    return record.GetKind() == GetKind() && win::FoldCase(record.GetDiscID()) == win::FoldCase(GetDiscID());
}

bool PhotoCDDisc::ReadIdentity(CDiscContent& record, std::wstring* label) {
    if (!IsInDrive()) return false;
    FillIdentity(record);
    record.SetDriveRoot(win::WideOfPath(m_drive.root));
    record.SetLabel(Left(m_drive.label, kLabelField - 1));
    record.SetDiscID(GetDiscID());
    // The caller gets the full label, while the record holds only the first 11 characters.
    if (label) *label = m_drive.label;
    return true;
}

// Continues after the entries the record already has: with 24 images and 10 entries it starts at
// IMG0011.PCD and reports progress out of 14. Stopping or failing returns -1 but keeps the entries
// added so far.
int PhotoCDDisc::ScanPictures(CDiscContent& record, const ScanProgress& progress) {
    if (!IsUsable()) return -1;
    const int count = m_info.ImageCount();
    const int toAdd = std::max(0, count - static_cast<int>(record.Items().size()));
    int added = 0;
    while (static_cast<int>(record.Items().size()) < count) {
        const int n = static_cast<int>(record.Items().size()) + 1;
        wchar_t name[32];
        std::swprintf(name, std::size(name), L"PHOTO_CD\\IMAGES\\IMG%04d.PCD", n);
        PictItem item;
        item.path = name;
        // Stored from zero, while file names and the overview count from one; LoadImage adds the
        // one back.
        item.block.imageNumber = n - 1;
        const auto file = FindPathNoCase(m_drive.root, name);
        photocd::ImageInfo info;
        // A missing or unreadable file still gets its entry, only without a time, and with size 0
        // if it was not found. Leaving it out would shift the numbers, which come from the count
        // of entries.
        if (file && photocd::ReadImageInfo(*file, info) == photocd::kOK) {
            if (auto time = FileTimeFromSeconds1970(info.scanTime)) {
                item.block.time = *time;
                item.block.flags |= kPictTimeSet;
            }
        }
        if (m_overview.Select(n) != photocd::kOK) return -1;
        const uint8_t orientation = m_overview.Orientation();
        // Orientations 4 to 7 swap the sides, giving 2048 x 3072 instead of 3072 x 2048.
        const bool portrait = orientation >= 4 && orientation <= 7;
        item.block.width = portrait ? 2048 : 3072;
        item.block.height = portrait ? 3072 : 2048;
        item.block.bitsPerPixel = 24;
        item.block.pageCount = 1;
        item.block.formatID = kFormatPhotoCD;
        item.block.flags |= kPictFourthText;
        item.block.SetFileSize(file ? FileSize(*file) : 0);
        record.AddPictItem(std::move(item));
        ++added;
        if (progress && !progress(added, toAdd)) return -1;
    }
    record.Header().pictureCount = static_cast<uint32_t>(record.Items().size());
    return added;
}

// Width and height only choose the resolution: 96 x 96 or less takes the small one, and more on
// either side takes the large one.
int PhotoCDDisc::LoadImage(const PictItem& item, int width, int height, photocd::Picture& out) {
    if (!IsUsable() || m_overview.Select(item.block.imageNumber + 1) != photocd::kOK) return photocd::kErrorRange;
    // Refuses drive letters and absolute paths outside this disc. FindPathNoCase would not, since
    // it drops a leading slash and searches below the root.
    const auto file = ResolveDiscPicturePath(m_drive.root, item.path);
    const auto found = file ? FindPathNoCase(m_drive.root, item.path) : std::nullopt;
    if (!found) return photocd::kErrorOpen;
    const auto res = width > 96 || height > 96 ? photocd::Resolution::Large : photocd::Resolution::Small;
    return photocd::DecodeImage(*found, res, out);
}

std::unique_ptr<Norrith> OpenPhotoCDDisc(const DiscDrive& drive) {
    auto folder = FindChildNoCase(drive.root, L"PHOTO_CD");
    auto info = folder ? FindChildNoCase(*folder, L"INFO.PCD") : std::nullopt;
    photocd::DiscInfo record;
    if (!info || photocd::ReadDiscInfo(*info, record) != photocd::kOK) return nullptr;
    return std::make_unique<PhotoCDDisc>(drive, *folder, record);
}

// Picture CD

PictureCDDisc::PictureCDDisc(DiscDrive drive, fs::path info, fs::path pictures, std::wstring date)
    : Norrith(std::move(drive)), m_info(std::move(info)), m_pictures(std::move(pictures)), m_date(std::move(date)) {}

// Reads the date again and compares it with the one found on opening, so an exchanged disc is
// noticed. A file without a date passes if there was none then either, because `date` stays empty.
bool PictureCDDisc::IsUsable() {
    std::wstring date;
    std::error_code ec;
    return ReadInfoValue(m_info, "Date", 20, date) && date == m_date && fs::is_directory(m_pictures, ec);
}

bool PictureCDDisc::IsInDrive() { return IsUsable(); }

std::optional<FILETIME> PictureCDDisc::GetDiscDate() { return ParseInfoDate(m_date); }

bool PictureCDDisc::IsSameDisc(const CDiscContent& record) {
    const std::wstring id = record.GetDiscID();
    return record.GetKind() == GetKind() && (id == m_drive.label || id == m_date);
}

bool PictureCDDisc::ReadIdentity(CDiscContent& record, std::wstring* label) {
    if (!IsInDrive()) return false;
    FillIdentity(record);
    record.SetDriveRoot(win::WideOfPath(m_drive.root));
    record.SetLabel(m_drive.label);
    m_discID = FormatPictureCDID(m_drive.serial);
    record.SetDiscID(m_discID);
    if (label) *label = m_drive.label;
    return true;
}

// Adds the .jpg files in name order, whatever the case of the extension, and skips those already
// recorded, so it can be repeated.
int PictureCDDisc::ScanPictures(CDiscContent& record, const ScanProgress& progress) {
    std::vector<fs::directory_entry> files;
    for (const auto& entry : ListFolder(m_pictures))
        if (IsRegularFile(entry) && win::FoldCase(win::WideOfPath(entry.path().extension())) == win::FoldCase(L".jpg")) files.push_back(entry);
    int added = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::wstring name = win::WideOfPath(files[i].path().filename());
        std::wstring relative = L"Pictures\\" + name;
        if (HasPath(record, relative)) continue;
        const auto facts = m_probe ? m_probe(files[i].path()) : std::nullopt;
        // Takes the digits at the front of the name: "012.jpg" gives 12, and a name that starts
        // with a letter gives 0.
        const int number = static_cast<int>(std::wcstol(name.c_str(), nullptr, 10));
        // A file the probe cannot judge is still recorded, with default facts; the generic scan
        // leaves such files out.
        record.AddPictItem(NewEntry(files[i].path(), std::move(relative), number, facts.value_or(PictureFacts{})));
        ++added;
        if (progress && !progress(static_cast<int>(i), static_cast<int>(files.size()))) return -1;
    }
    record.Header().pictureCount = static_cast<uint32_t>(record.Items().size());
    return added;
}

std::unique_ptr<Norrith> OpenPictureCDDisc(const DiscDrive& drive) {
    auto info = FindChildNoCase(drive.root, L"Info.cd");
    auto pictures = FindChildNoCase(drive.root, L"Pictures");
    std::wstring disc, date;
    std::error_code ec;
    if (!info || !ReadInfoValue(*info, "Disc", 80, disc) || win::FoldCase(disc) != win::FoldCase(L"KODAK PICTURE CD") ||
        !pictures || !fs::is_directory(*pictures, ec))
        return nullptr;
    // The result is not needed: the file was read just above, and a missing date simply stays
    // empty.
    ReadInfoValue(*info, "Date", 20, date);
    return std::make_unique<PictureCDDisc>(drive, *info, *pictures, date);
}

// Generic

bool GenericCDDisc::IsUsable() { return GetTotalClusters(m_drive.root) != 0; }

std::wstring GenericCDDisc::GetDiscID() { return FormatDiscID(m_drive.serial); }

bool GenericCDDisc::IsSameDisc(const CDiscContent& record) {
    return record.GetKind() == GetKind() && win::FoldCase(record.GetDiscID()) == win::FoldCase(GetDiscID());
}

// Takes the latest write time among the files at the top of the disc, without going into folders.
// The first file that cannot be opened ends the search, and the latest time found until then is
// returned.
std::optional<FILETIME> GenericCDDisc::GetDiscDate() {
    const auto entries = ListFolder(m_drive.root);
    if (entries.empty() || !CanOpen(entries.front().path())) return std::nullopt;
    std::optional<FILETIME> latest;
    for (const auto& entry : entries) {
        std::error_code ec;
        if (entry.is_directory(ec)) continue;
        if (!CanOpen(entry.path())) break;
        auto time = LastWriteTime(entry.path());
        if (time && (!latest || FileTimeToU64(*time) > FileTimeToU64(*latest))) latest = time;
    }
    return latest;
}

bool GenericCDDisc::ReadIdentity(CDiscContent& record, std::wstring* label) {
    if (!IsInDrive()) return false;
    FillIdentity(record);
    // Left empty because generic entries store full paths, whereas the other kinds store paths
    // relative to the disc.
    record.SetDriveRoot(L"");
    record.SetDiscID(GetDiscID());
    record.SetLabel(Left(m_drive.label, kLabelField - 1));
    if (label) *label = m_drive.label;
    return true;
}

// Looks only into folders selected in the record and not below them, so a subfolder needs its own
// selection. The pictures of a folder are gathered first to give the callback a total; index and
// total start anew with each folder.
int GenericCDDisc::ScanPictures(CDiscContent& record, const ScanProgress& progress) {
    int added = 0;
    for (const auto& node : record.Folders()) {
        if (!node.selected) continue;
        std::vector<fs::path> kept;
        for (const auto& entry : ListFolder(win::PathOfWide(node.Path())))
            if (IsRegularFile(entry) && m_probe && IsPicture(m_probe(entry.path()))) kept.push_back(entry.path());
        for (size_t i = 0; i < kept.size(); ++i) {
            if (HasPath(record, win::WideOfPath(kept[i]))) continue;
            record.AddPictItem(NewEntry(kept[i], win::WideOfPath(kept[i]), 0, *m_probe(kept[i])));
            ++added;
            if (progress && !progress(static_cast<int>(i), static_cast<int>(kept.size()))) return -1;
        }
    }
    record.Header().pictureCount = static_cast<uint32_t>(record.Items().size());
    return added;
}

std::unique_ptr<Norrith> OpenGenericCDDisc(const DiscDrive& drive) {
    // Stricter than OpenDiscAt: a removable drive that is no CD-ROM can hold the two special kinds
    // but is never opened as a generic disc.
    if (drive.type != kDriveCdRom || GetTotalClusters(drive.root) == 0) return nullptr;
    return std::make_unique<GenericCDDisc>(drive);
}

// The generic kind must come last, as it accepts any CD-ROM drive with a readable size and would
// hide the others. The first kind that opens is final: if it then proves unusable, the result is
// null and no further kind is tried.
std::unique_ptr<Norrith> OpenDiscAt(const DiscDrive& drive) {
    if (drive.type != kDriveRemovable && drive.type != kDriveCdRom) return nullptr;
    std::unique_ptr<Norrith> disc = OpenPhotoCDDisc(drive);
    if (!disc) disc = OpenPictureCDDisc(drive);
    if (!disc) disc = OpenGenericCDDisc(drive);
    if (!disc || !disc->IsUsable()) return nullptr;
    return disc;
}
