// The manage-mode list controller's status icons drawn over a picture (against reference
// pictures), its overlay clicks and tag box against a frame that records them, and its hover
// tips handed to a tip object of the test's own, with a preview decoded from JPEGs that cjpeg
// wrote and djpeg reads for comparison.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "Browser/IBrowser.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Data/MetadataImport.h"
#include "FakeAdvancedList.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/ThumbnailInfoTips.h"
#include "Foundation/ResourceModule.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "SchemeCatalog.h"

namespace FileListOverlaysTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The tests fill `table` and then call ShowListing on the controller. CopyGroupTable hands the
// content over through the target's CopyFrom, so a change to `table` needs a new ShowListing call
// before the tests look at the controller again.
class Filter : public IFileListViewFilter {
public:
    void CopyGroupTable(CGroupTable& target) override { target.CopyFrom(&table); }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return false; }
    void GetSourceFolders(CDirRefTable&) override {}
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    // Reports success without touching the table, so groups and items stay in the order the test
    // put them in. The checks address items by group and index and depend on that.
    bool Sort(int32_t, BOOL) override { return true; }
    void SetRefreshHandler(std::function<void()>) override {}
    CGroupTable table;
};

// One click as the frame received it. The item is kept as its path, which is empty when the click
// came with a null item.
struct OverlayCall {
    int kind;
    int flag;
    std::wstring path;
};

class Frame : public IBrowser {
public:
    // The counter goes up before it is used, so the first frame of the process gets options under
    // Overlays1 and the next under Overlays2. Switches or widths set by one test therefore don't
    // land under the key of another. The cache limit, 16ull << 20, is 16777216.
    Frame() : options(L"Software\\LumvueTest\\Overlays" + std::to_wstring(++s_frames)), cache(nullptr, 16ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    // Appends in order of arrival, so calls.back() is the latest click. It answers true for any
    // spot, which leaves the decision about what counts as a hit to the controller under test.
    bool OnOverlayClicked(const DirEntryRefCountPtr& item, int, int, int kind, int flag) override {
        calls.push_back({kind, flag, item ? item->GetPath() : std::wstring()});
        return true;
    }
    // Shared by all frames of the process, derived ones included, and never reset.
    static inline int s_frames = 0;
    COptions options;
    CImageCache cache;
    std::vector<OverlayCall> calls;
};

// Every item answers the state the test gives it.
class Controller : public CFileListController {
public:
    // The controller gets the addresses of both objects, so frame and filter have to outlive it.
    Controller(Frame& frame, Filter& filter) : CFileListController(&frame, nullptr, &filter) {}
    // Replaces the state worked out from the item's own data. A null item gets a default state, so
    // what the test put in `state` can't show up on an empty slot.
    OverlayItemState OverlayStateOf(const DirEntryRefCountPtr& item) override {
        return item ? state : OverlayItemState();
    }
    // Read afresh at each query and the same for all items, so a test can change it between two
    // calls without listing again.
    OverlayItemState state;
};

// Records what a tip would show.
class FakeTips : public CThumbnailInfoTips {
public:
    // The fields hold the latest tip, and the parameters of the same names hide them, hence
    // `this->`. Since old values stay in place when no tip is shown, a test that expects none has
    // to compare the `shown` counter.
    int ShowTip(const std::wstring& text, const DirEntryRefCountPtr& item, wxPoint anchor, bool autoHide, bool picture,
                bool showText, bool, wxWindow*, const wxImage& image) override {
        ++shown;
        this->text = text;
        this->item = item;
        this->anchor = anchor;
        this->autoHide = autoHide;
        this->picture = picture;
        this->showText = showText;
        this->image = image;
        return 1;
    }
    // Shares `text` and `anchor` with ShowTip but leaves item, flags and image as the last item
    // tip set them. Items and pictures are kept as counts.
    int ShowGroupTip(const std::wstring& title, const std::wstring&, const CDirRefTable& items,
                     const std::vector<wxBitmap>& pictures, wxPoint anchor, bool, bool, wxWindow*) override {
        ++groupTips;
        text = title;
        groupItems = items.GetCount();
        groupPictures = int(pictures.size());
        this->anchor = anchor;
        return 1;
    }
    int shown = 0, groupTips = 0, groupItems = 0, groupPictures = 0;
    std::wstring text;
    DirEntryRefCountPtr item;
    wxPoint anchor;
    bool autoHide = false, picture = false, showText = false;
    wxImage image;
};

// Builds the entry from a hand-filled FindData, so the path need not exist on disk:
// L"/photos/a.jpg" simply gets the name a.jpg. Two calls with the same path give two separate
// objects, so a test that looks for an item again keeps the pointer it made.
DirEntryRefCountPtr MakeItem(const std::wstring& path, bool folder = false) {
    FindData data;
    data.name = fs::path(path).filename().wstring();
    if (folder) data.attributes = kAttrDirectory;
    return DirEntryRefCountPtr(new CDirEntry(path, data));
}

// The bundle's pictures for the process: the overlays load theirs once.
const ResourceModule& Bundle() {
    // The initialiser of a function-local static runs once, so a failed load is reported in the
    // first test that gets here and not again. The module is never deleted, because it stays
    // installed as the default module for the rest of the process.
    static const ResourceModule* bundle = [] {
        auto* module = new ResourceModule;
        std::wstring error;
        EXPECT_TRUE(LoadResourceFiles(LUMVUE_RESOURCES, *module, error)) << wxString(error);
        SetDefaultResourceModule(module);
        return module;
    }();
    return *bundle;
}

struct Fixture {
    // The bundle is loaded before the controller gets its list window, so the default resource
    // module is in place for whatever the controller draws.
    Fixture() : controller(frame, filter) {
        Bundle();
        controller.SetListWindow(&list, nullptr, false);
    }
    // The body runs before the members are destroyed, so the controller lets go of the list while
    // the list still exists.
    ~Fixture() { controller.SetListWindow(nullptr, nullptr, false); }
    // Replaces the former listing with one block, so the i-th item passed in is found at group 0,
    // index i.
    void Show(std::initializer_list<DirEntryRefCountPtr> items) {
        CDirRefTable table;
        for (const auto& item : items) table.Add(item);
        filter.table.RemoveAll();
        filter.table.AddItemsAsBlock(table);
        controller.ShowListing();
    }
    // One lock covers the whole loop and is released on return, before the controller is called
    // again.
    void Switches(bool on) {
        auto lock = frame.options.GetThumbnailOptions().Lock();
        for (int i = 0; i < kOverlaySwitchCount; ++i) lock->m_overlays[i] = on ? 1 : 0;
    }
    void Switch(int i, bool on) { frame.options.GetThumbnailOptions().Lock()->m_overlays[i] = on ? 1 : 0; }
    void ThumbWidth(int width) { frame.options.GetThumbnailOptions().Lock()->m_thumbWidth = width; }

    // Order matters: members are built from top to bottom and destroyed in reverse. The controller
    // is built from frame and filter and uses the list, so it has to come last and go first.
    Frame frame;
    Filter filter;
    FakeList list;
    Controller controller;
};

// Turns on the states that have icons but leaves `tagged` alone, since the picture test sets that
// one against `excluded`.
OverlayItemState Everything() {
    OverlayItemState s;
    s.offline = s.excluded = s.hasCategories = s.hasAudio = s.hasOwnIcon = s.hasMetadata = true;
    s.rating = 3;
    s.isFile = true;
    s.developed = s.edited = s.rotationPending = true;
    return s;
}

// Hot spots are relative to the thumbnail's corner, so the origin is added to get a point in the
// list. A spot from 80 to 100 across with origin.x 30 gives x = 30 + 90 = 120. The switch must
// have a spot in `spots`, as the result of the search is used directly.
wxPoint Centre(const OverlayHotSpots& spots, int overlaySwitch, wxPoint origin) {
    const RECT& r = FindHotSpot(spots, overlaySwitch)->rect;
    return {origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2};
}

// Two opacities times two states make four reference pictures, named from overlays-full-excluded
// to overlays-dim-tagged.
TEST(FileListOverlays, EveryIconOverAPlainThumbnailAtFullAndDimmedOpacity) {
    Fixture f;
    f.ThumbWidth(100);
    f.Switches(true);
    f.Show({MakeItem(L"/photos/a.jpg")});
    for (bool full : {true, false}) {
        for (bool excluded : {true, false}) {
            // Excluded items hide their tag box: the second picture shows the tag and the turn
            // of a file that can be written.
            f.controller.state = Everything();
            f.controller.state.excluded = excluded;
            f.controller.state.tagged = !excluded;
            wxBitmap bitmap(120, 120, 24);
            {
                // The inner block ends the DC's life, which releases the bitmap before
                // ConvertToImage reads it.
                wxMemoryDC dc(bitmap);
                dc.SetBackground(wxBrush(wxColour(255, 255, 255)));
                dc.Clear();
                // Without this the rectangle would get an outline in the pen's colour.
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(wxColour(90, 140, 190)));
                // The same rectangle as the one given to DrawOverlays. The 10 pixel white margin
                // makes an icon drawn outside the thumbnail visible in the comparison.
                dc.DrawRectangle(10, 10, 100, 100);
                f.controller.DrawOverlays(0, 0, dc, wxRect(10, 10, 100, 100), full);
            }
            const std::string name =
                std::string("overlays-") + (full ? "full" : "dim") + (excluded ? "-excluded" : "-tagged");
            EXPECT_TRUE(MatchesReference(bitmap.ConvertToImage(), name)) << name;
        }
    }
    // Every switch off, or an empty slot: nothing is drawn.
    auto drawsNothing = [&](int group, int item) {
        wxBitmap bitmap(120, 120, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        f.controller.DrawOverlays(group, item, dc, wxRect(10, 10, 100, 100), 1);
        // Releases the bitmap by hand, since the DC is still alive when the bitmap is converted.
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                if (image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255) return false;
        return true;
    };
    // The listing has one group with one item, so index 5 and group 3 are both out of range. The
    // switches are still on here, so the blank picture comes from the missing item.
    EXPECT_TRUE(drawsNothing(0, 5));
    EXPECT_TRUE(drawsNothing(3, 0));
    f.Switches(false);
    // Slot (0, 0) does hold an item, and the state is still the tagged one from the loop's last
    // round, so a blank picture can come from the switches alone.
    EXPECT_TRUE(drawsNothing(0, 0));
}

TEST(FileListOverlays, ClicksReachTheFrameOnlyForHandledSpots) {
    Fixture f;
    f.ThumbWidth(100);
    f.Show({MakeItem(L"/photos/a.jpg"), MakeItem(L"/photos/b.jpg")});
    // The spots have to be laid out before they are read, and after the width is set.
    f.controller.LayoutHotSpots();
    const OverlayHotSpots& spots = f.controller.GetHotSpots();
    // An origin away from zero shows that the click is measured from the thumbnail's corner and
    // not from the list's.
    const wxPoint origin(30, 40);
    const wxPoint rating = Centre(spots, kOverlayRatings, origin), tag = Centre(spots, kOverlayTagged, origin);

    f.Switches(false);
    EXPECT_EQ(f.controller.OverlayClick(0, 0, origin, rating, true), 0);
    f.Switches(true);
    // The last argument says whether the item is selected. The rating needs both its switch and a
    // selected item: the call above fails for the switch, this one for the selection.
    EXPECT_EQ(f.controller.OverlayClick(0, 0, origin, rating, false), 0);
    EXPECT_TRUE(f.frame.calls.empty());
    // Clicks the second item, so the recorded path also proves that the index was resolved to the
    // right entry.
    EXPECT_EQ(f.controller.OverlayClick(0, 1, origin, rating, true), 1);
    ASSERT_EQ(f.frame.calls.size(), 1u);
    EXPECT_EQ(f.frame.calls[0].kind, kOverlayRatings);
    EXPECT_EQ(f.frame.calls[0].flag, 1);
    EXPECT_EQ(f.frame.calls[0].path, L"/photos/b.jpg");

    // The tag spot of an untagged item with switch 9 off is not hit; with 9 on it reaches the
    // frame unselected.
    f.Switch(kOverlayUnTagged, false);
    EXPECT_EQ(f.controller.OverlayClick(0, 0, origin, tag, false), 0);
    f.Switch(kOverlayUnTagged, true);
    EXPECT_EQ(f.controller.OverlayClick(0, 0, origin, tag, false), 1);
    EXPECT_EQ(f.frame.calls.back().kind, kOverlayTagged);
    EXPECT_EQ(f.frame.calls.back().flag, 0);

    // The details style and empty slots never hit.
    const size_t before = f.frame.calls.size();
    f.controller.SetViewStyle(CFileListControllerBase::kDetails, false);
    EXPECT_EQ(f.controller.OverlayClick(0, 0, origin, tag, true), 0);
    // Back to thumbnails, so that the next two misses come from the bad index and the bad group
    // and not from the view style.
    f.controller.SetViewStyle(CFileListControllerBase::kThumbnails, false);
    EXPECT_EQ(f.controller.OverlayClick(0, 9, origin, tag, true), 0);
    EXPECT_EQ(f.controller.OverlayClick(-1, 0, origin, tag, true), 0);
    EXPECT_EQ(f.frame.calls.size(), before);

    // The tag box takes a double click of a tagged item only while switch 8 is on.
    f.controller.state.tagged = true;
    f.Switches(false);
    f.Switch(kOverlayTagged, true);
    EXPECT_TRUE(f.controller.TagBoxActivate(origin, tag, 0, 0));
    // Same item and switches as the line above, but the point lies on the rating, so the place of
    // the click decides.
    EXPECT_FALSE(f.controller.TagBoxActivate(origin, rating, 0, 0));
    f.Switch(kOverlayTagged, false);
    // Another switch is on, so the refusal below isn't simply the case of all switches being off.
    f.Switch(kOverlayRatings, true);
    EXPECT_FALSE(f.controller.TagBoxActivate(origin, tag, 0, 0));
}

// A smooth picture written as PPM and made a JPEG by cjpeg.
fs::path MakeJpeg(const fs::path& dir, const std::string& name, int w, int h) {
    const fs::path ppm = dir / (name + ".ppm"), jpeg = dir / (name + ".jpg");
    {
        // The enclosing block closes the stream, so the whole picture is on disk before cjpeg
        // opens it.
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << w << " " << h << "\n255\n";
        std::vector<char> row(size_t(w) * 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // A ramp that starts at 0 and stops short of 255: with w = 4000 the last column
                // gives 3999 * 255 / 4000 = 254.
                row[size_t(x) * 3] = char(x * 255 / w);
                row[size_t(x) * 3 + 1] = char(y * 255 / h);
                // A checkerboard of 64 pixel squares. At (64, 0) the sum is 1 and odd, giving 200;
                // at (64, 64) it is 2 and even, giving 40.
                row[size_t(x) * 3 + 2] = char(((x / 64 + y / 64) & 1) ? 200 : 40);
            }
            out.write(row.data(), std::streamsize(row.size()));
        }
    }
    // The paths stand in single quotes for the shell, so they must not contain one themselves.
    const std::string cmd = std::string(CJPEG) + " -quality 92 '" + ppm.string() + "' > '" + jpeg.string() + "'";
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function has to return a path.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    // The raw pixels are large: 4000 x 3000 x 3 is 36 million bytes.
    fs::remove(ppm);
    return jpeg;
}

struct Scratch {
    Scratch() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/lumvue-fltips-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    // Takes everything the test wrote with it. The tests declare their Scratch before the fixture
    // or frame, so the files outlast the objects that read them.
    ~Scratch() { fs::remove_all(path); }
    fs::path path;
};

TEST(FileListOverlays, TheItemTipGetsItsTextAnchorFlagsAndPreview) {
    CodecPlugIns();
    Scratch scratch;
    const fs::path big = MakeJpeg(scratch.path, "big", 4000, 3000);
    Fixture f;
    FakeTips tips;
    f.controller.SetInfoTips(&tips);
    {
        // The block gives the lock back before the controller needs these options.
        auto lock = f.frame.options.GetFileListOptions().Lock();
        lock->m_showTipThumbs = 1;
        lock->m_showTextInfoTips = 1;
        lock->m_autoHideInfoTips = 1;
    }
    f.ThumbWidth(160);
    const DirEntryRefCountPtr photo = MakeItem(big.wstring()), folder = MakeItem(scratch.path.wstring(), true);
    f.Show({photo, folder});

    ASSERT_TRUE(f.controller.ShowItemInfoTip(0, 0, L"Name: big.jpg", wxPoint(300, 200), nullptr));
    EXPECT_EQ(tips.text, L"Name: big.jpg");
    EXPECT_EQ(tips.item, photo);
    EXPECT_EQ(tips.anchor, wxPoint(300, 200));
    EXPECT_TRUE(tips.autoHide);
    EXPECT_TRUE(tips.picture);
    EXPECT_TRUE(tips.showText);
    ASSERT_TRUE(tips.image.IsOk());
    // The longer side has to fill the tip's box without going past twice its size, so a preview
    // that would need enlarging fails, and so does one decoded far too large.
    EXPECT_LE(std::max(tips.image.GetWidth(), tips.image.GetHeight()), 2 * kTipPictureBox);
    EXPECT_GE(std::max(tips.image.GetWidth(), tips.image.GetHeight()), kTipPictureBox);

    // A folder gives a text tip only; width 240 in the thumbnails style gives no picture.
    ASSERT_TRUE(f.controller.ShowItemInfoTip(0, 1, L"folder", wxPoint(1, 1), nullptr));
    EXPECT_FALSE(tips.picture);
    EXPECT_FALSE(tips.image.IsOk());
    // The same photo had a picture at width 160, so the width alone makes the difference.
    f.ThumbWidth(240);
    ASSERT_TRUE(f.controller.ShowItemInfoTip(0, 0, L"again", wxPoint(1, 1), nullptr));
    EXPECT_FALSE(tips.picture);
    // An empty slot shows nothing.
    const int shown = tips.shown;
    EXPECT_FALSE(f.controller.ShowItemInfoTip(0, 7, L"none", wxPoint(1, 1), nullptr));
    EXPECT_EQ(tips.shown, shown);
    // A group's tip gets every item of the group and at most four pictures.
    CDirRefTable many;
    // These paths are made up, so the four pictures are expected without any file behind them.
    for (int i = 0; i < 6; ++i) many.Add(MakeItem(L"/photos/g" + std::to_wstring(i) + L".jpg"));
    f.filter.table.RemoveAll();
    f.filter.table.AddItemsAsBlock(many);
    f.controller.ShowListing();
    ASSERT_TRUE(f.controller.ShowGroupInfoTip(0, wxPoint(5, 6), nullptr));
    EXPECT_EQ(tips.groupItems, 6);
    EXPECT_EQ(tips.groupPictures, 4);
    EXPECT_EQ(tips.anchor, wxPoint(5, 6));
    EXPECT_FALSE(f.controller.ShowGroupInfoTip(3, wxPoint(5, 6), nullptr));
    // Still one after the call for group 3, which doesn't exist.
    EXPECT_EQ(tips.groupTips, 1);
    // `tips` is declared after the fixture and so is destroyed first. Without this the controller
    // would be torn down holding a pointer to a dead object.
    f.controller.SetInfoTips(nullptr);
}

TEST(FileListOverlays, ThePreviewMatchesDjpegAtOneEighth) {
    CodecPlugIns();
    Scratch scratch;
    // 2560 x 1920 at one eighth is the 320 x 240 of the tip's box.
    const fs::path jpeg = MakeJpeg(scratch.path, "eighth", 2560, 1920);
    const fs::path ppm = scratch.path / "eighth-djpeg.ppm";
    const std::string cmd = std::string(DJPEG) + " -scale 1/8 -ppm '" + jpeg.string() + "' > '" + ppm.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    wxImage reference;
    ASSERT_TRUE(reference.LoadFile(ppm.string(), wxBITMAP_TYPE_PNM));

    Fixture f;
    // Asks for the preview directly, so neither a listing nor a tip object is needed.
    const wxImage preview = f.controller.TipPicture(MakeItem(jpeg.wstring()));
    ASSERT_TRUE(preview.IsOk());
    // Has to stop the test on a mismatch, because the loop below reads the reference at the
    // preview's coordinates.
    ASSERT_EQ(preview.GetSize(), reference.GetSize());
    int worst = 0;
    for (int y = 0; y < preview.GetHeight(); ++y)
        for (int x = 0; x < preview.GetWidth(); ++x) {
            // The channel values are promoted to int before the subtraction, so a negative
            // difference survives for abs. The largest difference of any channel counts: 100
            // against 103 at one pixel makes worst 3 and fails the limit of 2.
            worst = std::max({worst, std::abs(preview.GetRed(x, y) - reference.GetRed(x, y)),
                              std::abs(preview.GetGreen(x, y) - reference.GetGreen(x, y)),
                              std::abs(preview.GetBlue(x, y) - reference.GetBlue(x, y))});
        }
    EXPECT_LE(worst, 2);
    // A file that is no picture leaves the tip without one.
    std::ofstream(scratch.path / "broken.jpg") << "not a jpeg";
    EXPECT_FALSE(f.controller.TipPicture(MakeItem((scratch.path / "broken.jpg").wstring())).IsOk());
}

// A camera's RAW file and the JPEG of the same name beside it, both standing on their side
// (orientation 6, written by exiftool), listed through data managers that know the codecs and
// read by the scan's metadata import. The JPEG can be turned on disk (icon 14), and only shown
// turned when its catalog is browsed without its files (icon 13). The RAW decoder hands its
// pixels out upright and reports no orientation: no turn is pending for the RAW file.
TEST(FileListOverlays, TheTurnIconOfARawAndJpegPairComesFromTheListedItems) {
    CodecPlugIns();
    Scratch scratch;
    const fs::path raw = scratch.path / "pair.dng";
    fs::copy_file(LUMVUE_RAW_FIXTURE, raw);
    const fs::path jpeg = MakeJpeg(scratch.path, "pair", 64, 48);
    // Rewrites both files in place, then reads them back. An ASSERT in here leaves the lambda but
    // not the test around it.
    auto orient = [&](int orientation) {
        // -n makes exiftool take the orientation as a number, and -overwrite_original keeps it
        // from leaving backup copies beside the pair.
        const std::string cmd = "exiftool -q -overwrite_original -n -Orientation=" + std::to_string(orientation) +
                                " '" + raw.string() + "' '" + jpeg.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const std::string check = "exiftool -T -n -Orientation '" + raw.string() + "' '" + jpeg.string() + "'";
        std::string read;
        // If the pipe can't be opened, `read` stays empty and the comparison below fails. For
        // orientation 6 it expects "6\n6\n", a line per file.
        if (FILE* pipe = ::popen(check.c_str(), "r")) {
            // `c` is an int so that EOF stays distinct from any byte value.
            for (int c; (c = std::fgetc(pipe)) != EOF;) read += char(c);
            ::pclose(pipe);
        }
        // The fixture is what we meant, as exiftool reads it.
        ASSERT_EQ(read, std::to_string(orientation) + "\n" + std::to_string(orientation) + "\n");
    };

    // Adds a data manager to the recording frame. The codecs' tests are set in the constructor,
    // before any entry is asked for.
    struct CataloguedFrame : Frame {
        CataloguedFrame() { data.manager.UsePlugInTests(&CodecPlugIns()); }
        CDataManager* GetDataManager() override { return &data.manager; }
        SchemeManager data;
    } frame;
    ASSERT_NE(frame.data.handler, nullptr);
    // The same catalog browsed without its files.
    CDataManager offline(&frame.data.catalog, {}, 1);
    offline.UsePlugInTests(&CodecPlugIns());
    Filter filter;
    // The plain controller and not the test's subclass: here the state has to be worked out from
    // the item itself.
    CFileListController controller(&frame, nullptr, &filter);
    // Starts with all switches off. With auto-rotate alone turned on, the turn icon is the one the
    // plan is asked for.
    OverlaySwitches switches{};
    switches[kOverlayAutoRotate] = true;
    const OverlayHotSpots spots = LayoutHotSpots(100, 100);
    // The turn icon of each listed item, read as the scan reads it.
    auto turnIcons = [&](CDataManager& manager, std::initializer_list<fs::path> paths) {
        CDirRefTable items;
        for (const fs::path& path : paths) {
            const DirEntryRefCountPtr item = manager.GetDirEntry(path.wstring());
            EXPECT_TRUE(item) << path;
            if (!item) continue;
            Image image(path.wstring().c_str());
            // The metadata is read into the entry before it is listed, so the state asked for
            // below already reflects the file's orientation.
            ScanFileMetadata(&image, item, -1, frame.data.handler, 5, 2, true);
            items.Add(item);
        }
        filter.table.RemoveAll();
        filter.table.AddItemsAsBlock(items);
        controller.ShowListing();
        std::vector<int> icons;
        for (int i = 0; i < controller.GetGroupItemCount(0); ++i) {
            int icon = -1;
            const OverlayItemState state = controller.OverlayStateOf(controller.GetGroupItem(0, i));
            for (const OverlayStamp& stamp : PlanOverlays(spots, switches, state, true))
                if (stamp.icon == kIconRotateShown || stamp.icon == kIconRotateWritten) icon = stamp.icon;
            icons.push_back(icon);
        }
        return icons;
    };
    orient(6);
    EXPECT_EQ(turnIcons(frame.data.manager, {raw, jpeg}), (std::vector<int>{-1, kIconRotateWritten}));
    EXPECT_EQ(turnIcons(offline, {jpeg}), (std::vector<int>{kIconRotateShown}));
    // Upright again and read again, neither asks for a turn.
    orient(1);
    EXPECT_EQ(turnIcons(frame.data.manager, {raw, jpeg}), (std::vector<int>{-1, -1}));
    EXPECT_EQ(turnIcons(offline, {jpeg}), (std::vector<int>{-1}));
}

TEST(FileListOverlays, AnItemInTwoGroupsGivesOneTipText) {
    Fixture f;
    {
        // The name and the path lines.
        CTilesInfoTable table;
        for (int32_t tag : {4, 6}) table.Add(new CTilesInfo{tag, 1, 1});
        f.frame.options.GetFileListOptions().Lock()->SetInfoTips(table);
    }
    const DirEntryRefCountPtr folder = MakeItem(L"/photos/sub", true), a = MakeItem(L"/photos/a.jpg");
    // The field is set before any items go in. The folder and the photo are then added together,
    // and the photo is inserted once more, which makes the second group asserted below.
    f.filter.table.SetField(CDirEntry::kNameField);
    CDirRefTable items;
    items.Add(folder);
    items.Add(a);
    f.filter.table.AddItemsWithoutValues(items);
    f.filter.table.InsertItem(0, 1, a);
    ASSERT_EQ(f.filter.table.GetGroupCount(), 2);
    f.controller.ShowListing();
    int ga = -1, ia = -1, gb = -1, ib = -1;
    for (int g = 0; g < f.controller.GetGroupCount(); ++g)
        for (int i = 0; i < f.controller.GetGroupItemCount(g); ++i)
            if (f.controller.GetGroupItem(g, i) == a) (ga < 0 ? (ga = g, ia = i) : (gb = g, ib = i));
    ASSERT_GE(gb, 0);
    std::wstring first, second, none = L"kept";
    f.controller.GetInfoTipText(ga, ia, first, 1024);
    f.controller.GetInfoTipText(gb, ib, second, 1024);
    // Two empty texts would also compare equal, so the first has to be shown to have content.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // There is no group 5. The preset text shows that the call leaves the string alone instead of
    // clearing it.
    f.controller.GetInfoTipText(5, 0, none, 1024);
    EXPECT_EQ(none, L"kept");
}

}  // namespace
}  // namespace
}  // namespace FileListOverlaysTest_cpp
