#include "picture/image_output.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/scale.h"
#include "platform/palette.h"

namespace lumiroka {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string openError() { return std::strerror(errno); }

// libpng reports its errors here instead of on stderr; the writer says what
// failed in its own one line.
[[noreturn]] void quietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietPngWarning(png_structp, png_const_charp) {}

// Each colour of the palette as four bytes: red, green, blue and a spare.
using Colour4 = std::array<std::uint8_t, 4>;

std::array<Colour4, 16> colourBytes(int background) {
    std::array<Colour4, 16> out{};
    const auto palette = paletteFor(background);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = {palette[i].r, palette[i].g, palette[i].b, 0};
    return out;
}

// One canvas row in its colours into `out`, which holds a pixel more than
// the row: every pixel stores four bytes and the next one overwrites the
// fourth, far fewer instructions than three single bytes.
void rowToRgb(const std::uint8_t* indices, const std::array<Colour4, 16>& colours, Rgb* out) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(out);
    for (int x = 0; x < kScreenWidth; ++x) std::memcpy(bytes + 3 * x, colours[indices[x] & 15].data(), 4);
}

}  // namespace

std::string writeIndexPgm(const std::string& path, const FrameView& frame) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return openError();
    std::fprintf(f.get(), "P5\n%d %d\n15\n", kScreenWidth, kScreenHeight);
    const std::size_t n = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
    if (std::fwrite(frame.indices, 1, n, f.get()) != n) return openError();
    if (std::fflush(f.get()) != 0) return openError();
    return {};
}

std::string writePng(const std::string& path, const FrameView& frame, int scale) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return openError();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietPngError, quietPngWarning);
    if (!png) return "out of memory";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    const auto colours = colourBytes(frame.background);
    std::vector<Rgb> colourRow(kScreenWidth + 1);
    std::vector<Rgb> scaled(scale > 1 ? static_cast<std::size_t>(kScreenWidth) * scale : 0);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return errno != 0 ? openError() : "PNG encoder failed";
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, kScreenWidth * scale, kScreenHeight * scale, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The program's pictures are long runs of a few colours: without row
    // filters and with zlib's run-length strategy they pack nearly as small
    // as with the defaults, several times faster. A run-length match never
    // reaches back more than a byte, so a small window and hash table cost
    // nothing in size: zlib then claims and clears 80 KiB instead of 256 KiB
    // (fresh pages, each a fault), and slides its window with less work.
    // The smaller blocks of memory level 5 even pack a little smaller.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_window_bits(png, 14);
    png_set_compression_mem_level(png, 5);
    png_write_info(png, info);
    static_assert(sizeof(Rgb) == 3, "rows are written as packed RGB triples");
    for (int y = 0; y < kScreenHeight; ++y) {
        rowToRgb(frame.indices + y * kScreenWidth, colours, colourRow.data());
        const Rgb* row = colourRow.data();
        if (scale > 1) {
            scaleRow(colourRow.data(), kScreenWidth, scale, scaled.data());
            row = scaled.data();
        }
        for (int r = 0; r < scale; ++r) png_write_row(png, reinterpret_cast<png_const_bytep>(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(f.get()) != 0 || std::ferror(f.get())) return openError();
    return {};
}

std::string writeSnapshot(const std::string& path, const FrameView& frame, int scale) {
    const bool pgm = path.size() >= 4 && path.compare(path.size() - 4, 4, ".pgm") == 0;
    return pgm ? writeIndexPgm(path, frame) : writePng(path, frame, scale);
}

}  // namespace lumiroka
