// The SWF slide-show builder from the gallery wizard's side: movies of JPEG slides made here,
// read back by the tests' walker and by yaswfp, with their bitmaps decoded by djpeg.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BuiltMovie.h"
#include "JpegFixture.h"
#include "ScratchFolder.h"
#include "Swf/FlashButton.h"
#include "Swf/FlashImageTrans.h"
#include "Swf/FlashShapes.h"
#include "Swf/FlashSlideShow.h"
#include "SwfWalker.h"
#include "Win/CrtRandom.h"
#include "WinTesting/FileProbes.h"

namespace SlideShowBuildTest_cpp {
namespace {

namespace fs = std::filesystem;
using swftest::BuildTo;
using swftest::ReadMovie;
using swfwalk::Movie;
using swfwalk::Tag;

constexpr uint16_t kShowFrame = 1, kDefineShape = 2, kDoAction = 12, kBitsJpeg2 = 21, kRemove = 28,
                   kDefineShape3 = 32, kButton = 34, kFrameLabel = 43;

class SlideShowBuild : public ::testing::Test {
public:
    void SetUp() override {
        if (!swfyaswfp::Available()) GTEST_SKIP() << "python3-yaswfp missing (scripts/bootstrap installs it)";
    }

    // A slide of w × h with its transition; the image keeps the record.
    void Add(FlashSlideShow& show, int width, int height, FlashImageTrans* transition, uint32_t seed = 1) {
        const FlashImageInfo info =
            swffixture::MakeSlide(folder.path() / ("slide" + std::to_string(next++) + ".jpg"), width, height, seed);
        FlashImage image(info);
        show.AddSlide(image, transition);
    }
    Movie Built(FlashSlideShow& show, const std::string& name = "show.swf") {
        const fs::path path = folder.path() / name;
        EXPECT_TRUE(BuildTo(show, path)) << FlashBuildErrorText(show.LastError());
        return ReadMovie(path);
    }

    ScratchFolder folder;
    int next = 0;
};

template <class T>
T* Timed(int transitionMs, int displayMs) {
    auto* transition = new T;
    transition->SetDurations(transitionMs, displayMs);
    return transition;
}

std::vector<std::string> Names(const Movie& movie) {
    std::vector<std::string> names;
    for (const Tag& tag : movie.tags) names.push_back(tag.name);
    return names;
}

std::vector<std::string> Labels(const Movie& movie) {
    std::vector<std::string> labels;
    for (const Tag& tag : movie.tags)
        if (tag.code == kFrameLabel) labels.push_back(tag.label);
    return labels;
}

// The tags from a slide's label up to the next slide's DoAction (or the end).
std::vector<Tag> SlideTags(const Movie& movie, const std::string& label) {
    std::vector<Tag> tags;
    bool in = false;
    for (size_t i = 0; i < movie.tags.size(); ++i) {
        const Tag& tag = movie.tags[i];
        if (tag.code == kFrameLabel) in = tag.label == label;
        else if (in && tag.code == kDoAction && i + 1 < movie.tags.size() && movie.tags[i + 1].code == kFrameLabel) in = false;
        else if (in) tags.push_back(tag);
    }
    return tags;
}

size_t Frames(const std::vector<Tag>& tags) {
    return static_cast<size_t>(std::count_if(tags.begin(), tags.end(), [](const Tag& t) { return t.code == kShowFrame; }));
}

// The placements with a matrix at `depth`, in order.
std::vector<swfwalk::Place> MovesAt(const std::vector<Tag>& tags, uint16_t depth) {
    std::vector<swfwalk::Place> moves;
    for (const Tag& tag : tags)
        if (tag.place && tag.place->depth == depth && tag.place->matrix) moves.push_back(*tag.place);
    return moves;
}

TEST_F(SlideShowBuild, OneSlideIsAClipLayerAndOneFrameOfTheImage) {
    FlashSlideShow show;
    show.SetBackgroundColor(0x102030);
    show.playControls = true;  // a single slide has no buttons all the same
    Add(show, 120, 80, nullptr);
    const Movie movie = Built(show);
    EXPECT_EQ(Names(movie), (std::vector<std::string>{"SetBackgroundColor", "DefineBitsJPEG2", "DefineShape",
                                                      "DefineShape", "PlaceObject2", "PlaceObject2", "PlaceObject2",
                                                      "ShowFrame"}));
    EXPECT_EQ(movie.tags[0].line, "SetBackgroundColor 16,32,48");
    // The default document: 400 × 400 pixels at 30 frames a second.
    EXPECT_EQ(movie.frame.xMax, 8000);
    EXPECT_EQ(movie.frame.yMax, 8000);
    EXPECT_EQ(movie.rate, 30 << 8);
    EXPECT_EQ(movie.frameCount, 1);
    const swfwalk::Place& clip = *movie.tags[4].place;
    EXPECT_EQ(clip.depth, 1);
    EXPECT_EQ(clip.clipDepth, 500);
    EXPECT_EQ(clip.character, movie.tags[3].id);
    EXPECT_FALSE(clip.matrix);
    EXPECT_EQ(movie.tags[5].place->character, movie.tags[2].id);
    EXPECT_EQ(movie.tags[6].place->depth, 10);
}

TEST_F(SlideShowBuild, TheBitmapBodyIsTheFileBetweenMarkers) {
    FlashSlideShow show;
    const fs::path jpeg = folder.path() / "a.jpg";
    const FlashImageInfo info = swffixture::MakeSlide(jpeg, 64, 48);
    FlashImage image(info);
    show.AddSlide(image, nullptr);
    const Movie movie = Built(show);
    const Tag& bitmap = movie.tags[0];
    ASSERT_EQ(bitmap.code, kBitsJpeg2);
    EXPECT_EQ(bitmap.body, swftest::FileBytes(jpeg));
    // The whole body: id, FF D9 FF D8, the file (FF D8 ... FF D9), FF D9.
    const std::vector<uint8_t> file = swftest::FileBytes(folder.path() / "show.swf");
    const auto start = std::search(file.begin(), file.end(), bitmap.body.begin(), bitmap.body.end());
    ASSERT_NE(start, file.end());
    EXPECT_EQ(std::vector<uint8_t>(start - 6, start + 2), (std::vector<uint8_t>{1, 0, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8}));
    EXPECT_EQ(std::vector<uint8_t>(start + long(bitmap.body.size()) - 2, start + long(bitmap.body.size()) + 2),
              (std::vector<uint8_t>{0xFF, 0xD9, 0xFF, 0xD9}));
}

TEST_F(SlideShowBuild, PathsAreUtf8) {
    const FlashImageInfo info = swffixture::MakeSlide(folder.path() / "Öl auf Leinwand – ß.jpg", 32, 24);
    FlashSlideShow show;
    FlashImage image(info);
    show.AddSlide(image, nullptr);
    const Movie movie = Built(show, "Übersicht ä.swf");
    EXPECT_EQ(movie.tags.at(0).body, swftest::FileBytes(info.fileName));
}

TEST_F(SlideShowBuild, SlidesAreLabelledAndNameTheirNeighbours) {
    struct Case {
        bool repeat;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.repeat ? "repeat" : "no repeat");
        FlashSlideShow show;
        show.repeat = c.repeat;
        show.SetBackgroundColor(0);
        Add(show, 100, 100, nullptr);
        Add(show, 80, 60, nullptr);
        const Movie movie = Built(show, c.repeat ? "repeat.swf" : "once.swf");
        const uint16_t a = movie.tags[2].id, b = movie.tags[4].id;
        // Background, two images, the clip layer, then each slide's marker and transition.
        const std::vector<std::string> names = Names(movie);
        const std::vector<std::string> head(names.begin(), names.begin() + 9);
        EXPECT_EQ(head, (std::vector<std::string>{"SetBackgroundColor", "DefineBitsJPEG2", "DefineShape",
                                                  "DefineBitsJPEG2", "DefineShape", "DefineShape", "PlaceObject2",
                                                  "DoAction", "FrameLabel"}));
        EXPECT_EQ(Labels(movie), (std::vector<std::string>{"SLIDE1", "SLIDE2"}));
        EXPECT_EQ(movie.tags[7].line, "DoAction Push:prev Push:SLIDE2 SetVariable Push:next Push:SLIDE2 SetVariable");
        const auto second = std::find_if(movie.tags.begin(), movie.tags.end(), [](const Tag& t) { return t.label == "SLIDE2"; });
        EXPECT_EQ((second - 1)->line, "DoAction Push:prev Push:SLIDE1 SetVariable Push:next Push:SLIDE1 SetVariable");
        // A's cut shows A at depth 8 and passes B; B's leads back to A.
        const std::vector<Tag> first = SlideTags(movie, "SLIDE1"), last = SlideTags(movie, "SLIDE2");
        EXPECT_EQ(first[0].place->character, a);
        EXPECT_EQ(first[0].place->depth, 8);
        EXPECT_EQ(last[0].place->character, b);
        const auto incoming = std::find_if(last.begin(), last.end(),
                                           [](const Tag& t) { return t.place && t.place->character && t.place->depth == 10; });
        ASSERT_NE(incoming, last.end());
        EXPECT_EQ(incoming->place->character, a);
        EXPECT_EQ(movie.tags.back().line == "DoAction Stop", !c.repeat);
        EXPECT_EQ(movie.Count(kButton), 0u);
    }
}

TEST_F(SlideShowBuild, OrderReversesOrShufflesWithEachImagesTransition) {
    // Each kind shows its own image first at a depth of its own: the cut at 8, the cross-fade at
    // 10, the flip at 5.
    struct Case {
        std::vector<unsigned> orders;
        std::vector<int> shown;  // slide index (A 0, B 1, C 2) in show order
    };
    const Case cases[] = {
        {{0}, {0, 1, 2}},
        {{1}, {2, 1, 0}},
        {{1, 3}, {2, 1, 0}},  // 3 is not an order
        {{3}, {0, 1, 2}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(run);
        FlashSlideShow show;
        for (const unsigned order : c.orders) show.SetOrder(order);
        Add(show, 50, 40, Timed<FlashImageTrans>(1000, 1000), 1);
        Add(show, 60, 40, Timed<FlashImageAlphaTrans>(1000, 1000), 2);
        Add(show, 70, 40, Timed<FlashImageStretchTrans>(1000, 1000), 3);
        const Movie movie = Built(show, "order" + std::to_string(run++) + ".swf");
        const uint16_t ids[] = {movie.tags[1].id, movie.tags[3].id, movie.tags[5].id};
        const uint16_t depthOf[] = {8, 10, 5};
        const size_t framesOf[] = {31, 61, 61};
        for (int slide = 0; slide < 3; ++slide) {
            const int image = c.shown[size_t(slide)];
            const std::vector<Tag> tags = SlideTags(movie, "SLIDE" + std::to_string(slide + 1));
            const auto shown = std::find_if(tags.begin(), tags.end(), [&](const Tag& t) {
                return t.place && t.place->character && t.place->depth == depthOf[image];
            });
            ASSERT_NE(shown, tags.end());
            EXPECT_EQ(shown->place->character, ids[image]) << "slide " << slide;
            EXPECT_EQ(Frames(tags), framesOf[image]) << "slide " << slide;
        }
    }
}

TEST_F(SlideShowBuild, ShuffleIsAPermutationFromTheCallersSeed) {
    std::vector<std::vector<uint8_t>> runs;
    for (int i = 0; i < 2; ++i) {
        win::CrtSrand(7);
        FlashSlideShow show;
        show.SetOrder(2);
        for (uint32_t k = 0; k < 6; ++k) Add(show, 40 + int(k), 30, nullptr, k);
        const Movie movie = Built(show, "shuffle" + std::to_string(i) + ".swf");
        std::vector<uint16_t> shown;
        for (int slide = 1; slide <= 6; ++slide) shown.push_back(*SlideTags(movie, "SLIDE" + std::to_string(slide))[0].place->character);
        std::vector<uint16_t> sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<uint16_t>{2, 4, 6, 8, 10, 12}));
        EXPECT_NE(shown, sorted);  // seed 7 moves some slide
        runs.push_back(swftest::FileBytes(folder.path() / ("shuffle" + std::to_string(i) + ".swf")));
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// Two slides of the same kind at 30 frames a second; the frame count of one slide.
struct FrameCase {
    const char* kind;
    std::function<FlashImageTrans*()> make;
    int transitionMs, displayMs;
    size_t frames;
};

template <class T>
std::function<FlashImageTrans*()> Kind(int transitionMs, int displayMs) {
    return [=] { return Timed<T>(transitionMs, displayMs); };
}

TEST_F(SlideShowBuild, EachTransitionHasItsFrameCount) {
    const FrameCase cases[] = {
        {"cut", Kind<FlashImageTrans>(2000, 3000), 2000, 3000, 91},
        {"cross-fade", Kind<FlashImageAlphaTrans>(2000, 3000), 2000, 3000, 151},
        {"slide-off", Kind<FlashImageSlideTrans>(2000, 3000), 2000, 3000, 150},
        {"split", Kind<FlashImageIrisTrans>(2000, 3000), 2000, 3000, 151},
        {"flip", Kind<FlashImageStretchTrans>(2000, 3000), 2000, 3000, 151},
        {"doors", Kind<FlashImageTransDoors>(2000, 3000), 2000, 3000, 150},
        // 1500 ms count as 1 s.
        {"cut", Kind<FlashImageTrans>(1500, 1500), 1500, 1500, 31},
        {"cross-fade", Kind<FlashImageAlphaTrans>(1500, 1500), 1500, 1500, 61},
        {"slide-off", Kind<FlashImageSlideTrans>(1500, 1500), 1500, 1500, 60},
        {"split", Kind<FlashImageIrisTrans>(1500, 1500), 1500, 1500, 61},
        {"flip", Kind<FlashImageStretchTrans>(1500, 1500), 1500, 1500, 61},
        {"doors", Kind<FlashImageTransDoors>(1500, 1500), 1500, 1500, 60},
        // A sub-second transition has no transition frames (the split and flip keep their last).
        {"cut", Kind<FlashImageTrans>(999, 3000), 999, 3000, 91},
        {"cross-fade", Kind<FlashImageAlphaTrans>(999, 3000), 999, 3000, 91},
        {"slide-off", Kind<FlashImageSlideTrans>(999, 3000), 999, 3000, 90},
        {"split", Kind<FlashImageIrisTrans>(999, 3000), 999, 3000, 91},
        {"flip", Kind<FlashImageStretchTrans>(999, 3000), 999, 3000, 91},
        {"doors", Kind<FlashImageTransDoors>(999, 3000), 999, 3000, 90},
    };
    int run = 0;
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.transitionMs));
        FlashSlideShow show;
        show.SetBackgroundColor(0x808080);
        Add(show, 300, 200, c.make());
        Add(show, 200, 300, c.make());
        const Movie movie = Built(show, "frames" + std::to_string(run++) + ".swf");
        EXPECT_EQ(movie.frameCount, 2 * c.frames);
        EXPECT_EQ(Frames(SlideTags(movie, "SLIDE1")), c.frames);
        // Every animated kind leaves no depth in use but the clip layer's.
        std::vector<uint16_t> placed;
        for (const Tag& tag : movie.tags) {
            if (tag.place && tag.place->character && tag.place->depth != 1) placed.push_back(tag.place->depth);
            if (tag.code == kRemove) std::erase(placed, tag.removedDepth);
        }
        EXPECT_TRUE(placed.empty());
    }
}

TEST_F(SlideShowBuild, TinyAndWideMoviesReadWithBothReaders) {
    // A movie of a few pixels has zero-size buttons and backdrops; one wider than 3,276 pixels
    // has edges longer than one record holds.
    struct Case {
        int height, width;
        bool stretch;
        int imageWidth, imageHeight;
    };
    const Case cases[] = {{5, 5, false, 3, 2}, {3, 1, true, 40, 30}, {300, 4000, false, 3500, 20}, {200, 5000, true, 10, 10}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(run);
        FlashSlideShow show(c.height, c.width);
        show.playControls = true;
        show.SetStretch(c.stretch);
        show.SetBackgroundColor(0x336699);
        Add(show, c.imageWidth, c.imageHeight, Timed<FlashImageAlphaTrans>(1000, 1000));
        Add(show, c.imageWidth, c.imageHeight, Timed<FlashImageSlideTrans>(1000, 1000));
        Add(show, c.imageWidth, c.imageHeight, Timed<FlashImageIrisTrans>(1000, 1000));
        Add(show, c.imageWidth, c.imageHeight, Timed<FlashImageStretchTrans>(1000, 1000));
        Add(show, c.imageWidth, c.imageHeight, Timed<FlashImageTransDoors>(1000, 1000));
        const Movie movie = Built(show, "size" + std::to_string(run++) + ".swf");
        EXPECT_EQ(movie.frame.xMax, c.width * 20);
        EXPECT_EQ(movie.frame.yMax, c.height * 20);
    }
}

TEST_F(SlideShowBuild, TransitionsMoveByTheirSteps) {
    // A 300 × 200 slide (fitted at (50, 100)) in 400 × 400 at 30 frames a second, 2 s
    // transitions: 60 steps.
    struct Case {
        const char* what;
        std::function<FlashImageTrans*()> make;
        uint16_t depth;
        size_t moveFromEnd;  // 0: the last move at the depth
        int32_t scaleX, x, y;  // twips; scaleX 0: no scale
    };
    const Case cases[] = {
        // Slide-off: ceil(400 / 60) = 7 pixels a frame, 59 steps at the last frame.
        {"slide-off backdrop", Kind<FlashImageSlideTrans>(2000, 1000), 10, 0, 0, -59 * 7 * 20, 0},
        {"slide-off image", Kind<FlashImageSlideTrans>(2000, 1000), 15, 0, 65536, (50 - 59 * 7) * 20, 100 * 20},
        // Split: 200 / 60 pixels a frame, 60 steps: half the movie away.
        {"split top left backdrop", Kind<FlashImageIrisTrans>(2000, 1000), 10, 0, 0, -200 * 20, -200 * 20},
        {"split bottom right backdrop", Kind<FlashImageIrisTrans>(2000, 1000), 13, 0, 0, 400 * 20, 400 * 20},
        {"split top left quarter", Kind<FlashImageIrisTrans>(2000, 1000), 14, 0, 65536, (50 - 200) * 20, (100 - 200) * 20},
        // Doors: ceil(200 / 60) = 4 pixels a frame.
        {"doors left backdrop", Kind<FlashImageTransDoors>(2000, 1000), 5, 0, 0, -59 * 4 * 20, 0},
        {"doors right backdrop", Kind<FlashImageTransDoors>(2000, 1000), 10, 0, 0, (200 + 59 * 4) * 20, 0},
        {"doors right half", Kind<FlashImageTransDoors>(2000, 1000), 20, 0, 65536, (50 + 59 * 4) * 20, 100 * 20},
        // Flip: 30 frames a half; 15 in (15 moves before the last 14) a is half as wide, centred.
        {"flip half way", Kind<FlashImageStretchTrans>(2000, 1000), 5, 14, 32768, (200 - 75) * 20, 100 * 20},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlashSlideShow show;
        Add(show, 300, 200, c.make());
        Add(show, 200, 300, nullptr);
        const Movie movie = Built(show, "steps" + std::to_string(run++) + ".swf");
        const std::vector<swfwalk::Place> moves = MovesAt(SlideTags(movie, "SLIDE1"), c.depth);
        ASSERT_GT(moves.size(), c.moveFromEnd);
        const swfwalk::Matrix m = moves[moves.size() - 1 - c.moveFromEnd].matrix.value();
        EXPECT_EQ(m.hasScale ? m.scaleX : 0, c.scaleX);
        EXPECT_EQ(m.translateX, c.x);
        EXPECT_EQ(m.translateY, c.y);
    }
}

TEST_F(SlideShowBuild, CrossFadeStepsAlphaFromZeroTo250) {
    FlashSlideShow show;
    Add(show, 300, 200, Timed<FlashImageAlphaTrans>(2000, 3000));
    Add(show, 200, 300, nullptr);
    const Movie movie = Built(show);
    const std::vector<swfwalk::Place> fades = MovesAt(SlideTags(movie, "SLIDE1"), 2);
    ASSERT_EQ(fades.size(), 61u);  // the first placement, then 60 fade frames
    std::vector<int> alphas;
    for (size_t i = 1; i < fades.size(); ++i) alphas.push_back(fades[i].colorTransform->alpha);
    EXPECT_EQ(alphas.front(), 0);
    EXPECT_EQ(alphas.back(), 250);
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_TRUE(alphas[i] - alphas[i - 1] == 4 || alphas[i] - alphas[i - 1] == 5) << i;
    const std::vector<swfwalk::Place> outgoing = MovesAt(SlideTags(movie, "SLIDE1"), 10);
    EXPECT_EQ(outgoing.back().colorTransform->alpha, 5);
}

TEST_F(SlideShowBuild, SubSecondTransitionsShowTheirLastFrameWhole) {
    // With no transition frames the split's one frame has the quarters and backdrops where the
    // whole image is, and the flip's one frame shows the incoming image at full width.
    FlashSlideShow show;
    Add(show, 300, 200, Timed<FlashImageIrisTrans>(999, 1000));
    Add(show, 200, 300, Timed<FlashImageStretchTrans>(999, 1000));
    const Movie movie = Built(show);
    const std::vector<Tag> split = SlideTags(movie, "SLIDE1");
    const swfwalk::Matrix fit = MovesAt(split, 14).front().matrix.value();
    EXPECT_EQ(fit.scaleX, 65536);
    for (const uint16_t depth : {14, 15, 16, 17}) {
        const swfwalk::Matrix last = MovesAt(split, depth).back().matrix.value();
        EXPECT_EQ(last.translateX, fit.translateX) << depth;
        EXPECT_EQ(last.translateY, fit.translateY) << depth;
    }
    EXPECT_EQ(MovesAt(split, 11).back().matrix->translateX, 200 * 20);
    EXPECT_EQ(MovesAt(split, 13).back().matrix->translateY, 200 * 20);
    const std::vector<Tag> flip = SlideTags(movie, "SLIDE2");
    const swfwalk::Matrix shown = MovesAt(flip, 10).back().matrix.value();
    EXPECT_EQ(shown.scaleX, 65536);  // 300 × 200 fits unscaled
    EXPECT_EQ(shown.translateX, 50 * 20);
}

TEST_F(SlideShowBuild, ImagesAreFittedOrStretched) {
    struct Case {
        int width, height;
        bool stretch;
        int32_t scaleX, scaleY, x, y;  // twips
    };
    const Case cases[] = {
        {200, 100, true, 131072, 262144, 0, 0},
        {600, 300, false, 43690, 43690, 0, 100 * 20},
        {300, 600, false, 43690, 43690, 100 * 20, 0},
        {300, 200, false, 65536, 65536, 50 * 20, 100 * 20},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(run);
        FlashSlideShow show;
        show.SetStretch(c.stretch);
        Add(show, c.width, c.height, nullptr);
        const Movie movie = Built(show, "fit" + std::to_string(run++) + ".swf");
        const swfwalk::Matrix m = MovesAt(movie.tags, 10).at(0).matrix.value();
        EXPECT_TRUE(m.hasScale);
        EXPECT_EQ(m.scaleX, c.scaleX);
        EXPECT_EQ(m.scaleY, c.scaleY);
        EXPECT_EQ(m.translateX, c.x);
        EXPECT_EQ(m.translateY, c.y);
    }
}

TEST(SlideShowDisplaySize, ShrinksToTheDocumentByTheLargerOverflow) {
    struct Case {
        int width, height;
        bool stretch;
        int outWidth, outHeight;
    };
    const Case cases[] = {
        {1000, 500, false, 400, 200}, {500, 1000, false, 200, 400}, {300, 200, false, 300, 200},
        {500, 500, false, 400, 400},  {1000, 500, true, 1000, 500},
    };
    for (const Case& c : cases) {
        FlashSlideShow show;
        show.SetStretch(c.stretch);
        int width = 0, height = 0;
        ASSERT_TRUE(show.ComputeDisplaySize(c.width, c.height, &width, &height));
        EXPECT_EQ(width, c.outWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.outHeight) << c.width << "x" << c.height;
    }
    FlashSlideShow show;
    int width = -1, height = -1;
    EXPECT_FALSE(show.ComputeDisplaySize(0, 10, &width, &height));
    EXPECT_FALSE(show.ComputeDisplaySize(10, 10, nullptr, &height));
    EXPECT_EQ(width, -1);
}

TEST_F(SlideShowBuild, ButtonsSitAlongTheBottomWithTheirActions) {
    FlashSlideShow show(300, 400);
    show.playControls = true;
    Add(show, 100, 100, nullptr);
    Add(show, 100, 100, nullptr);
    const Movie movie = Built(show);
    EXPECT_EQ(movie.frame.xMax, 8000);
    EXPECT_EQ(movie.frame.yMax, 6000);
    // After the two images: per button its circle with two placements, four icons, the button
    // and its placement; then the clip layer and the first slide's marker.
    std::vector<std::string> expected;
    for (int button = 0; button < 5; ++button) {
        for (const char* name : {"DefineShape3", "PlaceObject2", "PlaceObject2", "DefineShape3", "DefineShape3",
                                 "DefineShape3", "DefineShape3", "DefineButton2", "PlaceObject2"})
            expected.push_back(name);
    }
    for (const char* name : {"DefineShape", "PlaceObject2", "DoAction", "FrameLabel"}) expected.push_back(name);
    const std::vector<std::string> names = Names(movie);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 4, names.begin() + 4 + long(expected.size())), expected);
    // m = 30: the buttons' left edges at W − k m, their top at 270.
    struct Case {
        uint16_t circleDepth, buttonDepth;
        int x;
        bool ratio;
        std::string actions;
        int iconColor[3];
    };
    const Case cases[] = {
        {301, 302, 340, true, "Push:prev GetVariable GotoFrame2:0", {0, 0, 255}},
        {305, 306, 370, false, "Push:next GetVariable GotoFrame2:0", {0, 0, 255}},
        {309, 310, 310, false, "Stop GotoFrame:1", {255, 0, 0}},
        {311, 312, 250, false, "Play", {0, 255, 0}},
        {315, 316, 280, true, "Stop", {255, 255, 0}},
    };
    std::vector<const Tag*> buttons;
    for (const Tag& tag : movie.tags)
        if (tag.code == kButton) buttons.push_back(&tag);
    ASSERT_EQ(buttons.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.buttonDepth);
        const Tag& button = *buttons[i];
        EXPECT_EQ(swfwalk::detail::Join(button.actions, " "), c.actions);
        EXPECT_EQ(button.condition, 0x0008);
        EXPECT_EQ(button.buttonFlags, 0);  // not a menu
        ASSERT_EQ(button.buttonRecords.size(), 4u);
        const uint8_t states[] = {1, 2, 4, 8};
        for (size_t r = 0; r < 4; ++r) {
            EXPECT_EQ(button.buttonRecords[r].states, states[r]);
            EXPECT_EQ(button.buttonRecords[r].depth, 1);
            EXPECT_EQ(button.buttonRecords[r].colorTransform.hasMultiply, r == 0);
        }
        EXPECT_EQ(button.buttonRecords[0].colorTransform.alpha, 63);
        // The icons: one 30 × 30 shape of the icon colour for each state.
        const Tag& icon = *std::find_if(movie.tags.begin(), movie.tags.end(),
                                        [&](const Tag& t) { return t.id == button.buttonRecords[0].character; });
        EXPECT_EQ(icon.code, kDefineShape3);
        EXPECT_EQ(icon.bounds.xMax, 600);
        EXPECT_EQ(icon.fills.at(0), "solid " + std::to_string(c.iconColor[0]) + " " + std::to_string(c.iconColor[1]) + " " +
                                        std::to_string(c.iconColor[2]) + " 255");
        EXPECT_TRUE(icon.lineWidths.empty());

        const auto placed = std::find_if(movie.tags.begin(), movie.tags.end(),
                                         [&](const Tag& t) { return t.place && t.place->depth == c.buttonDepth; });
        ASSERT_NE(placed, movie.tags.end());
        EXPECT_EQ(placed->place->character, button.id);
        EXPECT_EQ(placed->place->ratio.has_value(), c.ratio);
        EXPECT_EQ(placed->place->matrix->translateX, c.x * 20);
        EXPECT_EQ(placed->place->matrix->translateY, 270 * 20);
        const std::vector<swfwalk::Place> circle = MovesAt(movie.tags, c.circleDepth);
        ASSERT_EQ(circle.size(), 1u);
        EXPECT_EQ(circle[0].colorTransform->alpha, 84);
        EXPECT_EQ(circle[0].matrix->translateX, c.x * 20);
    }
    // The circle: a white 30-pixel disc with a one-pixel black outline in eight curves.
    const Tag& circle = *std::find_if(movie.tags.begin(), movie.tags.end(), [](const Tag& t) { return t.code == kDefineShape3; });
    EXPECT_EQ(circle.fills.at(0), "solid 255 255 255 255");
    EXPECT_EQ(circle.lineWidths, std::vector<uint16_t>{20});
    EXPECT_EQ(circle.records.front(), "M 512 512 - 1 1");
    EXPECT_EQ(std::count_if(circle.records.begin(), circle.records.end(), [](const std::string& r) { return r[0] == 'C'; }), 8);
    EXPECT_EQ(circle.records[1], "C -87 87 -124 0");
}

TEST_F(SlideShowBuild, ManualModeStopsInTheFirstFrameWithPreviousAndNext) {
    FlashSlideShow show;
    show.manual = true;
    show.playControls = true;  // manual wins
    Add(show, 100, 100, nullptr);
    Add(show, 100, 100, nullptr);
    const Movie movie = Built(show);
    EXPECT_EQ(movie.tags[4].line, "DoAction Stop");  // after the two images, before the first button
    std::vector<std::string> actions;
    for (const Tag& tag : movie.tags)
        if (tag.code == kButton) actions.push_back(swfwalk::detail::Join(tag.actions, " "));
    EXPECT_EQ(actions, (std::vector<std::string>{"Push:prev GetVariable GotoFrame2:0", "Push:next GetVariable GotoFrame2:0"}));
    const auto firstFrame = std::find_if(movie.tags.begin(), movie.tags.end(), [](const Tag& t) { return t.code == kShowFrame; });
    EXPECT_GT(firstFrame - movie.tags.begin(), 4);
}

TEST_F(SlideShowBuild, ARefusedRecordAddsNoSlide) {
    const FlashImageInfo good = swffixture::MakeSlide(folder.path() / "good.jpg", 20, 20);
    struct Case {
        const char* what;
        std::function<void(FlashImageInfo&)> spoil;
    };
    const Case cases[] = {
        {"no width", [](FlashImageInfo& i) { i.width = 0; }},
        {"no height", [](FlashImageInfo& i) { i.height = 0; }},
        {"no bytes", [](FlashImageInfo& i) { i.byteLength = 0; }},
        {"negative length", [](FlashImageInfo& i) { i.byteLength = -5; }},
        {"no name", [](FlashImageInfo& i) { i.fileName.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlashImageInfo info = good;
        c.spoil(info);
        EXPECT_FALSE(info.IsValid());
        FlashSlideShow show;
        FlashImage image(info);
        show.AddSlide(image, new FlashImageAlphaTrans);
        EXPECT_EQ(image.GetId(), 0);
        EXPECT_EQ(show.SlideCount(), 0u);
        EXPECT_TRUE(show.Tags().Tags().empty());
        EXPECT_FALSE(BuildTo(show, folder.path() / "none.swf"));
        EXPECT_EQ(show.LastError(), FlashBuildError::NoSlides);
    }
}

TEST(SlideShowDurations, AreWholeSecondsAndRefuseBelowOneMillisecond) {
    struct Case {
        int transitionMs, displayMs;
        bool accepted;
        int transitionS, displayS;
    };
    const Case cases[] = {{999, 3000, true, 0, 3}, {1500, 1999, true, 1, 1}, {1, 1, true, 0, 0},
                          {0, 1000, false, 2, 4}, {1000, 0, false, 2, 4},    {-5, 1000, false, 2, 4}};
    for (const Case& c : cases) {
        FlashImageStretchTrans transition;
        ASSERT_TRUE(transition.SetDurations(2000, 4000));
        EXPECT_EQ(transition.SetDurations(c.transitionMs, c.displayMs), c.accepted);
        EXPECT_EQ(transition.TransitionSeconds(), c.transitionS);
        EXPECT_EQ(transition.DisplaySeconds(), c.displayS);
        const std::unique_ptr<FlashFrame> copy(transition.Clone());
        const auto* same = dynamic_cast<const FlashImageStretchTrans*>(copy.get());
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(same->TransitionSeconds(), c.transitionS);
        EXPECT_EQ(same->DisplaySeconds(), c.displayS);
    }
}

// A build that cannot write a true movie returns false and leaves the folder as it was.
TEST_F(SlideShowBuild, AMovieThatWouldLieIsNotWritten) {
    struct Case {
        const char* what;
        std::function<void(FlashSlideShow&, SlideShowBuild&)> setUp;
        FlashBuildError error;
    };
    const Case cases[] = {
        {"missing JPEG",
         [](FlashSlideShow& show, SlideShowBuild& t) {
             t.Add(show, 40, 40, nullptr);
             t.Add(show, 40, 40, nullptr);
             fs::remove(t.folder.path() / "slide1.jpg");
         },
         FlashBuildError::ImageMissing},
        {"JPEG truncated after it was added",
         [](FlashSlideShow& show, SlideShowBuild& t) {
             t.Add(show, 40, 40, nullptr);
             t.Add(show, 40, 40, nullptr);
             fs::resize_file(t.folder.path() / "slide1.jpg", 100);
         },
         FlashBuildError::ImageChanged},
        {"JPEG grown after it was added",
         [](FlashSlideShow& show, SlideShowBuild& t) {
             t.Add(show, 40, 40, nullptr);
             std::ofstream(t.folder.path() / "slide0.jpg", std::ios::app) << "more";
         },
         FlashBuildError::ImageChanged},
        {"frame rate above 255",
         [](FlashSlideShow& show, SlideShowBuild& t) {
             t.Add(show, 40, 40, nullptr);
             show.SetFrameRate(256);
         },
         FlashBuildError::BadFrameRate},
        {"more than 65,535 frames",
         [](FlashSlideShow& show, SlideShowBuild& t) {
             show.SetFrameRate(255);
             t.Add(show, 40, 40, Timed<FlashImageTrans>(1000, 129000));
             t.Add(show, 40, 40, Timed<FlashImageTrans>(1000, 129000));
         },
         FlashBuildError::TooManyFrames},
        {"more than 65,535 characters",
         [](FlashSlideShow& show, SlideShowBuild& t) {
             const FlashImageInfo info = swffixture::MakeSlide(t.folder.path() / "one.jpg", 8, 8);
             for (int i = 0; i < 32768; ++i) {
                 FlashImage image(info);
                 show.AddSlide(image, nullptr);
             }
         },
         FlashBuildError::TooManyCharacters},
        {"4 GiB or more",
         [](FlashSlideShow& show, SlideShowBuild& t) {
             // Sparse files of 1.5 GiB each: the movie's length is known before anything is read.
             for (int i = 0; i < 3; ++i) {
                 const fs::path big = t.folder.path() / ("big" + std::to_string(i) + ".jpg");
                 std::ofstream(big, std::ios::binary).put('\xFF');
                 fs::resize_file(big, 1536ull << 20);
                 FlashImageInfo info;
                 info.width = info.height = 8;
                 info.byteLength = int32_t(1536 << 20);
                 info.fileName = big.string();
                 FlashImage image(info);
                 show.AddSlide(image, nullptr);
             }
         },
         FlashBuildError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder out;
        std::ofstream(out.path() / "kept.swf") << "old movie";
        {
            FlashSlideShow show;
            c.setUp(show, *this);
            EXPECT_FALSE(BuildTo(show, out.path() / "show.swf"));
            EXPECT_EQ(show.LastError(), c.error);
            EXPECT_FALSE(BuildTo(show, out.path() / "kept.swf"));
        }
        EXPECT_EQ(wintest::FolderEntries(out.path()), std::vector<std::string>{"kept.swf"});
        std::ifstream kept(out.path() / "kept.swf");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old movie");
        for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove(entry.path());
        next = 0;
    }
}

TEST_F(SlideShowBuild, APathThatNamesNoFileIsRefused) {
    FlashSlideShow show;
    Add(show, 20, 20, nullptr);
    EXPECT_FALSE(show.Build(nullptr));
    EXPECT_EQ(show.LastError(), FlashBuildError::NoPath);
    EXPECT_FALSE(show.Build(L"x"));
    EXPECT_EQ(show.LastError(), FlashBuildError::NoPath);
    EXPECT_FALSE(BuildTo(show, folder.path() / "no such folder" / "show.swf"));
    EXPECT_EQ(show.LastError(), FlashBuildError::CannotWrite);
}

TEST_F(SlideShowBuild, EachMovieNumbersItsOwnCharactersFromOne) {
    // Two documents filled in turn: each movie's ids go 1, 2, ... in its own order of creation.
    FlashSlideShow first, second;
    first.SetBackgroundColor(0);
    Add(first, 30, 30, nullptr);
    Add(second, 30, 30, nullptr);
    Add(first, 30, 30, nullptr);
    Add(second, 30, 30, nullptr);
    for (FlashSlideShow* show : {&first, &second}) {
        const Movie movie = Built(*show, show == &first ? "first.swf" : "second.swf");
        std::vector<uint16_t> ids;
        for (const Tag& tag : movie.tags)
            if (tag.code == kBitsJpeg2 || tag.code == kDefineShape) ids.push_back(tag.id);
        EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 3, 4, 5}));  // two images, then the clip layer
    }
}

// Each build numbers its own characters and draws its shuffle from its own thread's generator,
// so builds at once give what they give one after the other.
TEST_F(SlideShowBuild, TwoBuildsAtOnceGiveTheBytesOfTwoBuildsInTurn) {
    const FlashImageInfo a = swffixture::MakeSlide(folder.path() / "a.jpg", 120, 90, 1);
    const FlashImageInfo b = swffixture::MakeSlide(folder.path() / "b.jpg", 90, 120, 2);
    const auto build = [&](int variant, const fs::path& out) {
        win::CrtSrand(static_cast<uint32_t>(variant));
        FlashSlideShow show(300 + variant, 400);
        show.playControls = variant == 1;
        show.SetOrder(2);
        for (int i = 0; i < 4; ++i) {
            FlashImage image(i % 2 ? a : b);
            FlashImageTrans* transition = i % 2 ? static_cast<FlashImageTrans*>(Timed<FlashImageIrisTrans>(1000, 1000))
                                                : Timed<FlashImageTransDoors>(1000, 1000);
            show.AddSlide(image, transition);
        }
        return BuildTo(show, out);
    };
    ASSERT_TRUE(build(1, folder.path() / "first.swf"));
    ASSERT_TRUE(build(2, folder.path() / "second.swf"));
    bool together[2] = {false, false};
    std::thread one([&] { together[0] = build(1, folder.path() / "first-together.swf"); });
    std::thread two([&] { together[1] = build(2, folder.path() / "second-together.swf"); });
    one.join();
    two.join();
    ASSERT_TRUE(together[0] && together[1]);
    EXPECT_EQ(swftest::FileBytes(folder.path() / "first.swf"), swftest::FileBytes(folder.path() / "first-together.swf"));
    EXPECT_EQ(swftest::FileBytes(folder.path() / "second.swf"), swftest::FileBytes(folder.path() / "second-together.swf"));
    ReadMovie(folder.path() / "first-together.swf");
}

}  // namespace
}  // namespace SlideShowBuildTest_cpp
