/*
 * Saves still pictures and runs at most one recording at a time. Both paths choose a folder, check
 * it, and pick a free name before a writer is opened. A recording then lives in two members set
 * and cleared together: the recorder takes the presented frames and passes them to the sink, which
 * owns the GIF writer. Every way of ending it goes through stop, which finishes the file before
 * the objects are released. Results travel as plain values and become sentences only in describe.
 */
#include "desktop/capture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "picture/gif_writer.h"
#include "picture/image_output.h"
#include "picture/write_reason.h"
#include "platform/platform.h"

namespace lumiroka::desktop {

namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool isFolder(const std::string& path) {
    // The error_code overload keeps is_directory from throwing; a path that cannot be examined
    // counts as no folder.
    std::error_code ignored;
    return !path.empty() && fs::is_directory(path, ignored);
}

// What `xdg-user-dir PICTURES` prints, without its newline; empty when the
// tool is missing or fails.
std::string xdgUserDirPictures() {
    // The shell starts even when the tool is missing, so popen succeeds then too; the failure
    // shows only in the status from pclose.
    std::FILE* pipe = ::popen("xdg-user-dir PICTURES 2>/dev/null", "r");
    if (!pipe) return {};
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = ::pclose(pipe);
    if (status != 0) return {};
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A saved file as messages name it: its folder and name, the home folder as ~.
std::string shownPath(const std::string& path) {
    const std::string home = environment("HOME");
    std::string full = fs::absolute(path).lexically_normal().string();
    // An empty HOME or "/" is left out, since "~" would then replace nothing useful.
    if (home.size() > 1) {
        const std::string prefix = fs::path(home).lexically_normal().string();
        // The closing slash makes the match end at a folder boundary: with home "/home/a", the
        // file "/home/ab/x.png" must not be shortened.
        const std::string withSlash = prefix.ends_with('/') ? prefix : prefix + "/";
        if (full.starts_with(withSlash)) return "~/" + full.substr(withSlash.size());
    }
    return full;
}

}  // namespace

std::string picturesFolder() {
    // This folder is returned unchecked, so a wrong setting is reported by folderProblem instead
    // of being silently replaced by another folder.
    if (std::string dir = environment("XDG_PICTURES_DIR"); !dir.empty()) return dir;
    const std::string home = environment("HOME");
    // xdg-user-dir names the home folder when no pictures folder is set up.
    if (std::string dir = xdgUserDirPictures(); isFolder(dir) && fs::path(dir) != fs::path(home)) return dir;
    if (!home.empty())
        for (const char* name : {"Bilder", "Pictures"})
            if (const std::string dir = (fs::path(home) / name).string(); isFolder(dir)) return dir;
    return ".";
}

std::string newPicturePath(const std::string& folder, std::time_t when, const std::string& extension) {
    std::tm local{};
    localtime_r(&when, &local);
    const std::string stamp = captureStem(local).data();
    std::string path = (fs::path(folder) / (stamp + extension)).string();
    std::error_code ignored;
    // If exists fails, it returns false and the name counts as free; the writer then meets the
    // error itself.
    for (int n = 2; fs::exists(path, ignored) && n < 1000; ++n)
        path = (fs::path(folder) / (stamp + ("-" + std::to_string(n)) + extension)).string();
    return path;
}

std::string describe(const CaptureOutcome& outcome, const Catalogue& texts) {
    using Kind = CaptureOutcome::Kind;
    using Reason = CaptureOutcome::Reason;
    const std::string_view detail = outcome.detail;
    auto folder = [&](TextId id) { return FillText(texts.text(id), {{"folder", detail}}); };
    std::string reason;
    // The reason is worded first because it is inserted into the sentence of the kind below. Saved
    // and RecordingStarted do not use it.
    switch (outcome.reason) {
    case Reason::None: break;
    case Reason::NoPictureYet: reason = texts.text(TextId::StatusNoPictureYet); break;
    case Reason::WriteError: reason = FillText(texts.text(TextId::StatusWriteError), {{"error", reasonIn(texts, detail)}}); break;
    case Reason::FolderMissing: reason = folder(TextId::StatusFolderMissing); break;
    case Reason::FolderBlocked: reason = folder(TextId::StatusFolderBlocked); break;
    case Reason::FolderNoRights: reason = folder(TextId::StatusFolderNoRights); break;
    case Reason::FolderReadOnly: reason = folder(TextId::StatusFolderReadOnly); break;
    case Reason::FolderUnreachable: reason = folder(TextId::StatusFolderUnreachable); break;
    case Reason::NotAFolder: reason = folder(TextId::StatusNotAFolder); break;
    }
    switch (outcome.kind) {
    case Kind::Saved: return FillText(texts.text(TextId::StatusSaved), {{"file", detail}});
    case Kind::RecordingStarted: return std::string(texts.text(TextId::StatusRecording));
    case Kind::PictureNotSaved: return FillText(texts.text(TextId::StatusPictureNotSaved), {{"reason", reason}});
    case Kind::RecordingNotStarted: return FillText(texts.text(TextId::StatusRecordingNotStarted), {{"reason", reason}});
    case Kind::RecordingNotSaved: return FillText(texts.text(TextId::StatusRecordingNotSaved), {{"reason", reason}});
    }
    return {};
}

CaptureOutcome::Reason folderProblem(const std::string& folder) {
    using Reason = CaptureOutcome::Reason;
    // Turns errno into a reason for both system calls below. ENOTDIR means that something before
    // the last part of the path is no folder, as in "a.txt/b" when "a.txt" is a file.
    auto because = [](int error) {
        switch (error) {
        case ENOENT: return Reason::FolderMissing;
        case ENOTDIR: return Reason::FolderBlocked;
        case EACCES:
        case EPERM: return Reason::FolderNoRights;
        case EROFS: return Reason::FolderReadOnly;
        default: return Reason::FolderUnreachable;
        }
    };
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0) return because(errno);
    if (!S_ISDIR(st.st_mode)) return Reason::NotAFolder;
    // Asking the system, rather than reading the mode bits from stat, also reveals a read-only
    // file system (EROFS).
    if (::access(folder.c_str(), W_OK) != 0) return because(errno);
    return Reason::None;
}

CaptureOutcome Capture::savePicture(const FrameView& frame, int scale) {
    using Kind = CaptureOutcome::Kind;
    const std::string folder = picturesFolder();
    // Checking before writing lets the message name the folder and its problem instead of a
    // general write error.
    if (const auto problem = folderProblem(folder); problem != CaptureOutcome::Reason::None)
        return {Kind::PictureNotSaved, problem, folder};
    const std::string path = newPicturePath(folder, std::time(nullptr), ".png");
    if (std::string err = writePng(path, frame, scale); !err.empty())
        return {Kind::PictureNotSaved, CaptureOutcome::Reason::WriteError, err};
    return {Kind::Saved, CaptureOutcome::Reason::None, shownPath(path)};
}

CaptureOutcome Capture::toggleRecording(const FrameView& frame, double tick, int scale) {
    using Kind = CaptureOutcome::Kind;
    // A running recorder guarantees that stop returns an outcome, so the dereference is valid.
    // That outcome may still be a failed save.
    if (recording()) return *stop(tick);
    const std::string folder = picturesFolder();
    if (const auto problem = folderProblem(folder); problem != CaptureOutcome::Reason::None)
        return {Kind::RecordingNotStarted, problem, folder};
    // Kept in a member because stop needs the path later to name the saved file.
    path_ = newPicturePath(folder, std::time(nullptr), ".gif");
    std::string err;
    auto gif = GifWriter::create(path_, scale, err);
    // The file's head goes out at once: a full disk says so now.
    if (gif) err = gif->begin(frame.background);
    // Neither member has been set yet, so after a failure recording() stays false and the local
    // writer is released on return.
    if (!gif || !err.empty()) return {Kind::RecordingNotStarted, CaptureOutcome::Reason::WriteError, err};
    gif_ = std::make_unique<BackgroundSink>(std::move(gif));
    // The recorder is given the sink by reference, so the sink must be created first and outlive
    // it. The declaration order in the class ensures this on destruction too.
    recorder_ = std::make_unique<AnimationRecorder>(*gif_, tick);
    recorder_->frame(frame, tick);
    startTick_ = tick;
    return {Kind::RecordingStarted, CaptureOutcome::Reason::None, {}};
}

void Capture::presented(const FrameView& frame, double tick) {
    // Without a recording the frame is simply ignored, so callers need not ask first.
    if (recorder_) recorder_->frame(frame, tick);
}

std::optional<CaptureOutcome> Capture::stopIfFull(double tick) {
    const double end = startTick_ + kMaxRecordingSeconds * kTicksPerSecond;
    if (!recorder_ || tick < end) return std::nullopt;
    // Ends at the limit, not at the later tick of the call: with a start at 1000 and a limit of
    // 600 ticks, a call at 1605 still stops at 1600.
    return stop(end);
}

std::optional<CaptureOutcome> Capture::stopIfFailed(double tick) {
    // The sink exists whenever the recorder does, so testing the recorder is enough before using
    // it.
    if (!recorder_ || gif_->failure().empty()) return std::nullopt;
    return stop(tick);
}

std::optional<CaptureOutcome> Capture::stop(double tick) {
    if (!recorder_) return std::nullopt;
    // finish must run while both objects exist, and its error is kept because they are gone when
    // the outcome is built. The recorder is released before the sink it refers to. Afterwards
    // recording() is false even if writing failed, so a new recording can start.
    const std::string err = recorder_->finish(tick);
    recorder_.reset();
    gif_.reset();
    if (!err.empty()) return CaptureOutcome{CaptureOutcome::Kind::RecordingNotSaved, CaptureOutcome::Reason::WriteError, err};
    return CaptureOutcome{CaptureOutcome::Kind::Saved, CaptureOutcome::Reason::None, shownPath(path_)};
}

}  // namespace lumiroka::desktop
