/*
 * Writes pictures as a looping GIF in which a frame after the first covers only the box of pixels
 * that changed. Each frame is compared with the one before, so pictures must come in order. The
 * header goes out once, from begin() or the first add(), and fixes the global colours. Encoded
 * bytes go from giflib through writeOut() into the AtomicFile's stream, and finish() puts the file
 * in place only if the writes succeeded.
 */
#include "picture/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "picture/atomic_file.h"
#include "picture/scale.h"
#include "platform/palette.h"

namespace lumiroka {

namespace {

// Indices 0..15 are the canvas's; 16 marks a pixel the frame leaves as it
// was. GIF colour maps come in powers of two.
constexpr int kTransparentIndex = 16;
// Seventeen indices (0 to 16) need the next power of two, 32 entries, which is 5 bits.
constexpr int kColourMapSize = 32;
constexpr int kColourBits = 5;
// The longest delay one GIF frame can carry (a 16-bit count of cs).
constexpr int kMaxDelayCs = 65535;

GifFileType* file(void* gif) { return static_cast<GifFileType*>(gif); }

// Owns one giflib colour map. giflib copies the colours, both here and when a map is put into the
// file, so the array and this object may go once the call returns.
struct ColourMap {
    ColorMapObject* map;
    explicit ColourMap(int background) {
        GifColorType colours[kColourMapSize] = {};
        const auto palette = paletteFor(background);
        for (int i = 0; i < 16; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
        map = GifMakeMapObject(kColourMapSize, colours);
    }
    ~ColourMap() { GifFreeMapObject(map); }
    ColourMap(const ColourMap&) = delete;
    ColourMap& operator=(const ColourMap&) = delete;
};

// The box of canvas pixels whose colour differs between two pictures: the
// index changed, or it is index 0 and the background colour changed.
struct Box {
    // Starts inside out, so the first changed row sets all four edges and an untouched box counts
    // as empty (-1 < kScreenWidth).
    int x0 = kScreenWidth, y0 = kScreenHeight, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
};

bool differs(const Picture& before, const Picture& after, std::size_t i) {
    return before.indices[i] != after.indices[i] || (after.indices[i] == 0 && before.background != after.background);
}

Box changedBox(const Picture& before, const Picture& after) {
    Box box;
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
        // Equal bytes prove a row unchanged only under the same background; otherwise its index 0
        // pixels have changed colour.
        if (before.background == after.background &&
            std::memcmp(&before.indices[row], &after.indices[row], kScreenWidth) == 0)
            continue;
        int first = 0, last = kScreenWidth - 1;
        while (first <= last && !differs(before, after, row + first)) ++first;
        // Happens when the background changed but the row has no index 0. Past this check a
        // differing pixel exists, so the backward search stops at `first` at the latest.
        if (first > last) continue;
        while (!differs(before, after, row + last)) --last;
        box.x0 = std::min(box.x0, first);
        box.x1 = std::max(box.x1, last);
        box.y0 = std::min(box.y0, y);
        box.y1 = y;
    }
    return box;
}

}  // namespace

std::unique_ptr<GifWriter> GifWriter::create(const std::string& path, int scale, std::string& error) {
    // Not giflib's own EGifOpenFileName, which makes the file readable by
    // its owner only, and writes in place.
    auto out = std::make_unique<AtomicFile>(path);
    if (!out->ok()) {
        error = out->error();
        return nullptr;
    }
    std::FILE* stream = out->stream();
    if (!stream) {
        error = out->error();
        return nullptr;
    }
    std::unique_ptr<GifWriter> writer(new GifWriter());
    int code = 0;
    GifFileType* gif = EGifOpen(writer.get(), [](GifFileType* g, const GifByteType* bytes, int length) {
        return writeOut(g, bytes, length);
    }, &code);
    // `out` is still local here, so returning destroys it and removes the hidden file.
    if (!gif) {
        error = GifErrorString(code);
        return nullptr;
    }
    writer->gif_ = gif;
    writer->out_ = std::move(out);
    writer->stream_ = stream;
    writer->scale_ = scale;
    return writer;
}

// giflib's write callback. The first failure's errno is kept, since giflib's own code would not
// tell a full disk from other causes; after it, all further output is refused. Returning 0 reports
// the short write to giflib.
int GifWriter::writeOut(void* gif, const unsigned char* bytes, int length) {
    auto* self = static_cast<GifWriter*>(file(gif)->UserData);
    if (self->writeError_ != 0) return 0;
    if (std::fwrite(bytes, 1, static_cast<std::size_t>(length), self->stream_) == static_cast<std::size_t>(length))
        return length;
    self->writeError_ = errno != 0 ? errno : EIO;
    return 0;
}

// gif_ is still set only if finish() never ran. Closing writes through writeOut(), which works
// because the members outlive this body; out_ then discards the uncommitted file.
GifWriter::~GifWriter() {
    if (gif_) EGifCloseFile(file(gif_), nullptr);
}

std::string GifWriter::failure() {
    const int code = file(gif_)->Error;
    if (writeError_ != 0) return std::strerror(writeError_);
    const char* text = GifErrorString(code);
    return text ? text : "GIF encoder failed";
}

std::string GifWriter::putHeader(int background) {
    // Must precede the screen descriptor, which writes the version stamp: the loop and control
    // extensions belong to GIF89a.
    EGifSetGifVersion(file(gif_), true);
    const ColourMap global(background);
    if (EGifPutScreenDesc(file(gif_), kScreenWidth * scale_, kScreenHeight * scale_, kColourBits, 0, global.map) ==
        GIF_ERROR)
        return failure();
    // The NETSCAPE2.0 block: loop forever (a loop count of 0).
    static constexpr unsigned char kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(file(gif_), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(file(gif_), 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(file(gif_), sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(file(gif_)) == GIF_ERROR)
        return failure();
    // Set only after the whole header succeeded; a negative value means it is still to be written.
    globalBackground_ = background;
    return {};
}

std::string GifWriter::putControl(int delayCs) {
    GraphicsControlBlock control{};
    // The frame stays on screen after its time, which is what lets transparent pixels show the
    // earlier picture.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delayCs;
    control.TransparentColor = kTransparentIndex;
    GifByteType block[4];
    const auto length = EGifGCBToExtension(&control, block);
    if (EGifPutExtension(file(gif_), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_ERROR)
        return failure();
    return {};
}

std::string GifWriter::putFrame(const Picture& picture, int delayCs) {
    Box box{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    if (havePrevious_) {
        box = changedBox(previous_, picture);
        // An unchanged picture still needs a frame to carry its time.
        if (box.empty()) box = {0, 0, 0, 0};
    }
    if (std::string err = putControl(delayCs); !err.empty()) return err;
    const int width = box.x1 - box.x0 + 1, height = box.y1 - box.y0 + 1;
    // Frames in another background than the first carry their own colours.
    std::unique_ptr<ColourMap> local;
    if (picture.background != globalBackground_) local = std::make_unique<ColourMap>(picture.background);
    if (EGifPutImageDesc(file(gif_), box.x0 * scale_, box.y0 * scale_, width * scale_, height * scale_, false,
                         local ? local->map : nullptr) == GIF_ERROR)
        return failure();
    std::vector<unsigned char> row(static_cast<std::size_t>(width));
    line_.resize(static_cast<std::size_t>(width) * scale_);
    for (int y = box.y0; y <= box.y1; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
        for (int x = box.x0; x <= box.x1; ++x) {
            const bool changed = !havePrevious_ || differs(previous_, picture, at + x);
            // The mask keeps canvas indices below 16, so none can be taken for the transparent
            // one.
            row[x - box.x0] = changed ? picture.indices[at + x] & 15 : kTransparentIndex;
        }
        scaleRow(row.data(), width, scale_, line_.data());
        // Scaling up repeats each row: at scale 3 a box 10 pixels wide gives lines of 30, each
        // sent three times.
        for (int r = 0; r < scale_; ++r)
            if (EGifPutLine(file(gif_), line_.data(), static_cast<int>(line_.size())) == GIF_ERROR) return failure();
    }
    previous_ = picture;
    havePrevious_ = true;
    return {};
}

// More time for the picture already shown: a 1 x 1 frame that changes nothing.
std::string GifWriter::putDelayOnly(int delayCs) {
    if (std::string err = putControl(delayCs); !err.empty()) return err;
    unsigned char pixel = kTransparentIndex;
    // No local colours are needed, whatever the background, as the only pixel is transparent.
    if (EGifPutImageDesc(file(gif_), 0, 0, 1, 1, false, nullptr) == GIF_ERROR ||
        EGifPutLine(file(gif_), &pixel, 1) == GIF_ERROR)
        return failure();
    return {};
}

std::string GifWriter::add(const Picture& picture, int startCs, int endCs) {
    if (!gif_) return "GIF already finished";
    // Cleared so that writeOut() cannot report an errno left by something earlier.
    errno = 0;
    if (globalBackground_ < 0)
        if (std::string err = putHeader(picture.background); !err.empty()) return err;
    anyPicture_ = true;
    int delay = endCs - startCs;
    if (std::string err = putFrame(picture, std::min(delay, kMaxDelayCs)); !err.empty()) return err;
    // A long delay is split: 150000 cs becomes a picture frame of 65535, then delay-only frames of
    // 65535 and 18930.
    for (delay -= kMaxDelayCs; delay > 0; delay -= kMaxDelayCs)
        if (std::string err = putDelayOnly(std::min(delay, kMaxDelayCs)); !err.empty()) return err;
    return {};
}

// Writes the header ahead of the first picture. The flush matters: the header may sit in the
// stream's buffer, and a failed write would otherwise show only later. A first picture with
// another background then carries local colours.
std::string GifWriter::begin(int background) {
    if (!gif_) return "GIF already finished";
    if (globalBackground_ < 0)
        if (std::string err = putHeader(background); !err.empty()) return err;
    errno = 0;
    if (std::fflush(stream_) != 0) {
        writeError_ = errno != 0 ? errno : EIO;
        return failure();
    }
    return {};
}

std::string GifWriter::finish() {
    if (!gif_) return "GIF already finished";
    errno = 0;
    int code = 0;
    GifFileType* gif = file(gif_);
    // Cleared before closing, so neither the destructor nor a second finish() touches the closed
    // encoder.
    gif_ = nullptr;
    if (!anyPicture_) {
        EGifCloseFile(gif, nullptr);
        out_->discard();
        return "nothing was shown";
    }
    // Closing writes the GIF's trailer through writeOut(), so writeError_ is looked at only
    // afterwards. The stream itself stays open for out_ to close.
    if (EGifCloseFile(gif, &code) == GIF_ERROR || writeError_ != 0) {
        const char* text = writeError_ != 0 ? std::strerror(writeError_) : GifErrorString(code);
        out_->discard();
        return text ? text : "GIF encoder failed";
    }
    // The stream is flushed and closed here: a write that fails now (the
    // last buffer on a full disk) is the commit's reason.
    return out_->commit();
}

}  // namespace lumiroka
