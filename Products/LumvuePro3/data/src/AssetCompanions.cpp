// The companions of an asset: its ".xmp" sidecar, its sound, and its develop settings and state.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/ImageCache.h"
#include "Data/MetadataImport.h"
#include "Data/MetadataValue.h"
#include "Data/MetadataWriteBack.h"
#include "Data/Originals.h"
#include "Foundation/DevelopSettingsText.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/MetadataWriter.h"
#include "Metadata/MetadataList.h"
#include "Data/Sidecar.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace {

using Column = CAsset::Column;
// Field numbers as the metadata handler counts them: they go to GetField and into the sidecar
// reads and writes, so they must agree with its fields.
constexpr int32_t kDevelopSettingsField = 25, kEditedField = 27;
// The first number picks the word of PresentMask and ChangedMask, the second the bit in that word.
// A wrong word would mark another column as known or changed.
constexpr Column kHasAudio{0, AssetMask1::HasAudio}, kSettings{1, AssetMask2::DevelopSettings},
    kSettingsUsed{1, AssetMask2::DevelopSettingsUsed}, kRawDate{1, AssetMask2::RawDate},
    kDeveloped{1, AssetMask2::Developed}, kEdited{1, AssetMask2::ImageEdited};

// stat follows links, so a link to a regular file counts, while a folder, an empty path or a path
// that stat cannot reach gives false.
bool IsRegularFile(const std::wstring& path) {
    struct stat st;
    return !path.empty() && stat(win::WideToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The sidecar of a kept original: an editable file follows no RAW rule, so ".xmp" is appended.
std::wstring OriginalSidecarOf(const std::wstring& original) { return GetXmpSidecarPath(original, false); }

// Writes one own field into the sidecar of the kept original `original`.
bool WriteOriginalField(CMetadataHandler& handler, const std::wstring& original, int32_t field,
                        const MetadataValue& value) {
    int32_t error = kOwnFieldsWritten;
    return WriteVykFields(original, std::span(&field, 1), std::span(&value, 1), handler, true, false, error, true,
                          OriginalSidecarOf(original));
}

// Copies from the current position of `from` to its end. True means that a read returned 0 bytes,
// the end of the file; a failed read or write gives false and may leave part of the data in `to`.
bool CopyFileContents(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        // write may take less than it is offered: of 65536 bytes it may take 4096, and the next
        // turn then offers the 61440 left from buffer + 4096.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            // A write that takes nothing ends the copy: done would not grow and the loop could run
            // on forever.
            if (put <= 0) return false;
            done += put;
        }
    }
}

}  // namespace

// The leading :: picks the free function, which the member of the same name would hide. The
// manager decides by path whether the RAW rule applies.
std::wstring CAsset::GetXmpSidecarPath() const {
    return ::GetXmpSidecarPath(GetPath(), m_manager.UsesRawSidecarRule(GetPath()));
}

// An empty sidecar path gives a null entry without asking the manager.
DirEntryRefCountPtr CAsset::GetXmpSidecarItem() {
    const std::wstring sidecar = GetXmpSidecarPath();
    return sidecar.empty() ? DirEntryRefCountPtr() : m_manager.GetDirEntry(sidecar);
}

bool CAsset::XmpSidecarExists(bool refresh) {
    {
        std::lock_guard lock(m_lock);
        // The member is empty until the first answer, so a remembered "no" is served from here as
        // well as a "yes".
        if (m_sidecarExists && !refresh) return *m_sidecarExists;
    }
    // The folder is asked outside the lock: it may take its own locks and ask its items.
    const std::wstring sidecar = GetXmpSidecarPath();
    // The shared pointer keeps the folder alive while it is asked without the lock. Two threads
    // may both get here; the one that stores last sets the remembered answer.
    const std::shared_ptr<CVirtualFolder> parent = Parent();
    const bool exists = !sidecar.empty() && (parent ? parent->Exists(sidecar) : IsRegularFile(sidecar));
    std::lock_guard lock(m_lock);
    m_sidecarExists = exists;
    return exists;
}

// Looks for a ".wav" of the same name beside the file: "/a/b/one.jpg" gives "/a/b/one.wav". The
// path stays filled in when that file does not exist, so callers must go by the result and not by
// the text.
bool CAsset::FindSoundFile(std::wstring& path) const {
    const std::wstring own = GetPath();
    const size_t slash = own.rfind(L'/');
    const size_t dot = own.rfind(L'.');
    // A dot in a folder's name or at the start of a hidden name is no extension.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot <= slash + 1)) {
        path.clear();
        return false;
    }
    path = own.substr(0, dot) + L".wav";
    return IsRegularFile(path);
}

// With cachedOnly the record answers as it stands, and a flag that was not yet worked out reads as
// no sound. Otherwise an image file's folder is asked when the flag is unknown or refresh is set.
// The new flag is marked as changed but not written here.
bool CAsset::HasSound(bool cachedOnly, bool refresh) {
    std::lock_guard lock(m_lock);
    if (!cachedOnly && (refresh || !Known(kHasAudio)) && m_manager.IsImageFile(m_record.Name)) {
        std::wstring sound;
        m_record.HasAudio = FindSoundFile(sound) ? kDBYes : kDBNo;
        m_record.PresentMask[0] |= AssetMask1::HasAudio;
        m_record.ChangedMask[0] |= AssetMask1::HasAudio;
    }
    return m_record.HasAudio == kDBYes;
}

bool CAsset::ExportSound(const std::wstring& target) {
    std::lock_guard lock(m_lock);
    std::error_code error;
    // A recording inside the picture: its block starts with the recording's own length.
    std::vector<uint8_t> embedded;
    // A recording inside the picture goes before a file beside it. If writing it fails, the file
    // beside it is not tried.
    if (EmbeddedSound(embedded)) {
        return ReplaceFileWith(
            win::WideToUtf8(target),
            [&](int fd) {
                // The callback must put the whole recording into the descriptor or return false,
                // so short writes go on from done.
                for (size_t done = 0; done < embedded.size();) {
                    const ssize_t put = write(fd, embedded.data() + done, embedded.size() - done);
                    if (put < 0 && errno == EINTR) continue;
                    if (put <= 0) return false;
                    done += size_t(put);
                }
                return true;
            },
            error);
    }
    std::wstring sound;
    if (!FindSoundFile(sound)) return false;
    // The source is opened before the target is touched: a sound that cannot be read leaves an
    // existing target as it was.
    const int from = open(win::WideToUtf8(sound).c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    const bool ok = ReplaceFileWith(win::WideToUtf8(target), [&](int fd) { return CopyFileContents(from, fd); }, error);
    close(from);
    return ok;
}

// Removes one recording a call: the one inside the picture if there is one, else the ".wav" beside
// it. A picture with both keeps its file until a second call.
bool CAsset::DeleteSound() {
    std::lock_guard lock(m_lock);
    std::vector<uint8_t> embedded;
    if (EmbeddedSound(embedded)) {
        if (RemoveMetadataKind(GetPath().c_str(), 0, md::kAudio, nullptr, nullptr) != 0) return false;
        // The picture's info flags changed with it: read them again and write them.
        Image image(GetPath().c_str());
        // A format of 0 means that the picture could not be opened again. The recording is gone by
        // then, so the result stays true and the old flags are kept.
        if (image.GetFormatID() != 0) {
            m_record.Attributes = int32_t(image.GetInfoFlags());
            Store({0, AssetMask1::Attributes});
            Write(false);
        }
        return true;
    }
    std::wstring sound;
    return FindSoundFile(sound) && unlink(win::WideToUtf8(sound).c_str()) == 0;
}

// Copies the recording out of the picture's audio block, without the four length bytes at its
// start. On failure `recording` is empty, so old bytes in the caller's vector cannot pass for a
// result.
bool CAsset::EmbeddedSound(std::vector<uint8_t>& recording) const {
    recording.clear();
    Image image(GetPath().c_str());
    if (image.GetFormatID() == 0) return false;
    const MetadataKind audio = md::kAudio;
    // The list is released on every way out, but not before the recording has been copied from the
    // block found in it.
    std::unique_ptr<CMetadataList, MetadataRelease<CMetadataList>> list(
        image.GetPageMetadata(image.GetCurrentPage(), 1, &audio));
    uint32_t length = 0;
    const uint8_t* block = list ? FindAudioBlob(list.get(), &length) : nullptr;
    uint32_t recorded = 0;
    // This test must come before length - 4 below: the numbers are unsigned, and a block of 3
    // bytes would wrap to a huge limit.
    if (!block || length < 4) return false;
    // memcpy reads the length in the machine's byte order and works at any address. In a block of
    // 104 bytes a length of 100 is accepted and bytes 4 to 103 are taken; 101 is refused.
    std::memcpy(&recorded, block, 4);
    if (recorded == 0 || recorded > length - 4) return false;  // a length beyond its block is no recording
    recording.assign(block + 4, block + 4 + recorded);
    return true;
}

// Marks a column as known and as changed. The caller sets the value itself under m_lock and calls
// Write when it is to be saved now.
void CAsset::Store(Column column) {
    m_record.PresentMask[column.word] |= column.bit;
    m_record.ChangedMask[column.word] |= column.bit;
}

// The extension test is the one of FindSoundFile turned round: in "/a/.jpg" the slash is at 2 and
// the dot at 3, so there is no extension and the manager is not asked.
bool CAsset::IsEditable() const {
    const std::wstring path = GetPath();
    const size_t slash = path.rfind(L'/'), dot = path.rfind(L'.');
    const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1);
    return hasExtension && m_manager.IsEditableFile(path);
}

bool CAsset::ReadOriginalField(int32_t field, MetadataValue& value) {
    CMetadataHandler* handler = m_manager.GetMetadataHandler();
    const std::wstring original = COriginalsController::GetOriginalPath(GetPath());
    // Without a handler or a kept original the item stays null, and the chain below stops before
    // it is used. The import puts the field into the item, from which it is then read.
    DirEntryRefCountPtr item = handler && !original.empty() ? m_manager.GetDirEntry(original) : DirEntryRefCountPtr();
    // The original's own file is the picture before the edit: only its sidecar says more.
    return !item.IsNull() && ImportOwnMetadata(nullptr, item, field, handler, 0, 2, false, true) != 0 &&
           item->GetMetadataValue(field, value, 3, false);
}

template <class T>
bool CAsset::GetPlain(T CDBAssetRec::*member, Column column, int mode, T& out) {
    // Modes 0 and 1 load the column if it is unknown, 2 loads it in any case, and 3 to 5 take what
    // the record holds. The result tells only that the mode was valid, not that a value was found.
    if (mode < 0 || mode > 5) return false;
    std::lock_guard lock(m_lock);
    if (mode == 2 || ((mode == 0 || mode == 1) && !Known(column))) Load(column);
    out = m_record.*member;
    return true;
}

template <class T>
bool CAsset::SetPlain(T CDBAssetRec::*member, Column column, const T& value, int mode) {
    if (mode < 0 || mode > 2) return false;
    std::lock_guard lock(m_lock);
    // An excluded asset takes no change, and this counts as success. Otherwise modes 0 and 1 store
    // and write, while mode 2 stores in the record alone.
    if (IsExcluded()) return true;
    m_record.*member = value;
    m_record.PresentMask[column.word] |= column.bit;
    m_record.ChangedMask[column.word] |= column.bit;
    if (mode != 2) Write(true);
    return true;
}

bool CAsset::GetDevelopSettings(std::wstring& settings, int mode) {
    if ((mode == 4 || mode == 5) && ScanMetadata(kDevelopSettingsField)) {
        // The scan put the file's settings (for a RAW-rule file, its sidecar's) into the item.
        DirEntryRefCountPtr item = m_manager.GetDirEntry(GetPath());
        MetadataValue value;
        std::wstring text;
        // If the item has no such field, text stays empty and the record's old settings are
        // cleared with it. Mode 4 then writes the record, mode 5 does not.
        if (!item.IsNull() && item->GetMetadataValue(kDevelopSettingsField, value, 3, false)) value.GetText(text);
        std::lock_guard lock(m_lock);
        m_record.DevelopSettings = text;
        Store(kSettings);
        if (mode == 4 && !IsExcluded()) Write(false);
    }
    // After a scan this just copies the fresh text. If the scan failed in mode 4 or 5, it gives
    // what the record held before.
    GetPlain(&CDBAssetRec::DevelopSettings, kSettings, mode, settings);
    return true;
}

bool CAsset::GetDevelopSettingsUsed(bool& used, int mode) {
    // Starting from "no" makes `used` false for a refused mode too; an unset flag also reads as
    // false.
    DBTriState value = kDBNo;
    const bool ok = GetPlain(&CDBAssetRec::DevelopSettingsUsed, kSettingsUsed, mode, value);
    used = value == kDBYes;
    return ok;
}
bool CAsset::SetDevelopSettingsUsed(bool used, int mode) {
    return SetPlain(&CDBAssetRec::DevelopSettingsUsed, kSettingsUsed, used ? kDBYes : kDBNo, mode);
}
bool CAsset::GetRawDate(CDBTimestamp& date, int mode) {
    return GetPlain(&CDBAssetRec::RawDate, kRawDate, mode, date);
}
bool CAsset::SetRawDate(const CDBTimestamp& date, int mode) {
    return SetPlain(&CDBAssetRec::RawDate, kRawDate, date, mode);
}

bool CAsset::IsDeveloped(bool& developed, int mode) {
    // m_lock must let one thread take it again: GetPlain and GetDevelopSettings lock it while it
    // is held here.
    std::lock_guard lock(m_lock);
    DBTriState value = kDBUnset;
    if (!GetPlain(&CDBAssetRec::Developed, kDeveloped, mode, value)) return false;
    // Mode 0 trusts a stored "yes" and works out anything else anew, modes 4 and 5 work it out in
    // any case, and 1 to 3 keep to the record. Only mode 4 writes the result.
    if (mode == 0 ? value != kDBYes : mode >= 4) {
        bool now = false;
        if (IsEditable()) {
            // An edited image's settings live in its kept original's sidecar.
            now = IsRegularFile(OriginalSidecarOf(COriginalsController::GetOriginalPath(GetPath())));
        } else {
            std::wstring settings;
            GetDevelopSettings(settings, mode);
            now = !settings.empty();
        }
        m_record.Developed = now ? kDBYes : kDBNo;
        Store(kDeveloped);
        if (mode == 4) Write(false);
    }
    developed = m_record.Developed == kDBYes;
    return true;
}

bool CAsset::SetDeveloped(bool developed, int mode) {
    return SetPlain(&CDBAssetRec::Developed, kDeveloped, developed ? kDBYes : kDBNo, mode);
}

void CAsset::CompleteDevelopSettings(std::wstring& settings) const {
    int32_t width = 0, height = 0;
    // Empty settings must stay empty, as SetFileDevelopSettings reads them as "not developed".
    // Without a known size the text is left as it came.
    if (settings.empty() || !m_manager.GetDevelopedSize(GetPath(), settings, width, height)) return;
    CDevelopSettingsText text(settings.c_str());
    text.SetCroppedRotatedSize(width, height);
    settings = text.GetSettingsText();
}

bool CAsset::SetDevelopSettings(const std::wstring& settings, CImageCache* imageCache, bool notifyDeveloped) {
    // The settings are saved first. If that fails, the developed version and the cached image
    // still fit the old settings and are left in place.
    if (!(IsEditable() ? SetOriginalDevelopSettings(settings) : SetFileDevelopSettings(settings))) return false;
    if (notifyDeveloped || imageCache) {
        DirEntryRefCountPtr item = m_manager.GetDirEntry(GetPath());
        if (!item.IsNull() && notifyDeveloped) CDevelopedController(&m_manager).DeleteDevelopedVersion(item);
        if (!item.IsNull() && imageCache) imageCache->Remove(item);
    }
    return true;
}

bool CAsset::SetFileDevelopSettings(const std::wstring& requested) {
    std::wstring settings = requested;
    CompleteDevelopSettings(settings);
    std::lock_guard lock(m_lock);
    CMetadataHandler* handler = m_manager.GetMetadataHandler();
    MetadataValue value;
    // The value is built before the record is touched, so a failure here needs nothing put back.
    if (!handler || !value.SetString(handler->GetField(kDevelopSettingsField), settings)) return false;

    // The old text and its two bits come back when the file does not take the new one.
    const std::wstring oldSettings = m_record.DevelopSettings;
    const uint32_t oldPresent = m_record.PresentMask[1] & kSettings.bit, oldChanged = m_record.ChangedMask[1] & kSettings.bit;
    m_record.DevelopSettings = settings;
    m_record.PresentMask[1] |= kSettings.bit;
    m_record.ChangedMask[1] |= kSettings.bit;

    const int32_t field = kDevelopSettingsField;
    int32_t error = kOwnFieldsWritten;
    if (!WriteVykFields(GetPath(), std::span(&field, 1), std::span(&value, 1), *handler,
                        m_manager.UsesRawSidecarRule(GetPath()), IsXmpFile(), error, false, GetXmpSidecarPath())) {
        m_record.DevelopSettings = oldSettings;
        // Only this column's bit is put back. Restoring the whole word would also undo marks of
        // other columns made in the meantime.
        m_record.PresentMask[1] = (m_record.PresentMask[1] & ~kSettings.bit) | oldPresent;
        m_record.ChangedMask[1] = (m_record.ChangedMask[1] & ~kSettings.bit) | oldChanged;
        return false;
    }
    // New settings reset the used flag, and empty ones also make the asset undeveloped. An
    // excluded asset keeps these values in its record without a write.
    m_record.DevelopSettingsUsed = kDBNo;
    m_record.Developed = settings.empty() ? kDBNo : kDBYes;
    Store(kSettingsUsed);
    Store(kDeveloped);
    if (!IsExcluded()) Write(true);
    return true;
}

bool CAsset::SetOriginalDevelopSettings(const std::wstring& settings) {
    std::lock_guard lock(m_lock);
    const std::wstring original = COriginalsController::GetOriginalPath(GetPath());
    if (settings.empty()) {
        // Nothing changes in the record when the old settings cannot go.
        const std::string sidecar = win::WideToUtf8(OriginalSidecarOf(original));
        // A missing sidecar is no failure. An existing one is deleted whole, with any other field
        // it holds.
        if (IsRegularFile(OriginalSidecarOf(original)) && unlink(sidecar.c_str()) != 0) return false;
        m_record.DevelopSettingsUsed = kDBNo;
        m_record.Developed = kDBNo;
        Store(kSettingsUsed);
        Store(kDeveloped);
        if (!IsExcluded()) Write(true);
        return true;
    }
    CMetadataHandler* handler = m_manager.GetMetadataHandler();
    MetadataValue value;
    std::wstring folder;
    // The order matters: the folder must exist before the sidecar is written into it, and the
    // record changes only when all steps have succeeded. The settings text stays in the sidecar
    // and is not put into the record's column.
    if (!handler || !value.SetString(handler->GetField(kDevelopSettingsField), settings) ||
        !COriginalsController(&m_manager).CreateOriginalsFolder(GetPath(), folder) ||
        !WriteOriginalField(*handler, original, kDevelopSettingsField, value))
        return false;
    m_record.DevelopSettingsUsed = kDBNo;
    m_record.Developed = kDBYes;
    Store(kSettingsUsed);
    Store(kDeveloped);
    // The sidecar exists now, so mode 0 sets its edited flag to 0. The same call writes the
    // record, with the two columns stored above, unless the asset is excluded.
    return SetImageEdited(false, 0);
}

bool CAsset::GetOriginalDevelopSettings(std::wstring& settings) {
    settings.clear();
    if (!IsEditable()) return false;
    std::lock_guard lock(m_lock);
    MetadataValue value;
    return ReadOriginalField(kDevelopSettingsField, value) && value.GetText(settings);
}

bool CAsset::IsImageEdited(bool& edited, int mode) {
    edited = false;
    if (!IsEditable()) return true;
    if (mode < 0 || mode > 5) return false;
    std::lock_guard lock(m_lock);
    if (mode == 2) {
        if (IsExcluded()) return false;
        Load(kEdited);
    }
    if ((mode == 0 || mode == 1) && !Known(kEdited)) Load(kEdited);
    // Mode 0 accepts a known "yes" without touching the disk and checks any other state against
    // the kept original. Modes 4 and 5 check in any case, and only 4 writes. No kept original
    // means not edited.
    if ((mode == 0 && m_record.ImageEdited != kDBYes) || mode >= 4) {
        const std::wstring original = COriginalsController::GetOriginalPath(GetPath());
        if (!IsRegularFile(original)) {
            m_record.ImageEdited = kDBNo;
        } else if (!IsRegularFile(OriginalSidecarOf(original))) {
            // A kept original without a sidecar: the file was changed, not only developed.
            m_record.ImageEdited = kDBYes;
        } else {
            MetadataValue value;
            int32_t flag = 0;
            // The whole && chain is the condition of the ?:, so a flag that is missing, unreadable
            // or 0 gives "no".
            m_record.ImageEdited = ReadOriginalField(kEditedField, value) && value.GetInt(&flag) && flag ? kDBYes : kDBNo;
        }
        Store(kEdited);
        if (mode == 4) Write(false);
    }
    edited = m_record.ImageEdited == kDBYes;
    return true;
}

bool CAsset::SetImageEdited(bool edited, int mode) {
    if (!IsEditable()) return true;
    if (mode < 0 || mode > 2) return false;
    std::lock_guard lock(m_lock);
    // Only mode 0 reaches the original's sidecar; modes 1 and 2 change the record alone, and 2
    // does not write it.
    if (mode == 0) {
        std::wstring folder;
        if (COriginalsController(&m_manager).CreateOriginalsFolder(GetPath(), folder)) {
            const std::wstring original = COriginalsController::GetOriginalPath(GetPath());
            CMetadataHandler* handler = m_manager.GetMetadataHandler();
            MetadataValue value;
            // No sidecar is made for the flag: IsDeveloped takes the file's mere existence as
            // "developed", and IsImageEdited reads its absence as "edited". A failed write returns
            // before the record changes.
            if (IsRegularFile(OriginalSidecarOf(original)) &&
                (!handler || !value.SetInt(handler->GetField(kEditedField), edited ? 1 : 0) ||
                 !WriteOriginalField(*handler, original, kEditedField, value)))
                return false;
        }
    }
    m_record.ImageEdited = edited ? kDBYes : kDBNo;
    Store(kEdited);
    if (mode != 2 && !IsExcluded()) Write(false);
    return true;
}
