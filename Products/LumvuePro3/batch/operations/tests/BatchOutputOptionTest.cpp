// The output option: its element, the reader over it, the encoder settings block as outside data,
// the names of its tables, the formats of the loaded encoders and the record list.
#include "BatchOperations/BatchOutputOption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include <xercesc/dom/DOM.hpp>

#include "BatchProfiles/BatchParser.h"
#include "CodecPlugIns.h"
#include "PlugInABI/PlugInCommon.h"
#include "Win/TextCodec.h"

namespace BatchOutputOptionTest_cpp {
namespace {
namespace {

// The key under which a refused settings text is noted. It follows the nesting of the elements in
// Profile, with the attribute after the @.
const std::wstring kSettingsKey = L"VykSystems.Lumvue.BatchProcess.OutputOption.ImageFileFormat.Format@settings";

// The profile around one output option element.
std::string Profile(const std::wstring& element) {
    // The text is converted to UTF-8 to match the declaration in the first line, so elements may
    // hold any character.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VykSystems>\n <Lumvue package=\"professional\" version=\"2.0\">\n"
           "  <BatchProcess>\n" + win::WideToUtf8(element) + "  </BatchProcess>\n </Lumvue>\n</VykSystems>\n";
}

// Reads the element into the option with the reader bound to those plug-ins.
void Read(const std::wstring& element, CBatchOutputOption& option, const CPlugInManager* plugIns) {
    // The element found belongs to the document, which therefore has to live until Bind returns. A
    // failed assertion leaves only this helper; the calling test goes on with the option unread.
    const auto document = ParseProfileBytes(Profile(element), L"output.xml");
    ASSERT_TRUE(document);
    // With no such element item(0) gives null, the cast keeps it null, and the next check reports
    // it.
    auto* found = static_cast<const xercesc::DOMElement*>(document->getElementsByTagName(u"OutputOption")->item(0));
    ASSERT_NE(found, nullptr);
    BatchOutputOptionImpl reader(plugIns);
    reader.Bind(&option, found);
}

// An element with every default but one attribute's text.
std::wstring ElementWith(const std::wstring& from, const std::wstring& to) {
    // Replaces the first occurrence of `from` in the default element, for example settings="0" by
    // another settings text. If `from` is absent, the test is marked as failed and the element
    // comes back unchanged, so a change in the written form cannot pass unnoticed.
    CBatchOutputOption option(&CodecPlugIns());
    std::wstring xml = option.GetXML(12);
    const size_t at = xml.find(from);
    EXPECT_NE(at, std::wstring::npos) << win::WideToUtf8(from);
    return at == std::wstring::npos ? xml : xml.replace(at, from.size(), to);
}

// A block of `length` bytes whose size field says `size`, the rest counting up.
std::vector<uint8_t> Block(size_t length, uint32_t size) {
    // The length must be at least 4, as the size field overwrites the first four bytes in the
    // machine's byte order. The filler wraps at 256: byte 4 is 29, byte 37 would be 260 and
    // becomes 4.
    std::vector<uint8_t> block(length);
    for (size_t i = 0; i < length; ++i) block[i] = uint8_t(i * 7 + 1);
    std::memcpy(block.data(), &size, sizeof size);
    return block;
}

// Two lower-case digits a byte, high half first: 29 becomes "1d". The case matters where the
// result is searched for in the written element.
std::wstring Hex(const std::vector<uint8_t>& bytes) {
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    for (uint8_t b : bytes) text += {digits[b >> 4], digits[b & 15]};
    return text;
}

}  // namespace

TEST(BatchOutputOption, DefaultElementIsTheProfilesLines) {
    CBatchOutputOption option(&CodecPlugIns());
    const std::wstring expected =
        L"            <OutputOption>\n"
        L"                <DestinationFolder>\n"
        L"                    <Option name=\"Source folder\"/>\n"
        L"                    <SpecificFolder name=\"\"/>\n"
        L"                    <CreateSubFolder value = \"false\" name=\"\"/>\n"
        L"                </DestinationFolder>\n"
        L"                <FileNames>\n"
        L"                    <Option name=\"Keep the original names\"/>\n"
        L"                    <Template name=\"\" numbers=\"true\" start=\"1\"/>\n"
        L"                </FileNames>\n"
        L"                <ImageFileFormat>\n"
        L"                    <Format format=\"JPG - JPEG Image\" settings=\"0\"/>\n"
        L"                    <PixelFormat name=\"\"/>\n"
        L"                </ImageFileFormat>\n"
        L"                <Metadata value=\"11\"/>\n"
        L"                <Other PreserveModifiedDate=\"false\" CopyDatabaseInfo=\"true\" OutputExistOption=\"Ask what to do\"/>\n"
        L"            </OutputOption>\n";
    EXPECT_EQ(option.GetXML(12), expected);
    // The metadata value is a sum of flags: the 11 in the element is 1 + 2 + 8, so only flag 4 is
    // missing.
    EXPECT_TRUE(option.HasMetadataFlag1() && option.HasMetadataFlag2() && option.HasMetadataFlag8());
    EXPECT_FALSE(option.HasMetadataFlag4());
}

TEST(BatchOutputOption, EveryAttributeReadsBackAsWritten) {
    CBatchOutputOption written(&CodecPlugIns());
    written.SetDestinationOption(CBatchOutputOption::kSpecificFolder);
    ASSERT_TRUE(written.SetSpecificFolder(L"/srv/out & \"best\""));
    written.SetCreateSubFolder(1);
    ASSERT_TRUE(written.SetSubFolder(L"r=1"));
    written.SetFileNameOption(CBatchOutputOption::kTemplateNames);
    ASSERT_TRUE(written.SetTemplate(L"<EXIF:Model>_café_###"));
    written.SetNumbers(0);
    written.SetStartNumber(-40);
    // The name is given in small letters on purpose: the lookup ignores case and still finds PNG.
    ASSERT_TRUE(written.SetFormatByName(L"png - portable network graphics"));
    written.SetPixelFormat(72);
    // Adding flag 4 and removing flag 1 turns the default 11 into 14, the value expected after
    // reading.
    written.SetMetadataFlag4(true);
    written.SetMetadataFlag1(false);
    written.SetPreserveModifiedDate(1);
    written.SetCopyDatabaseInfo(0);
    written.SetOutputExistOption(CBatchOutputOption::kExistReplace);
    const std::wstring xml = written.GetXML(12);
    // Two layers of escaping meet here: angle brackets become XML entities, while é is written as
    // its UTF-8 bytes in the form =C3=A9.
    EXPECT_NE(xml.find(L"<Template name=\"&lt;EXIF:Model&gt;_caf=C3=A9_###\" numbers=\"false\" start=\"-40\"/>"),
              std::wstring::npos) << win::WideToUtf8(xml);
    EXPECT_NE(xml.find(L"<SpecificFolder name=\"/srv/out &amp; &#34;best&#34;\"/>"), std::wstring::npos);
    // The equals sign introduces such an escape, so a real one has to be written as =3D, or "r=1"
    // would not read back.
    EXPECT_NE(xml.find(L"<CreateSubFolder value = \"true\" name=\"r=3D1\"/>"), std::wstring::npos);

    CBatchOutputOption read(&CodecPlugIns());
    Read(xml, read, &CodecPlugIns());
    EXPECT_EQ(read.GetDebugInfo(), L"");
    EXPECT_EQ(read.GetXML(12), xml);
    // Comparing the elements alone would miss a mistake that writer and reader share, so the
    // decoded values are checked against the originals too.
    EXPECT_EQ(read.GetTemplate(), L"<EXIF:Model>_café_###");
    EXPECT_EQ(read.GetSpecificFolder(), L"/srv/out & \"best\"");
    EXPECT_EQ(read.GetSubFolder(), L"r=1");
    EXPECT_EQ(read.GetFormat(), PI_FORMAT_ID('P', 'N', 'G', 0));
    EXPECT_EQ(read.GetPixelFormat(), 72);
    EXPECT_EQ(read.GetMetadata(), 14);
    EXPECT_EQ(read.GetStartNumber(), -40);
}

// The block travels as hexadecimal text and reaches an encoder as it is: only a block of whole
// bytes whose size field is its length, and that fits the chosen format's encoder, is kept.
TEST(BatchOutputOption, EncoderSettingsAreKeptOnlyWhenWhole) {
    CPlugInManager none;  // no encoder: no format's block size is known
    // 56 bytes whose size field says 56, so the block is whole. With no encoder to ask, nothing
    // else can speak against it.
    const std::vector<uint8_t> block56 = Block(56, 56);
    {
        CBatchOutputOption option(&none);
        ASSERT_TRUE(option.SetEncoderSettings(block56.data(), block56.size()));
        const std::wstring xml = option.GetXML(0);
        const std::wstring hex = Hex(block56);
        // Two digits for each of the 56 bytes.
        ASSERT_EQ(hex.size(), 112u);
        EXPECT_NE(xml.find(L"settings=\"" + hex + L"\""), std::wstring::npos) << win::WideToUtf8(xml);
        CBatchOutputOption read(&none);
        Read(xml, read, &none);
        EXPECT_EQ(read.GetEncoderSettings(), block56);
    }

    // JPEG's block is 24 bytes in the standard plug-in.
    uint32_t jpegSize = 0;
    IE_PlugIn* jpeg = CodecPlugIns().FindEncoderByFormat(BatchJpegFormat());
    ASSERT_NE(jpeg, nullptr);
    // Passing null instead of a buffer asks only for the block's size. The table below is built on
    // 24 bytes, so a plug-in with another size stops the test here and does not give misleading
    // failures later.
    ASSERT_EQ(jpeg->GetDefaultEncodeParams(BatchJpegFormat(), &jpegSize, nullptr), 0);
    ASSERT_EQ(jpegSize, 24u);
    // Malformed rows use the manager without encoders, so only the shape of the text can cause the
    // refusal. The last row is the reverse: a whole block of 56 bytes, refused because JPEG wants
    // 24. In the upper-case row 18000000 is 24 in little-endian order, and 40 more digits make the
    // other 20 bytes. The text 040000 is three bytes, too short for the size field.
    const struct {
        const char* what;
        const CPlugInManager* plugIns;
        std::wstring text;
        bool kept;
    } cases[] = {
        {"the JPEG encoder's size", &CodecPlugIns(), Hex(Block(24, 24)), true},
        {"upper-case digits", &CodecPlugIns(), L"18000000" + std::wstring(40, L'A'), true},
        {"odd length", &none, Hex(block56) + L"0", false},
        {"not hexadecimal", &none, L"zz" + Hex(block56).substr(2), false},
        {"size field above the length", &none, Hex(Block(56, 64)), false},
        {"size field below the length", &none, Hex(Block(56, 16)), false},
        {"shorter than its header", &none, L"040000", false},
        {"another format's size", &CodecPlugIns(), Hex(block56), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBatchOutputOption option(c.plugIns);
        Read(ElementWith(L"settings=\"0\"", L"settings=\"" + c.text + L"\""), option, c.plugIns);
        EXPECT_EQ(option.HasEncoderSettings(), c.kept);
        const std::wstring line = L"invalid value : " + kSettingsKey + L" = " + c.text + L"\n";
        // Searches for different things: a kept block must leave no "invalid value" at all, while
        // a refused one must leave the exact line with the text as it was given.
        EXPECT_EQ(option.GetDebugInfo().find(c.kept ? L"invalid value" : line) != std::wstring::npos, !c.kept)
            << win::WideToUtf8(option.GetDebugInfo());
        if (!c.kept) {
            // A refused block is not stored in part: the option writes "0" again, as if it never
            // had settings.
            EXPECT_NE(option.GetXML(0).find(L"settings=\"0\""), std::wstring::npos);
        }
    }

    // "0" and an empty text leave the block that is held.
    for (const wchar_t* text : {L"0", L""}) {
        // The option already holds a block before the reading, so these texts are shown to mean
        // "no change" and not "clear".
        CBatchOutputOption option(&none);
        ASSERT_TRUE(option.SetEncoderSettings(block56.data(), block56.size()));
        Read(ElementWith(L"settings=\"0\"", std::wstring(L"settings=\"") + text + L"\""), option, &none);
        EXPECT_EQ(option.GetEncoderSettings(), block56);
    }
}

// Names a table lacks (a profile written under another language, or for an encoder that is not
// installed) store the fallbacks and are noted.
TEST(BatchOutputOption, UnknownNamesFallBack) {
    const std::wstring prefix = L"VykSystems.Lumvue.BatchProcess.OutputOption";
    // One row per name table: the text to swap, the end of the note's key, and a getter with the
    // value expected. The getters capture nothing, so they convert to plain function pointers.
    const struct {
        std::wstring from, to, key;
        int32_t (*value)(const CBatchOutputOption&);
        int32_t expected;
    } cases[] = {
        {L"format=\"JPG - JPEG Image\"", L"format=\"WEBP - nothing\"", L".ImageFileFormat.Format@format = WEBP - nothing",
         [](const CBatchOutputOption& o) { return int32_t(o.GetFormat()); }, int32_t(BatchJpegFormat())},
        {L"OutputExistOption=\"Ask what to do\"", L"OutputExistOption=\"Demander\"", L".Other@OutputExistOption = Demander",
         [](const CBatchOutputOption& o) { return o.GetOutputExistOption(); }, 9},
        {L"<Option name=\"Source folder\"/>", L"<Option name=\"Dossier\"/>", L".DestinationFolder.Option@name = Dossier",
         [](const CBatchOutputOption& o) { return o.GetDestinationOption(); }, 2},
        {L"<Option name=\"Keep the original names\"/>", L"<Option name=\"\"/>", L".FileNames.Option@name = ",
         [](const CBatchOutputOption& o) { return o.GetFileNameOption(); }, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.to));
        CBatchOutputOption option(&CodecPlugIns());
        // Starts from values that are not the fallbacks. An option the reader left alone would
        // keep 7, 3, 5 or 1 and fail the comparison.
        option.SetOutputExistOption(7), option.SetDestinationOption(3), option.SetFileNameOption(5), option.SetFormat(1);
        Read(ElementWith(c.from, c.to), option, &CodecPlugIns());
        EXPECT_EQ(c.value(option), c.expected);
        // The newline belongs to the search: for the empty name the note ends right after "= ",
        // and without the line end any other name would match as well.
        EXPECT_NE(option.GetDebugInfo().find(L"unknown name : " + prefix + c.key + L"\n"), std::wstring::npos)
            << win::WideToUtf8(option.GetDebugInfo());
    }

    // Any name of the one table is taken, ignoring case: a pixel format's name as a destination.
    CBatchOutputOption option(&CodecPlugIns());
    // The call succeeds and stores 72, a pixel format's value, as the destination. Success
    // therefore means that the name is known, not that it suits the field.
    EXPECT_TRUE(option.SetDestinationOptionByName(L"256 GREY LEVELS (8 BITS)"));
    EXPECT_EQ(option.GetDestinationOption(), 72);
    EXPECT_TRUE(option.SetPixelFormatByName(L"Keep the original pixel format"));
    EXPECT_EQ(option.GetPixelFormat(), -1);
    // Template and specific folder refuse an empty text, unlike the sub-folder name in the next
    // test.
    EXPECT_FALSE(option.SetTemplate(L""));
    EXPECT_FALSE(option.SetSpecificFolder(L""));
}

// The options page lets the user empty the sub-folder name; the set keeps it empty, also through
// a profile, rather than the name that was there before.
TEST(BatchOutputOption, AnEmptiedSubFolderNameIsKept) {
    CBatchOutputOption written(&CodecPlugIns());
    written.SetCreateSubFolder(1);
    ASSERT_TRUE(written.SetSubFolder(L"out"));
    EXPECT_TRUE(written.SetSubFolder(L""));
    EXPECT_EQ(written.GetSubFolder(), L"");

    CBatchOutputOption read(&CodecPlugIns());
    // Filled beforehand, so the empty name in the profile has to overwrite something.
    ASSERT_TRUE(read.SetSubFolder(L"out"));
    Read(written.GetXML(12), read, &CodecPlugIns());
    EXPECT_EQ(read.GetSubFolder(), L"");
    EXPECT_EQ(read.GetCreateSubFolder(), 1);
}

TEST(BatchOutputOption, ExistFlags) {
    const struct {
        int32_t option;
        bool skip, replace, newName, ask;
    } cases[] = {{6, false, false, false, true}, {7, true, false, false, false},
                 {8, false, true, false, false}, {9, false, false, true, false}};
    for (const auto& c : cases) {
        // No plug-ins are needed here, as the flags depend on the stored option alone.
        CBatchOutputOption option(nullptr);
        option.SetOutputExistOption(c.option);
        // All start as true, so the call must write the false ones too and cannot merely set the
        // one that applies. The order is skip, replace, new name, ask: option 7 gives true, false,
        // false, false.
        bool flags[4] = {true, true, true, true};
        option.GetOutputExistFlags(flags[0], flags[1], flags[2], flags[3]);
        EXPECT_EQ(flags[0], c.skip) << c.option;
        EXPECT_EQ(flags[1], c.replace) << c.option;
        EXPECT_EQ(flags[2], c.newName) << c.option;
        EXPECT_EQ(flags[3], c.ask) << c.option;
    }
}

// The formats come from the loaded encoders, each once, without DNG.
TEST(BatchOutputOption, FormatNamesAreTheLoadedEncoders) {
    CBatchOutputOption option(&CodecPlugIns());
    const auto& names = option.GetValueNames();
    const auto& ids = option.GetValueNameValues();
    EXPECT_EQ(option.LookupValueName(L"JPG - JPEG Image"), BatchJpegFormat());
    EXPECT_EQ(option.LookupValueName(L"PNG - Portable Network Graphics"), PI_FORMAT_ID('P', 'N', 'G', 0));
    // A set drops repeated values, so equal sizes mean that no format id occurs twice, even if
    // several encoders offer it.
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()).size(), ids.size());
    // Searching backwards from position 0 can match only at the start, so the result is 0 exactly
    // when the name begins with DNG.
    for (const std::wstring& name : names) EXPECT_NE(name.rfind(L"DNG", 0), 0u) << win::WideToUtf8(name);
    EXPECT_EQ(option.GetFormatName(), L"JPG - JPEG Image");
    // A format no loaded encoder offers can still be set; it just has no name.
    option.SetFormat(PI_FORMAT_ID('N', 'O', 'N', 'E'));
    EXPECT_EQ(option.GetFormatName(), L"");
}

TEST(BatchOutputOption, RecordsKeepTheFirstOfEachName) {
    CBatchOutputOption option(nullptr);
    EXPECT_TRUE(option.AddRecord(L"/in/a.jpg"));
    // Differs only in case and counts as another record: record names are compared exactly, unlike
    // the names in the option's table.
    EXPECT_TRUE(option.AddRecord(L"/in/A.jpg"));
    ASSERT_TRUE(option.SetRecordStatus(L"/in/a.jpg", 4));
    ASSERT_TRUE(option.SetRecordText(L"/in/a.jpg", L"written under a new name"));
    // The refused second add must not reset the record, which is why status and text are checked
    // again afterwards.
    EXPECT_FALSE(option.AddRecord(L"/in/a.jpg"));
    int32_t status = 0;
    ASSERT_TRUE(option.GetRecordStatus(L"/in/a.jpg", status));
    EXPECT_EQ(status, 4);
    EXPECT_EQ(option.GetRecordText(L"/in/a.jpg"), L"written under a new name");
    ASSERT_TRUE(option.GetRecordStatus(L"/in/A.jpg", status));
    // This record never had a status set. It starts as failed, so a file that is never reached
    // does not look finished.
    EXPECT_EQ(status, CBatchOutputOption::kRecordFailed);
    EXPECT_FALSE(option.GetRecordStatus(L"/in/b.jpg", status));
    EXPECT_FALSE(option.SetRecordStatus(L"/in/b.jpg", 0));
    // An index outside the list gives an empty name. With two records the valid ones are 0 and 1,
    // so 2 is the first past the end.
    EXPECT_EQ(option.GetRecordName(-1), L"");
    EXPECT_EQ(option.GetRecordName(2), L"");
    EXPECT_EQ(option.GetRecordName(1), L"/in/A.jpg");

    std::vector<CBatchOutputOption::iRecordItem> copy;
    option.CopyRecordsTo(copy);
    ASSERT_EQ(copy.size(), 2u);
    CBatchOutputOption other(nullptr);
    other.AddRecord(L"/old.jpg");
    // Replaces the list instead of adding to it: /old.jpg is gone afterwards, and the vector
    // handed over is left empty.
    other.TakeRecordsFrom(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(other.GetRecordCount(), 2);
    EXPECT_EQ(other.GetRecordText(L"/in/a.jpg"), L"written under a new name");
    EXPECT_FALSE(other.GetRecordStatus(L"/old.jpg", status));
    other.ClearRecords();
    EXPECT_EQ(other.GetRecordCount(), 0);
    // A cleared list must forget the names as well, or this add would be refused as a duplicate.
    EXPECT_TRUE(other.AddRecord(L"/in/a.jpg"));
}

}  // namespace
}  // namespace BatchOutputOptionTest_cpp
