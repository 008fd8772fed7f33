// PNGs of the canvas, plain and enlarged by whole pixels.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "picture/image_output.h"
#include "platform/palette.h"

namespace lumiroka {
namespace {

namespace fs = std::filesystem;

struct RgbImage {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

RgbImage ReadRgbPng(const std::string& path) {
    RgbImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) image = {};
    return image;
}

// The bit depth and colour type of a PNG file, from its header.
std::pair<int, int> DepthAndColourType(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    unsigned char head[26] = {};
    const bool read = f && std::fread(head, 1, sizeof head, f) == sizeof head;
    if (f) std::fclose(f);
    return read ? std::pair<int, int>{head[24], head[25]} : std::pair<int, int>{-1, -1};
}

TEST(Png, EveryCanvasPixelBecomesAScaleByScaleBlockOfItsColour) {
    // A canvas with a few single pixels in the corners and the middle, on
    // the light grey background.
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    const struct {
        int x, y, index;
    } dots[] = {{0, 0, 15}, {639, 0, 4}, {0, 479, 9}, {639, 479, 14}, {320, 240, 1}, {321, 240, 12}};
    for (const auto& d : dots) canvas[static_cast<std::size_t>(d.y) * kScreenWidth + d.x] = d.index;
    const FrameView frame{canvas.data(), 7};
    const fs::path dir = fs::temp_directory_path() / ("lumiroka-png-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto palette = paletteFor(7);
    for (int scale : {1, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const std::string path = (dir / ("s" + std::to_string(scale) + ".png")).string();
        ASSERT_EQ(writePng(path, frame, scale), "");
        const RgbImage image = ReadRgbPng(path);
        ASSERT_EQ(image.width, kScreenWidth * scale);
        ASSERT_EQ(image.height, kScreenHeight * scale);
        // 8-bit RGB, as callers read it: no palette, no alpha, no 16 bits.
        EXPECT_EQ(DepthAndColourType(path), std::pair(8, PNG_COLOR_TYPE_RGB));
        long wrong = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                wrong += !(image.at(x, y) == palette[canvas[static_cast<std::size_t>(y / scale) * kScreenWidth + x / scale]]);
        EXPECT_EQ(wrong, 0);
    }
    fs::remove_all(dir);
}

std::string ReadFile(const fs::path& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

// Pictures are written over what a file held (rendering again in place is
// common in batches): the result must be exactly the new picture, however
// long the old file was.
TEST(PictureFiles, AnOlderLongerFileBecomesExactlyTheNewPicture) {
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    for (std::size_t i = 0; i < canvas.size(); i += 7) canvas[i] = static_cast<std::uint8_t>(i % 16);
    const FrameView frame{canvas.data(), 1};
    const fs::path dir = fs::temp_directory_path() / ("lumiroka-replace-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const struct {
        const char* name;
        std::string (*write)(const std::string&, const FrameView&);
    } writers[] = {
        {"x.png", [](const std::string& p, const FrameView& f) { return writePng(p, f, 2); }},
        {"x.pgm", writeIndexPgm},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(w.write((dir / "fresh").string(), frame), "");
        const std::string fresh = ReadFile(dir / "fresh");
        ASSERT_FALSE(fresh.empty());
        const fs::path old = dir / w.name;
        if (std::FILE* f = std::fopen(old.c_str(), "wb")) {
            const std::string junk(fresh.size() * 3, '\xAB');
            std::fwrite(junk.data(), 1, junk.size(), f);
            std::fclose(f);
        }
        ASSERT_EQ(w.write(old.string(), frame), "");
        EXPECT_TRUE(ReadFile(old) == fresh) << fs::file_size(old) << " bytes, the new picture has " << fresh.size();
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lumiroka
