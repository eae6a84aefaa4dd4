// What the page renderer and the print job share to reach the target: colour management of the
// pixels before they reach a device context (a CUPS context has no colour space of its own, so
// the pixels are converted through the one colour engine, CICMCache), the JPEG pass-through to
// a printer that decodes JPEG itself, and the numbered output files of a contact sheet written
// to images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
// a "."; the file is created empty when missing. Answers -1 for a page above `pageCount`,
// ERROR_FILENAME_EXCED_RANGE for a file name longer than NAME_MAX bytes (nothing is created),
// else the error of opening the file: 0 when it was new, ERROR_ALREADY_EXISTS when it was there.
int MakeNumberedFileName(const std::wstring& name, std::wstring& result, int page, int pageCount);
