/*
 * Keeps the table of camera formats and searches it by id or by file extension. Both searches are
 * linear and stop at the first match, so an extension listed twice would go to the earlier entry.
 * The extension search answers with a position in the table, which makes the order of the entries
 * part of its result. Nothing here changes after start-up.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "Pollisk.h"

namespace pollisk {

#define FMT(a, b, c, d) PI_FORMAT_ID(a, b, c, d)
// Each extension list is a run of NUL-terminated strings closed by an empty one: the written \0
// ends the last extension and the literal's own terminator ends the list. Extensions must be lower
// case, since only the searched text is lowered.
const CameraFormat kCameraFormats[] = {
    {FMT('C', 'R', '2', 0), "CR2", "Canon RAW 2", "cr2\0"},
    {FMT('C', 'R', 'W', 0), "CRW", "Canon RAW", "crw\0"},
    {FMT('C', 'R', '3', 0), "CR3", "Canon RAW 3", "cr3\0"},
    {FMT('N', 'E', 'F', 0), "NEF", "Nikon Electronic Format", "nef\0nrw\0"},
    {FMT('A', 'R', 'W', 0), "ARW", "Sony Alpha RAW", "arw\0srf\0sr2\0"},
    {FMT('D', 'N', 'G', 0), "DNG", "Digital Negative", "dng\0"},
    {FMT('O', 'R', 'F', 0), "ORF", "Olympus RAW", "orf\0"},
    {FMT('R', 'W', '2', 0), "RW2", "Panasonic RAW", "rw2\0raw\0rwl\0"},
    {FMT('R', 'A', 'F', 0), "RAF", "Fujifilm RAW", "raf\0"},
    {FMT('P', 'E', 'F', 0), "PEF", "Pentax Electronic File", "pef\0ptx\0"},
    {FMT('S', 'R', 'W', 0), "SRW", "Samsung RAW", "srw\0"},
    {FMT('3', 'F', 'R', 0), "3FR", "Hasselblad RAW", "3fr\0fff\0"},
    {FMT('I', 'I', 'Q', 0), "IIQ", "Phase One RAW", "iiq\0"},
    {FMT('M', 'O', 'S', 0), "MOS", "Leaf RAW", "mos\0"},
    {FMT('M', 'R', 'W', 0), "MRW", "Minolta RAW", "mrw\0"},
    {FMT('E', 'R', 'F', 0), "ERF", "Epson RAW", "erf\0"},
    {FMT('K', 'D', 'C', 0), "KDC", "Kodak RAW", "kdc\0dcr\0dcs\0"},
    {FMT('M', 'E', 'F', 0), "MEF", "Mamiya RAW", "mef\0"},
    {FMT('X', '3', 'F', 0), "X3F", "Sigma RAW", "x3f\0"},
};
#undef FMT
const int kCameraFormatCount = int(sizeof kCameraFormats / sizeof kCameraFormats[0]);

std::string ExtensionOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF,
    // which bytes above 127 can become.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

int32_t SupportedMetadataOf(uint32_t formatId, const PI_GUID* list, size_t n, int32_t* count, const PI_GUID** kinds) {
    if (!count || !kinds) return PI_E_BAD_ARGUMENT;
    for (int i = 0; i < kCameraFormatCount; ++i)
        if (kCameraFormats[i].id == formatId) {
            *kinds = list;
            *count = int32_t(n);
            return PI_OK;
        }
    *count = 0;
    *kinds = nullptr;
    return PI_E_NOT_THIS_FORMAT;
}

// For "NRW" the walk compares "nef", steps 4 bytes to "nrw" and returns 3. An empty extension
// never matches and gives -1.
int FormatOfExtension(const std::string& extension) {
    std::string ext = extension;
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (int i = 0; i < kCameraFormatCount; ++i)
        for (const char* e = kCameraFormats[i].extensions; *e; e += std::strlen(e) + 1)
            if (ext == e) return i;
    return -1;
}

}  // namespace pollisk
