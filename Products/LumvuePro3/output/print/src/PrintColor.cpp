// Colour management of printing over the data layer's profile cache; no transform outlives the
// conversion of one image, so any thread may convert.
#include "Data/ICMCache.h"
#include "ImageDocument/Image.h"
#include "Print/PrintDlgCore.h"

std::wstring CPrintDlgCore::GetEmbeddedProfilePath(Image& image) { return ProfileCache().GetProfilePath(image); }

std::wstring CPrintDlgCore::GetEmbeddedProfilePath(ICMProfileImage& image) {
    return ProfileCache().GetProfilePath(image);
}

std::wstring CPrintDlgCore::SrgbProfile() { return ProfileCache().GetSrgbProfilePath(); }

// Leaves `space` untouched when the profile is empty or will not open, so a caller can try one
// candidate after another on the same object.
bool CPrintDlgCore::CreateColorSpace(const std::wstring& profile, PrintColorSpace& space) {
    if (profile.empty() || !OpenProfileFile(profile)) return false;
    space.profile = profile;
    space.intent = m_request.colorManagement.intent;
    return true;
}

// Starts from a reset target, so every early exit leaves it inactive and ConvertForTarget hands
// the pixels back as they came. A target profile that will not open gives way to sRGB; a proofing
// profile that will not open only drops the proof step.
void CPrintDlgCore::SelectColorSpace(PrintColorTarget& target, const PrintColorSpace* space,
                                     const std::wstring& targetProfile, bool proofing) {
    target = PrintColorTarget();
    const PrintColorManagement& c = m_request.colorManagement;
    if (!c.enabled || !space) return;
    target.space = *space;
    target.targetProfile = OpenProfileFile(targetProfile) ? targetProfile : SrgbProfile();
    if (proofing && c.proofing && OpenProfileFile(c.proofingProfile)) target.proofingProfile = c.proofingProfile;
    target.active = !target.targetProfile.empty();
}

void CPrintDlgCore::ReleaseColorManagement(PrintColorTarget& target) { target = PrintColorTarget(); }

// Looks up the embedded profile only when colour management and the use of embedded profiles are
// both on. An empty string stands for none, and the overload on strings does the rest.
int CPrintDlgCore::ApplyColorManagement(PrintColorTarget& target, Image* image, int finalOutput) {
    const PrintColorManagement& c = m_request.colorManagement;
    const std::wstring embedded = c.enabled && c.useEmbedded && image ? GetEmbeddedProfilePath(*image) : L"";
    return ApplyColorManagement(target, embedded, finalOutput);
}

int CPrintDlgCore::ApplyColorManagement(PrintColorTarget& target, ICMProfileImage* image, int finalOutput) {
    const PrintColorManagement& c = m_request.colorManagement;
    const std::wstring embedded = c.enabled && c.useEmbedded && image ? GetEmbeddedProfilePath(*image) : L"";
    return ApplyColorManagement(target, embedded, finalOutput);
}

// Takes as source the first that opens of embedded, configured and sRGB profile, then the target
// by the kind of output. Returns 1 only when `target` is ready to convert; with 0 the pixels stay
// as they are.
int CPrintDlgCore::ApplyColorManagement(PrintColorTarget& target, const std::wstring& embedded, int finalOutput) {
    target = PrintColorTarget();
    const PrintColorManagement& c = m_request.colorManagement;
    if (!c.enabled) return 0;
    // A sheet written to files keeps the source profile's colours unless an image brings its own.
    if (m_printKind == kPrintContactSheetOutput && finalOutput && embedded.empty()) return 0;
    PrintColorSpace space;
    if (!CreateColorSpace(embedded, space) && !CreateColorSpace(c.sourceProfile, space) &&
        !CreateColorSpace(SrgbProfile(), space))
        return 0;
    const std::wstring& targetProfile = !finalOutput                          ? c.displayProfile
                                        : m_printKind == kPrintContactSheetOutput ? c.sourceProfile
                                                                              : c.printerProfile;
    // Proofing is for the preview alone: final output goes straight from source to target.
    SelectColorSpace(target, &space, targetProfile, !finalOutput);
    return target.active ? 1 : 0;
}

// Any failed step returns the original pixels, never the half-way proofed ones, so an image is
// either fully converted or not at all.
CDIBPtr CPrintDlgCore::ConvertForTarget(const PrintColorTarget& target, const CDIBPtr& pixels) {
    if (!target.active || pixels.IsNull()) return pixels;
    CICMCache& cache = ProfileCache();
    CDIBPtr current = pixels;
    std::wstring from = target.space.profile;
    // The soft proof: the colours the proofing device can reproduce, then shown on the target.
    if (!target.proofingProfile.empty()) {
        CDIBPtr proofed;
        if (cache.ConvertImage(current, from, target.proofingProfile, proofed) != kICMConverted) return pixels;
        current = proofed;
        from = target.proofingProfile;
    }
    // Equal profiles need no second step; after a proof this returns the proofed pixels.
    if (from == target.targetProfile) return current;
    CDIBPtr converted;
    if (cache.ConvertImage(current, from, target.targetProfile, converted) != kICMConverted) return pixels;
    return converted;
}

bool CPrintDlgCore::EditColorManagement() {
    // No editor, or one that returns false, leaves the existing cache in use.
    if (!m_colorEditor || !m_colorEditor(m_request.colorManagement)) return false;
    // The cache converts with the intent it was made with; the next conversion makes a new one.
    std::lock_guard lock(m_profileCacheLock);
    m_profileCache.reset();
    return true;
}
