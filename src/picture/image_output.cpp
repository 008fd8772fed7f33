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
    X(png_set_longjmp_fn) X(png_init_io) X(png_set_IHDR) X(png_set_PLTE) X(png_set_filter)   \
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

// A row of `width` (even) indices as 4-bit palette indices: two pixels a
// byte, the left one in the high half.
void packRow(const std::uint8_t* indices, int width, std::uint8_t* out) {
    for (int x = 0; x < width; x += 2)
        *out++ = static_cast<std::uint8_t>((indices[x] & 15) << 4 | (indices[x + 1] & 15));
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
    // The canvas has 16 colours: a 4-bit palette picture holds it exactly,
    // in a sixth of the bytes of RGB, and packs smaller and faster.
    const auto palette = paletteFor(frame.background);
    std::array<png_color, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    const int width = kScreenWidth * scale;
    std::vector<std::uint8_t> wide(scale > 1 ? width : 0), row(static_cast<std::size_t>(width) / 2);
    if (setjmp(jumpBuffer(png))) {
        lib.png_destroy_write_struct(&png, &info);
        return errno != 0 ? openError() : "PNG encoder failed";
    }
    lib.png_init_io(png, out);
    lib.png_set_IHDR(png, info, width, kScreenHeight * scale, 4, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    lib.png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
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
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint8_t* indices = frame.indices + y * kScreenWidth;
        // A row like the one above (most of a picture's empty rows) is
        // already in the buffer.
        if (y == 0 || std::memcmp(indices, indices - kScreenWidth, kScreenWidth) != 0) {
            if (scale > 1) scaleRow(indices, kScreenWidth, scale, wide.data());
            packRow(scale > 1 ? wide.data() : indices, width, row.data());
        }
        for (int r = 0; r < scale; ++r) lib.png_write_row(png, row.data());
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
