// The scanner connection against the scripted source and SANE's test backend: negotiation, the
// transfers of every pixel layout read back by libtiff and djpeg, sources that report sizes past
// their buffers, the names and clashes, the states, and two real scans.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CodecPlugIns.h"
#include "Effects/RowScaling.h"
#include "Foundation/FileVersion.h"
#include "Foundation/NumberFormat.h"
#include "Import/TwainAssembly.h"
#include "Import/TwainImage.h"
#include "Import/TwainSession.h"
#include "ImportNameItem.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "ScratchFolder.h"
#include "Twain/Containers.h"
#include "Twain/SaneSource.h"
#include "Twain/ScriptedSource.h"
#include "TwainFixture.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "WinTesting/ScratchRegistry.h"

// The test program's version data, which the session's identity is made of. A company name of 34
// bytes of UTF-8 whose last character would be cut in half at 33.
namespace TwainSessionTest_cpp {
// Drives CTwainSession through whole scans and checks the saved files, the requests the source
// logged and the session's state number. Open() installs a script and brings the session to state
// 4; Scan() enables the source, whose events land in Posted, and Pump() hands them to
// ProcessEvent, which runs the transfers. The requests pass through TamperingEntry, where g_tamper
// may alter an answer before the session reads it. The manager, the script, g_tamper and TMPDIR
// are global to the process, so a table calls TearDown and SetUp between its cases.
const LumvueVersionString kVersionStrings[] = {
    {L"CompanyName", L"Vyk Systems \u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
    {L"ProductName", L"Lumvue Pro"},
    {L"ProductVersion", L"3.1.4.15"},
};
// The last number is the count of entries in kVersionStrings and has to grow with that array.
const LumvueVersionTranslation kVersionTranslations[] = {{0x0409, 1200, kVersionStrings, 3}};
// The fixed version packs two parts in each 32-bit value: 0x30001 is 3 and 1, 0x4000F is 4 and 15,
// which agrees with the string 3.1.4.15. The identity test expects major 3 and minor 1.
const LumvueVersionData kVersionData = {
    sizeof(LumvueVersionData),
    {VS_FFI_SIGNATURE, 0x10000, 0x30001, 0x4000F, 0x30001, 0x4000F, 0, 0, 0, 0, 0, 0, 0},
    kVersionTranslations,
    1,
};
}  // namespace TwainSessionTest_cpp
LUMVUE_EXPORT_VERSION(TwainSessionTest_cpp::kVersionData)

namespace TwainSessionTest_cpp {
namespace {

namespace fs = std::filesystem;
using twaintest::kSourceEvent;
using twaintest::Posted;

// The format code holds its first character in the lowest byte: 'J', 'P', 'G' give 0x0047504A,
// with the top byte zero because there is no fourth character.
constexpr uint32_t kJpeg = 'J' | ('P' << 8) | ('G' << 16);
constexpr uint32_t kTiff = 'T' | ('I' << 8) | ('F' << 16) | ('F' << 24);

// What a hostile source does to an answer of the scripted one before the session sees it.
std::function<void(TW_UINT16 dat, TW_MEMREF data, TW_UINT16& rc)> g_tamper;

// Stands in for the manager's entry point. The real call runs first, so the tampering sees a
// finished answer and can change both the record and the return code. Requests without a
// destination go to the manager itself and are left as they are.
TW_UINT16 TamperingEntry(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                         TW_MEMREF data) {
    TW_UINT16 rc = DSM_Entry(origin, dest, group, dat, msg, data);
    if (g_tamper && dest) g_tamper(dat, data, rc);
    return rc;
}

// The window handle is the object's own address, which lets a test find this very object again in
// the hParent the source was given. The vector keeps the enable calls in order, so a disable
// followed by an enable reads {false, true}.
struct Parent : ITwainParentWindow {
    void* GetHandle() override { return this; }
    void EnableWindow(bool enable) override { enabled.push_back(enable); }
    std::vector<bool> enabled;
};

// Records the flag of each closing notice; the size of the vector shows how often the owner was
// told.
struct Closed : CTwainCallback {
    void OnTwainSourceClosed(int received) override { calls.push_back(received); }
    std::vector<int> calls;
};

// Gives the same choice whenever it is asked and counts the questions, which shows whether one
// answer served for several clashing files.
struct Answer : IAcquireClashQuestion {
    explicit Answer(int choice) : choice(choice) {}
    bool Ask(int& out) override {
        ++asked;
        out = choice;
        return true;
    }
    int choice;
    int asked = 0;
};

// Samples that differ from pixel to pixel and row to row, 8 or 16 bits in the machine's order.
twain::ScannedImage Picture(int width, int height, int samples, int bits, TW_INT16 pixelType) {
    twain::ScannedImage image;
    image.width = width, image.height = height;
    image.samplesPerPixel = TW_INT16(samples), image.bitsPerSample = TW_INT16(bits), image.pixelType = pixelType;
    // The rows are tight: 5 RGB pixels of 8 bits take 15 bytes. That is also how libtiff returns
    // them, so the two buffers can be compared whole.
    image.rowBytes = uint32_t(twain::ScannedImage::RowBytesFor(uint64_t(width), uint64_t(samples * bits)));
    image.rows.resize(size_t(image.rowBytes) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width * samples; ++i) {
            uint8_t* row = image.rows.data() + size_t(y) * image.rowBytes;
            if (bits == 16) {
                // Wraps modulo 65536. A step of 4099 changes both bytes of a sample: the first two
                // of row 0 are 1031 (0x0407) and 5130 (0x140A). Swapped bytes or a lost low byte
                // therefore show up in the comparison.
                const auto value = uint16_t(i * 4099 + y * 257 + 1031);
                // The row is a byte buffer, so the value is copied in rather than written through
                // a 16-bit pointer; the bytes keep the machine's order.
                std::memcpy(row + size_t(i) * 2, &value, 2);
            } else if (bits == 8) {
                // Wraps modulo 256. The first RGB pixel of row 0 is 13, 50, 87 and row 1 starts at
                // 114, so exchanged channels or flipped rows do not compare equal.
                row[i] = uint8_t(i * 37 + y * 101 + 13);
            }
        }
    return image;
}

struct Tiff {
    uint32_t width = 0, height = 0;
    uint16_t samples = 0, bits = 0, photometric = 0;
    std::vector<uint8_t> rows;  // top-down, tight
};

// The file as libtiff reads it.
bool ReadTiff(const fs::path& path, Tiff& out) {
    // Null when the file is missing or is not a TIFF; the caller then gets false and an untouched
    // result.
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return false;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &out.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &out.height);
    // These two tags may be absent from a valid file. The defaulted call then fills in the
    // standard's value, where the plain one would leave the 0 from the struct.
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &out.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &out.bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &out.photometric);
    // The size of one decoded row in bytes, without padding.
    const tmsize_t line = TIFFScanlineSize(tif);
    out.rows.resize(size_t(line) * out.height);
    bool read = true;
    // Stops at the first row that cannot be read; the file is closed below either way.
    for (uint32_t y = 0; y < out.height && read; ++y)
        read = TIFFReadScanline(tif, out.rows.data() + size_t(line) * y, y) == 1;
    TIFFClose(tif);
    return read;
}

// What a program prints.
std::string Output(const std::string& command) {
    // The command goes through the shell, so callers put paths, which contain spaces such as in
    // "Scan 001.tif", in single quotes. A program that is not installed leaves the text empty, and
    // the caller's check on the contents then fails.
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// djpeg's decoding of a JPEG: width, height and the RGB samples.
bool Djpeg(const fs::path& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    // With -nosmooth the colour samples are repeated rather than blended with their neighbours, so
    // flat blocks keep their colour right up to the edge.
    std::istringstream in(Output("djpeg -nosmooth -pnm '" + path.string() + "'"));
    std::string magic;
    int maxval = 0;
    // P6 is the binary colour form of PNM. A grey JPEG would come out as P5 and is refused here,
    // since the callers expect three samples a pixel.
    if (!(in >> magic >> width >> height >> maxval) || magic != "P6" || maxval != 255) return false;
    // One whitespace byte separates the header from the samples, and >> leaves it in the stream.
    // Without this read it would count as the first sample and the size check below would fail.
    in.get();
    // The stream-buffer iterator takes raw bytes; formatted reading would skip samples whose
    // values happen to be spaces or line ends.
    rgb.assign(std::istreambuf_iterator<char>(in), {});
    return rgb.size() == size_t(width) * size_t(height) * 3;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives a test its own registry, destination and temporary folder, and a manager that sees the
// scripted source alone. SetUp and TearDown are also called by hand between the cases of a table,
// so what one sets the other has to undo.
class TwainSessionTest : public ScratchRegistryTest {
protected:
    static void SetUpTestSuite() { CodecPlugIns(); }

    void SetUp() override {
        ScratchRegistryTest::SetUp();
        m_options = std::make_unique<COptions>(L"Software\\LumvueTest\\TwainSession");
        m_destination = m_scratch.path() / "scans";
        m_temp = m_scratch.path() / "temp";
        // A table's cases run one after another in the same destination. (The temporary folder
        // stays: the data manager keeps its folder object, and every case leaves it empty.)
        fs::remove_all(m_destination);
        fs::create_directories(m_destination);
        fs::create_directories(m_temp);
        const char* old = ::getenv("TMPDIR");
        // An empty text stands for a variable that was not set; TearDown then removes TMPDIR
        // instead of setting it to nothing.
        m_oldTemp = old ? old : "";
        ::setenv("TMPDIR", m_temp.c_str(), 1);
        // With the SANE sources off, the list holds one name, which Open() checks and then opens
        // as number 0.
        twain::UseSaneSources(false);
        twain::SetEventPoster(&Posted::Post, kSourceEvent);
        // Throws away events left over from the case before, which would otherwise reach the new
        // session.
        Posted::Get().Take();
    }
    void TearDown() override {
        // The session goes first, while the manager and the source it may still have open exist.
        // Its closing requests can still pass through g_tamper, which is why that is cleared after
        // it.
        m_session.reset();
        g_tamper = nullptr;
        twain::SetSourceDialogFactory(nullptr);
        twain::ResetManager();
        twain::RemoveScriptedSource();
        twain::UseSaneSources(true);
        if (m_oldTemp.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", m_oldTemp.c_str(), 1);
        // The session was made with these options' browser settings, so they are released after
        // it.
        m_options.reset();
        ScratchRegistryTest::TearDown();
    }

    // A session with the scripted source opened (state 4) and the transfer settings made.
    CTwainSession& Open(twain::SourceScript script, uint32_t format = kTiff) {
        // The script has to be in place before the manager is opened and its sources are listed.
        twain::InstallScriptedSource(std::move(script));
        m_session = std::make_unique<CTwainSession>(&m_world.data.manager, m_options->GetBrowserOptions(),
                                                    &TamperingEntry);
        EXPECT_TRUE(m_session->OpenSourceManager(&m_parent));
        // Reading the list is a needed step: OpenSource refuses an index until the names have been
        // read.
        std::vector<std::wstring> names;
        m_session->GetSourceNames(names);
        EXPECT_EQ(names, std::vector<std::wstring>{win::Utf8ToWide(twain::kScriptedSourceName)});
        EXPECT_TRUE(m_session->OpenSource(0));
        m_session->SetFolder(win::Utf8ToWide(m_destination.string()));
        // The ### becomes the counter with three digits, so with the counter at 1 the first file
        // is "Scan 001".
        m_session->SetNameTemplate(L"Scan ###");
        m_session->SetFormat(format);
        m_session->SetCounter(1);
        return *m_session;
    }
    // Every event the source posted, through the session's filter.
    void Pump() {
        // An event the filter does not take as the source's own fails the test here.
        for (uint32_t token : Posted::Get().Take()) EXPECT_TRUE(m_session->ProcessEvent({kSourceEvent, token}, &m_closed));
    }
    // Enables the source, which posts XFERREADY at once, and runs the transfers.
    void Scan() {
        // A failed ASSERT leaves this helper but not the test that called it, whose own checks
        // still run.
        ASSERT_TRUE(m_session->EnableSource());
        Pump();
    }
    // The base names in the session's own order, unsorted, so a comparison also checks the order
    // of saving. A name written twice appears twice.
    std::vector<std::string> Files() {
        std::vector<std::wstring> files;
        m_session->TakeAcquiredFiles(files);
        std::vector<std::string> names;
        for (const std::wstring& file : files) names.push_back(fs::path(win::WideToUtf8(file)).filename().string());
        return names;
    }
    // Counts the entries of the source's log that match in both data type and message. Open()
    // installs a new script for each case, and the counts are read before TearDown removes it.
    size_t Requests(TW_UINT16 dat, TW_UINT16 msg) {
        const auto& log = twain::ScriptedLog().requests;
        return size_t(std::count_if(log.begin(), log.end(),
                                    [&](const twain::Step& step) { return step.dat == dat && step.msg == msg; }));
    }

    // Members are destroyed from the last to the first, so the session, declared at the end, goes
    // before the parent window, the options and the data manager it was given pointers to.
    ScratchFolder m_scratch;
    fs::path m_destination, m_temp;
    std::string m_oldTemp;
    ImportNameWorld m_world;
    std::unique_ptr<COptions> m_options;
    Parent m_parent;
    Closed m_closed;
    std::unique_ptr<CTwainSession> m_session;
};

// The 0 is the number of images still pending after this one, so the session ends its transfers
// after a single image.
twain::SourceScript OneImage(twain::ScannedImage image) {
    twain::SourceScript script;
    script.images.push_back({std::move(image), 0});
    return script;
}

TEST_F(TwainSessionTest, NegotiationMeetsTheSourcesContainers) {
    {
        SCOPED_TRACE("a source that offers only RGB is sent a one-item enumeration");
        twain::SourceScript script;
        script.containers[ICAP_PIXELTYPE] = twain::Enumeration(TWTY_UINT16, {TWPT_RGB});
        CTwainSession& session = Open(script);
        EXPECT_EQ(session.GetPixelType(), TWPT_RGB);
        // Compares the container byte for byte in serialized form: the session answers with an
        // enumeration of the one common value, not with a plain value.
        EXPECT_EQ(twain::ScriptedLog().setContainers[ICAP_PIXELTYPE],
                  twain::SerializeContainer(twain::Enumeration(TWTY_UINT16, {TWPT_RGB}, 0, 0)));
        // gtest calls these just once around the whole test. The next block needs a new script and
        // a new session, so it starts over by hand.
        TearDown();
        SetUp();
    }
    {
        SCOPED_TRACE("a one-value memory mechanism; a 24-bit image still comes natively");
        twain::SourceScript script = OneImage(Picture(5, 3, 3, 8, TWPT_RGB));
        script.containers[ICAP_XFERMECH] = twain::OneValue(TWTY_UINT16, TWSX_MEMORY);
        CTwainSession& session = Open(script);
        EXPECT_EQ(session.GetTransferMechanism(), TWSX_MEMORY);
        Scan();
        // The way of transfer follows the image at hand and not the negotiated mechanism alone, so
        // the log shows one native transfer and no memory transfer.
        EXPECT_EQ(Requests(DAT_IMAGENATIVEXFER, MSG_GET), 1u);
        EXPECT_EQ(Requests(DAT_IMAGEMEMXFER, MSG_GET), 0u);
        EXPECT_EQ(Files(), std::vector<std::string>{"Scan 001.tif"});
    }
    const struct {
        const char* what;
        twain::Container offered;
        // What the source answers to reading and to setting the capability; out is the value the
        // session ends up with, even where the result is false.
        TW_UINT16 getCode, setCode;
        bool result;
        TW_UINT16 out;
    } cases[] = {
        {"a refused GET gives the preferred value", {}, TWRC_FAILURE, TWRC_SUCCESS, false, 8},
        {"a GET answered 13 is taken", {}, TWRC_13, TWRC_SUCCESS, true, 8},
        {"the preferred value among the offered", twain::Enumeration(TWTY_UINT16, {1, 8, 24}, 2), TWRC_SUCCESS,
         TWRC_SUCCESS, true, 8},
        {"the first common item without the preferred", twain::Enumeration(TWTY_UINT16, {3, 24, 16}), TWRC_SUCCESS,
         TWRC_SUCCESS, true, 24},
        {"nothing in common", twain::Enumeration(TWTY_UINT16, {3, 5}), TWRC_SUCCESS, TWRC_SUCCESS, false, 8},
        {"a refused SET keeps the chosen item", twain::Enumeration(TWTY_UINT16, {16, 24}), TWRC_SUCCESS,
         TWRC_FAILURE, false, 16},
        {"a SET answered 13 gives the preferred value", twain::Enumeration(TWTY_UINT16, {16, 24}), TWRC_SUCCESS,
         TWRC_13, true, 8},
        {"a one value among the candidates", twain::OneValue(TWTY_UINT16, 48), TWRC_SUCCESS, TWRC_SUCCESS, true, 48},
        {"a one value outside them", twain::OneValue(TWTY_UINT16, 12), TWRC_SUCCESS, TWRC_SUCCESS, false, 8},
        {"a range is not chosen from", {TWON_RANGE, TWTY_UINT16, {1, 48, 1, 8, 8}}, TWRC_SUCCESS, TWRC_SUCCESS, false,
         777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The teardown comes first here because the block above left its session open. The last
        // case's session is closed by gtest's own TearDown.
        TearDown();
        SetUp();
        twain::SourceScript script;
        // An empty container means the script offers nothing of its own for this capability, and
        // the return codes alone make the case.
        if (!c.offered.items.empty()) script.containers[ICAP_BITDEPTH] = c.offered;
        script.getCodes[ICAP_BITDEPTH] = c.getCode;
        script.setCodes[ICAP_BITDEPTH] = c.setCode;
        CTwainSession& again = Open(script);
        // 777 is not among the candidates, so an output that was not written can be told from a
        // chosen one. The range case expects exactly that.
        TW_UINT16 out = 777;
        // The 3 is an index into the candidates, which makes 8 the preferred value. The source's
        // order decides between other matches: of {3, 24, 16} the 3 is no candidate and 24 comes
        // next, so 24 wins although 16 stands earlier in the candidates.
        EXPECT_EQ(again.NegotiateCapability(ICAP_BITDEPTH, {1, 2, 4, 8, 16, 24, 48}, 3, out), c.result);
        EXPECT_EQ(out, c.out);
    }
}

// One picture and the way it is expected to travel; memory says whether the log should show memory
// transfers.
struct TransferCase {
    const char* what;
    twain::ScannedImage image;
    bool memory;
    // A row of three 48-bit pixels is 18 bytes, so 40 bytes hold two whole rows and a picture of
    // five rows has to be put together from several blocks.
    TW_UINT32 preferred = 40;  // the source's buffer size: a few rows a block
};

TEST_F(TwainSessionTest, TransfersGiveTheSourcesPixels) {
    const TransferCase cases[] = {
        {"native 24-bit, rows with padding", Picture(5, 3, 3, 8, TWPT_RGB), false},
        {"native 8-bit grey", Picture(7, 2, 1, 8, TWPT_GRAY), false},
        {"memory 16-bit grey, odd width", Picture(3, 4, 1, 16, TWPT_GRAY), true},
        {"memory 48-bit, flipped and widened", Picture(3, 5, 3, 16, TWPT_RGB), true},
        {"a source asking for a buffer of 4 GiB gets one of the image's size", Picture(3, 5, 3, 16, TWPT_RGB), true,
         0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        twain::SourceScript script = OneImage(c.image);
        script.memory.Preferred = c.preferred;
        Open(script);
        Scan();
        // Tests for some memory requests rather than a fixed number, since the number depends on
        // the size of the blocks.
        EXPECT_EQ(Requests(DAT_IMAGEMEMXFER, MSG_GET) != 0, c.memory);
        ASSERT_EQ(Files(), std::vector<std::string>{"Scan 001.tif"});
        Tiff tiff;
        ASSERT_TRUE(ReadTiff(m_destination / "Scan 001.tif", tiff));
        EXPECT_EQ(tiff.width, uint32_t(c.image.width));
        EXPECT_EQ(tiff.height, uint32_t(c.image.height));
        EXPECT_EQ(tiff.samples, c.image.samplesPerPixel);
        EXPECT_EQ(tiff.bits, c.image.bitsPerSample);
        // Both sides are top-down, tight and in RGB order. A DIB is bottom-up, in BGR order and
        // padded to 4 bytes, so a mistake in undoing any of the three shows here.
        EXPECT_EQ(tiff.rows, c.image.rows);
        // The source stays enabled after the last image, ready for another scan; it is not closed
        // by the transfer.
        EXPECT_EQ(m_session->GetState(), 5);
        EXPECT_TRUE(fs::is_empty(m_temp)) << "the temporary file went";
        TearDown();
        SetUp();
    }
}

TEST_F(TwainSessionTest, SixteenBitGreyKeepsItsDepthForTiffinfo) {
    Open(OneImage(Picture(6, 2, 1, 16, TWPT_GRAY)));
    Scan();
    ASSERT_EQ(Files(), std::vector<std::string>{"Scan 001.tif"});
    const std::string info = Output("tiffinfo '" + (m_destination / "Scan 001.tif").string() + "'");
    // A scan reduced on its way to 8 bits would print 8 here, even if its picture looked right.
    EXPECT_NE(info.find("Bits/Sample: 16"), std::string::npos) << info;
    EXPECT_NE(info.find("Image Width: 6 Image Length: 2"), std::string::npos) << info;
}

// Lossy coding keeps flat colours in blocks of its colour blocks: each case's samples as djpeg
// decodes them, within its tolerance of the expected ones.
TEST_F(TwainSessionTest, JpegsHoldTheScriptsPixelsForDjpeg) {
    // The colours change at pixel 16, which is an edge both of the 8 by 8 coding blocks and of the
    // 16 by 16 units that halved colour resolution uses. Each unit is thus one flat colour, which
    // lossy coding keeps closely.
    twain::ScannedImage blocks = Picture(32, 32, 3, 8, TWPT_RGB);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* pixel = blocks.rows.data() + size_t(y) * blocks.rowBytes + size_t(x) * 3;
            // The upper left quarter is 200, 180, 90 and the lower right 30, 60, 90. Red changes
            // across and green changes down, so a mirrored or flipped picture fails.
            pixel[0] = x < 16 ? 200 : 30, pixel[1] = y < 16 ? 180 : 60, pixel[2] = 90;
        }
    // One flat colour in 16-bit samples, the 8-bit ones times 257.
    twain::ScannedImage deep = Picture(16, 16, 3, 16, TWPT_RGB);
    // Times 257 puts the same value in both bytes: 200 becomes 51400, or 0xC8C8. Taking the high
    // byte and dividing by 257 then give the same 8-bit sample.
    const uint16_t colour[3] = {200 * 257, 120 * 257, 40 * 257};
    // The rows have no padding and hold whole pixels, so i % 3 stays in step with the channels
    // across row ends.
    for (size_t i = 0; i < deep.rows.size() / 2; ++i) std::memcpy(deep.rows.data() + i * 2, &colour[i % 3], 2);
    std::vector<uint8_t> deepAs8(16 * 16 * 3);
    for (size_t i = 0; i < deepAs8.size(); ++i) deepAs8[i] = uint8_t(colour[i % 3] / 257);
    const struct {
        const char* what;
        twain::ScannedImage image;
        std::vector<uint8_t> expected;
        // The largest difference allowed for a single sample, not an average over the picture. The
        // picture of one colour has no edges and is held to a smaller one.
        int tolerance;
    } cases[] = {
        {"24-bit blocks", blocks, blocks.rows, 12},
        {"a 48-bit scan", deep, deepAs8, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(OneImage(c.image), kJpeg);
        Scan();
        ASSERT_EQ(Files(), std::vector<std::string>{"Scan 001.jpg"});
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(Djpeg(m_destination / "Scan 001.jpg", width, height, rgb));
        EXPECT_EQ(width, c.image.width);
        EXPECT_EQ(height, c.image.height);
        // Has to hold before the loop, which indexes both vectors by the same number.
        ASSERT_EQ(rgb.size(), c.expected.size());
        for (size_t i = 0; i < rgb.size(); ++i) EXPECT_NEAR(rgb[i], c.expected[i], c.tolerance) << "sample " << i;
        // SetUp empties the destination, so the file has to be read and checked before this point.
        TearDown();
        SetUp();
    }
}

TEST_F(TwainSessionTest, CmykBecomesRgbForAnyWidth) {
    const CmykToRgbConverter converter;
    // These widths need padding in a 24-bit DIB: rows of 3, 9 and 15 bytes grow to 4, 12 and 16.
    // The CMYK rows, 4 bytes a pixel, need none, so the strides of input and output differ.
    for (int width : {1, 3, 5}) {
        SCOPED_TRACE(width);
        const twain::ScannedImage image = Picture(width, 3, 4, 8, TWPT_CMYK);
        Open(OneImage(image));
        Scan();
        ASSERT_EQ(Files(), std::vector<std::string>{"Scan 001.tif"});
        Tiff tiff;
        ASSERT_TRUE(ReadTiff(m_destination / "Scan 001.tif", tiff));
        // The loop below computes its offsets from three samples, this width and three rows;
        // another layout would make it read past the vector.
        ASSERT_EQ(tiff.samples, 3);
        ASSERT_EQ(tiff.width, uint32_t(width));
        ASSERT_EQ(tiff.height, 3u);
        for (int y = 0; y < 3; ++y) {
            std::vector<uint8_t> bgr(size_t(width) * 3);
            // The expected colours come from the program's own converter. The test is thus about
            // rows, order and widths and does not judge the colour formula.
            converter.Convert(image.rows.data() + size_t(y) * image.rowBytes, bgr.data(), width, true, false);
            // The file holds RGB and the converter writes BGR, so sample s is compared with byte 2
            // - s: red, sample 0, with byte 2 of the pixel.
            for (int x = 0; x < width; ++x)
                for (int s = 0; s < 3; ++s)
                    EXPECT_EQ(tiff.rows[size_t(y) * width * 3 + size_t(x) * 3 + s], bgr[size_t(x) * 3 + 2 - s])
                        << "pixel " << x << ", " << y;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TwainSessionTest, PlanarRgbIsInterleaved) {
    const twain::ScannedImage image = Picture(4, 2, 3, 8, TWPT_RGB);
    // Two answers are changed together: the image information announces planes, and the native
    // block is rearranged to match it.
    g_tamper = [](TW_UINT16 dat, TW_MEMREF data, TW_UINT16&) {
        if (dat == DAT_IMAGEINFO) static_cast<TW_IMAGEINFO*>(data)->Planar = 1;
        if (dat != DAT_IMAGENATIVEXFER) return;
        // The DIB's rows (12 bytes, no padding) laid out as three planes.
        const HGLOBAL block = *static_cast<TW_HANDLE*>(data);
        // The pixels of a 24-bit DIB without a colour table start right after its 40-byte header.
        auto* bits = static_cast<uint8_t*>(GlobalLock(block)) + 40;
        // The rearranging reads from a copy, because writing in place would overwrite bytes that
        // are still to be moved.
        const std::vector<uint8_t> chunky(bits, bits + 24);
        // Each plane is 8 bytes, one for each of the 4 by 2 pixels. Byte 4, the second channel of
        // pixel 1, goes to plane 1 at 1 * 8 + 1 = 9.
        for (size_t i = 0; i < 24; ++i) bits[(i % 3) * 8 + i / 3] = chunky[i];
        GlobalUnlock(block);
    };
    Open(OneImage(image));
    Scan();
    ASSERT_EQ(Files(), std::vector<std::string>{"Scan 001.tif"});
    Tiff tiff;
    ASSERT_TRUE(ReadTiff(m_destination / "Scan 001.tif", tiff));
    // The file has to equal the untouched picture, so the session must have put the planes back
    // together.
    EXPECT_EQ(tiff.rows, image.rows);
}

TEST_F(TwainSessionTest, PendingImagesFollowUntilNoneIsLeft) {
    twain::SourceScript script;
    // The second value is the count of images still to come. In TWAIN 0xFFFF says that there are
    // more but not how many, so the session has to go by the next answer and cannot count down
    // from this one.
    script.images.push_back({Picture(4, 2, 3, 8, TWPT_RGB), 0xFFFF});
    script.images.push_back({Picture(3, 3, 1, 8, TWPT_GRAY), 1});
    script.images.push_back({Picture(2, 2, 3, 8, TWPT_RGB), 0});
    Open(script);
    Scan();
    EXPECT_EQ(Files(), (std::vector<std::string>{"Scan 001.tif", "Scan 002.tif", "Scan 003.tif"}));
    // The counter started at 1 and moved on once for each of the three saved files.
    EXPECT_EQ(m_session->GetCounter(), 4);
    // TWAIN wants each transfer ended by its own request, and the answer to it carries the pending
    // count.
    EXPECT_EQ(Requests(DAT_PENDINGXFERS, MSG_ENDXFER), 3u);
    EXPECT_EQ(m_session->GetState(), 5);
}

TEST_F(TwainSessionTest, AFailedSaveLeavesTheRestPending) {
    twain::SourceScript script;
    // The 1 announces the second image, the one that must stay untouched after the first fails to
    // be saved.
    script.images.push_back({Picture(4, 2, 3, 8, TWPT_RGB), 1});
    script.images.push_back({Picture(4, 2, 3, 8, TWPT_RGB), 0});
    Open(script);
    // A destination that is not there: the move fails.
    m_session->SetFolder(win::Utf8ToWide((m_destination / "gone").string()));
    Scan();
    EXPECT_TRUE(Files().empty());
    // The failed image was still ended properly, but the information of the second was not asked
    // for: the loop stopped between the two.
    EXPECT_EQ(Requests(DAT_PENDINGXFERS, MSG_ENDXFER), 1u);
    EXPECT_EQ(Requests(DAT_IMAGEINFO, MSG_GET), 1u);
    // State 6 is TWAIN's "transfer ready": an image waits at the source, so the session does not
    // fall back to 5.
    EXPECT_EQ(m_session->GetState(), 6);
    EXPECT_TRUE(fs::is_empty(m_temp)) << "the temporary file went";
    // The shutdown ends the image still pending and closes everything.
    m_session->Shutdown();
    EXPECT_EQ(m_session->GetState(), 2);
    EXPECT_EQ(twain::ManagerState(), 1);
}

// A change to what a request of the source answers.
template <class Record, TW_UINT16 kDat>
std::function<void(TW_UINT16, TW_MEMREF, TW_UINT16&)> InAnswer(void (*change)(Record&)) {
    // Builds a tampering function that acts on one data type and passes over the others. The cast
    // relies on Record being the structure that kDat stands for; the two constants below fix such
    // pairs.
    return [change](TW_UINT16 dat, TW_MEMREF data, TW_UINT16&) {
        if (dat == kDat) change(*static_cast<Record*>(data));
    };
}
constexpr auto InImageInfo = InAnswer<TW_IMAGEINFO, DAT_IMAGEINFO>;
// Acts on the answer to every block of a transfer, the first included.
constexpr auto InMemoryBlock = InAnswer<TW_IMAGEMEMXFER, DAT_IMAGEMEMXFER>;

// A change to the header of the native transfer's DIB.
std::function<void(TW_UINT16, TW_MEMREF, TW_UINT16&)> InNativeHeader(void (*change)(BITMAPINFOHEADER&)) {
    // For a native transfer the data points to a handle, so the block has to be locked to reach
    // its header. The size of the block stays as it was; the header alone makes the false claim.
    return [change](TW_UINT16 dat, TW_MEMREF data, TW_UINT16&) {
        if (dat != DAT_IMAGENATIVEXFER) return;
        const HGLOBAL block = *static_cast<TW_HANDLE*>(data);
        change(*static_cast<BITMAPINFOHEADER*>(GlobalLock(block)));
        GlobalUnlock(block);
    };
}

TEST_F(TwainSessionTest, HostileSizesDropTheImage) {
    const struct {
        const char* what;
        twain::ScannedImage image;
        // Most claims miss by little. A row of 8 grey samples is 16 bytes, so 15 is one too few.
        // INT32_MAX samples take 4294967294 bytes, and rounding up to a multiple of 4 gives 2^32,
        // one more than 32 bits hold. The DIB claims miss by far: 4000 rows of 16 bytes against a
        // block with three.
        std::function<void(TW_UINT16 dat, TW_MEMREF data, TW_UINT16& rc)> tamper;
        int state;  // a memory transfer ends before MSG_ENDXFER; an unusable DIB after it
    } cases[] = {
        {"BytesPerRow below the copy length", Picture(8, 4, 1, 16, TWPT_GRAY),
         InMemoryBlock([](TW_IMAGEMEMXFER& r) { r.BytesPerRow = 15; }),
         7},
        {"BytesWritten past the buffer", Picture(8, 4, 1, 16, TWPT_GRAY),
         InMemoryBlock([](TW_IMAGEMEMXFER& r) { r.BytesWritten = 1 << 20; }),
         7},
        {"more rows than ImageLength", Picture(8, 6, 1, 16, TWPT_GRAY),
         InImageInfo([](TW_IMAGEINFO& r) { r.ImageLength = 2; }),
         7},
        {"a YOffset past the image", Picture(8, 4, 1, 16, TWPT_GRAY),
         InMemoryBlock([](TW_IMAGEMEMXFER& r) { r.YOffset = 3; }),
         7},
        {"an unknown ImageLength", Picture(8, 4, 1, 16, TWPT_GRAY),
         InImageInfo([](TW_IMAGEINFO& r) { r.ImageLength = -1; }),
         7},
        {"a width whose row passes 32 bits", Picture(8, 4, 1, 16, TWPT_GRAY),
         InImageInfo([](TW_IMAGEINFO& r) { r.ImageWidth = INT32_MAX; }),
         7},
        {"a DIB header whose image size exceeds its block", Picture(5, 3, 3, 8, TWPT_RGB),
         InNativeHeader([](BITMAPINFOHEADER& h) { h.biSizeImage = 1 << 20; }),
         5},
        {"a DIB header taller than its block", Picture(5, 3, 3, 8, TWPT_RGB),
         InNativeHeader([](BITMAPINFOHEADER& h) { h.biHeight = 4000; }),
         5},
        {"a DIB palette past its block", Picture(5, 3, 1, 8, TWPT_GRAY),
         InNativeHeader([](BITMAPINFOHEADER& h) { h.biClrUsed = 100000; }),
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        twain::SourceScript script = OneImage(c.image);
        // Holds four rows of 16 bytes. The picture of six rows thus needs a second block, and a
        // block of four rows placed at YOffset 3 runs past a picture of four.
        script.memory.Preferred = 64;
        // TearDown clears this, so it is set anew for each case.
        g_tamper = c.tamper;
        Open(script);
        Scan();
        EXPECT_TRUE(Files().empty());
        EXPECT_TRUE(fs::is_empty(m_destination));
        EXPECT_EQ(m_session->GetState(), c.state);
        // In state 7 the transfer is still open and its end has not been requested; in state 5 it
        // was ended and the image was dropped afterwards.
        EXPECT_EQ(Requests(DAT_PENDINGXFERS, MSG_ENDXFER), c.state == 7 ? 0u : 1u);
        // The session must find its way down to state 2 from either state.
        m_session->Shutdown();
        EXPECT_EQ(m_session->GetState(), 2);
        TearDown();
        SetUp();
    }
}

TEST_F(TwainSessionTest, NamesAndClashes) {
    {
        SCOPED_TRACE("a template that gives no name: the date and time, with \"-\" for what a name refuses");
        Open(OneImage(Picture(2, 2, 3, 8, TWPT_RGB)));
        // Replaces the template that Open() set.
        m_session->SetNameTemplate(L"");
        SYSTEMTIME before{}, after{};
        // The clock is read on both sides of the scan because the second may change while it runs.
        GetLocalTime(&before);
        Scan();
        GetLocalTime(&after);
        const std::vector<std::string> files = Files();
        ASSERT_EQ(files.size(), 1u);
        // Every second from before to after could have named it.
        std::set<std::string> names;
        FILETIME from{}, to{};
        SystemTimeToFileTime(&before, &from);
        SystemTimeToFileTime(&after, &to);
        // Joins the two halves into one count of 100-nanosecond steps; 10000000 of them make a
        // second.
        const auto ticks = [](const FILETIME& t) { return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
        // The division drops the fraction and the upper end is included. A scan from 0.9 to 1.1
        // seconds thus tries the seconds 0 and 1, and either name is accepted.
        for (uint64_t t = ticks(from) / 10000000; t <= ticks(to) / 10000000; ++t) {
            const FILETIME at{DWORD(t * 10000000), DWORD((t * 10000000) >> 32)};
            SYSTEMTIME when{};
            FileTimeToSystemTime(&at, &when);
            std::string name = win::WideToUtf8(FormatDateTime(when, 1, 1));
            // These two replacements mirror what the session does with characters a file name
            // refuses; the set holds finished file names.
            std::replace(name.begin(), name.end(), ':', '-');
            std::replace(name.begin(), name.end(), '/', '-');
            names.insert(name + ".tif");
        }
        EXPECT_TRUE(names.count(files[0])) << files[0];
        // Checks the characters on their own, whatever the date format gave.
        EXPECT_EQ(files[0].find_first_of(":/"), std::string::npos);
        TearDown();
        SetUp();
    }
    const struct {
        const char* what;
        int choice;
        std::vector<std::string> files;
        std::vector<std::string> folder;
        // How many questions two clashing images may cause: one answer covers the rest of the
        // scan.
        int asked;
    } cases[] = {
        {"keep both: name (2), the policy asked once", kClashKeepBoth, {"Scan (2).tif", "Scan (3).tif"},
         {"Scan (2).tif", "Scan (3).tif", "Scan.tif"}, 1},
        {"skip: nothing lands", kClashSkip, {}, {"Scan.tif"}, 1},
        {"replace: the old file goes", kClashReplace, {"Scan.tif", "Scan.tif"}, {"Scan.tif"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two images under one fixed name. With "keep both" the first meets the old Scan.tif and
        // becomes (2), and the second meets both and becomes (3). With "replace" the second also
        // replaces the first, so the name is reported twice but the folder holds one file.
        twain::SourceScript script;
        script.images.push_back({Picture(2, 2, 3, 8, TWPT_RGB), 1});
        script.images.push_back({Picture(3, 2, 3, 8, TWPT_RGB), 0});
        Open(script);
        // Written after Open() and before the scan, so the very first image already meets a clash.
        std::ofstream(m_destination / "Scan.tif") << "there before";
        // The session is given a pointer to this local object. TearDown at the end of the turn
        // destroys the session while the object still exists.
        Answer answer(c.choice);
        m_session->SetClashQuestion(&answer);
        m_session->SetNameTemplate(L"Scan");
        Scan();
        EXPECT_EQ(Files(), c.files);
        EXPECT_EQ(Names(m_destination), c.folder);
        EXPECT_EQ(answer.asked, c.asked);
        // Skipped images must not leave their temporary files behind either.
        EXPECT_TRUE(fs::is_empty(m_temp));
        TearDown();
        SetUp();
    }
}

// The local time now as EXIF writes dates; texts of this fixed width sort as the times do.
std::string ExifNow() {
    // Whole seconds, like the dates in the files, so a scan within the same second compares as
    // equal.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

// Every kind of file the wizard saves carries the moment of the scan as its date/time original and
// digitized, as exiftool reads them; tiffinfo still reads every page of the multi-page file.
TEST_F(TwainSessionTest, EverySavedScanCarriesTheScanTimeForExiftool) {
    const struct {
        const char* what;
        uint32_t format;
        int pages;
        bool multiPage;
    } cases[] = {
        {"a TIFF", kTiff, 1, false},
        {"a JPEG", kJpeg, 1, false},
        {"a multi-page TIFF of three scans", kTiff, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        twain::SourceScript script;
        // The pending counts run down to 0: three pages get 2, 1 and 0. The widths 4, 5 and 6 make
        // the pages differ.
        for (int i = 0; i < c.pages; ++i) script.images.push_back({Picture(4 + i, 3, 3, 8, TWPT_RGB), TW_UINT16(c.pages - 1 - i)});
        Open(script, c.format);
        // Taken directly around the scan: the date in the file has to lie between the two, even
        // for the multi-page file, which is put together later.
        const std::string before = ExifNow();
        Scan();
        const std::string after = ExifNow();
        const std::vector<std::string> files = Files();
        ASSERT_EQ(files.size(), size_t(c.pages));
        fs::path saved = m_destination / files[0];
        if (c.multiPage) {
            std::vector<std::wstring> pages;
            // The pages are assembled from the single files the scan saved, in the order the
            // session reported them.
            for (const std::string& file : files) pages.push_back((m_destination / file).wstring());
            saved = m_destination / "Pages.tif";
            const TwainAssembly done = AssembleTwainPages(pages, kTiff, nullptr, saved.wstring(), [&](int i) {
                return (m_destination / ("Page " + std::to_string(i))).wstring();
            });
            ASSERT_EQ(done.code, 0);
            const std::string info = Output("tiffinfo '" + saved.string() + "'");
            // tiffinfo lists the EXIF directory too; only the pages have a width.
            size_t pictures = 0;
            // Searching from at + 1 moves past the match just counted; starting at the same place
            // would find it again without end.
            for (size_t at = info.find("Image Width:"); at != std::string::npos; at = info.find("Image Width:", at + 1))
                ++pictures;
            EXPECT_EQ(pictures, size_t(c.pages)) << info;
        }
        // Each line is one tag's value; exiftool names the date/time digitized (0x9004)
        // CreateDate. The multi-page file is dated by its first page, the one the catalog reads:
        // the TIFF encoder writes the metadata of that page only.
        std::istringstream values(Output("exiftool -a -s -s -s -DateTimeOriginal -CreateDate '" + saved.string() + "'"));
        std::vector<std::string> dates;
        for (std::string line; std::getline(values, line);) dates.push_back(line);
        // One line for each of the two tags. Because -a also lists duplicates, a tag written twice
        // would give a third line, and a missing tag would leave fewer.
        ASSERT_EQ(dates.size(), 2u) << Output("exiftool -a -G1 '" + saved.string() + "'");
        for (const std::string& date : dates) {
            // A comparison of texts; the limits are included because the scan may fall into the
            // same second as either reading.
            EXPECT_LE(before, date);
            EXPECT_GE(after, date);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TwainSessionTest, StatesFollowTheProtocol) {
    // Built by hand and not with Open(), which would go straight to state 4 and skip the states
    // checked here.
    m_session = std::make_unique<CTwainSession>(&m_world.data.manager, m_options->GetBrowserOptions(), &TamperingEntry);
    EXPECT_EQ(m_session->GetState(), 1);
    EXPECT_FALSE(m_session->ProcessEvent({kSourceEvent, 1}, &m_closed)) << "state 1 passes every event on";
    twain::SourceScript script = OneImage(Picture(2, 2, 3, 8, TWPT_RGB));
    // The source then posts no XFERREADY on being enabled.
    script.readyOnEnable = false;
    script.faults[{DG_CONTROL, DAT_IDENTITY, MSG_OPENDS}] = TWRC_FAILURE;
    twain::InstallScriptedSource(script);
    ASSERT_TRUE(m_session->OpenSourceManager(&m_parent));
    EXPECT_EQ(m_session->GetState(), 3);
    // The index is valid, but the session has no list to look it up in until GetSourceNames has
    // run.
    EXPECT_FALSE(m_session->OpenSource(0)) << "no list read yet";
    std::vector<std::wstring> names;
    m_session->GetSourceNames(names);
    EXPECT_EQ(m_session->GetSourceCount(), 1);
    // One source makes 0 the last index, so 1 is refused.
    EXPECT_FALSE(m_session->OpenSource(1));
    EXPECT_FALSE(m_session->OpenSource(0)) << "the source refuses to open";
    // A source that fails to open leaves the session where it was, so opening can be tried again,
    // as happens below.
    EXPECT_EQ(m_session->GetState(), 3);
    EXPECT_FALSE(m_session->ProcessEvent({kSourceEvent, 1}, &m_closed)) << "state 3 passes every event on";
    EXPECT_FALSE(m_session->EnableSource());

    // Takes the place of the refusing script. The session still uses the list it read before, so
    // index 0 can be opened without reading the names again.
    twain::InstallScriptedSource(OneImage(Picture(2, 2, 3, 8, TWPT_RGB)));
    ASSERT_TRUE(m_session->OpenSource(0));
    EXPECT_EQ(m_session->GetState(), 4);
    // The token is of no interest here: the event number alone tells the source's events from
    // others.
    EXPECT_FALSE(m_session->ProcessEvent({kSourceEvent + 1, 1}, &m_closed)) << "not the source's event";
    ASSERT_TRUE(m_session->EnableSource());
    EXPECT_EQ(m_session->GetState(), 5);
    // Enabling the source disables the parent window, which stays so until the source is closed.
    EXPECT_EQ(m_parent.enabled, std::vector<bool>{false});
    EXPECT_EQ(twain::ScriptedLog().enables.size(), 1u);
    EXPECT_EQ(twaintest::Val(twain::ScriptedLog().enables[0].hParent), static_cast<void*>(&m_parent));
    // The settings come after the enabling but before Pump(), which is when the transfer reads
    // them.
    m_session->SetFolder(win::Utf8ToWide(m_destination.string()));
    m_session->SetFormat(kTiff);
    m_session->SetNameTemplate(L"Scan ###");
    Pump();
    EXPECT_EQ(m_session->GetState(), 5);
    // SetCounter was not called, so the numbering starts at the session's own 0 and not at the 1
    // that Open() sets.
    EXPECT_EQ(Files(), std::vector<std::string>{"Scan 000.tif"});

    // The dialog's Close: disabled, then the owner hears of it with the images-received flag.
    twain::OpenScriptedSource()->PostEvent(MSG_CLOSEDSREQ);
    Pump();
    // One call, with 1 because an image was received during this session.
    EXPECT_EQ(m_closed.calls, std::vector<int>{1});
    EXPECT_EQ(m_session->GetState(), 4);
    // The parent window is usable again once the source is disabled, before the source itself is
    // closed.
    EXPECT_EQ(m_parent.enabled, (std::vector<bool>{false, true}));
    EXPECT_TRUE(m_session->CloseSource());
    EXPECT_EQ(m_session->GetState(), 3);
    m_session->Shutdown();
    EXPECT_EQ(m_session->GetState(), 2);
    EXPECT_EQ(twain::ManagerState(), 1);
    EXPECT_TRUE(m_session->OpenSourceManager(&m_parent)) << "opened again from state 2";
    EXPECT_EQ(m_session->GetState(), 3);
}

TEST_F(TwainSessionTest, TheIdentityIsTheProgramsVersion) {
    // The manager is not opened in this test: the identity is filled in by the constructor.
    const CTwainSession session(&m_world.data.manager, m_options->GetBrowserOptions());
    const TW_IDENTITY& app = session.GetAppIdentity();
    EXPECT_EQ(twaintest::Val(app.Version.MajorNum), 3);
    EXPECT_EQ(twaintest::Val(app.Version.MinorNum), 1);
    EXPECT_EQ(twaintest::Val(app.Version.Language), 13);
    EXPECT_EQ(twaintest::Val(app.Version.Country), 2);
    EXPECT_STREQ(app.Version.Info, "3.1.4.15");
    EXPECT_EQ(twaintest::Val(app.ProtocolMajor), 1);
    EXPECT_EQ(twaintest::Val(app.ProtocolMinor), 8);
    EXPECT_EQ(twaintest::Val(app.SupportedGroups), DG_CONTROL | DG_IMAGE);
    // 12 bytes and ten two-byte characters: the eleventh would end past 33 bytes.
    EXPECT_EQ(std::string(app.Manufacturer), win::WideToUtf8(L"Vyk Systems " + std::wstring(10, L'\u00e9')));
    // The product name from the version strings serves for both fields.
    EXPECT_STREQ(app.ProductFamily, "Lumvue Pro");
    EXPECT_STREQ(app.ProductName, "Lumvue Pro");
}

TEST_F(TwainSessionTest, AMissingManagerLibraryFailsTheOpening) {
    CTwainSession session(&m_world.data.manager, m_options->GetBrowserOptions());
    // Has to come before OpenSourceManager, which loads the library. This session is made without
    // TamperingEntry, so it depends on that library.
    session.SetManagerPath(win::Utf8ToWide((m_scratch.path() / "no-manager.so").string()));
    EXPECT_FALSE(session.OpenSourceManager(&m_parent));
    // A failed opening leaves the session in its first state.
    EXPECT_EQ(session.GetState(), 1);
}

TEST_F(TwainSessionTest, EncodeParamsAreOwned) {
    CTwainSession session(&m_world.data.manager, m_options->GetBrowserOptions());
    // The block comes from malloc because the session takes it over; the test itself does not free
    // it.
    void* first = std::malloc(16);
    session.SetEncodeParams(first);
    EXPECT_EQ(session.GetEncodeParams(), first);
    session.SetEncodeParams(std::malloc(8));  // the first is freed (LeakSanitizer would tell)
    // Tests for a block being there and not for a different address, since the allocator may hand
    // out the freed one again.
    EXPECT_NE(session.GetEncodeParams(), nullptr);
}

// The pixel layouts no source sends by memory transfer today, through the image builder itself.
TEST(TwainImage, MemoryImagesHaveTheirTables) {
    const struct {
        const char* what;
        TW_INT16 pixelType, samples, bits;
        int width;
        // The expected first entries of the colour table. It is empty where the table is checked
        // as a ramp or where there is nothing to compare.
        std::vector<RGBQUAD> table;
        DWORD compression;
    } cases[] = {
        {"1-bit line art: white, then black", TWPT_BW, 1, 1, 10, {{255, 255, 255, 0}, {0, 0, 0, 0}}, BI_RGB},
        {"8-bit grey: the ramp", TWPT_GRAY, 1, 8, 3, {}, BI_RGB},
        {"16-bit grey", TWPT_GRAY, 1, 16, 3, {}, BI_GRAY16},
    };
    // A plain TEST does not run the fixture's setup, so the DIB manager is started here.
    InitDIBManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TW_IMAGEINFO info{};
        info.ImageWidth = c.width, info.ImageLength = 3;
        info.SamplesPerPixel = c.samples, info.BitsPerSample[0] = c.bits, info.BitsPerPixel = c.bits;
        info.PixelType = c.pixelType;
        // The layout gives the number of rows, the stride and the size. Ten 1-bit pixels fit in 2
        // bytes, but a DIB row is padded to 4.
        const twainimage::MemoryLayout layout = twainimage::LayoutOf(info);
        auto* bits = static_cast<uint8_t*>(std::calloc(1, size_t(layout.Size())));
        // Marks the first byte of each row with its number: 0x80, 0x81, 0x82. The check at the end
        // finds the rows by these marks.
        for (uint64_t row = 0; row < layout.rows; ++row) bits[row * layout.stride] = uint8_t(0x80 | row);
        const CDIBPtr image = twainimage::MemoryImage(info, layout, bits);
        ASSERT_FALSE(image.IsNull());
        const BITMAPINFOHEADER& h = image->GetBitmapInfo()->bmiHeader;
        EXPECT_EQ(h.biCompression, c.compression);
        EXPECT_EQ(h.biBitCount, c.bits);
        EXPECT_EQ(h.biSizeImage, layout.Size());
        EXPECT_EQ(image->GetBytesPerLine(), layout.stride);
        // In a grey ramp entry i is the grey i, so a sample can be used directly as its own
        // brightness.
        if (c.bits == 8) {
            ASSERT_EQ(image->GetNumColors(), 256);
            for (int i = 0; i < 256; ++i) EXPECT_EQ(image->GetPalette()[i].rgbGreen, i);
        }
        // Runs for the line art alone, where index 0 is white and index 1 is black; the other
        // tables are empty.
        for (size_t i = 0; i < c.table.size(); ++i) {
            EXPECT_EQ(image->GetPalette()[i].rgbRed, c.table[i].rgbRed);
            EXPECT_EQ(image->GetPalette()[i].rgbBlue, c.table[i].rgbBlue);
        }
        // The source's first row is the picture's top: the last in memory.
        for (int row = 0; row < 3; ++row) EXPECT_EQ(image->GetBits()[uint64_t(2 - row) * layout.stride], 0x80 | row);
    }
}

// The SANE test device through the session, as the wizard drives it: its dialog's Scan twice.
twain::SaneSource* g_sane = nullptr;
struct Dialog : twain::ISourceDialog {};
// The session's way to a dialog, used here to get hold of the source: the test keeps the pointer
// and calls Scan() itself, where a user would press the button.
std::unique_ptr<twain::ISourceDialog> MakeDialog(twain::SaneSource& source, void*) {
    g_sane = &source;
    return std::make_unique<Dialog>();
}

TEST_F(TwainSessionTest, TwoSaneColourScansLandAsNumberedJpegs) {
#if defined(LUMVUE_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the SANE backends keep allocations LeakSanitizer reports";
#endif
    // A named object, so that it lasts until the end of the test, past the last use of SANE.
    const twaintest::SaneConfig config("");
    // SetUp had switched these off. This and the dialog factory are set before the manager lists
    // and enables its sources, and TearDown puts both back.
    twain::UseSaneSources(true);
    twain::SetSourceDialogFactory(&MakeDialog);
    m_session = std::make_unique<CTwainSession>(&m_world.data.manager, m_options->GetBrowserOptions());
    ASSERT_TRUE(m_session->OpenSourceManager(&m_parent));
    std::vector<std::wstring> names;
    m_session->GetSourceNames(names);
    const auto at = std::find(names.begin(), names.end(), win::Utf8ToWide(twaintest::kTestScanner));
    // Without the test scanner there is nothing to check, so the test is skipped and does not
    // fail.
    if (at == names.end()) GTEST_SKIP() << "SANE's test backend is missing";
    ASSERT_TRUE(m_session->OpenSource(int(at - names.begin())));
    EXPECT_EQ(m_session->GetPixelType(), TWPT_RGB);
    m_session->SetFolder(win::Utf8ToWide(m_destination.string()));
    m_session->SetNameTemplate(L"Scan ###");
    m_session->SetFormat(kJpeg);
    m_session->SetCounter(1);
    ASSERT_TRUE(m_session->EnableSource());
    // Set by MakeDialog while the source was being enabled; null would mean that no dialog was
    // made.
    ASSERT_NE(g_sane, nullptr);
    for (int scan = 0; scan < 2; ++scan) {
        ASSERT_TRUE(g_sane->Scan());
        // The worker posts XFERREADY once the image is read; the filter runs the transfer.
        while (m_session->GetCounter() == 1 + scan) {
            // The image is read by another thread, so the test waits for an event instead of
            // polling. A wait that fails ends the test, which keeps the loop from running on
            // without events.
            ASSERT_TRUE(Posted::Get().Wait());
            Pump();
        }
        // The source is still enabled, so the second scan needs no new EnableSource.
        EXPECT_EQ(m_session->GetState(), 5);
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"Scan 001.jpg", "Scan 002.jpg"}));
    for (const char* name : {"Scan 001.jpg", "Scan 002.jpg"}) {
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        // The picture is not compared with known pixels; the check is that each file decodes as a
        // complete colour JPEG.
        EXPECT_TRUE(Djpeg(m_destination / name, width, height, rgb)) << name;
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
    }
    m_session->Shutdown();
    EXPECT_EQ(m_session->GetState(), 2);
}

}  // namespace
}  // namespace TwainSessionTest_cpp
