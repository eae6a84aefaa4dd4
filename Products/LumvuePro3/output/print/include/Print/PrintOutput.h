// What the page renderer and the print job share to reach the target: colour management of the
// pixels before they reach a device context (a CUPS context has no colour space of its own, so
// the pixels are converted through the one colour engine, CICMCache), the JPEG pass-through to
// a printer that decodes JPEG itself, and the numbered output files of a contact sheet written
// to images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CPrintImage;
class ICMProfileImage;

// The colour space made over a source profile: the profile and the intent it is read with.
struct PrintColorSpace {
    std::wstring profile;
    int32_t intent = 0;
};

// A target with colour management selected into it: the pixels drawn go from the colour space's
// profile to the target profile, through the proofing profile when soft-proofing.
struct PrintColorTarget {
    bool active = false;
    PrintColorSpace space;
    std::wstring targetProfile;
    std::wstring proofingProfile;  // empty: no soft proof
};

// What a printer answers about taking JPEG data as it is.
class IPrinterJpegSupport {
public:
    virtual ~IPrinterJpegSupport() = default;
    // Whether it can be asked whether it decodes a JPEG (the CHECKJPEGFORMAT escape).
    virtual bool CanCheckJpeg() = 0;
    // Whether it decodes this JPEG.
    virtual bool CheckJpeg(const uint8_t* data, size_t size) = 0;
    // Sends the data from the source rectangle (image pixels) to the target (device pixels).
    virtual bool SendJpeg(const BITMAPINFOHEADER& header, const uint8_t* data, const RECT& source,
                          const RECT& target) = 0;
};

// CUPS drivers take raster from the device context: no printer decodes JPEG itself.
class CupsJpegSupport final : public IPrinterJpegSupport {
public:
    bool CanCheckJpeg() override { return false; }
    bool CheckJpeg(const uint8_t*, size_t) override { return false; }
    bool SendJpeg(const BITMAPINFOHEADER&, const uint8_t*, const RECT&, const RECT&) override { return false; }
};

inline constexpr DWORD kJpegCompression = 4;  // BI_JPEG
// The largest file the pass-through reads into memory.
inline constexpr uint64_t kMaxPassThroughBytes = 256ull << 20;

// 1 when the printer took the image's source file unchanged; 0 on every failure (no support, an
// unreadable or refused file, a stored side below 3 pixels, a failed send): the caller then draws
// the decoded image. The caller holds the image's lock.
int PassThroughJpeg(CPrintImage& image, IPrinterJpegSupport& printer, const RECT& source, const RECT& target);

// Output file `page` (from 1) of a contact sheet named `name`: the name for page 1, else the
// page number before the name's last "." (sheet.jpg, page 2: sheet2.jpg), nothing added without
// a ".". Answers -1 for a page above `pageCount`, ERROR_FILENAME_EXCED_RANGE for a file name
// longer than NAME_MAX bytes, else TestOutputFileName's answer. Nothing is created.
int MakeNumberedFileName(const std::wstring& name, std::wstring& result, int page, int pageCount);

// `path` with its extension replaced by `extension` (without the dot), or given one when it has
// none (a dot in a folder's name is none). False, with `out` untouched, when the last component
// would pass NAME_MAX bytes of UTF-8.
bool ReplaceOutputExtension(const std::wstring& path, const std::wstring& extension, std::wstring& out);

// Whether an output file can be written under `path`, without making it: ERROR_ALREADY_EXISTS
// when something that is no folder has the name (the writer replaces it whole), 0 when the name
// is free and its folder takes the writer's temporary file (made and removed at once), else the
// error (ERROR_DIRECTORY for a folder, the system's for a folder that refuses the file).
int TestOutputFileName(const std::wstring& path);

// A file name as an HTML image map links to it: the characters that would end or change the
// attribute (& " < > ') as entities, those that would change the link's meaning (% # ? and the
// space) percent-encoded, everything else as UTF-8 unchanged. So a browser's reading of the
// attribute, URL-decoded, is the name again.
std::string ImageMapLinkText(std::wstring_view name);

// One linked rectangle of an image map, in pixels of the output image.
struct ImageMapArea {
    std::wstring_view path;  // the source file; only its last component is named
    int32_t x = 0, y = 0, width = 0, height = 0;
};
// The HTML fragment that shows the image at `imagePath` (named by its last component, as beside
// the fragment) and links each area to its source file, with Windows line ends.
std::string ImageMapFragment(std::wstring_view imagePath, const std::vector<ImageMapArea>& areas);

// Which kind of output file an overwrite answer was given for: each keeps its own "Yes to all".
enum class OutputFileKind { kImage = 0, kMap = 1 };
enum class OutputStep { kWrite, kSkip, kStop, kRefused };

// The answers of one output run about files that are already there.
class OutputOverwriteChoices {
public:
    static constexpr int kYes = 6, kNo = 7, kCancel = 2, kYesToAll = 13018;
    // What to do with a file whose name test answered `code` (TestOutputFileName): a new file is
    // written; an existing one is written after "Yes to all" for its kind, else `ask` shows the
    // question and its answer decides; any other code refuses the file (the run ends).
    OutputStep Decide(OutputFileKind kind, int code, const std::function<int()>& ask);

private:
    bool m_yesToAll[2] = {false, false};
};
