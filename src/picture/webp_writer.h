// Animated lossless WebP of the recorder's pictures, looping forever: the
// same frames and times as the GIF, about half its size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "picture/animation.h"
#include "picture/atomic_file.h"

namespace lumiroka {

// WebP's encoder allocates, copies and frees several canvases for every
// frame; by default each of them is a fresh mapping from the system, whose
// page faults cost a quarter of an export. A program that exports keeps such
// blocks in its heap instead (a process-wide setting of the C library).
void keepLargeBlocksInHeap();

class WebpWriter : public AnimationSink {
public:
    // Starts the file for `path` at once (an AtomicFile), so that an
    // unwritable path fails before the run; the animation is written into it
    // by finish and appears at `path` only when that succeeds. Returns nothing and
    // sets `error` when it cannot.
    static std::unique_ptr<WebpWriter> create(const std::string& path, int scale, std::string& error);
    ~WebpWriter() override;
    WebpWriter(const WebpWriter&) = delete;
    WebpWriter& operator=(const WebpWriter&) = delete;

    std::string add(const Picture& picture, int startCs, int endCs) override;
    std::string finish() override;

private:
    WebpWriter() = default;

    std::unique_ptr<AtomicFile> out_;
    int scale_ = 1;
    void* encoder_ = nullptr;  // WebPAnimEncoder*
    std::vector<std::uint32_t> argb_;
    int endCs_ = 0;
    bool empty_ = true;
};

}  // namespace lumiroka
