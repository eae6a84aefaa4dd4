// Option blocks in the registry store and the save-as operation in silent mode.
#include <cstring>
#include <fstream>
#include <iterator>

#include <tiffio.h>

#include "Foundation/RegistryKey.h"
#include "ImageSaving/SaveAs.h"
#include "Metadata/MetadataList.h"
#include "SaveFixture.h"

namespace SaveAsTests_cpp {
namespace {
namespace {

// Key shared by the save, the loads and the direct writes in the first test. Its first load
// expects the defaults, so no usable "Dialog" block for JPEG may be stored here when the test
// starts.
constexpr wchar_t kKey[] = L"Software\\Vyk Systems\\Lumvue Test\\SaveAs";

// An option block starts with its own total size in bytes, as a native 32-bit number. memcpy reads
// it without asking for any alignment; the block must have at least four readable bytes.
uint32_t SizeOf(const void* block) {
    uint32_t size = 0;
    std::memcpy(&size, block, 4);
    return size;
}

// The result has length n whatever happens: a missing or short file leaves zero bytes at the end,
// so a comparison fails instead of reading past the data.
std::string Head(const fs::path& p, size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), std::streamsize(n));
    return s;
}

int TiffPageCount(const fs::path& p) {
    TIFF* tif = TIFFOpen(p.c_str(), "r");
    if (!tif) return 0;
    int n = 0;
    // TIFFOpen has already read the first directory, so it is counted before moving on. A one-page
    // file gives 1, and 0 is left to mean that the file did not open.
    do ++n;
    while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return n;
}

// The caller holds a reference to the returned list and must Release it once the save has
// returned. sizeof counts the closing zero too, so the ASCII entry is 15 bytes for 14 characters.
CMetadataList* ArtistList() {
    auto* list = new CMetadataList;
    const char artist[] = "Save As Artist";
    auto* item = new CExifMetadataItem(md::NewExifEntry(0x013B, md::kAscii, artist, sizeof artist));
    list->AddItem(item);
    item->Release();
    return list;
}

}  // namespace

// The steps share one registry value and depend on their order: load with nothing stored, save and
// reload, then overwrite the value with unusable blocks. Each loaded block is a separate
// allocation, released with free.
TEST(EncoderSettings, StoredUnderDialogNameAndFormat) {
    void* defaults = GetDefaultEncoderSettings(kJPG);
    ASSERT_NE(defaults, nullptr);
    const uint32_t size = SizeOf(defaults);
    EXPECT_EQ(GetDefaultEncoderSettings(PI_FORMAT_ID('Q', 'Q', 'Q', 0)), nullptr);

    // Nothing stored: the defaults.
    void* loaded = LoadEncoderSettings(kKey, L"Dialog", kJPG, HKEY_CURRENT_USER);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::memcmp(loaded, defaults, size), 0);
    std::free(loaded);

    // A changed block comes back as stored, under "%s-%08x".
    std::vector<uint8_t> changed(static_cast<uint8_t*>(defaults), static_cast<uint8_t*>(defaults) + size);
    // Byte 8 lies beyond the size field in bytes 0 to 3, so the block still declares its true
    // length and only its content differs.
    changed[8] = 37;
    ASSERT_EQ(SaveEncoderSettings(kKey, L"Dialog", kJPG, changed.data(), HKEY_CURRENT_USER), 1);
    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    DWORD stored = 0;
    // The null buffer asks for the length alone. The name ends in the format id as eight hex
    // digits with the first letter in the lowest byte: 'J' 4a, 'P' 50, 'G' 47 and 0 give 0047504a.
    EXPECT_EQ(key.QueryBinaryValue(L"Dialog-0047504a", nullptr, &stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, size);
    loaded = LoadEncoderSettings(kKey, L"Dialog", kJPG, HKEY_CURRENT_USER);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(loaded), static_cast<uint8_t*>(loaded) + size), changed);
    std::free(loaded);

    // A stored block of another size (or one whose size field lies) gives the defaults.
    for (uint32_t declared : {12u, 16u}) {
        const uint32_t odd[3] = {declared, 0, 99};
        // Written straight to the registry, since the aim is a block that did not come from
        // SaveEncoderSettings. It replaces the value stored above.
        RegistryKey write;
        ASSERT_EQ(write.OpenWriteKey(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
        ASSERT_EQ(write.SetBinary(L"Dialog-0047504a", odd, sizeof odd), ERROR_SUCCESS);
        loaded = LoadEncoderSettings(kKey, L"Dialog", kJPG, HKEY_CURRENT_USER);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(std::memcmp(loaded, defaults, size), 0) << declared;
        std::free(loaded);
    }
    EXPECT_EQ(SaveEncoderSettings(nullptr, L"Dialog", kJPG, defaults, HKEY_CURRENT_USER), 0);
    EXPECT_EQ(SaveEncoderSettings(kKey, L"Dialog", kJPG, nullptr, HKEY_CURRENT_USER), 0);
    std::free(defaults);
}

TEST(EncoderSettings, RawBlockCarriesItsPointerOnlyInTheWorkingCopy) {
    uint8_t stored[56] = {};
    // Sets the low byte of the little-endian size field; the other three are zero, so the block
    // declares 56.
    stored[0] = 56;
    stored[8] = 7;
    IDP_RawInfo camera{};
    const auto working = MakeRawEncoderBlock(stored, &camera);
    ASSERT_TRUE(working);
    // The working copy is the 56 stored bytes followed by an 8-byte pointer, and its size field is
    // raised to 64 to match. It holds just the address, so the camera record must outlive it.
    EXPECT_EQ(SizeOf(working.get()), 64u);
    EXPECT_EQ(working[8], 7);
    const IDP_RawInfo* address = nullptr;
    std::memcpy(&address, working.get() + 56, sizeof address);
    EXPECT_EQ(address, &camera);
    EXPECT_EQ(SizeOf(stored), 56u);  // the block that may be stored is untouched
    for (int i = 52; i < 56; ++i) EXPECT_EQ(stored[i], 0);
    // Declares 60 bytes, a size that is not accepted, and the result is empty.
    uint8_t other[60] = {60};
    EXPECT_FALSE(MakeRawEncoderBlock(other, &camera));
}

TEST(SaveImageAs, SilentSaves) {
    const fs::path dir = Folder("saveas");
    const CDIBPtr picture = TestPicture(24, 16, 24, 3);
    {  // Format 0 and a PNG path: the format comes from the extension, no dialog.
        CSaveAsRequest request;
        request.picture = picture;
        request.path = W(dir / "a.png");
        ASSERT_EQ(SaveImageAs(request), 1);
        EXPECT_EQ(request.FormatId(), kPNG);
        // The hex escape ends at 'P', which is not a hex digit, so the literal is the four
        // signature bytes 89 50 4E 47.
        EXPECT_EQ(Head(dir / "a.png", 4), "\x89PNG");
    }
    {  // JPEG asked for with a PNG name: the name follows the format; metadata kept.
        CSaveAsRequest request;
        request.picture = picture;
        request.settings.formatId = kJPG;
        request.path = W(dir / "b.png");
        request.metadata = ArtistList();
        ASSERT_EQ(SaveImageAs(request), 1);
        request.metadata->Release();
        // SaveImageAs rewrites the path in the request, so a caller has to read it from there
        // afterwards to find the file.
        EXPECT_EQ(request.path, W(dir / "b.jpg"));
        EXPECT_EQ(RunCommand("exiftool -s3 -Artist '" + (dir / "b.jpg").string() + "'"), "Save As Artist\n");
    }
    {  // Metadata off: the encoder gets no list.
        CSaveAsRequest request;
        request.picture = picture;
        request.settings.formatId = kJPG;
        request.path = W(dir / "c.jpg");
        request.metadata = ArtistList();
        request.keepMetadata = 0;
        request.embedProfile = 0;
        ASSERT_EQ(SaveImageAs(request), 1);
        request.metadata->Release();
        EXPECT_EQ(RunCommand("exiftool -s3 -Artist '" + (dir / "c.jpg").string() + "'"), "");
        // An empty exiftool answer would also come from a missing or broken file, so djpeg must
        // decode this one with status 0.
        int status = 0;
        RunCommand("djpeg '" + (dir / "c.jpg").string() + "' > /dev/null", &status);
        EXPECT_EQ(status, 0);
    }
    {  // Not silent and no dialog installed: nothing is written.
        CSaveAsRequest request;
        request.picture = picture;
        request.silent = 0;
        request.path = W(dir / "d.png");
        EXPECT_EQ(SaveImageAs(request), 0);
        EXPECT_FALSE(fs::exists(dir / "d.png"));
    }
}

TEST(SaveImageAs, DocumentPagesAllReachAMultiPageFormat) {
    const fs::path dir = Folder("saveas-pages");
    const fs::path source = dir / "source.tif";
    {
        CImageSaver saver;
        ASSERT_EQ(saver.Open(kTIFF, W(source).c_str()), 0);
        for (int i = 0; i < 3; ++i) {
            // Seeds 0, 40 and 80 make the pages differ. The record holds raw pointers into the
            // picture, which therefore has to live until WritePage returns.
            const CDIBPtr page = TestPicture(20, 10, 24, i * 40);
            IEP_PageW record{};
            record.header = page->GetBitmapInfo();
            record.bits = page->GetBits();
            ASSERT_EQ(saver.WritePage(i, 1, &record, nullptr, nullptr, nullptr), 0);
        }
        ASSERT_EQ(saver.Close(nullptr, nullptr, 0, nullptr, 0), 0);
    }
    Image document(W(source).c_str());
    ASSERT_EQ(document.ReadAllPageInfo(), 0);
    CSaveAsRequest request;
    request.document = &document;
    // Selects one page, yet all three are expected in the copy, because TIFF can hold the whole
    // document.
    request.page = 1;
    request.sourcePath = nullptr;
    request.path = W(dir / "copy.tif");
    ASSERT_EQ(SaveImageAs(request), 1);
    EXPECT_EQ(request.FormatId(), kTIFF);
    EXPECT_EQ(TiffPageCount(dir / "copy.tif"), 3);
}

// A RAW-kind format gets a working block whose camera record holds the page's height and
// width, the camera's make and model from the page's EXIF and the request's source path; the
// request keeps the stored form of the block, which holds no pointer.
TEST(SaveImageAs, RawFormatReceivesTheCameraRecord) {
    // Must stay alive across the save: it installs the manager that knows the RWT encoder, and its
    // destructor puts the usual one back.
    const TestEncodersScope encoders;
    const fs::path dir = Folder("saveas-raw");
    const fs::path shot = dir / "shot.jpg";
    {
        // One EXIF item holds the chain of entries.
        const char make[] = "Vyk Camera Works", model[] = "Model Seven";
        ExifRawEntry* chain = md::NewExifEntry(0x010F, md::kAscii, make, sizeof make);
        // Linked through next, make and model travel in a single metadata item.
        chain->next = md::NewExifEntry(0x0110, md::kAscii, model, sizeof model);
        auto* list = new CMetadataList;
        auto* item = new CExifMetadataItem(chain);
        list->AddItem(item);
        item->Release();
        const CDIBPtr picture = TestPicture(40, 24, 24);
        IEP_PageW page{};
        page.header = picture->GetBitmapInfo();
        page.bits = picture->GetBits();
        page.pixelFormat = picture->GetPixelFormat();
        // The flag goes with the metadata pointer set on the next line.
        page.flags = IEP_PAGE_METADATA;
        page.metadata = list;
        CImageSaver saver;
        ASSERT_EQ(saver.Open(kJPG, W(shot).c_str()), 0);
        ASSERT_EQ(saver.WritePage(0, 1, &page, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(saver.Close(nullptr, nullptr, 0, nullptr, 0), 0);
        list->Release();
    }
    // The request gets no metadata list; make and model have to come from the EXIF read back out
    // of this JPEG.
    Image document(W(shot).c_str());
    ASSERT_EQ(document.ReadAllPageInfo(), 0);
    CSaveAsRequest request;
    request.document = &document;
    request.settings.formatId = PI_FORMAT_ID('R', 'W', 'T', 0);
    // Differs on purpose from the path the document was opened with, so the output shows which of
    // the two reached the camera record.
    request.sourcePath = L"/photos/shot.jpg";
    request.path = W(dir / "out.rwt");
    ASSERT_EQ(SaveImageAs(request), 1);
    std::ifstream written(dir / "out.rwt");
    // Height comes before width: the 40 by 24 picture gives 24, then 40.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}),
              "24\n40\nVyk Camera Works\nModel Seven\n/photos/shot.jpg\n");
    ASSERT_NE(request.options, nullptr);
    // 56 and not 64: the block with the pointer appended was used for encoding and did not replace
    // the request's own.
    EXPECT_EQ(SizeOf(request.options), 56u);
}

}  // namespace
}  // namespace SaveAsTests_cpp
