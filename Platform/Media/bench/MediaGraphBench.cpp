// Opening an annotation's graph over a short WAV and reaching PLAYING, beside the same set-up of a
// plain playbin as gst-play-1.0 makes it (URI, audio sink, PLAYING, the state waited for), in turn
// in one run so that a busy machine weighs on both alike. Goal: at most 1.2× the plain set-up.
// Both play into a synchronised fake sink.
#include <benchmark/benchmark.h>

#include <gst/gst.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "Media/AudioElements.h"
#include "Media/MediaGraph.h"
#include "MediaTesting/MediaFixtures.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double PlainPlaybin(const fs::path& file) {
    const auto start = Clock::now();
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    GstElement* sink = gst_parse_bin_from_description(mediatest::kSilentSink, TRUE, nullptr);
    g_object_set(playbin, "uri", uri, "audio-sink", sink, nullptr);
    g_free(uri);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    gst_element_get_state(playbin, nullptr, nullptr, 5 * GST_SECOND);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return seconds;
}

double OurGraph(const fs::path& file) {
    const auto start = Clock::now();
    double seconds = 0;
    {
        media::CMediaGraph graph;
        if (SUCCEEDED(graph.RenderFile(file, false)) && SUCCEEDED(graph.Run())) {
            media::FilterState state;
            graph.GetState(5000, state);
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return seconds;
}

void AnnotationGraphBesidePlainPlaybin(benchmark::State& state) {
    media::SetAudioSinkDescription(mediatest::kSilentSink);
    gst_init(nullptr, nullptr);
    const fs::path file = fs::temp_directory_path() / ("lumvue-media-bench-" + std::to_string(::getpid()) + ".wav");
    if (!mediatest::WriteSineWave(file, 2.0)) {
        state.SkipWithError("no fixture");
        return;
    }
    OurGraph(file);  // the plug-in registry is loaded before either side is timed
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const double o = OurGraph(file);
        plain += PlainPlaybin(file);
        ours += o;
        state.SetIterationTime(o);
    }
    fs::remove(file);
    state.counters["graph_ms"] = ours * 1000 / double(state.iterations());
    state.counters["playbin_ms"] = plain * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / plain;
}
BENCHMARK(AnnotationGraphBesidePlainPlaybin)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

}  // namespace
