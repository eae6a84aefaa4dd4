#include "Print/PrintOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "Print/PrintImage.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"

namespace {

// The whole regular file, at most kMaxPassThroughBytes; false when it cannot be read.
bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& bytes) {
    const int fd = open(win::WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              uint64_t(info.st_size) <= kMaxPassThroughBytes;
    if (ok) {
        bytes.resize(size_t(info.st_size));
        size_t done = 0;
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

int PassThroughJpeg(CPrintImage& image, IPrinterJpegSupport& printer, const RECT& source, const RECT& target) {
    if (!printer.CanCheckJpeg()) return 0;
    std::vector<uint8_t> data;
    if (!ReadWholeFile(image.m_path, data)) return 0;
    if (!printer.CheckJpeg(data.data(), data.size())) return 0;
    const int width = image.GetFileWidth(), height = image.GetFileHeight();
    if (width < 3 || height < 3) return 0;
    BITMAPINFOHEADER header;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 0;
    header.biCompression = kJpegCompression;
    header.biSizeImage = DWORD(data.size());
    return printer.SendJpeg(header, data.data(), source, target) ? 1 : 0;
}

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
    if (last.size() > NAME_MAX) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return int(ERROR_FILENAME_EXCED_RANGE);
    }
    const std::string path = win::WideToUtf8(result);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    DWORD code = 0;
    if (fd < 0 && errno == EEXIST) {
        fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        code = fd >= 0 ? ERROR_ALREADY_EXISTS : win::SetLastErrorFromErrno(errno);
    } else if (fd < 0) {
        code = win::SetLastErrorFromErrno(errno);
    }
    if (fd >= 0) close(fd);
    SetLastError(code);
    return int(code);
}
