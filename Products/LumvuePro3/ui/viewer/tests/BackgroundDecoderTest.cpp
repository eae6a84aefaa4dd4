// The background decoder with a scriptable decoder (threads, cancelling, stale events) and with
// the real JPEG plug-in against djpeg.
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ViewerHelpers/BackgroundDecoder.h"
#include "ViewerTestSupport.h"
#include "Win/TextCodec.h"

namespace BackgroundDecoderTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Decodes in steps, asking the progress callback before each; a path containing "bad" fails
// after its steps (more of them), and "slow" takes very many.
class ScriptedBackend : public IBackgroundDecodeBackend {
public:
    std::unique_ptr<Image> Open(const std::wstring& path) override { return std::make_unique<Image>(path.c_str()); }
    // Stops at the first refused callback, so refusals rises by at most one per decode. Each step
    // sleeps 200 microseconds or more: a "slow" path takes at least 20 s, a "bad" one at least 20
    // ms and another one at least 0.6 ms. A successful decode gives a 4 x 3 picture whatever size
    // the options ask for.
    bool Decode(Image& image, const ImageLoadOptions& options) override {
        const std::wstring path = ImageFilePath(image);
        const bool bad = path.find(L"bad") != std::wstring::npos;
        const int steps = path.find(L"slow") != std::wstring::npos ? 100000 : bad ? 100 : 3;
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        threadName = name;
        started = true;
        for (int i = 0; i < steps; ++i) {
            if (!options.progress(options.progressContext, i, steps)) {
                ++refusals;
                return false;
            }
            std::this_thread::sleep_for(200us);
        }
        if (bad) return false;
        return image.SetFromDIB(viewertest::Picture(4, 3)) != 0;
    }
    std::atomic<bool> started{false};
    std::string threadName;  // written before `started`
    std::atomic<int> refusals{0};
};

// Plays the viewer: events queue up as the toolkit's would, and are handled later on the
// test's thread, where stale generations are dropped.
class QueueSink : public IBackgroundDecodeSink {
public:
    struct Event {
        int id;
        uint64_t generation;
        std::unique_ptr<Image> image;
    };
    void OnDecodeFinished(uint64_t generation) override { Add({kDecodeFinishedEvent, generation, nullptr}); }
    void OnReadAhead(uint64_t generation, std::unique_ptr<Image> image) override {
        Add({kReadAheadEvent, generation, std::move(image)});
    }
    // Counts what is queued now, stale events included, and gives up with false after 20 s. Handle
    // empties the queue, so a wait for 1 after it means a new event.
    bool WaitFor(size_t count) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 20s, [&] { return m_events.size() >= count; });
    }
    // The events the viewer would handle, in order; the others are dropped with their images.
    std::vector<Event> Handle(const CBackgroundDecoder& decoder) {
        // The queue is emptied as a whole under the lock. Asking IsCurrent here and not in Add is
        // what lets a later Start or Cancel make a queued event stale.
        std::lock_guard lock(m_lock);
        std::vector<Event> handled;
        for (Event& event : m_events)
            if (decoder.IsCurrent(event.generation)) handled.push_back(std::move(event));
        m_events.clear();
        return handled;
    }
    size_t Count() {
        std::lock_guard lock(m_lock);
        return m_events.size();
    }

private:
    void Add(Event event) {
        std::lock_guard lock(m_lock);
        m_events.push_back(std::move(event));
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

// Polls for 20 s or a little more and then returns without failing, so the checks after it must
// catch a decoder that is still busy. Tests call it after WaitFor because a queued event does not
// by itself show that the worker has ended.
void WaitIdle(const CBackgroundDecoder& decoder) {
    for (int i = 0; i < 20000 && decoder.IsBusy(); ++i) std::this_thread::sleep_for(1ms);
}

}  // namespace

TEST(BackgroundDecoder, SecondStartCancelsTheFirstAndItsEventsAreStale) {
    ScriptedBackend backend;
    QueueSink sink;
    CBackgroundDecoder decoder(backend);
    Image first(L"/nowhere/slow-first.jpg"), second(L"/nowhere/second.jpg");
    // This decode needs at least 20 s, so it cannot have finished by itself when the second Start
    // comes.
    decoder.Start(kDecode24Bits, &first, &sink, 0, 0);
    const uint64_t firstGeneration = decoder.GetGeneration();
    EXPECT_TRUE(decoder.IsBusy());
    EXPECT_TRUE(decoder.IsDecoding(&first));
    decoder.Start(kDecode24Bits | kDecodeReadAhead, &second, &sink, 40, 30);
    EXPECT_NE(decoder.GetGeneration(), firstGeneration);
    ASSERT_TRUE(sink.WaitFor(1));
    WaitIdle(decoder);
    std::vector<QueueSink::Event> handled = sink.Handle(decoder);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].id, kReadAheadEvent);
    ASSERT_TRUE(handled[0].image);
    EXPECT_EQ(ImageFilePath(*handled[0].image), L"/nowhere/second.jpg");
    EXPECT_EQ(decoder.GetParams().width, 40);
    EXPECT_FALSE(decoder.IsDone());  // a read-ahead result is not kept

    // A result posted before Cancel is stale afterwards.
    decoder.Start(kDecode24Bits, &second, &sink, 0, 0);
    ASSERT_TRUE(sink.WaitFor(1));
    WaitIdle(decoder);
    EXPECT_TRUE(decoder.IsDone());
    // The finished event is still queued here, unhandled. Cancel changes the generation, so Handle
    // drops the event, and the kept image is gone as well.
    decoder.Cancel();
    EXPECT_TRUE(sink.Handle(decoder).empty());
    EXPECT_FALSE(decoder.IsDone());
    EXPECT_EQ(decoder.TakeImage(), nullptr);
}

TEST(BackgroundDecoder, NormalResultWaitsForTheViewer) {
    ScriptedBackend backend;
    QueueSink sink;
    CBackgroundDecoder decoder(backend);
    Image source(L"/nowhere/normal.jpg");
    // Page mode 2 without kDecode24Bits asks for 64 bits per pixel with the high bit depth flag
    // set.
    decoder.Start(kDecodePageMode2, &source, &sink, 0, 0);
    EXPECT_EQ(decoder.GetParams().decodeMode, 2);
    EXPECT_EQ(decoder.GetParams().bitsPerPixel, 64);
    EXPECT_EQ(decoder.GetParams().highBitDepth, 1);
    ASSERT_TRUE(sink.WaitFor(1));
    WaitIdle(decoder);
    std::vector<QueueSink::Event> handled = sink.Handle(decoder);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].id, kDecodeFinishedEvent);
    EXPECT_TRUE(decoder.IsDone());
    EXPECT_TRUE(decoder.HasImage());
    // While a result waits, new requests are ignored.
    Image other(L"/nowhere/other.jpg");
    const uint64_t generation = decoder.GetGeneration();
    decoder.Start(0, &other, &sink, 0, 0);
    EXPECT_EQ(decoder.GetGeneration(), generation);
    std::unique_ptr<Image> result = decoder.TakeImage();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->IsPageDecoded(-1));
    decoder.SetImage(nullptr);
    decoder.ClearState();
    EXPECT_FALSE(decoder.IsDone());
    EXPECT_FALSE(decoder.HasImage());
}

// Develop mode's request asks the document for the decoder's develop information (a RAW file's
// camera record); the next request, which does not, asks nothing of it though the record is reused.
TEST(BackgroundDecoder, TheDevelopInformationIsAskedOnlyByTheRequestThatWantsIt) {
    ScriptedBackend backend;
    QueueSink sink;
    CBackgroundDecoder decoder(backend);
    Image source(L"/nowhere/camera.dng");
    decoder.Start(kDecodePageMode2 | kDecodeDevelopInformation, &source, &sink, 0, 0);
    EXPECT_NE(decoder.GetParams().developInfoRequest, nullptr);
    // The short decode may already have finished, and a waiting result would make the next Start
    // do nothing, so Cancel clears it first.
    decoder.Cancel();
    decoder.Start(kDecodePageMode2, &source, &sink, 0, 0);
    EXPECT_EQ(decoder.GetParams().developInfoRequest, nullptr);
    decoder.Cancel();
}

TEST(BackgroundDecoder, IsDecodingSameFileWhileAFailedImageIsFreed) {
    // Repeated because the moment in which the failed image is freed is short, and one round may
    // not hit it with a query.
    for (int round = 0; round < 5; ++round) {
        ScriptedBackend backend;
        QueueSink sink;
        CBackgroundDecoder decoder(backend);
        // Three separate Image objects: sameFile matches source by its path, not by identity, and
        // otherFile differs in the case of one letter.
        Image source(L"/nowhere/bad.jpg"), sameFile(L"/nowhere/bad.jpg"), otherFile(L"/nowhere/Bad.jpg");
        decoder.Start(kDecode24Bits, &source, &sink, 0, 0);
        bool sawIt = false;
        while (decoder.IsBusy()) {
            // The 100 steps give the loop at least 20 ms to see the decode, and it keeps querying
            // through the failure and the release of the image.
            sawIt |= decoder.IsDecoding(&sameFile);
            EXPECT_FALSE(decoder.IsDecoding(&otherFile));  // letter case counts
        }
        EXPECT_TRUE(sawIt);
        EXPECT_FALSE(decoder.IsDecoding(&sameFile));
        EXPECT_EQ(sink.Count(), 0u);  // a failed decode posts nothing
        EXPECT_FALSE(decoder.HasImage());
        EXPECT_EQ(decoder.TakeImage(), nullptr);
    }
}

TEST(BackgroundDecoder, CancelReturnsAtTheNextProgressCheck) {
    ScriptedBackend backend;
    QueueSink sink;
    CBackgroundDecoder decoder(backend);
    Image source(L"/nowhere/slow.jpg");
    decoder.Start(kDecode24Bits, &source, &sink, 0, 0);
    while (!backend.started) std::this_thread::yield();
    // Decode is running by now, so a few progress checks can pass before the cancel. A cancel
    // before Decode began would leave refusals at 0.
    std::this_thread::sleep_for(5ms);
    decoder.Cancel();
    // Read without any wait, so Cancel must not return before the worker has left Decode; the one
    // refusal is the check that ended it.
    EXPECT_EQ(backend.refusals, 1);
    // Linux keeps 15 characters of a thread name plus a terminator, which is also why Decode reads
    // it into 16 bytes.
    EXPECT_EQ(backend.threadName, "BackgroundDecod");
    EXPECT_FALSE(decoder.IsBusy());
    EXPECT_EQ(decoder.GetGeneration(), 0u);
    EXPECT_EQ(sink.Count(), 0u);
}

TEST(BackgroundDecoder, DestructionMidDecodeIsClean) {
    ScriptedBackend backend;
    QueueSink sink;
    Image source(L"/nowhere/slow.jpg");
    {
        // The inner block ends the decoder while backend, sink and source live on, so a worker
        // still running can use them and the checks can read them. The checks after the block do
        // not wait, so they rely on the destructor stopping the worker before it returns.
        CBackgroundDecoder decoder(backend);
        decoder.Start(0, &source, &sink, 0, 0);
        while (!backend.started) std::this_thread::yield();
    }
    EXPECT_EQ(backend.refusals, 1);
    EXPECT_EQ(sink.Count(), 0u);
}

TEST(BackgroundDecoder, DisabledDecoderIgnoresRequests) {
    ScriptedBackend backend;
    CBackgroundDecoder decoder(backend);
    decoder.Enable(false);
    Image source(L"/nowhere/x.jpg");
    decoder.Start(0, &source, nullptr, 0, 0);
    EXPECT_FALSE(decoder.IsBusy());
    EXPECT_EQ(decoder.GetGeneration(), 0u);
}

namespace {

// A gradient JPEG written by cjpeg.
fs::path MakeJpeg(const std::string& name, int width, int height) {
    const fs::path folder = viewertest::NewFolder("decoder-" + name);
    const fs::path ppm = folder / "source.ppm", jpeg = folder / (name + ".jpg");
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.put(char(x * 255 / width)).put(char(y * 255 / height)).put(char((x ^ y) & 0xFF));
    out.close();
    // EXPECT_EQ and not ASSERT_EQ, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that has a result.
    EXPECT_EQ(viewertest::Shell("cjpeg -quality 85 -outfile " + viewertest::Quote(jpeg) + " " + viewertest::Quote(ppm)), 0);
    return jpeg;
}

}  // namespace

// A source shown at the window's size holds its page decoded smaller: the decode it asks for is
// of the file's own size (a develop decode of a large RAW file once took the window's size).
TEST(BackgroundDecoder, ASourceDecodedSmallerIsDecodedAtTheFilesOwnSize) {
    viewertest::Codecs();
    const fs::path jpeg = MakeJpeg("shown-small", 96, 64);
    const std::wstring path = win::Utf8ToWide(jpeg.string());
    Image source(path.c_str());
    ImageLoadOptions area;
    // Half of 96 x 64 in both directions, so a decode that took over the shown size would give 48
    // x 32.
    area.width = 48;
    area.height = 32;
    area.bitsPerPixel = 24;
    area.decodeMode = 4;
    ASSERT_TRUE(source.Decode(area));
    ASSERT_EQ(source.GetWidth(-1), 48) << "the shown page";
    QueueSink sink;
    CBackgroundDecoder decoder;
    // The zero sizes name no target, so the decoder must fill in 96 x 64 itself, as GetParams
    // shows below.
    decoder.Start(kDecode24Bits | kDecodePageMode2, &source, &sink, 0, 0);
    ASSERT_TRUE(sink.WaitFor(1));
    WaitIdle(decoder);
    ASSERT_EQ(sink.Handle(decoder).size(), 1u);
    EXPECT_EQ(decoder.GetParams().width, 96);
    EXPECT_EQ(decoder.GetParams().height, 64);
    const std::unique_ptr<Image> result = decoder.TakeImage();
    ASSERT_TRUE(result);
    const CDIBPtr picture = result->GetPageDIB(-1);
    ASSERT_FALSE(picture.IsNull());
    EXPECT_EQ(picture->GetWidth(), 96);
    EXPECT_EQ(picture->GetHeight(), 64);
}

TEST(BackgroundDecoder, HandsOverWhatDjpegDecodes) {
    viewertest::Codecs();
    const fs::path jpeg = MakeJpeg("pixels", 96, 64);
    const std::wstring path = win::Utf8ToWide(jpeg.string());
    QueueSink sink;
    CBackgroundDecoder decoder;
    Image source(path.c_str());
    ASSERT_EQ(source.GetWidth(-1), 96);
    decoder.Start(kDecode24Bits, &source, &sink, 0, 0);
    ASSERT_TRUE(sink.WaitFor(1));
    WaitIdle(decoder);
    ASSERT_EQ(sink.Handle(decoder).size(), 1u);
    std::unique_ptr<Image> result = decoder.TakeImage();
    ASSERT_TRUE(result);
    const CDIBPtr picture = result->GetPageDIB(-1);
    ASSERT_FALSE(picture.IsNull());
    EXPECT_EQ(picture->GetBitCount(), 24);
    // If the result still waited, the Start calls further down would be ignored for that reason
    // and the checks on page modes would prove nothing.
    decoder.SetImage(nullptr);
    decoder.ClearState();

    const fs::path ppm = jpeg.parent_path() / "djpeg.ppm";
    // The exact comparison below needs the same DCT method on both sides, so it is named here and
    // not left to djpeg's default.
    ASSERT_EQ(viewertest::Shell("djpeg -dct int -outfile " + viewertest::Quote(ppm) + " " + viewertest::Quote(jpeg)), 0);
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Takes the single white-space byte after the maximum value; left in, it would shift the
    // samples by one byte.
    in.get();
    ASSERT_EQ(picture->GetWidth(), width);
    ASSERT_EQ(picture->GetHeight(), height);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t bgr[3];
            picture->GetPixelRGB(x, y, bgr);
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            // GetPixelRGB fills blue, green, red while the PPM holds red, green, blue, so index 2
            // meets index 0. Adding the bool counts a pixel once, however many of its channels
            // differ.
            differing += bgr[2] != p[0] || bgr[1] != p[1] || bgr[0] != p[2];
        }
    EXPECT_EQ(differing, 0);

    // The source itself decoded in page mode 1: a request in that mode does nothing.
    ImageLoadOptions options;
    options.decodeMode = 1;
    ASSERT_TRUE(source.Decode(options));
    const uint64_t generation = decoder.GetGeneration();
    // Without kDecodePageMode2 the request is for page mode 1, which source already has, so no
    // decode starts and the generation stays.
    decoder.Start(kDecode24Bits, &source, &sink, 0, 0);
    EXPECT_FALSE(decoder.IsBusy());
    EXPECT_EQ(decoder.GetGeneration(), generation);
    // Page mode 2 is another request.
    decoder.Start(kDecode24Bits | kDecodePageMode2, &source, &sink, 0, 0);
    EXPECT_NE(decoder.GetGeneration(), generation);
    // source is declared after decoder and so destroyed before it; Cancel ends the decode while
    // source still exists.
    decoder.Cancel();
}

}  // namespace
}  // namespace BackgroundDecoderTest_cpp
