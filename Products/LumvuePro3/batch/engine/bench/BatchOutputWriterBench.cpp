// Encoding a 1600 x 1067 picture and replacing an existing JPEG through the output writer, beside
// libjpeg-turbo's cjpeg writing the same pixels to a new file, in the same run: the atomic
// replacement (a sync of the file, one rename, a sync of the folder) must stay a small share.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "BatchEngine/BatchOutputWriter.h"
#include "BatchProfileSet/BatchProfile.h"
#include "ImageDocument/Image.h"
#include "ProfileSetFixture.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

struct Pictures {
    // Before the operation set, whose output option lists the loaded encoders' formats.
    struct Resources {
        Resources() { profiletest::UseProgramResources(); }
    } resources;

    Pictures() {
        std::string pattern = (fs::temp_directory_path() / "lumvue-output-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        std::string output;
        // The same pixels for both: a PNG for the writer's decoder, a PPM for cjpeg.
        profiletest::RunTool("convert -seed 253 -size 1600x1067 plasma:fractal " + profiletest::Quote(folder / "in.png"),
                             output);
        profiletest::RunTool("convert " + profiletest::Quote(folder / "in.png") + " " + profiletest::Quote(folder / "in.ppm"),
                             output);
        image = std::make_unique<Image>(win::Utf8ToWide((folder / "in.png").string()).c_str());
        ImageLoadOptions options;
        if (image->ReadAllPageInfo() == 0 && image->Decode(options)) picture = image->GetPageDIB(-1);
        profile.GetOutputOption().SetFileNameOption(CBatchOutputOption::kTemplateNames);
        profile.GetOutputOption().SetTemplate(L"out");
        profile.GetOutputOption().SetOutputExistOption(CBatchOutputOption::kExistReplace);
        writer.SetProfile(&profile);
    }
    ~Pictures() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
    fs::path folder;
    std::unique_ptr<Image> image;
    CDIBPtr picture;
    CBatchProfile profile;
    CBatchOutputWriter writer{nullptr, nullptr};
};

Pictures& Fixture() {
    static Pictures pictures;
    return pictures;
}

void BM_WriteOutput1600(benchmark::State& state) {
    Pictures& p = Fixture();
    if (p.picture.IsNull()) state.SkipWithError("the picture could not be made");
    const std::wstring input = win::Utf8ToWide((p.folder / "in.png").string());
    for (auto _ : state) {
        p.writer.BeginRun({input});
        if (p.writer.WriteOutput(p.picture, p.image.get(), input, 0) == CBatchOutputWriter::kFailed)
            state.SkipWithError("the output was not written");
    }
}
BENCHMARK(BM_WriteOutput1600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: cjpeg at the writer's default quality, into a new file each time.
void BM_CjpegNewFile1600(benchmark::State& state) {
    Pictures& p = Fixture();
    const std::string command = "cjpeg -quality 90 -outfile " + profiletest::Quote(p.folder / "peer.jpg") + " " +
                                profiletest::Quote(p.folder / "in.ppm");
    for (auto _ : state) {
        fs::remove(p.folder / "peer.jpg");
        if (std::system(command.c_str()) != 0) state.SkipWithError("cjpeg failed");
    }
}
BENCHMARK(BM_CjpegNewFile1600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
