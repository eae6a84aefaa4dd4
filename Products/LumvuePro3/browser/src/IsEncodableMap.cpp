/*
 * Tells whether an image type or a path's extension has an encoder that can write it, and
 * remembers the answer, be it yes or no. A question looks in the map under the lock, asks the
 * encoder look-up with the lock released, and then stores 1 or 0 under the lock again. Types and
 * extensions have separate maps that share this one lock.
 */
#include "Browser/IsEncodableMap.h"

#include "ImageDocument/Image.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"

namespace {

bool IsWritingEncoder(const PlugIn* encoder) {
    // Finding a plug-in is not enough: the DNG encoder and RAW decoders count as unable to write,
    // and so does a null result.
    return encoder && !IsDngEncoderPlugIn(encoder) && !IsRawDecoderPlugIn(encoder);
}

}  // namespace

// A manager set on the look-up goes before the global one. Both may be null, in which case the two
// searches below find no encoder.
const CPlugInManager* CPlugInEncoderLookup::Manager() const { return m_manager ? m_manager : GetImagePlugInManager(); }

const PlugIn* CPlugInEncoderLookup::FindEncoderByFormat(int32_t imageType) {
    const CPlugInManager* manager = Manager();
    return manager ? manager->FindEncoderByFormat(uint32_t(imageType)) : nullptr;
}

const PlugIn* CPlugInEncoderLookup::FindEncoderByExtension(const std::wstring& extension) {
    const CPlugInManager* manager = Manager();
    return manager ? manager->FindEncoderByExtension(extension.c_str()) : nullptr;
}

CIsEncodableMap& CIsEncodableMap::Get() {
    // One map for the whole process; C++ makes its creation on first use thread-safe.
    static CIsEncodableMap map;
    return map;
}

CIsEncodableMap::CIsEncodableMap() {
    m_types.m_owner = 1;
    m_extensions.m_owner = 1;
}

bool CIsEncodableMap::LookupImageType(int32_t imageType, int32_t& value) const {
    std::lock_guard lock(m_lock);
    const ImageType* found = m_types.Find(imageType);
    // A stored "no" and a missing entry both give 0, so callers must go by the return value to
    // tell them apart.
    value = found ? found->value : 0;
    return found != nullptr;
}

bool CIsEncodableMap::LookupExtension(const std::wstring& extension, int32_t& value) const {
    std::lock_guard lock(m_lock);
    const Extension* found = m_extensions.Find(extension.c_str());
    value = found ? found->value : 0;
    return found != nullptr;
}

void CIsEncodableMap::InsertImageType(int32_t imageType, int32_t value) {
    std::lock_guard lock(m_lock);
    // Looked up again under the lock, since another thread may have stored the type after this one
    // missed it. The first entry stays, and no duplicate is made.
    if (!m_types.Find(imageType)) m_types.Insert(new ImageType(imageType, value));
}

void CIsEncodableMap::InsertExtension(const std::wstring& extension, int32_t value) {
    // An extension longer than kMaxExtension is not remembered, so the encoders are asked about it
    // each time.
    if (extension.empty() || extension.size() > kMaxExtension) return;
    std::lock_guard lock(m_lock);
    if (!m_extensions.Find(extension.c_str())) m_extensions.Insert(new Extension(extension, value));
}

bool CIsEncodableMap::IsImageTypeEncodable(int32_t imageType, IEncoderLookup& encoders) {
    int32_t value = 0;
    // A remembered answer is returned without using encoders, even if the caller passes a
    // different look-up than the one that gave it.
    if (LookupImageType(imageType, value)) return value == 1;
    // Asked outside the lock: a plug-in look-up may take long, and two threads asking for one
    // new type get the same answer anyway.
    const bool encodable = IsWritingEncoder(encoders.FindEncoderByFormat(imageType));
    InsertImageType(imageType, encodable ? 1 : 0);
    return encodable;
}

bool CIsEncodableMap::IsPathEncodable(const std::wstring& path, IEncoderLookup& encoders) {
    const std::wstring extension = ExtensionOf(path);
    // A path without an extension is refused at once and leaves no entry in the map.
    if (extension.empty()) return false;
    int32_t value = 0;
    if (LookupExtension(extension, value)) return value == 1;
    const bool encodable = IsWritingEncoder(encoders.FindEncoderByExtension(extension));
    InsertExtension(extension, encodable ? 1 : 0);
    return encodable;
}

int CIsEncodableMap::GetImageTypeCount() const {
    std::lock_guard lock(m_lock);
    return m_types.GetCount();
}

int CIsEncodableMap::GetExtensionCount() const {
    std::lock_guard lock(m_lock);
    return m_extensions.GetCount();
}

std::wstring CIsEncodableMap::ExtensionOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    const size_t name = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of(L'.');
    // The dot must come after the first character of the file name and before the last.
    // "/a/x.tar.gz" gives "gz", while "/a/.profile", "/a.b/c" and "/a/x." give an empty text. The
    // case of the extension is kept.
    if (dot == std::wstring::npos || dot <= name || dot + 1 == path.size()) return {};
    return path.substr(dot + 1);
}
