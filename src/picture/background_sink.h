// An animation sink that encodes on a thread of its own: the program's
// thread only hands over a copy of each picture, so a recording costs the
// window next to nothing per frame, however long encoding a frame takes.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "picture/animation.h"

namespace lumiroka {

class BackgroundSink : public AnimationSink {
public:
    // Pictures waiting for the encoder at most; add() waits while there are
    // more (about 20 MB).
    static constexpr std::size_t kMaxWaiting = 64;

    explicit BackgroundSink(std::unique_ptr<AnimationSink> inner);
    // Finishes the inner sink if finish() was not called.
    ~BackgroundSink() override;
    BackgroundSink(const BackgroundSink&) = delete;
    BackgroundSink& operator=(const BackgroundSink&) = delete;

    // Queues the picture; returns the inner sink's first error so far (it
    // comes a picture or two late).
    std::string add(const Picture& picture, int startCs, int endCs) override;
    // Waits until every queued picture is encoded, then finishes the inner sink.
    std::string finish() override;
    // The inner sink's first error as soon as the encoder met it (a failed
    // write), or empty; for a caller that stops at once rather than with
    // the next picture.
    std::string failure();

private:
    struct Job {
        Picture picture;
        int startCs = 0;
        int endCs = 0;
    };
    void work();

    std::unique_ptr<AnimationSink> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;       // guarded by mutex_
    // Pictures already encoded, whose memory the next ones reuse (a fresh
    // 300 kB block a frame costs more than the copy itself).
    std::vector<Picture> spare_;  // guarded by mutex_
    std::string error_;          // guarded by mutex_
    bool closing_ = false;       // guarded by mutex_
    bool finished_ = false;
    std::thread worker_;
};

}  // namespace lumiroka
