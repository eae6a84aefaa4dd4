// Whether text stands out from what it is drawn on, read from a picture of the screen: the WCAG
// contrast of a text's strongest pixel against its background, for an area a test names or for
// every word tesseract (a reader of its own, not our drawing code) finds in a shot. Each
// comparison with a reference picture asks it of the same shot, so a reference recorded from our
// own output cannot keep text that is hard to read.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/log.h>

namespace looks {

// WCAG relative luminance of an sRGB colour, 0 (black) to 1 (white).
inline double Luminance(unsigned char r, unsigned char g, unsigned char b) {
    auto linear = [](unsigned char c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// WCAG contrast ratio, 1 (same) to 21 (black on white).
inline double ContrastRatio(const wxColour& a, const wxColour& b) {
    const double la = Luminance(a.Red(), a.Green(), a.Blue()), lb = Luminance(b.Red(), b.Green(), b.Blue());
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text of normal size needs 4.5:1 against its background.
inline constexpr double kReadableText = 4.5;

inline wxColour PixelAt(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The most frequent colour of `area`: the background a label is drawn on.
inline wxColour Background(const wxImage& image, const wxRect& area) {
    std::map<unsigned long, int> counts;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) ++counts[PixelAt(image, x, y).GetRGB()];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    wxColour colour;
    colour.SetRGB(wxUint32(most->first));
    return colour;
}

// The text in `area` of a picture is readable: its strongest pixel (the core of a glyph; the
// edges are blended) reaches the ratio against the area's background. An area without text fails.
inline ::testing::AssertionResult TextIsReadable(const wxImage& image, const wxRect& area, double atLeast = kReadableText) {
    const wxRect inside = area.Intersect(wxRect(image.GetSize()));
    if (inside.IsEmpty()) return ::testing::AssertionFailure() << "text area lies outside the picture";
    const wxColour back = Background(image, inside);
    double best = 1;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
            best = std::max(best, ContrastRatio(PixelAt(image, x, y), back));
    if (best < atLeast)
        return ::testing::AssertionFailure() << "text at " << inside.x << "," << inside.y << " " << inside.width << "x"
                                             << inside.height << " has contrast " << best << ":1 against its background "
                                             << back.GetAsString(wxC2S_HTML_SYNTAX) << ", needs " << atLeast << ":1";
    return ::testing::AssertionSuccess();
}

// A word read in a shot and where it stands.
struct ShotWord {
    std::string text;
    wxRect box;
};

// The words tesseract reads with confidence in `shot` (sparse text, as a window's labels stand):
// at least two letters or digits and a confidence of 80 or more, so that a glyph-like part of a
// picture or an icon is not taken for text. One thread: beside other tests, OpenMP's threads
// slow a reading down a hundredfold.
inline std::vector<ShotWord> WordsIn(const wxImage& shot) {
    static std::atomic<int> shots{0};
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("lumvue-words-" + std::to_string(::getpid()) + "-" + std::to_string(++shots) + ".png");
    std::vector<ShotWord> words;
    {
        wxLogNull quiet;
        if (!shot.SaveFile(file.string(), wxBITMAP_TYPE_PNG)) return words;
    }
    std::string tsv;
    if (FILE* pipe = ::popen(("OMP_THREAD_LIMIT=1 tesseract '" + file.string() + "' - --psm 11 tsv 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) tsv.append(buffer, n);
        ::pclose(pipe);
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    // level page block paragraph line word left top width height confidence text
    std::istringstream lines(tsv);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> field;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) field.push_back(cell);
        if (field.size() < 12 || field[0] != "5") continue;
        const std::string& text = field[11];
        const auto alnum = std::count_if(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
        if (alnum < 2 || std::atof(field[10].c_str()) < 80) continue;
        words.push_back({text, wxRect(std::atoi(field[6].c_str()), std::atoi(field[7].c_str()), std::atoi(field[8].c_str()),
                                      std::atoi(field[9].c_str()))});
    }
    return words;
}

// Every word read in `shot` stands out from what it is drawn on (TextIsReadable over its box
// and a pixel around it). Words inside `exempt` are passed over: a test names there what is
// meant to be faint, such as a disabled control's label.
inline ::testing::AssertionResult ShotTextIsReadable(const wxImage& shot, const std::vector<wxRect>& exempt = {}) {
    if (!shot.IsOk()) return ::testing::AssertionFailure() << "no picture to read";
    std::string unreadable;
    for (const ShotWord& word : WordsIn(shot)) {
        if (std::any_of(exempt.begin(), exempt.end(), [&](const wxRect& r) { return r.Intersects(word.box); })) continue;
        wxRect around = word.box;
        around.Inflate(1);
        if (const auto readable = TextIsReadable(shot, around); !readable)
            unreadable += " '" + word.text + "': " + readable.message() + ";";
    }
    if (!unreadable.empty()) return ::testing::AssertionFailure() << "text hard to read:" << unreadable;
    return ::testing::AssertionSuccess();
}

// The areas of reference pictures whose faint text is known, each with its reason (the list
// LUMVUE_FAINT_TEXT names: a theme's disabled labels and selection, and findings in our own
// colours not mended yet), as "path x y width height" keyed by the picture's path below the
// source tree.
inline const std::multimap<std::string, wxRect>& ListedFaintText() {
    static const std::multimap<std::string, wxRect> listed = [] {
        std::multimap<std::string, wxRect> areas;
#ifdef LUMVUE_FAINT_TEXT
        std::ifstream in(LUMVUE_FAINT_TEXT);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string path;
            wxRect area;
            if (fields >> path >> area.x >> area.y >> area.width >> area.height) areas.emplace(path, area);
        }
#endif
        return areas;
    }();
    return listed;
}

// The verdict of ReferenceTextIsReadable kept between runs in LUMVUE_CONTRAST_CACHE (the build
// folder's), under a name made of everything it stands on: the picture's path, size and time,
// the listed areas and the test's own; empty when there is none.
inline std::filesystem::path ContrastVerdictFile(const std::string& key) {
#ifdef LUMVUE_CONTRAST_CACHE
    return std::filesystem::path(LUMVUE_CONTRAST_CACHE) / (std::to_string(std::hash<std::string>{}(key)) + ".txt");
#else
    (void)key;
    return {};
#endif
}

// The text of the reference picture `reference` reads well (ShotTextIsReadable), but inside
// `faint` and the areas listed for it. The reference is the look a comparison accepted, so its
// text is read once (a reader's run costs a second a picture) and the verdict kept until the
// picture or what is listed for it changes.
inline ::testing::AssertionResult ReferenceTextIsReadable(const std::string& reference, const std::vector<wxRect>& faint = {}) {
    std::string listedAs = reference;
#ifdef LUMVUE_SOURCE_ROOT
    listedAs = std::filesystem::path(reference).lexically_normal().lexically_relative(LUMVUE_SOURCE_ROOT).string();
#endif
    std::vector<wxRect> exempt = faint;
    const auto [from, to] = ListedFaintText().equal_range(listedAs);
    for (auto it = from; it != to; ++it) exempt.push_back(it->second);
    std::error_code error;
    std::ostringstream key;
    key << "1|" << listedAs << "|" << std::filesystem::file_size(reference, error) << "|"
        << std::filesystem::last_write_time(reference, error).time_since_epoch().count();
    for (const wxRect& area : exempt) key << "|" << area.x << "," << area.y << "," << area.width << "," << area.height;
    const std::filesystem::path kept = ContrastVerdictFile(key.str());
    std::string verdict;
    if (std::ifstream in(kept); !kept.empty() && in) {
        std::string storedKey;
        std::getline(in, storedKey);
        if (storedKey == key.str()) {
            std::getline(in, verdict);
            return verdict.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << verdict;
        }
    }
    wxImage picture;
    {
        wxLogNull quiet;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        picture.LoadFile(reference, wxBITMAP_TYPE_PNG);
    }
    const auto readable = ShotTextIsReadable(picture, exempt);
    if (!readable) verdict = listedAs + ": " + readable.message();
    if (!kept.empty() && picture.IsOk()) {
        // Written whole, then renamed: a test beside this one reads the old verdict or the new.
        std::filesystem::create_directories(kept.parent_path(), error);
        const std::filesystem::path part = kept.string() + "." + std::to_string(::getpid());
        std::ofstream(part) << key.str() << "\n" << verdict << "\n";
        std::filesystem::rename(part, kept, error);
    }
    return readable ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << verdict;
}

}  // namespace looks
