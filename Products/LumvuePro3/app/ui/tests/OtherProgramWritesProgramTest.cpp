// A picture the started program shows, rated and captioned by another program through a connection
// of its own to the same catalog (this test, opening the catalog as the program does): the program
// hears of the write, reads the item's catalog values again and shows the new rating under the
// thumbnail (read back by tesseract), and the catalog keeps them (read by Debian's dbfread).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/tables/DBAssetTable.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "ScreenText.h"
#include "TestEventLog.h"

namespace OtherProgramWritesProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The rating line under the first cell's picture, in the frame of QuietStart.h.
const wxRect kRatingLine(kFirstCell.x, kFirstCell.y + 124, kCellPitch - 10, 14);

class OtherProgramWritesProgramTest : public LumvueProgramTest {
protected:
    OtherProgramWritesProgramTest() : LumvueProgramTest("other-program-writes") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
        StoreQuietNormalStart(kAppKey);
        catalog_ = root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default";
        Output("convert -size 800x600 'gradient:#e02020-#901010' ppm:- | cjpeg -quality 85 -outfile '" +
               (root_ / "pictures" / "harbour.jpg").string() + "'");
    }
    // The asset records as dbfread reads them: "name|asset id|rating|caption" per line.
    std::string CatalogAssets() {
        const std::string script = "import sys\nfrom dbfread import DBF\n"
                                   "for r in DBF(sys.argv[1], char_decode_errors='replace'):\n"
                                   "    print('%s|%d|%s|%s' % (str(r['NAME']).strip(), int(r['ASSET_ID']), r['RATING'], "
                                   "str(r['CAPTION'] or '').strip()))\n";
        return Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog_ / "Asset.dbf").string() + "' 2>&1");
    }
    // The asset ID of the picture once the program has catalogued it; 0 when it did not.
    int64_t CataloguedID(const std::string& name) {
        int64_t id = 0;
        testing_program::WaitUntil([&] {
            const std::string assets = CatalogAssets();
            const size_t at = assets.find(name + "|");
            if (at != std::string::npos) id = std::stoll(assets.substr(at + name.size() + 1));
            return id != 0;
        }, 30s, 200ms);
        return id;
    }
    // Rates and captions the asset through a connection of this process, as another program
    // would; the catalog's answer.
    int WriteElsewhere(int64_t id, int rating, const std::wstring& caption) {
        CDBConnection other;
        const std::wstring folder = catalog_.wstring();
        if (const int r = other.Connect(folder.c_str(), CDBConnectionCore::kShared); r != CDBS_SUCCESS) return r;
        CDBAssetTable* assets = other.GetCore().GetTableManager()->GetAssetTable();
        CDBAssetRec rec;
        int r = assets->AssetExists(id);
        if (r == CDBS_SUCCESS) r = assets->ReadAssetFields(&rec, 0x87ffffff, 0xfe0003ff);
        rec.Rating = rating;
        rec.Caption = caption;
        rec.ChangedMask[0] = AssetMask1::Rating | AssetMask1::Caption;
        if (r == CDBS_SUCCESS) r = assets->EditRecord(rec);
        other.Disconnect();
        return r;
    }

    fs::path log_, catalog_;
    TestEventLog events_{fs::path()};
};

}  // namespace

TEST_F(OtherProgramWritesProgramTest, ARatingWrittenThroughAnotherConnectionShowsUnderTheThumbnail) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    if (Output("command -v tesseract").empty()) GTEST_SKIP() << "tesseract-ocr missing";
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_FALSE(events_.WaitFor("listing complete", {"harbour.jpg"}, 30s).empty()) << events_.Since();
    ASSERT_FALSE(events_.WaitFor("first screen painted", {}, 30s).empty()) << events_.Since();
    const int64_t id = CataloguedID("harbour.jpg");
    ASSERT_NE(id, 0) << CatalogAssets();

    events_.Mark();
    ASSERT_EQ(WriteElsewhere(id, 3, L"Written elsewhere"), CDBS_SUCCESS);
    const std::string reread = events_.WaitFor("catalog values read again", {"\"asset\":" + std::to_string(id)}, 20s);
    ASSERT_FALSE(reread.empty()) << events_.Since();
    EXPECT_NE(reread.find("\"rating\":3"), std::string::npos) << reread;
    EXPECT_NE(reread.find("\"caption\":\"Written elsewhere\""), std::string::npos) << reread;
    // The list shows it.
    std::string ratingLine;
    EXPECT_TRUE(testing_program::WaitUntil([&] {
        Shot(frame, "rated.png");
        ratingLine = TextIn(root_ / "rated.png", kRatingLine, root_ / "crop.png");
        return ratingLine.find('3') != std::string::npos;
    }, 10s, 500ms)) << "the rating line reads: " << ratingLine;
    std::error_code ignored;
    fs::copy_file(root_ / "rated.png", fs::current_path(ignored) / "other-program-rated.png",
                  fs::copy_options::overwrite_existing, ignored);

    Output("timeout 5 xdotool windowfocus --sync " + frame + " key ctrl+q");
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    // Once over the whole run: the program's own cataloguing of the picture at the start, and its
    // own writes since, never came back as another program's.
    const TestEventLog wholeRun(events_.File());
    EXPECT_EQ(wholeRun.LinesOf("catalog values read again").size(), 1u) << wholeRun.Since();
    const std::string assets = CatalogAssets();
    EXPECT_NE(assets.find("harbour.jpg|" + std::to_string(id) + "|3|Written elsewhere"), std::string::npos) << assets;
}

}  // namespace
}  // namespace OtherProgramWritesProgramTest_cpp
