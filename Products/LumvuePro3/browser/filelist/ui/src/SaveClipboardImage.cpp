/*
 * Saves the clipboard picture as a new file without replacing an existing one. The image is
 * written to a temporary file in the target folder and then renamed to a free name, so a failed
 * write leaves nothing under the final name. SaveClipboardImage chooses the format and supplies
 * the writer, while SaveImageUnderFreeName looks after the temporary file and the naming.
 */
#include "FileListUI/SaveClipboardImage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "Foundation/FilesAndFolders.h"
#include "ImageLibUI/Clipboard.h"
#include "ImageSaving/ImageSaver.h"
#include "PlugIns/PlugInManager.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

std::wstring SaveImageUnderFreeName(const std::wstring& folder, const std::wstring& fileName, wchar_t separator,
                                    const ClipboardImageWriter& write) {
    const fs::path wanted = win::PathOfWide(folder) / win::PathOfWide(fileName);
    // The temporary name is our own (made exclusively), so the writer replaces nothing else.
    std::string temporary = (win::PathOfWide(folder) / ".pasted-XXXXXX").string();
    // mkstemp fills in the X's in place, so `temporary` holds the real path from here on.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return {};
    ::close(fd);
    std::wstring made;
    if (write(win::Utf8ToWide(temporary)) == 0) {
        for (int tries = 0; tries < 100 && made.empty(); ++tries) {
            const std::wstring name = MakeUniqueFileName(win::WideOfPath(wanted), separator, false);
            if (name.empty()) break;
            const int err = win::RenameNoReplace(temporary, win::WideToUtf8(name));
            if (err == 0) made = name;
            else if (err != EEXIST) break;  // taken in between: the next free name
        }
    }
    // Reached with an empty name after a failed write, a failed rename or 100 taken names.
    if (made.empty()) ::unlink(temporary.c_str());
    return made;
}

bool SaveClipboardImage(wxWindow*, CPlugInManager* plugIns, const std::wstring& folder, const std::wstring& fileName,
                        wchar_t separator, int formatId, std::wstring& outPath) {
    outPath.clear();
    const CDIBPtr picture = ImportClipboardDIB();
    if (picture.IsNull() || !plugIns) return false;
    uint32_t format = uint32_t(formatId);
    // Zero, or a format without an encoder, falls back to PNG.
    if (format == 0 || !plugIns->FindEncoderByFormat(format)) format = plugIns->GetFormatByExtension(L"png");
    outPath = SaveImageUnderFreeName(folder, fileName, separator, [&](const std::wstring& path) {
        return SaveDIBToFile(picture, format, nullptr, path.c_str());
    });
    return !outPath.empty();
}
