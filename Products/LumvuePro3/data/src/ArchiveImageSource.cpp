/*
 * Serves one archive member as an in-memory image source whose bytes are decoded only as far as a
 * reader asks. Open checks the claimed size, allocates a buffer for the whole member and starts
 * the plug-in's decoder; EnsureAvailable then steps that decoder until enough leading bytes are
 * there. Close stops the decoder, frees the buffer and wipes the password, and it runs at the
 * start of Open and on destruction.
 */
#include "Data/ArchiveImageSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "PlugIns/PlugInKinds.h"
#include "Win/TextCodec.h"

namespace {

// Deflate's best ratio is about 1032 to 1: a member claiming more than that of its archive's
// bytes lies about its size.
constexpr uint64_t kMaxRatio = 1032;

uint64_t ArchiveFileSize(const std::wstring& path) {
    struct stat st;
    return ::stat(win::WideToUtf8(path).c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

}  // namespace

ArchiveImageSource::ArchiveImageSource(std::shared_ptr<CArchiveFolder::COpenArchive> archive, const AMP_FileInfo& member)
    : m_archive(std::move(archive)), m_member(member) {
    // The name is a fixed array that may be filled to its last byte, so it is terminated before
    // the conversion reads it.
    m_member.name[sizeof m_member.name - 1] = '\0';
    m_name = win::Utf8ToWide(m_member.name);
    totalSize_ = m_member.size;
}

ArchiveImageSource::~ArchiveImageSource() { Close(); }

int ArchiveImageSource::Open() {
    Close();
    if (!m_archive || (m_member.flags & (AMP_FILE_LARGE | AMP_FILE_FOLDER))) return 0;
    const uint64_t size = m_member.size;
    // An archive of 1000 bytes admits a member of up to 1000 * 1032 + 4096 = 1036096 bytes. If
    // stat fails, the archive counts as 0 bytes and the limit falls to 4096.
    if (size > CArchiveFolder::kMaxMemberBytes || size > ArchiveFileSize(m_archive->archivePath) * kMaxRatio + 4096)
        return 0;
    m_buffer.assign(size_t(size), 0);
    data_ = m_buffer.data();
    totalSize_ = uint32_t(size);
    availableSize_ = 0;
    m_opened = true;
    if (size == 0) return 1;  // nothing to decode; every read fails
    if (CArchiveFolder::Passwords().WasCancelled(m_archive->passwordIndex)) return 1;
    AM_PlugIn* plugIn = m_archive->plugIn;
    const AMP_DecodeInfo info{0, nullptr, m_buffer.data(), nullptr, nullptr};
    int32_t result = m_archive->DecodeWithPassword(
        m_member, m_name, [&] { return plugIn->FileDecodeStart(m_archive->handle, &m_decode, &m_member, &info); });
    if (result == 0) return 1;
    m_decode = 0;
    if (result != AMP_E_CANCELLED) return 0;  // -7: the plug-in has no stepwise decoding
    result = m_archive->DecodeWithPassword(m_member, m_name,
                                           [&] { return plugIn->FileDecode(m_archive->handle, &m_member, &info); });
    if (result != 0) return 0;
    availableSize_ = totalSize_;
    return 1;
}

// Asking for 1500 bytes of a 1000-byte member decodes all 1000 and then returns 0, with
// availableSize_ left at 1000.
int ArchiveImageSource::EnsureAvailable(uint32_t size) {
    if (!m_opened || size == 0 || totalSize_ == 0) return 0;
    const uint32_t target = std::min(size, totalSize_);
    while (availableSize_ < target) {
        if (!m_decode) return 0;
        AMP_DecodeProgress progress{};
        if (m_archive->plugIn->FileDecodeStep(m_decode, &progress) != 0) return 0;
        // The plug-in's count must stay within the buffer and go forward.
        if (progress.done > totalSize_ || progress.done <= availableSize_) return 0;
        availableSize_ = progress.done;
    }
    return availableSize_ >= size ? 1 : 0;
}

void ArchiveImageSource::Close() {
    std::memset(m_member.password, 0, sizeof m_member.password);
    // The decoder was given the address of m_buffer, so it is stopped before the buffer is freed.
    if (m_decode) m_archive->plugIn->FileDecodeStop(m_decode);
    m_decode = 0;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    data_ = nullptr;
    availableSize_ = 0;
    m_opened = false;
}

const wchar_t* ArchiveImageSource::GetName(int* notAFile) {
    if (notAFile) *notAFile = 1;
    return m_name.c_str();
}
