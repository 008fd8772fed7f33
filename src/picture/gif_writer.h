// Animated GIF (GIF89a) of the recorder's pictures: the scheme's 16 colours,
// looping forever, each frame only the rectangle that changed, with its
// unchanged pixels transparent.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "picture/animation.h"
#include "picture/atomic_file.h"

namespace lumiroka {

class GifWriter : public AnimationSink {
public:
    // Starts the file for `path` (an AtomicFile: the animation appears
    // there only when finish succeeds). Returns nothing and sets `error`
    // when it cannot.
    static std::unique_ptr<GifWriter> create(const std::string& path, int scale, std::string& error);
    ~GifWriter() override;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Writes the file's head for a first picture on `background` and sends
    // it to the file at once: a recording that cannot be written (a full
    // disk) is known before its first picture is. Optional; add() writes
    // the head otherwise. Returns the error, or an empty text.
    std::string begin(int background);
    std::string add(const Picture& picture, int startCs, int endCs) override;
    std::string finish() override;

private:
    GifWriter() = default;
    std::string putHeader(int background);
    std::string putFrame(const Picture& picture, int delayCs);
    std::string putDelayOnly(int delayCs);
    std::string putControl(int delayCs);
    std::string failure();

    // giflib's writes go through here into `out_`'s stream, so that the
    // system's reason of a failed write is kept (giflib only says "Write
    // failed (disk full?)", whatever it was).
    static int writeOut(void* gif, const unsigned char* bytes, int length);

    void* gif_ = nullptr;  // GifFileType*
    std::unique_ptr<AtomicFile> out_;
    std::FILE* stream_ = nullptr;
    int writeError_ = 0;  // errno of the first write that failed
    bool anyPicture_ = false;
    int scale_ = 1;
    int globalBackground_ = -1;  // the background value of the global colour map
    Picture previous_;           // what the file shows after its last frame
    bool havePrevious_ = false;
    std::vector<unsigned char> line_;
};

}  // namespace lumiroka
