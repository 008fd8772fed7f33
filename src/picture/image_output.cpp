#include "picture/image_output.h"

#include <dlfcn.h>
#include <png.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "picture/atomic_file.h"
#include "picture/scale.h"
#include "platform/palette.h"

namespace lumiroka {

namespace {

std::string openError() { return std::strerror(errno); }

// libpng is loaded when the first PNG is written: most runs of a batch write
// none, and loading it and zlib was a tenth of a short run's start. These
// are the functions the writer calls.
#define LUMIROKA_PNG_FUNCTIONS(X)                                                          \
    X(png_create_write_struct) X(png_create_info_struct) X(png_destroy_write_struct)       \
    X(png_set_longjmp_fn) X(png_init_io) X(png_set_IHDR) X(png_set_filter)                  \
    X(png_set_compression_strategy) X(png_set_compression_level)                            \
    X(png_set_compression_window_bits) X(png_set_compression_mem_level) X(png_write_info)  \
    X(png_write_row) X(png_write_end)

#define LUMIROKA_PNG_TEXT(x) #x
#define LUMIROKA_PNG_SONAME(dll, so) "libpng" LUMIROKA_PNG_TEXT(dll) ".so." LUMIROKA_PNG_TEXT(so)

struct PngLibrary {
#define LUMIROKA_PNG_POINTER(f) decltype(&::f) f = nullptr;
    LUMIROKA_PNG_FUNCTIONS(LUMIROKA_PNG_POINTER)
#undef LUMIROKA_PNG_POINTER
    std::string error;  // why it could not be loaded
};

// The library, loaded once and kept to the end of the process.
const PngLibrary& pngLibrary() {
    static const PngLibrary library = [] {
        PngLibrary lib;
        const char* name = LUMIROKA_PNG_SONAME(PNG_LIBPNG_VER_DLLNUM, PNG_LIBPNG_VER_SONUM);
        void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            lib.error = std::string("cannot load ") + name + (why ? std::string(": ") + why : std::string());
            return lib;
        }
#define LUMIROKA_PNG_LOAD(f)                                            \
    lib.f = reinterpret_cast<decltype(lib.f)>(::dlsym(handle, #f));    \
    if (!lib.f && lib.error.empty()) lib.error = std::string(name) + " lacks " #f;
        LUMIROKA_PNG_FUNCTIONS(LUMIROKA_PNG_LOAD)
#undef LUMIROKA_PNG_LOAD
        return lib;
    }();
    return library;
}

// The writer's jump buffer in `png`, as png_jmpbuf(png) gives it.
std::jmp_buf& jumpBuffer(png_structp png) {
    return *pngLibrary().png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf));
}

// libpng reports its errors here instead of on stderr; the writer says what
// failed in its own one line.
[[noreturn]] void quietPngError(png_structp png, png_const_charp) { std::longjmp(jumpBuffer(png), 1); }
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
    AtomicFile f(path);
    std::FILE* out = f.stream();
    if (!out) return f.error();
    std::fprintf(out, "P5\n%d %d\n15\n", kScreenWidth, kScreenHeight);
    const std::size_t n = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
    if (std::fwrite(frame.indices, 1, n, out) != n) return openError();
    return f.commit();
}

std::string writePng(const std::string& path, const FrameView& frame, int scale) {
    const PngLibrary& lib = pngLibrary();
    if (!lib.error.empty()) return lib.error;
    AtomicFile f(path);
    std::FILE* out = f.stream();
    if (!out) return f.error();
    // From here a set errno is the reason a write failed.
    errno = 0;
    png_structp png = lib.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietPngError, quietPngWarning);
    if (!png) return "out of memory";
    png_infop info = lib.png_create_info_struct(png);
    if (!info) {
        lib.png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    const auto colours = colourBytes(frame.background);
    std::vector<Rgb> colourRow(kScreenWidth + 1);
    std::vector<Rgb> scaled(scale > 1 ? static_cast<std::size_t>(kScreenWidth) * scale : 0);
    if (setjmp(jumpBuffer(png))) {
        lib.png_destroy_write_struct(&png, &info);
        return errno != 0 ? openError() : "PNG encoder failed";
    }
    lib.png_init_io(png, out);
    lib.png_set_IHDR(png, info, kScreenWidth * scale, kScreenHeight * scale, 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The program's pictures are long runs of a few colours: without row
    // filters and with zlib's run-length strategy they pack nearly as small
    // as with the defaults, several times faster. A run-length match never
    // reaches back more than a byte, so a small window and hash table cost
    // nothing in size: zlib then claims and clears 80 KiB instead of 256 KiB
    // (fresh pages, each a fault), and slides its window with less work.
    // The smaller blocks of memory level 5 even pack a little smaller.
    lib.png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    lib.png_set_compression_strategy(png, Z_RLE);
    lib.png_set_compression_level(png, Z_BEST_SPEED);
    lib.png_set_compression_window_bits(png, 14);
    lib.png_set_compression_mem_level(png, 5);
    lib.png_write_info(png, info);
    static_assert(sizeof(Rgb) == 3, "rows are written as packed RGB triples");
    const Rgb* row = scale > 1 ? scaled.data() : colourRow.data();
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint8_t* indices = frame.indices + y * kScreenWidth;
        // A row like the one above (most of a picture's empty rows) is
        // already in the buffer.
        if (y == 0 || std::memcmp(indices, indices - kScreenWidth, kScreenWidth) != 0) {
            rowToRgb(indices, colours, colourRow.data());
            if (scale > 1) scaleRow(colourRow.data(), kScreenWidth, scale, scaled.data());
        }
        for (int r = 0; r < scale; ++r) lib.png_write_row(png, reinterpret_cast<png_const_bytep>(row));
    }
    lib.png_write_end(png, nullptr);
    lib.png_destroy_write_struct(&png, &info);
    return f.commit();
}

std::string writeSnapshot(const std::string& path, const FrameView& frame, int scale) {
    const bool pgm = path.size() >= 4 && path.compare(path.size() - 4, 4, ".pgm") == 0;
    return pgm ? writeIndexPgm(path, frame) : writePng(path, frame, scale);
}

}  // namespace lumiroka
