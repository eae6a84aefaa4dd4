// Thumbnail-line texts of JPEGs that exiftool tagged: the texts carry what exiftool reads.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CodecPlugIns.h"
#include "Data/MetadataImport.h"
#include "FetcherTestSupport.h"
#include "FileList/FileListTexts.h"
#include "Foundation/NumberFormat.h"
#include "ImageDocument/Image.h"
#include "SchemeCatalog.h"
#include "Win/TextCodec.h"

namespace ThumbnailLineExiftoolTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Writes twenty small JPEGs to a temporary directory, has exiftool tag each with a date and a
// camera model, and checks that the thumbnail lines show the same values. The expected texts come
// from reading the file back with exiftool, not from the strings that were written. The importer
// and FileListTexts share one metadata handler, so ImportExifMetadata has to run before the lines
// are asked for. The exiftool command must be on the path.
constexpr int32_t kDateTimeOriginalField = 76;
constexpr int32_t kModelField = 55;

void WriteJpeg(const fs::path& path, int shade) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct c{};
    jpeg_error_mgr error{};
    // The error manager must be set before jpeg_create_compress, which can already report through
    // it. Its default handler exits the process on a fatal error.
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    c.image_width = 16, c.image_height = 12, c.input_components = 3, c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(16 * 3, JSAMPLE(shade));
    for (int y = 0; y < 12; ++y) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    // Finishing flushes the last buffered bytes to the file, so fclose has to come after it.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(file);
}

// Keeps the shell from splitting or expanding the path, which must hold no single quote itself.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// exiftool's tab-separated values of the two tags.
std::string ExiftoolRow(const fs::path& path) {
    std::string out;
    if (FILE* pipe = ::popen(("exiftool -T -DateTimeOriginal -Model " + Quote(path)).c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// "YYYY:MM:DD HH:MM:SS" in the metadata model's text form of a date and time.
std::wstring ModelDateText(const std::string& exif) {
    SYSTEMTIME t{};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // %d reads zero-padded parts such as 08 as decimal. A text without all six numbers fails here
    // but still carries on, with the unread parts left at 0.
    EXPECT_EQ(std::sscanf(exif.c_str(), "%d:%d:%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s), 6) << exif;
    t.wYear = WORD(y), t.wMonth = WORD(mo), t.wDay = WORD(d), t.wHour = WORD(h), t.wMinute = WORD(mi), t.wSecond = WORD(s);
    return FormatDateTime(t, TRUE, TRUE);
}

TEST(ThumbnailLineExiftoolTest, LinesCarryTheValuesExiftoolReads) {
    char tmpl[] = "/tmp/lumvue-filelist-exif-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    SetImagePlugInManager(&CodecPlugIns());
    {
        SchemeManager data;
        CFileListOptions group(L"Software\\LumvueTest\\ExifLines");
        OptionsPtr<CFileListOptions> options;
        options.Attach(&group);
        {
            CTilesInfoTable thumbs;
            // The order of the entries gives the line index used below: 0 is the date, 1 the
            // model.
            thumbs.Add(new CTilesInfo{kDateTimeOriginalField, 4, 1});
            thumbs.Add(new CTilesInfo{kModelField, 4, 1});
            options.Lock()->SetThumbs(thumbs);
        }
        FileListTexts texts(options, data.handler);
        const char* models[] = {"Canon EOS 5D", "NIKON D850", "X-T4", "ILCE-7M3", "E-M1MarkII"};
        for (int i = 0; i < 20; ++i) {
            const fs::path photo = dir / ("photo" + std::to_string(i) + ".jpg");
            WriteJpeg(photo, 10 * i);
            char date[40];  // room for any int the optimiser cannot bound
            // i = 13 gives 2013:02:14 13:31:49. The day runs from 1 to 20, so it exists in every
            // month.
            std::snprintf(date, sizeof date, "20%02d:%02d:%02d %02d:%02d:%02d", 10 + i % 10, 1 + i % 12, 1 + i, i % 24,
                          (7 * i) % 60, (13 * i) % 60);
            // i = 3 gives "ILCE-7M3" and i = 13 "ILCE-7M3 #13". All twenty models differ, so a
            // line taken from another photo would show up.
            const std::string model = std::string(models[i % 5]) + (i >= 5 ? " #" + std::to_string(i) : "");
            ASSERT_EQ(std::system(("exiftool -q -q -overwrite_original -DateTimeOriginal='" + std::string(date) +
                                   "' -Model='" + model + "' " + Quote(photo))
                                      .c_str()),
                      0);
            const std::string row = ExiftoolRow(photo);
            const size_t tab = row.find('\t');
            ASSERT_NE(tab, std::string::npos) << row;
            const std::string exifDate = row.substr(0, tab), exifModel = row.substr(tab + 1);
            ASSERT_EQ(exifDate, date);  // the fixture is what we meant, as exiftool reads it

            FindData find;
            find.name = win::Utf8ToWide(photo.filename().string());
            const DirEntryRefCountPtr item(new CDirEntry(win::Utf8ToWide(photo.string()), find));
            Image image(win::Utf8ToWide(photo.string()).c_str());
            ASSERT_TRUE(ImportExifMetadata(&image, item, -1, data.handler, 1, 2)) << photo;

            std::wstring line;
            ASSERT_TRUE(texts.GetThumbsModeItemText(item, 0, line)) << photo;
            EXPECT_EQ(line, ModelDateText(exifDate)) << photo;
            ASSERT_TRUE(texts.GetThumbsModeItemText(item, 1, line)) << photo;
            EXPECT_EQ(line, win::Utf8ToWide(exifModel)) << photo;
        }
    }
    // Cleared only after the block above has destroyed the texts, the options and the metadata.
    SetImagePlugInManager(nullptr);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace
}  // namespace ThumbnailLineExiftoolTest_cpp
