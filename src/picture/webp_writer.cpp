#include "picture/webp_writer.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "picture/scale.h"
#include "platform/palette.h"

namespace lumiroka {

namespace {

WebPAnimEncoder* encoder(void* e) { return static_cast<WebPAnimEncoder*>(e); }

// Lossless effort, measured on scene 2: method 1 at quality 75 is within 1 %
// of the smallest size methods 0 to 4 reach, and among the fastest; the
// encoder's own frame analysis costs about as much again whatever is chosen.
constexpr int kLosslessMethod = 1;
constexpr float kLosslessQuality = 75;

std::string writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::strerror(errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

void keepLargeBlocksInHeap() {
    // Up to the size of a canvas at scale 8 (5120 x 3840 x 4 bytes) stays in
    // the heap, and the heap is not trimmed below what an export uses.
    // A C library without these settings (a wasm heap) never maps blocks.
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, 80 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

std::unique_ptr<WebpWriter> WebpWriter::create(const std::string& path, int scale, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) {
        ::close(fd);
        error = "WebP library version mismatch";
        return nullptr;
    }
    options.anim_params.loop_count = 0;  // forever
    options.allow_mixed = 0;
    WebPAnimEncoder* enc = WebPAnimEncoderNew(kScreenWidth * scale, kScreenHeight * scale, &options);
    if (!enc) {
        ::close(fd);
        error = "out of memory";
        return nullptr;
    }
    std::unique_ptr<WebpWriter> writer(new WebpWriter());
    writer->fd_ = fd;
    writer->scale_ = scale;
    writer->encoder_ = enc;
    return writer;
}

WebpWriter::~WebpWriter() {
    if (encoder_) WebPAnimEncoderDelete(encoder(encoder_));
    if (fd_ >= 0) ::close(fd_);
}

std::string WebpWriter::add(const Picture& picture, int startCs, int endCs) {
    if (!encoder_) return "WebP already finished";
    const auto palette = paletteFor(picture.background);
    std::array<std::uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i)
        colours[i] = 0xFF000000u | palette[i].r << 16 | palette[i].g << 8 | palette[i].b;
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (std::size_t i = 0; i < canvas.size(); ++i) canvas[i] = colours[picture.indices[i] & 15];
    const int width = kScreenWidth * scale_, height = kScreenHeight * scale_;
    argb_.resize(static_cast<std::size_t>(width) * height);
    scaleRect(canvas.data(), kScreenWidth, kScreenHeight, kScreenWidth, scale_, argb_.data());

    WebPConfig config;
    if (!WebPConfigInit(&config)) return "WebP library version mismatch";
    config.lossless = 1;
    config.method = kLosslessMethod;
    config.quality = kLosslessQuality;
    WebPPicture frame;
    if (!WebPPictureInit(&frame)) return "WebP library version mismatch";
    frame.use_argb = 1;
    frame.width = width;
    frame.height = height;
    frame.argb = argb_.data();
    frame.argb_stride = width;
    // WebP counts milliseconds; the boundaries are the GIF's.
    const bool ok = WebPAnimEncoderAdd(encoder(encoder_), &frame, startCs * 10, &config) != 0;
    endCs_ = endCs;
    empty_ = false;
    if (!ok) return WebPAnimEncoderGetError(encoder(encoder_));
    return {};
}

std::string WebpWriter::finish() {
    if (!encoder_) return "WebP already finished";
    WebPAnimEncoder* enc = encoder(encoder_);
    encoder_ = nullptr;
    std::string err;
    WebPData data;
    WebPDataInit(&data);
    if (empty_) {
        err = "nothing was shown";
    } else if (!WebPAnimEncoderAdd(enc, nullptr, endCs_ * 10, nullptr) || !WebPAnimEncoderAssemble(enc, &data)) {
        err = WebPAnimEncoderGetError(enc);
    } else {
        err = writeAll(fd_, data.bytes, data.size);
    }
    WebPDataClear(&data);
    WebPAnimEncoderDelete(enc);
    if (::close(fd_) != 0 && err.empty()) err = std::strerror(errno);
    fd_ = -1;
    return err;
}

}  // namespace lumiroka
