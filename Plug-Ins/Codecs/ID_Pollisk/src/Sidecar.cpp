// XMP of a RAW file lives in a sidecar beside it ("IMG_0001.CR2" -> "IMG_0001.xmp"), so the RAW
// file itself is never rewritten.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <exempi/xmp.h>

#include "CodecSupport/Files.h"
#include "Metadata/XmpMapping.h"
#include "Pollisk.h"

namespace pollisk {
namespace {

// Exempi is started once per process, with the own namespace, by the metadata library.
bool StartExempi() { return md::RegisterXmpNamespaces(); }

// The packet parsed and written again by exempi; empty when it is not XMP.
bool Normalise(const std::string& in, std::string& out) {
    if (!StartExempi()) return false;
    XmpPtr xmp = in.empty() ? xmp_new_empty() : xmp_new(in.data(), in.size());
    if (!xmp) return false;
    XmpStringPtr text = xmp_string_new();
    const bool ok = text && xmp_serialize(xmp, text, XMP_SERIAL_OMITPACKETWRAPPER | XMP_SERIAL_USECOMPACTFORMAT, 0);
    if (ok) out = xmp_string_cstr(text);
    if (text) xmp_string_free(text);
    xmp_free(xmp);
    return ok;
}

}  // namespace

std::string SidecarPath(const std::string& rawPath) {
    if (rawPath.empty()) return {};
    std::filesystem::path p(rawPath);
    p.replace_extension(".xmp");
    return p.string();
}

std::string ReadSidecar(const std::string& rawPath) {
    const std::string path = SidecarPath(rawPath);
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        uint64_t(st.st_size) > md::kMaxSidecarBytes)
        return {};
    // Read no more than the size seen, even when the file grows meanwhile.
    std::ifstream in(path, std::ios::binary);
    std::string text(size_t(st.st_size), '\0');
    in.read(text.data(), std::streamsize(text.size()));
    const std::streamsize got = in.gcount();
    if (got <= 0) return {};
    text.resize(size_t(got));
    // Only a packet that parses is handed on.
    if (!StartExempi()) return {};
    XmpPtr xmp = xmp_new(text.data(), text.size());
    if (!xmp) return {};
    xmp_free(xmp);
    return text;
}

int32_t WriteSidecar(const std::string& rawPath, const std::string& xmp) {
    const std::string path = SidecarPath(rawPath);
    if (path.empty()) return PI_E_BAD_ARGUMENT;
    std::string packet;
    if (!Normalise(xmp, packet)) return PI_E_CORRUPT;
    return codec::ReplaceFile(path, std::vector<uint8_t>(packet.begin(), packet.end()));
}

}  // namespace pollisk
