// The XML catalog document: the exact bytes written, the grammar the reader takes and
// refuses, and the written file checked by independent readers (xmllint, and Python's expat-based ElementTree for values).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Catalog/xml/XMLVykDatabase.h"
#include "CatalogTestUtil.h"
#include "Win/TextCodec.h"

namespace XMLCatalogTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;

// Builds catalog documents in memory, writes them, reads them and compares the results with fixed
// text and with other XML programs. Sample provides one document that holds every kind of list,
// and WrittenUtf8 turns its written form into UTF-8 for comparison. In the other direction, Read
// takes UTF-8 text, converts it through Utf16 into the little-endian bytes of a file and hands
// them to ReadDocument. The reader returns null for a refused document and puts the reason into a
// CXMLReadError, whose message the tests compare word for word.
std::vector<uint8_t> Utf16(const std::u16string& text, bool bom = false) {
    std::vector<uint8_t> bytes;
    if (bom) bytes = {0xFF, 0xFE};
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

// The error object is optional; a caller that only wants the document leaves it null.
std::unique_ptr<CXMLVykDatabase> Read(const std::string& utf8, CXMLReadError* error = nullptr, bool bom = false) {
    return VykXMLDBAcceptor_::ReadDocument(Utf16(win::Utf8ToUtf16(utf8), bom), error);
}

// Write returns UTF-16; comparing in UTF-8 lets the expected text be an ordinary string literal.
std::string WrittenUtf8(const CXMLVykDatabase& db) { return win::Utf16ToUtf8(db.Write()); }

// The values are chosen to need care: an ampersand, angle brackets and both kinds of quote have to
// be escaped, and the CRC is negative. ImageType, SortOrder and FileSystemType stay unset, so the
// tests can see how missing values are written and read.
CXMLVykDatabase Sample() {
    CXMLVykDatabase db;
    db.SetVersion(L"1.7.0");
    db.AddKeyword().SetName(L"Tom & Jerry");
    CXMLCategory& top = db.AddCategory();
    top.SetName(L"Places");
    top.Attributes = 3;
    top.IconID = 12;
    top.AddCategory().SetName(L"Rome <old>");
    CXMLAsset& a = db.AddAsset();
    a.SetName(L"IMG_1.JPG");
    // The part in angle brackets equals the DBRootPath of the folder root below, which in turn is
    // made of its RootType and DiscID.
    a.SetFolder(L"<Local\\1A2B3C4D>\\Photos\\2009\\");
    a.SetFileType(L"JPEG");
    a.CRC = -5;
    a.Rating = 4;
    a.SetCaption(L"Anna's \"day\"");
    a.AddAssetKeyword(L"Tom & Jerry");
    a.AddAssetKeyword(L"sea");
    a.AddAssetCategory(L"Places\\Rome <old>");
    CXMLFolderRoot& r = db.AddFolderRoot();
    r.Name = L"Photos";
    r.DiscID = L"1A2B3C4D";
    r.RootType = L"Local";
    r.SysPath = L"/media/photos";
    r.DBRootPath = L"Local\\1A2B3C4D";
    r.VolumeLabel = L"PHOTOS";
    return db;
}

TEST(XMLCatalog, WritesTheExactLayout) {
    CXMLVykDatabase empty;
    empty.SetVersion(L"1.7.0");
    // Empty lists are left out altogether, and there is no XML declaration.
    EXPECT_EQ(WrittenUtf8(empty), "<VykDB Version=\"1.7.0\">\n</VykDB>");

    // The line breaks are part of the expected result: one follows a list's opening tag, but none
    // stands between two neighbouring keywords. Unset values differ too: ImageType and
    // FileSystemType appear as empty pairs, while SortOrder and the inner category's IconID are
    // omitted. Attributes is written even when it is 0.
    EXPECT_EQ(WrittenUtf8(Sample()),
              "<VykDB Version=\"1.7.0\">\n"
              "<KeywordList>\n<Keyword>\n<Name>Tom &amp; Jerry</Name>\n</Keyword></KeywordList>\n"
              "<CategoryList>\n<Category>\n<Name>Places</Name>\n<Attributes>3</Attributes>\n<IconID>12</IconID>\n"
              "<CategoryList>\n<Category>\n<Name>Rome &lt;old&gt;</Name>\n<Attributes>0</Attributes>\n"
              "</Category></CategoryList>\n</Category></CategoryList>\n"
              "<AssetList>\n<Asset>\n<Name>IMG_1.JPG</Name>\n<Folder>&lt;Local\\1A2B3C4D&gt;\\Photos\\2009\\</Folder>\n"
              "<FileType>JPEG</FileType>\n<ImageType></ImageType>\n<CRC>-5</CRC>\n"
              "<Caption>Anna&apos;s &quot;day&quot;</Caption>\n<Rating>4</Rating>\n"
              "<AssetKeywordList>\n<AssetKeyword>Tom &amp; Jerry</AssetKeyword><AssetKeyword>sea</AssetKeyword>"
              "</AssetKeywordList>\n"
              "<AssetCategoryList>\n<AssetCategory>Places\\Rome &lt;old&gt;</AssetCategory></AssetCategoryList>\n"
              "</Asset></AssetList>\n"
              "<FolderRootList>\n<FolderRoot>\n<Name>Photos</Name>\n<DiscID>1A2B3C4D</DiscID>\n"
              "<RootType>Local</RootType>\n<SysPath>/media/photos</SysPath>\n"
              "<DBRootPath>Local\\1A2B3C4D</DBRootPath>\n<VolumeLabel>PHOTOS</VolumeLabel>\n"
              "<FileSystemType></FileSystemType>\n</FolderRoot></FolderRootList>\n"
              "</VykDB>");
    // Two bytes per character, little-endian, no byte-order mark.
    const std::u16string text = empty.Write();
    EXPECT_EQ(Utf16(text)[0], '<');
    EXPECT_EQ(Utf16(text)[1], 0);
}

TEST(XMLCatalog, ReadsBackWhatItWrote) {
    CXMLVykDatabase db = Sample();
    // U+1F600 becomes the units D83D and DE00, so writer and reader must each treat two units as
    // one character.
    db.AssetList[0].SetName(L"名前 \U0001F600.jpg");  // a character outside the BMP: a surrogate pair
    auto back = VykXMLDBAcceptor_::ReadDocument(Utf16(db.Write()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Version, L"1.7.0");
    ASSERT_EQ(back->GetKeywordCount(), 1u);
    EXPECT_EQ(back->KeywordList[0].Name, L"Tom & Jerry");
    ASSERT_EQ(back->CategoryList[0].GetCategoryCount(), 1u);
    EXPECT_EQ(back->CategoryList[0].IconID, 12);
    EXPECT_EQ(back->CategoryList[0].CategoryList[0].Name, L"Rome <old>");
    const CXMLAsset& a = back->AssetList[0];
    EXPECT_EQ(a.Name, L"名前 \U0001F600.jpg");
    EXPECT_EQ(a.Folder, L"<Local\\1A2B3C4D>\\Photos\\2009\\");
    // The writer produced an empty pair for this unset value, and the reader turns that back into
    // unset, not into an empty string.
    EXPECT_FALSE(a.ImageType);
    EXPECT_EQ(a.CRC, -5);
    // SortOrder was not in the document at all, and an absent number reads as 0.
    EXPECT_EQ(a.SortOrder, 0);
    EXPECT_EQ(a.Caption, L"Anna's \"day\"");
    EXPECT_EQ(a.AssetKeywordList, (std::vector<std::wstring>{L"Tom & Jerry", L"sea"}));
    EXPECT_EQ(back->FolderRootList[0].DBRootPath, L"Local\\1A2B3C4D");
    EXPECT_FALSE(back->FolderRootList[0].FileSystemType);
}

// Documents that are read, with what they hold.
TEST(XMLCatalog, AcceptedForms) {
    // The cases that use this prefix differ only in what follows the root's opening tag.
    const std::string root = "<VykDB Version=\"1.7.0\">\n";
    struct Case {
        const char* name;
        std::string text;
        // Only the case that tests the mark sets this; the others reach the reader without one.
        bool bom = false;
    } cases[] = {
        {"single quotes, empty root", "<VykDB Version='1.7.0'/>"},
        {"byte-order mark", root + "</VykDB>", true},
        {"XML declaration and comment",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?><!-- x --><!DOCTYPE a <!ELEMENT b>>" + root + "</VykDB>"},
        {"empty asset list element", root + "<AssetList/>\n<FolderRootList />\n</VykDB>"},
        {"empty asset list pair", root + "<AssetList></AssetList></VykDB>"},
        {"trailing bytes ignored", root + "</VykDB> whatever <"},
        {"text after the root that is no XML", root + "</VykDB>\x01 }{ &&& <<\xc3\xa9 <![CDATA["},
        {"white space in the lists that take the empty form",
         root + "<AssetList >\n<Asset >\n<Name>n</Name><Folder>f</Folder><FileType>t</FileType><ImageType>i</ImageType>"
                "<AssetKeywordList\n/></Asset></AssetList><FolderRootList\t/></VykDB>"},
        {"empty FileSystemType element",
         root + "<FolderRootList><FolderRoot ><Name>a</Name><DiscID>0</DiscID><RootType>Local</RootType>"
                "<SysPath>/</SysPath><DBRootPath>Local\\0</DBRootPath><VolumeLabel></VolumeLabel>"
                "<FileSystemType />\n</FolderRoot></FolderRootList></VykDB>"},
    };
    for (const Case& c : cases) {
        // A new error object for each case keeps an earlier message from appearing in a later
        // failure.
        CXMLReadError error;
        auto db = Read(c.text, &error, c.bom);
        EXPECT_TRUE(db) << c.name << ": " << error.message;
        if (db) {
            EXPECT_EQ(db->Version, L"1.7.0") << c.name;
        }
    }

    // One document covers several value rules. Entities in text are replaced, but inside the CDATA
    // section the ampersand and angle brackets are taken as they stand. Numbers may have white
    // space and a sign around them, so " +3 " is 3.
    auto values = Read(root +
                       "<KeywordList><Keyword><Name>A &amp; B&nbsp;<![CDATA[<x> & ]]>z</Name></Keyword>"
                       "</KeywordList>\n<AssetList>\n<Asset>\n<Name>n</Name>\n<Folder>f</Folder>\n"
                       "<FileType>t</FileType>\n<ImageType></ImageType>\n<Rating> +3 </Rating>\n"
                       "<AssetKeywordList/>\n</Asset>"
                       "<Asset><Name>&apos;&lt;&gt;&quot;</Name><Folder>f</Folder><FileType>t</FileType>"
                       "<ImageType></ImageType><SortOrder>-</SortOrder><CRC></CRC></Asset>"
                       "<Asset><Name>n</Name><Folder>f</Folder><FileType>t</FileType><ImageType></ImageType></Asset>"
                       "</AssetList>\n</VykDB>");
    ASSERT_TRUE(values);
    EXPECT_EQ(values->KeywordList[0].Name, L"A & B <x> & z");
    EXPECT_EQ(values->AssetList[0].Rating, 3);
    // The empty form of the keyword list is accepted and gives no entries, the same as leaving the
    // list out.
    EXPECT_TRUE(values->AssetList[0].AssetKeywordList.empty());
    EXPECT_EQ(values->AssetList[1].Name, L"'<>\"");
    EXPECT_EQ(values->AssetList[1].SortOrder, 0) << "a sign without digits is 0";
    EXPECT_EQ(values->AssetList[1].CRC, 0) << "no digits at all is 0";
    EXPECT_EQ(values->AssetList[2].Rating, 0) << "an absent rating is 0";
}

// Documents that are refused, with the first error recorded.
TEST(XMLCatalog, RefusedForms) {
    const std::string root = "<VykDB Version=\"1.7.0\">\n";
    // The fragment stops after FileType, so each case that uses it supplies the next element the
    // reader expects, which is ImageType.
    const std::string asset = "<AssetList><Asset><Name>n</Name><Folder>f</Folder><FileType>t</FileType>";
    // Elements must come in a fixed order: after a category's Name the reader wants Attributes, so
    // an IconID in that place is reported as a missing "<Attributes". Some messages end in a line
    // break, and that is part of the text compared. List tags differ as well: the keyword and
    // category lists need at least one entry, while the asset, asset keyword and folder root lists
    // may be empty.
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty keyword list", root + "<KeywordList></KeywordList></VykDB>",
         "At least one element expected in repetition"},
        {"numeric character reference", root + "<KeywordList><Keyword><Name>&#65;</Name></Keyword></KeywordList></VykDB>",
         "Other character expected (146)"},
        {"unknown entity", root + "<KeywordList><Keyword><Name>&amx;</Name></Keyword></KeywordList></VykDB>",
         "Other character expected (145)"},
        {"IconID before Attributes",
         root + "<CategoryList><Category><Name>a</Name><IconID>1</IconID><Attributes>0</Attributes></Category>"
                "</CategoryList></VykDB>",
         "String expected: <Attributes\n"},
        {"no Version", "<VykDB></VykDB>", "Mandatory attribute missing: Version in VykDB"},
        {"two Versions", "<VykDB Version='1' Version='2'/>", "Duplicate attribute: Version"},
        {"letter after root tag", "<VykDBx Version='1'/>", "White space expected after TAG"},
        {"letter after a child tag", root + asset + "<ImageTypes></ImageTypes></Asset></AssetList></VykDB>",
         "White space expected after TAG"},
        {"attribute on a child", root + asset + "<ImageType a='1'></ImageType></Asset></AssetList></VykDB>",
         "String expected: >\n"},
        {"empty Name element", root + "<KeywordList><Keyword><Name/></Keyword></KeywordList></VykDB>",
         "String expected: >\n"},
        {"cut short", root + "<KeywordList><Keyword><Name>abc", "Unexpected end of file"},
        {"other root", "<Catalog Version='1'/>", "String expected: <VykDB\n"},
        {"empty category list", root + "<CategoryList></CategoryList></VykDB>",
         "At least one element expected in repetition"},
        {"empty category list in a category",
         root + "<CategoryList><Category><Name>a</Name><Attributes>0</Attributes><CategoryList>\n</CategoryList>"
                "</Category></CategoryList></VykDB>",
         "At least one element expected in repetition"},
        {"unknown entity in the second keyword",
         root + "<KeywordList><Keyword><Name>a</Name></Keyword><Keyword><Name>b&bogus;</Name></Keyword>"
                "</KeywordList></VykDB>",
         "Other character expected (146)"},
        {"white space in a list that takes no empty form", root + "<KeywordList ><Keyword><Name>a</Name></Keyword>"
                                                                  "</KeywordList></VykDB>",
         "String expected: >\n"},
        {"white space in a child's tag", root + "<KeywordList><Keyword><Name >a</Name></Keyword></KeywordList></VykDB>",
         "String expected: >\n"},
        {"white space around the Version's equals sign", "<VykDB Version = '1'/>",
         "Mandatory attribute missing: Version in VykDB"},
        {"unterminated CDATA section", root + "<KeywordList><Keyword><Name><![CDATA[a</Name></Keyword></KeywordList>",
         "Unexpected end of file"},
        {"unterminated comment", root + "<!-- a <KeywordList>", "Unexpected end of file"},
        {"empty file", "", "Unexpected end of file"},
    };
    for (const Case& c : cases) {
        CXMLReadError error;
        EXPECT_FALSE(Read(c.text, &error)) << c.name;
        // The exact message is checked, so a document refused for some other reason than the
        // intended one fails the test.
        EXPECT_EQ(error.message, c.message) << c.name;
    }

    // Categories nested beyond the limit and an overlong text are refused, not followed.
    std::string deep = root + "<CategoryList>";
    // The loop runs once more than the limit, and no tag is ever closed. The depth error must
    // therefore come up before the reader meets the end of the text, which would give a different
    // message.
    for (int i = 0; i <= VykXMLDBAcceptor_::kMaxCategoryDepth; ++i)
        deep += "<Category><Name>c</Name><Attributes>0</Attributes><CategoryList>";
    CXMLReadError error;
    EXPECT_FALSE(Read(deep, &error));
    EXPECT_EQ(error.message, "Nesting too deep");
    // The text is one character over the limit. The same error object is used again, so this read
    // has to replace the message left by the one before.
    EXPECT_FALSE(Read(root + "<KeywordList><Keyword><Name>" + std::string(VykXMLDBAcceptor_::kMaxTextLength + 1, 'x') +
                          "</Name></Keyword></KeywordList></VykDB>",
                      &error));
    EXPECT_EQ(error.message, "Maximum length exceeded");
}

// Every look-up by index answers null at and past its list's end.
TEST(XMLCatalog, IndexLookUpsEndWithTheirLists) {
    // The document is const, so the look-ups have to work on a const object.
    const CXMLVykDatabase db = Sample();
    const CXMLAsset& asset = db.AssetList[0];
    struct Case {
        const char* name;
        size_t count;
        // The look-ups return pointers to different types; reducing them to untyped pointers lets
        // one loop test them all. The lambdas refer to db and asset, which outlive the table.
        std::function<const void*(size_t)> at;
    } cases[] = {
        {"keyword", db.GetKeywordCount(), [&](size_t i) -> const void* { return db.GetKeyword(i); }},
        {"category", db.GetCategoryCount(), [&](size_t i) -> const void* { return db.GetCategory(i); }},
        {"sub-category", db.CategoryList[0].GetCategoryCount(),
         [&](size_t i) -> const void* { return db.CategoryList[0].GetCategory(i); }},
        {"asset", db.GetAssetCount(), [&](size_t i) -> const void* { return db.GetAsset(i); }},
        {"folder root", db.GetFolderRootCount(), [&](size_t i) -> const void* { return db.GetFolderRoot(i); }},
        {"asset keyword", asset.GetAssetKeywordCount(), [&](size_t i) -> const void* { return asset.GetAssetKeyword(i); }},
        {"asset category", asset.GetAssetCategoryCount(),
         [&](size_t i) -> const void* { return asset.GetAssetCategory(i); }},
    };
    for (const Case& c : cases) {
        // An empty list would skip the inner loop and prove nothing, so every list in the sample
        // must have an entry.
        ASSERT_GT(c.count, 0u) << c.name;
        for (size_t i = 0; i < c.count; ++i) EXPECT_NE(c.at(i), nullptr) << c.name << " " << i;
        // The count itself is the first index past the end: with two keywords, 0 and 1 give an
        // entry and 2 gives null.
        EXPECT_EQ(c.at(c.count), nullptr) << c.name;
        EXPECT_EQ(c.at(c.count + 1000), nullptr) << c.name;
    }
    EXPECT_EQ(*asset.GetAssetKeyword(1), L"sea");
    // A document with no assets answers null even for index 0.
    EXPECT_EQ(CXMLVykDatabase().GetAsset(0), nullptr);
}

// A document another program wrote (Python, from its own description of the format) reads to the
// values that program put in.
TEST(XMLCatalog, ReadsADocumentPythonWrote) {
    // The process ID in the name keeps test programs that run at the same time out of each other's
    // directory.
    const fs::path dir = fs::temp_directory_path() / ("xmlcat-py-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "python.xml";
    int status = 0;
    // Error output is joined to normal output, so a failing script's own message appears in the
    // test report. The quotes keep a path with spaces in one piece.
    const std::string out = cattest::RunCommand(
        "/usr/bin/python3 '" + LUMVUE_TEST_DATA + "/write_xml_catalog.py' '" + file.string() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << out;

    CXMLReadError error;
    auto db = VykXMLDBAcceptor_::ReadFile(file, &error);
    // The rest of the test uses db freely, so a failed read has to stop here; the position shows
    // where the reader gave up.
    ASSERT_TRUE(db) << error.message << " at " << error.position;
    EXPECT_EQ(db->Version, L"1.7.0");
    ASSERT_EQ(db->GetKeywordCount(), 2u);
    EXPECT_EQ(db->GetKeyword(0)->Name, L"sea & sky");
    // An element that is absent leaves its value unset, which the test of NewName sees as false;
    // the second keyword has one.
    EXPECT_FALSE(db->GetKeyword(0)->NewName);
    EXPECT_EQ(db->GetKeyword(1)->NewName, L"new");
    ASSERT_EQ(db->GetCategoryCount(), 1u);
    const CXMLCategory* places = db->GetCategory(0);
    EXPECT_EQ(places->Attributes, 3);
    EXPECT_EQ(places->IconID, 12);
    // GetCategory returns null past the end, so each level is checked before the next is reached
    // through it. The tree is three levels deep and ends in a category with no children.
    ASSERT_NE(places->GetCategory(0), nullptr);
    ASSERT_NE(places->GetCategory(0)->GetCategory(0), nullptr);
    EXPECT_EQ(places->GetCategory(0)->GetCategory(0)->Name, L"Rome <old>");
    EXPECT_EQ(places->GetCategory(0)->GetCategory(0)->GetCategoryCount(), 0u);

    ASSERT_EQ(db->GetAssetCount(), 3u);
    const CXMLAsset& full = *db->GetAsset(0);
    EXPECT_EQ(full.Folder, L"<Local\\0A0B0C0D>\\2009\\");
    EXPECT_EQ(full.ImageType, L"JPEG File");
    EXPECT_EQ(full.SortOrder, 7);
    EXPECT_EQ(full.CRC, -123456789);
    // The date is kept as the text in the document and is not turned into a time value.
    EXPECT_EQ(full.DBDate, L"20090314 08:05:09.007");
    EXPECT_EQ(full.Caption, L"Anna's \"day\"");
    EXPECT_EQ(full.Author, L"Bo");
    EXPECT_EQ(full.Notes, L"line one\nline two");
    EXPECT_EQ(full.Rating, 5);
    EXPECT_EQ(full.AssetKeywordList, (std::vector<std::wstring>{L"sea & sky", L"new"}));
    EXPECT_EQ(full.AssetCategoryList, (std::vector<std::wstring>{L"Places\\Italy\\Rome <old>"}));
    const CXMLAsset& plain = *db->GetAsset(1);
    // A missing caption is unset, whereas a missing rating is simply 0.
    EXPECT_FALSE(plain.Caption);
    EXPECT_EQ(plain.Rating, 0);
    EXPECT_EQ(plain.GetAssetKeywordCount(), 0u);
    EXPECT_EQ(db->GetAsset(2)->Name, L"caf\u00e9 \U0001F600.jpg");

    ASSERT_EQ(db->GetFolderRootCount(), 2u);
    const CXMLFolderRoot& archive = *db->GetFolderRoot(1);
    EXPECT_EQ(archive.DiscID, L"00C0FFEE");
    EXPECT_EQ(archive.SysPath, L"/srv/archive");
    EXPECT_EQ(archive.DBRootPath, L"Local\\00C0FFEE");
    EXPECT_EQ(archive.VolumeLabel, L"ARCHIVE");
    EXPECT_EQ(archive.FileSystemType, L"ext4");
    std::error_code ec;
    // The form with an error code does not throw, so a directory that cannot be removed does not
    // fail the test.
    fs::remove_all(dir, ec);
}

// The fuzz target's seeds are documents (but the one made to be refused), so that each reaches the
// depth it was made for rather than an early refusal.
TEST(XMLCatalog, TheFuzzSeedsAreDocuments) {
    const fs::path corpus = fs::path(LUMVUE_TEST_DATA) / "../../fuzz/corpus/XMLCatalog";
    // The seeds are counted because a loop over an empty directory would pass without checking
    // anything.
    int seeds = 0;
    for (const fs::directory_entry& seed : fs::directory_iterator(corpus)) {
        ++seeds;
        CXMLReadError error;
        const bool read = VykXMLDBAcceptor_::ReadFile(seed.path(), &error) != nullptr;
        // One comparison covers both directions: bad_entity must be refused, and every other seed
        // must be read.
        EXPECT_EQ(read, seed.path().filename() != "bad_entity") << seed.path().filename() << ": " << error.message;
    }
    EXPECT_GE(seeds, 9);
    auto repetitions = VykXMLDBAcceptor_::ReadFile(corpus / "repetitions");
    ASSERT_TRUE(repetitions);
    // This looks at the content too, since a seed that is merely accepted might not hold the
    // nested, repeated categories it is meant to have.
    EXPECT_EQ(repetitions->GetCategory(0)->GetCategory(0)->GetCategoryCount(), 2u);
    EXPECT_EQ(VykXMLDBAcceptor_::ReadFile(corpus / "every_entity")->GetKeyword(0)->Name, L"&'<>\" ");
}

// libxml2 finds the written file well-formed and expat reads the same values from it.
TEST(XMLCatalog, IndependentReaderAgrees) {
    const fs::path dir = fs::temp_directory_path() / ("xmlcat-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "export.xml";
    std::error_code ec;
    // The failure text comes from the error code, which WriteToFile fills in when it cannot write.
    ASSERT_TRUE(Sample().WriteToFile(file, ec)) << ec.message();

    int status = 0;
    // libxml2 needs a byte-order mark or a declaration to tell UTF-16 without one; iconv
    // turns the file into UTF-8 first.
    const std::string q = "'" + file.string() + "'";
    // The exit status of a shell pipe is that of its last command, so the status checked next is
    // the verdict of xmllint.
    cattest::RunCommand("iconv -f UTF-16LE -t UTF-8 " + q + " | xmllint --noout - 2>&1", status);
    EXPECT_EQ(status, 0);
    // The file has no byte-order mark, so the script names the encoding itself and passes the
    // parser UTF-8. The final value printed tells whether SortOrder is absent.
    const std::string script =
        "import sys; from xml.etree import ElementTree as etree\n"
        "t = etree.fromstring(open(sys.argv[1], 'rb').read().decode('utf-16-le').encode('utf-8'))\n"
        "a = t.find('AssetList/Asset')\n"
        "print(t.get('Version'), t.findtext('KeywordList/Keyword/Name'), a.findtext('Folder'), "
        "a.findtext('Caption'), [k.text for k in a.find('AssetKeywordList')], "
        "t.findtext('CategoryList/Category/CategoryList/Category/Name'), a.find('SortOrder') is None)\n";
    // The script is passed through a here-document whose end word is quoted, which stops the shell
    // from expanding anything in it. The quoted path follows as the script's first argument.
    const std::string out = cattest::RunCommand("/usr/bin/python3 -c \"$(cat <<'PYEOF'\n" + script + "PYEOF\n)\" " + q, status);
    EXPECT_EQ(status, 0) << out;
    // The expected text holds the plain characters, so the escaping done by the writer must have
    // been undone by the other parser. The closing True means that the unset SortOrder was left
    // out of the file.
    EXPECT_EQ(out,
              "1.7.0 Tom & Jerry <Local\\1A2B3C4D>\\Photos\\2009\\ Anna's \"day\" ['Tom & Jerry', 'sea'] "
              "Rome <old> True\n");
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace
}  // namespace XMLCatalogTest_cpp
