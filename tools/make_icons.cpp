// lumiroka-icons: cuts a square out of a picture of the program and scales it
// to the icon sizes of a desktop, as PNG files. Used by the build only.
//
//   lumiroka-icons PICTURE.png LEFT TOP SIDE OUTDIR SIZE...
//
// writes OUTDIR/lumiroka-SIZE.png for every SIZE. Each icon pixel is the mean
// of the picture's pixels under it, weighted by how much of each it covers, so
// the thin lines of the waves stay visible as softer colour at small sizes.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<float> rgb;  // 3 channels per pixel, row by row
};

bool readPng(const std::string& path, Picture& picture) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return false;
    picture.width = static_cast<int>(png.width);
    picture.height = static_cast<int>(png.height);
    picture.rgb.assign(bytes.begin(), bytes.end());
    return true;
}

bool writePng(const std::string& path, int side, const std::vector<float>& rgb) {
    std::vector<png_byte> bytes(rgb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i)
        bytes[i] = static_cast<png_byte>(std::lround(std::fmin(std::fmax(rgb[i], 0.0f), 255.0f)));
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(side);
    png.height = static_cast<png_uint_32>(side);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

// How much of source pixel `from + k` output pixel `i` covers, when `length`
// source pixels become `size` output pixels: one list per output pixel.
struct Weight {
    int source;
    float share;
};
std::vector<std::vector<Weight>> coverage(int from, int length, int size) {
    std::vector<std::vector<Weight>> weights(size);
    const double step = static_cast<double>(length) / size;
    for (int i = 0; i < size; ++i) {
        const double begin = i * step, end = (i + 1) * step;
        for (int k = static_cast<int>(begin); k < length && k < end; ++k) {
            const double covered = std::fmin(end, k + 1.0) - std::fmax(begin, static_cast<double>(k));
            if (covered > 0) weights[i].push_back({from + k, static_cast<float>(covered / step)});
        }
    }
    return weights;
}

// The square (left, top, side) of `picture` scaled to `size` x `size`. The
// background is the colour of the square's top-left pixel; everything else is
// ink. An icon pixel shows the mean colour of the ink under it over the
// background, as strongly as the ink covers it times `inkGain`: a line one
// picture pixel wide, which would fade to a tint when scaled down a lot,
// keeps its colour.
std::vector<float> scaledSquare(const Picture& picture, int left, int top, int side, int size, float inkGain) {
    const auto columns = coverage(left, side, size);
    const auto rows = coverage(top, side, size);
    const auto at = [&](int x, int y) { return &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3]; };
    const float* background = at(left, top);
    std::vector<float> out(static_cast<std::size_t>(size) * size * 3, 0.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float ink[3] = {0, 0, 0}, inkShare = 0;
            for (const Weight& r : rows[y])
                for (const Weight& c : columns[x]) {
                    const float* p = at(c.source, r.source);
                    if (p[0] == background[0] && p[1] == background[1] && p[2] == background[2]) continue;
                    const float share = r.share * c.share;
                    for (int ch = 0; ch < 3; ++ch) ink[ch] += share * p[ch];
                    inkShare += share;
                }
            const float strength = std::fmin(1.0f, inkShare * inkGain);
            for (int ch = 0; ch < 3; ++ch) {
                const float inkColour = inkShare > 0 ? ink[ch] / inkShare : background[ch];
                out[(static_cast<std::size_t>(y) * size + x) * 3 + ch] =
                    background[ch] + strength * (inkColour - background[ch]);
            }
        }
    return out;
}

bool parseInt(const char* text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v < 0 || v > 100000) return false;
    value = static_cast<int>(v);
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "lumiroka-icons: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) return fail("usage: lumiroka-icons PICTURE.png LEFT TOP SIDE OUTDIR SIZE...");
    Picture picture;
    if (!readPng(argv[1], picture)) return fail(std::string("cannot read ") + argv[1]);
    int left = 0, top = 0, side = 0;
    if (!parseInt(argv[2], left) || !parseInt(argv[3], top) || !parseInt(argv[4], side) || side == 0 ||
        left + side > picture.width || top + side > picture.height)
        return fail("the square must lie inside the picture");
    const std::string outDir = argv[5];
    for (int i = 6; i < argc; ++i) {
        int size = 0;
        if (!parseInt(argv[i], size) || size == 0) return fail(std::string("bad icon size ") + argv[i]);
        const std::string path = outDir + "/lumiroka-" + argv[i] + ".png";
        // Lines keep their strength when the picture shrinks to a half and
        // further; at the large sizes the ink is shown as it covers.
        const float inkGain = std::fmax(1.0f, static_cast<float>(side) / size / 2);
        if (!writePng(path, size, scaledSquare(picture, left, top, side, size, inkGain)))
            return fail("cannot write " + path);
    }
    return 0;
}
