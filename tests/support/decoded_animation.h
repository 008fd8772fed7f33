// Animations as a viewer shows them: every frame as the whole picture after
// it. The picture tests and the desktop's end-to-end tests read GIFs with it.
#pragma once

#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lumiroka::test {

// One frame of a decoded animation: the whole picture after it, and how long
// it is shown.
struct DecodedFrame {
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB
    int durationMs = 0;
};
struct Decoded {
    int width = 0, height = 0;
    bool loopsForever = false;
    std::vector<DecodedFrame> frames;
};

// Decodes every frame of a GIF, each composited over the ones before it;
// its faults are test failures.
inline Decoded DecodeGif(const std::string& path) {
    Decoded d;
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) {
        ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(code);
        return d;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "cannot decode " << path;
        DGifCloseFile(gif, nullptr);
        return d;
    }
    d.width = gif->SWidth;
    d.height = gif->SHeight;
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(d.width) * d.height, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = image.ExtensionBlocks[e];
            const ExtensionBlock& next = image.ExtensionBlocks[e + 1];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3)
                d.loopsForever = next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0;
        }
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK) << "frame " << i;
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT) << "frame " << i;
        const GifImageDesc& desc = image.ImageDesc;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const int index = image.RasterBits[y * desc.Width + x];
                if (index == control.TransparentColor) continue;
                const GifColorType c = map->Colors[index];
                canvas[static_cast<std::size_t>(desc.Top + y) * d.width + desc.Left + x] =
                    static_cast<std::uint32_t>(c.Red) << 16 | c.Green << 8 | c.Blue;
            }
        d.frames.push_back({canvas, control.DelayTime * 10});
    }
    DGifCloseFile(gif, nullptr);
    return d;
}

}  // namespace lumiroka::test
