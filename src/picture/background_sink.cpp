/*
 * Pictures pass through a bounded queue to one worker thread, which calls the inner sink with the
 * lock released, so more can be queued while one is encoded. The inner sink's first error stops
 * further encoding and comes back from later add() calls and from finish().
 */
#include "picture/background_sink.h"

#include <utility>

namespace lumiroka {

BackgroundSink::BackgroundSink(std::unique_ptr<AnimationSink> inner)
    : inner_(std::move(inner)), worker_([this] { work(); }) {}

BackgroundSink::~BackgroundSink() {
    if (!finished_) finish();
}

std::string BackgroundSink::add(const Picture& picture, int startCs, int endCs) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.size() < kMaxWaiting || !error_.empty(); });
    if (!error_.empty()) return error_;
    Job job{{}, startCs, endCs};
    if (!spare_.empty()) {
        job.picture = std::move(spare_.back());
        spare_.pop_back();
    }
    job.picture.indices.assign(picture.indices.begin(), picture.indices.end());
    job.picture.background = picture.background;
    jobs_.push_back(std::move(job));
    changed_.notify_all();
    return {};
}

void BackgroundSink::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !jobs_.empty() || closing_; });
        // closing_ alone does not end the loop: the queue is emptied first.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        // Only this thread writes error_, so it may read it unlocked. After an error the remaining
        // jobs are drained without encoding.
        std::string err = error_.empty() ? inner_->add(job.picture, job.startCs, job.endCs) : std::string();
        lock.lock();
        if (!err.empty() && error_.empty()) error_ = std::move(err);
        spare_.push_back(std::move(job.picture));
        changed_.notify_all();
    }
}

std::string BackgroundSink::failure() {
    std::lock_guard lock(mutex_);
    return error_;
}

std::string BackgroundSink::finish() {
    if (finished_) return "animation already finished";
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    worker_.join();
    finished_ = true;
    // The joined worker was the only writer of error_, so no lock is needed.
    std::string err = error_;
    std::string finishErr = inner_->finish();
    return err.empty() ? finishErr : err;
}

}  // namespace lumiroka
