// The image object: a device-independent bitmap in our own memory (header, colour table, pixel
// rows), always held through the counted reference CDIBPtr.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "Foundation/DibSection.h"
#include "Win/GlobalMemory.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDIB;
class CDIBManager;

// Private compression values of the header.
inline constexpr DWORD BI_GRAY16 = 1000;       // one 16-bit grey sample per pixel
inline constexpr DWORD BI_16BITPERCHANNEL = 1001;  // 48 or 64 bits per pixel

// The largest pixel block an image may have; larger geometries are refused, not allocated.
inline constexpr uint64_t kMaxDibImageBytes = uint64_t(1) << 40;

// Row stride and pixel-data size in 64 bits; 0 when the geometry is impossible.
uint64_t DibStride(int64_t width, int bitCount);
uint64_t DibImageSize(int64_t width, int64_t height, int bitCount);

// Colour-table entries a header declares: biClrUsed capped at 256, else 2^bits up to 8 bits.
int GetHeaderNumColors(const BITMAPINFOHEADER* header);

// Counted reference to an image. An empty reference means failure everywhere.
class CDIBPtr {
public:
    CDIBPtr() = default;
    explicit CDIBPtr(CDIB* image) { Attach(image); }
    CDIBPtr(const CDIBPtr& other);
    CDIBPtr(CDIBPtr&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    CDIBPtr& operator=(const CDIBPtr& other);
    CDIBPtr& operator=(CDIBPtr&& other) noexcept;
    ~CDIBPtr() { Release(); }

    void Attach(CDIB* image);
    void Release();

    bool IsNull() const { return m_block == nullptr; }
    CDIB* Get() const;
    CDIB& operator*() const { return *Get(); }
    CDIB* operator->() const { return Get(); }
    uintptr_t GetIdentity() const { return reinterpret_cast<uintptr_t>(Get()); }
    int32_t UseCount() const;
    // Both references hold one image; an empty reference holds none.
    bool IsSameBlock(const CDIBPtr& other) const { return m_block && m_block == other.m_block; }

    bool operator==(const CDIB* image) const { return Get() == image; }
    bool operator==(const CDIBPtr& other) const { return m_block == other.m_block; }

private:
    struct Block {
        CDIB* image;
        std::atomic<int32_t> count;
    };
    Block* m_block = nullptr;
};

// A packed DIB in a new global block built from a DIB section: its header with biCompression
// 0, its colour table and its pixel rows. Null when the handle is no DIB section.
HGLOBAL CopyDIBSectionToGlobal(HBITMAP section);

class CDIB {
public:
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;
    ~CDIB();

    int GetWidth() const;
    int GetHeight() const;
    SIZE GetSize() const { return {GetWidth(), GetHeight()}; }
    RECT GetRect() const { return {0, 0, GetWidth(), GetHeight()}; }
    int GetBitCount() const { return m_header ? m_header->bmiHeader.biBitCount : 0; }
    bool IsTopDown() const { return m_header && m_header->bmiHeader.biHeight < 0; }

    uint8_t* GetBits() const { return m_bits; }
    BITMAPINFO* GetBitmapInfo() const { return m_header; }
    HBITMAP GetBitmapHandle() const { return m_section; }
    int GetNumColors() const;
    RGBQUAD* GetPalette() const;
    uint32_t GetBytesPerLine() const;
    uint64_t GetImageSize() const;
    int GetPixelFormat() const;
    bool Is16BitPerChannel() const;
    bool IsGrayscale() const;
    uint8_t* GetScanLine(int row) const;

    // Three bytes blue, green, red of the pixel at (x, y), y counted from the top.
    void GetPixelRGB(int x, int y, uint8_t* bgr) const;
    int MemoryRowOf(int y) const;
    void SetPixelRGB(int x, int y, COLORREF value);

    void Detach() { m_owner = 0; }
    bool IsOwner() const { return m_owner != 0; }
    const CDIBPtr& GetSharedImage() const { return m_shared; }

    // A new headless DIB section with a copy of the pixels; null on failure.
    HBITMAP CreateHBitmap() const;

    // A global block holding a packed DIB: header, colour table (GetNumColors entries), pixels.
    // Null when the allocation fails.
    HGLOBAL CopyToGlobal() const;

    // The colour table as palette data (palettes are data here), each colour through the gamma
    // table; empty above 8 bits.
    std::vector<PALETTEENTRY> CreatePalette(double gamma = 1.0) const;
    std::vector<PALETTEENTRY> CreatePaletteWithGamma(double gamma) const { return CreatePalette(gamma); }

    // Label of intermediate images ("DevelopMode.Output").
    const std::wstring& GetName() const { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }

private:
    friend class CDIBManager;
    friend class CDIBPtr;
    CDIB() = default;

    HGLOBAL m_global = nullptr;  // locked packed DIB the header and bits point into
    BITMAPINFO* m_header = nullptr;
    HBITMAP m_section = nullptr;
    uint8_t* m_bits = nullptr;
    CDIBPtr m_shared;
    int32_t m_owner = 1;
    std::wstring m_name;
    std::shared_ptr<CDIBManager> m_manager;  // set while the image is registered
};
