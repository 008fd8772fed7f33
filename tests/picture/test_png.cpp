// PNGs of the canvas, plain and enlarged by whole pixels, and picture files
// that are whole or not written at all.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "picture/gif_writer.h"
#include "picture/image_output.h"
#include "picture/webp_writer.h"
#include "platform/palette.h"
#include "support/failing_writes.h"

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
        // The 16 colours as a 4-bit palette, at every scale.
        EXPECT_EQ(DepthAndColourType(path), std::pair(4, PNG_COLOR_TYPE_PALETTE));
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

// Every name in `dir`, hidden ones too.
std::vector<std::string> NamesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// One picture as each writer writes it; an animation of it shown for 0.1 s.
std::string WriteAnimation(std::unique_ptr<AnimationSink> sink, const std::string& error, const FrameView& frame) {
    if (!sink) return error;
    Picture picture;
    picture.assign(frame);
    if (std::string e = sink->add(picture, 0, 10); !e.empty()) return e;
    return sink->finish();
}

const struct PictureWriter {
    const char* name;
    std::string (*write)(const std::string& path, const FrameView& frame);
} kPictureWriters[] = {
    {"x.png", [](const std::string& p, const FrameView& f) { return writePng(p, f, 2); }},
    {"x.pgm", writeIndexPgm},
    {"x.gif", [](const std::string& p, const FrameView& f) {
         std::string e;
         return WriteAnimation(GifWriter::create(p, 1, e), e, f);
     }},
    {"x.webp", [](const std::string& p, const FrameView& f) {
         std::string e;
         return WriteAnimation(WebpWriter::create(p, 1, e), e, f);
     }},
};

// A write that fails part-way leaves the file as it was (an older picture,
// or none) and nothing beside it; a good one replaces it whole, keeping the
// older file's mode. A new file has mode 0666 less the umask.
TEST(PictureFiles, AreWholeOrNotWrittenAtAll) {
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    // Noise, so that every format takes far more than the limit below.
    std::uint32_t seed = 1;
    for (auto& c : canvas) c = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 28);
    const FrameView frame{canvas.data(), 1};
    const fs::path dir = fs::temp_directory_path() / ("lumiroka-whole-test-" + std::to_string(::getpid()));
    const std::string older = "an older picture";
    for (const auto& w : kPictureWriters) {
        SCOPED_TRACE(w.name);
        fs::remove_all(dir);
        fs::create_directories(dir / "fresh");
        ASSERT_EQ(w.write((dir / "fresh" / w.name).string(), frame), "");
        const std::string expected = ReadFile(dir / "fresh" / w.name);
        ASSERT_GT(expected.size(), 8192u);
        fs::remove_all(dir / "fresh");
        const fs::path target = dir / w.name;

        // No file yet, and none after a failure.
        {
            test::FileSizeLimit limit(8192);
            EXPECT_NE(w.write(target.string(), frame), "");
        }
        EXPECT_TRUE(NamesIn(dir).empty()) << NamesIn(dir)[0];

        // An older picture stays as it was.
        WriteBytes(target, older);
        ::chmod(target.c_str(), 0640);
        {
            test::FileSizeLimit limit(8192);
            EXPECT_NE(w.write(target.string(), frame), "");
        }
        EXPECT_EQ(ReadFile(target), older);
        EXPECT_EQ(NamesIn(dir), std::vector<std::string>{w.name});
        {
            test::RefusingFolder refusing(dir.string());
            if (refusing.ok()) {
                EXPECT_NE(w.write(target.string(), frame), "") << "folder " << refusing.how();
            } else {
                std::printf("[   NOTE   ] read-only folder row skipped: %s\n", refusing.how().c_str());
            }
        }
        EXPECT_EQ(ReadFile(target), older);
        EXPECT_EQ(NamesIn(dir), std::vector<std::string>{w.name});

        // A good write replaces it whole, with the older file's mode.
        ASSERT_EQ(w.write(target.string(), frame), "");
        EXPECT_TRUE(ReadFile(target) == expected);
        EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
        EXPECT_EQ(NamesIn(dir), std::vector<std::string>{w.name});

        // A new file: 0666 less the umask.
        const fs::path fresh = dir / (std::string("new-") + w.name);
        const mode_t mask = ::umask(027);
        EXPECT_EQ(w.write(fresh.string(), frame), "");
        ::umask(mask);
        EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0640));
    }
    fs::remove_all(dir);
}

// A link is followed: the file it names gets the picture, the link stays.
TEST(PictureFiles, ALinkKeepsPointingAtThePicture) {
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 3);
    const FrameView frame{canvas.data(), 1};
    const fs::path dir = fs::temp_directory_path() / ("lumiroka-link-test-" + std::to_string(::getpid()));
    fs::create_directories(dir / "real");
    WriteBytes(dir / "real" / "x.pgm", "old");
    fs::create_symlink("real/x.pgm", dir / "link.pgm");
    ASSERT_EQ(writeIndexPgm((dir / "link.pgm").string(), frame), "");
    EXPECT_TRUE(fs::is_symlink(dir / "link.pgm"));
    EXPECT_EQ(fs::file_size(dir / "real" / "x.pgm"), 14u + 640u * 480);
    EXPECT_EQ(NamesIn(dir / "real"), std::vector<std::string>{"x.pgm"});
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lumiroka
