/*
 * Covers what printing needs around output files: handing a JPEG file to the printer unchanged,
 * building and testing output names, deciding about overwriting, and writing an HTML image map. A
 * page's name comes from MakeNumberedFileName, which ends in TestOutputFileName; the resulting
 * code is of the kind OutputOverwriteChoices::Decide turns into write, skip, refuse or stop.
 * WriteImageMap collects the items of a page and lets ImageMapFragment build the text before it is
 * written in one atomic step.
 */
#include "Print/PrintOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "Print/PrintDlgCore.h"
#include "Print/PrintImage.h"
#include "Win/AtomicFile.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"

namespace {

// The whole regular file, at most kMaxPassThroughBytes; false when it cannot be read.
bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& bytes) {
    const int fd = open(win::WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // Type and size are checked before any memory is taken, so a folder, a device, an empty file
    // or one above the limit ends here.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              uint64_t(info.st_size) <= kMaxPassThroughBytes;
    if (ok) {
        bytes.resize(size_t(info.st_size));
        size_t done = 0;
        // read may deliver less than asked for, so it is repeated until the buffer is full. An
        // interrupted call is tried again; a result of 0 means the file became shorter, and the
        // read fails.
        while (ok && done < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += size_t(n);
        }
    }
    close(fd);
    return ok;
}

}  // namespace

// Gives 1 only when the printer accepted the data. A result of 0 covers both a file that was not
// suitable and a failed send.
int PassThroughJpeg(CPrintImage& image, IPrinterJpegSupport& printer, const RECT& source, const RECT& target) {
    // Asked first because it spares reading the file for a printer that cannot check JPEG data.
    if (!printer.CanCheckJpeg()) return 0;
    std::vector<uint8_t> data;
    if (!ReadWholeFile(image.m_path, data)) return 0;
    if (!printer.CheckJpeg(data.data(), data.size())) return 0;
    const int width = image.GetFileWidth(), height = image.GetFileHeight();
    if (width < 3 || height < 3) return 0;
    BITMAPINFOHEADER header;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    // A negative height marks the picture as top-down. The bit count stays 0 because the JPEG data
    // itself states its depth.
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 0;
    header.biCompression = kJpegCompression;
    header.biSizeImage = DWORD(data.size());
    return printer.SendJpeg(header, data.data(), source, target) ? 1 : 0;
}

// For page 3, "/out/sheet.jpg" becomes "/out/sheet3.jpg", while page 1 keeps the name as given. A
// page above the count gives -1 and leaves result alone; otherwise the return value is an error
// code, with 0 for a name that is free, and result is set even when an error is returned.
int MakeNumberedFileName(const std::wstring& name, std::wstring& result, int page, int pageCount) {
    if (page > pageCount) return -1;
    result = name;
    if (page >= 2) {
        const size_t slash = result.rfind(L'/');
        const size_t dot = result.rfind(L'.');
        if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
            result.replace(dot, 1, std::to_wstring(page) + L".");
    }
    const size_t slash = result.rfind(L'/');
    const std::string last = win::WideToUtf8(slash == std::wstring::npos ? result : result.substr(slash + 1));
    // NAME_MAX counts bytes, not characters, so the UTF-8 form is measured: an "é" takes two.
    if (last.size() > NAME_MAX) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return int(ERROR_FILENAME_EXCED_RANGE);
    }
    return TestOutputFileName(result);
}

// With "htm", "/a.b/sheet" becomes "/a.b/sheet.htm", because a dot in a folder name is not an
// extension, and "x.tar.gz" becomes "x.tar.htm". When the new name is too long, out is not
// touched.
bool ReplaceOutputExtension(const std::wstring& path, const std::wstring& extension, std::wstring& out) {
    const size_t slash = path.rfind(L'/');
    const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.rfind(L'.');
    std::wstring result = path.substr(0, dot != std::wstring::npos && dot >= start ? dot : path.size());
    result += L'.';
    result += extension;
    if (win::WideToUtf8(result.substr(start)).size() > NAME_MAX) return false;
    out = std::move(result);
    return true;
}

// The code is returned and also set as the last error, and 0 means the name can be used. An
// existing file and an existing folder get different codes, because only the first can be settled
// by asking the user.
int TestOutputFileName(const std::wstring& path) {
    const std::string name = win::WideToUtf8(path);
    DWORD code = 0;
    struct stat info {};
    // A link is replaced, not followed, by the writer: it counts as a file that is there.
    if (lstat(name.c_str(), &info) == 0) {
        code = S_ISDIR(info.st_mode) ? ERROR_DIRECTORY : ERROR_ALREADY_EXISTS;
    } else if (errno != ENOENT) {
        code = win::ErrorFromErrno(errno);
    } else {
        // The final name is only made by the writer once the file is whole; the temporary file
        // shows whether the folder takes one.
        AtomicFile probe;
        std::error_code error;
        // A failed Open that carries no error value is reported as EIO, so that it does not pass
        // for success.
        if (!probe.Open(std::filesystem::path(name), error)) code = win::ErrorFromErrno(error.value() ? error.value() : EIO);
        probe.Discard();
    }
    SetLastError(code);
    return int(code);
}

// Escapes for a link inside an HTML attribute, so both URL and HTML characters are replaced: "a
// b&c.jpg" becomes "a%20b&amp;c.jpg". Each byte is looked at once, so inserted signs are not
// escaped again. A percent sign in the name has to become "%25", or a browser would decode "%20"
// in a file name as a space.
std::string ImageMapLinkText(std::wstring_view name) {
    const std::string bytes = win::WideToUtf8(std::wstring(name));
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&#39;"; break;
        case '%': out += "%25"; break;
        case '#': out += "%23"; break;
        case '?': out += "%3F"; break;
        case ' ': out += "%20"; break;
        default: out += c; break;
        }
    }
    return out;
}

namespace {

// The result is a view into the caller's text. Links made from it carry no folder, so they resolve
// relative to the place of the page that holds the map.
std::wstring_view LastComponent(std::wstring_view path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ImageMapFragment(std::wstring_view imagePath, const std::vector<ImageMapArea>& areas) {
    std::string text = "<img src=\"" + ImageMapLinkText(LastComponent(imagePath)) +
                       "\" border=\"0\" usemap=\"#LumvueImageMap\">\r\n\r\n<map name=\"LumvueImageMap\">\r\n\r\n";
    for (const ImageMapArea& area : areas) {
        // A rect area takes two corners, not a size: x 10, y 20, width 100 and height 50 give
        // "10,20,110,70". The sums are done in 64 bits so they cannot overflow.
        text += "<area shape=\"rect\" href=\"" + ImageMapLinkText(LastComponent(area.path)) + "\" coords=\"" +
                std::to_string(area.x) + "," + std::to_string(area.y) + "," + std::to_string(int64_t(area.x) + area.width) +
                "," + std::to_string(int64_t(area.y) + area.height) + "\">\r\n";
    }
    text += "\r\n</map>";
    return text;
}

OutputStep OutputOverwriteChoices::Decide(OutputFileKind kind, int code, const std::function<int()>& ask) {
    if (code == 0) return OutputStep::kWrite;
    // Only an existing file is worth a question; any other error refuses the output without
    // calling ask.
    if (code != int(ERROR_ALREADY_EXISTS)) return OutputStep::kRefused;
    // The answer is remembered per kind of file, so agreeing to replace all files of one kind does
    // not cover the others.
    bool& yesToAll = m_yesToAll[int(kind)];
    if (yesToAll) return OutputStep::kWrite;
    switch (ask()) {
    case kYes: return OutputStep::kWrite;
    case kNo: return OutputStep::kSkip;
    case kYesToAll: yesToAll = true; return OutputStep::kWrite;
    // Any other answer, such as a closed dialog, stops the whole output.
    default: return OutputStep::kStop;
    }
}

bool CPrintDlgCore::WriteImageMap(const std::wstring& mapPath, const std::wstring& imagePath, int page) const {
    std::vector<ImageMapArea> areas;
    // Pages count from 1 here but from 0 in m_pages. Without a page the areas stay empty, and the
    // file is still written with its image and an empty map.
    if (const PrintPageStruct* items = page >= 1 ? m_pages.GetAt(page - 1) : nullptr)
        for (int i = 0; i < items->GetCount(); ++i)
            if (const PrintItemStruct* item = items->GetAt(i))
                areas.push_back({item->path, item->x, item->y, item->width, item->height});
    std::error_code error;
    if (!WriteFileAtomically(std::filesystem::path(win::WideToUtf8(mapPath)), ImageMapFragment(imagePath, areas), error)) {
        win::SetLastErrorFromErrno(error.value() ? error.value() : EIO);
        return false;
    }
    SetLastError(0);
    return true;
}
