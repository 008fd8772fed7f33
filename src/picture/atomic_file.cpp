#include "picture/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <string_view>
#include <vector>

namespace lumiroka {

namespace {

std::string lastError() { return std::strerror(errno); }

// The folder part of `path` with its slash ("" for the current folder) and
// the name after it.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// --- unfinished files and signals -------------------------------------------
// The hidden files being written now, so that a signal that ends the program
// (Ctrl+C, a terminal hung up, kill, a file-size limit) takes them along: a
// fixed table a handler can read without locks.
constexpr int kMaxLive = 32;
char gLivePaths[kMaxLive][PATH_MAX];
std::atomic<bool> gLiveUsed[kMaxLive];
std::mutex gLiveMutex;
int gLiveCount = 0;

#ifndef __EMSCRIPTEN__
// The signals whose default action ends the program without a core.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
struct sigaction gBefore[std::size(kEndingSignals)];
bool gTaken[std::size(kEndingSignals)];

extern "C" void removeUnfinishedAndEnd(int signal) {
    for (int i = 0; i < kMaxLive; ++i)
        if (gLiveUsed[i].load(std::memory_order_acquire)) ::unlink(gLivePaths[i]);
    // The default action then ends the program as the signal asked.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(signal, &dfl, nullptr);
    ::raise(signal);
}

// Only a signal left at its default (the program would end at once) is
// taken: one the program ignores stays ignored (a write past a file-size
// limit then fails as on a full disk), and one it handles itself (SDL turns
// Ctrl+C into a polite quit, which finishes the files) stays its own.
void takeSignals() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        gTaken[i] = false;
        if (::sigaction(kEndingSignals[i], nullptr, &gBefore[i]) != 0) continue;
        if ((gBefore[i].sa_flags & SA_SIGINFO) || gBefore[i].sa_handler != SIG_DFL) continue;
        struct sigaction mine {};
        mine.sa_handler = removeUnfinishedAndEnd;
        ::sigfillset(&mine.sa_mask);
        gTaken[i] = ::sigaction(kEndingSignals[i], &mine, nullptr) == 0;
    }
}

void giveSignalsBack() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        if (gTaken[i]) ::sigaction(kEndingSignals[i], &gBefore[i], nullptr);
}
#else
void takeSignals() {}
void giveSignalsBack() {}
#endif

// Notes `path` as being written; -1 when the table is full (it is then only
// not removed by a signal).
int noteUnfinished(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    const std::lock_guard<std::mutex> lock(gLiveMutex);
    for (int i = 0; i < kMaxLive; ++i) {
        if (gLiveUsed[i].load(std::memory_order_relaxed)) continue;
        std::memcpy(gLivePaths[i], path.c_str(), path.size() + 1);
        gLiveUsed[i].store(true, std::memory_order_release);
        if (gLiveCount++ == 0) takeSignals();
        return i;
    }
    return -1;
}

void forgetUnfinished(int slot) {
    if (slot < 0) return;
    const std::lock_guard<std::mutex> lock(gLiveMutex);
    gLiveUsed[slot].store(false, std::memory_order_release);
    if (--gLiveCount == 0) giveSignalsBack();
}

// --- hidden names -------------------------------------------------------------
// ".NAME.lumiroka-PID-xxxxxx": the writer's process, so that one left behind
// by a program that was killed (kill -9, a power cut) is known as ours and as
// no longer written.
constexpr std::string_view kTempMark = ".lumiroka-";

// A few letters that make the hidden name unlikely to be taken already.
std::string randomSuffix(unsigned attempt) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long v = static_cast<unsigned long>(now.tv_nsec) ^ static_cast<unsigned long>(::getpid()) << 20 ^
                      static_cast<unsigned long>(attempt) * 2654435761u;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (int i = 0; i < 6; ++i, v /= 36) s += kLetters[v % 36];
    return s;
}

// The process a hidden name of ours was written by, or 0 for a name that is
// not ours.
pid_t writerOf(std::string_view name) {
    if (name.empty() || name[0] != '.') return 0;
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    std::string_view rest = name.substr(mark + kTempMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 6) return 0;
    long long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 1 << 30) return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : rest.substr(dash + 1))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return 0;
    return static_cast<pid_t>(pid);
}

#ifndef __EMSCRIPTEN__
// When process `pid` started (seconds since the epoch), or -1 when unknown.
double startOf(pid_t pid) {
    const auto number = [](const std::string& file, const char* after, int field) -> double {
        std::FILE* f = std::fopen(file.c_str(), "r");
        if (!f) return -1;
        char buf[4096];
        const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = '\0';
        const char* at = after ? std::strstr(buf, after) : std::strrchr(buf, ')');
        if (!at) return -1;
        at += after ? std::strlen(after) : 1;
        for (int i = 0; i < field; ++i) {
            at = std::strchr(at + 1, ' ');
            if (!at) return -1;
        }
        return std::strtod(at, nullptr);
    };
    // Field 22 of /proc/PID/stat is the start in clock ticks after boot:
    // 19 blanks on from the one after the ')' that ends the name (field 2).
    const double ticks = number("/proc/" + std::to_string(pid) + "/stat", nullptr, 19);
    const double boot = number("/proc/stat", "btime", 0);
    if (ticks < 0 || boot < 0) return -1;
    return boot + ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}
#endif

}  // namespace

void removeStaleTempFiles(const std::string& folder) {
#ifndef __EMSCRIPTEN__
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* e = ::readdir(dir)) {
        const pid_t pid = writerOf(e->d_name);
        if (pid <= 0 || pid == ::getpid()) continue;
        const std::string path = prefix + e->d_name;
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Its writer is gone, or the number is another program's now, one
        // that started after the file was last written.
        const bool gone = ::kill(pid, 0) != 0 && errno == ESRCH;
        const double started = gone ? -1 : startOf(pid);
        if (gone || started > static_cast<double>(st.st_mtime) + 1) ::unlink(path.c_str());
    }
    ::closedir(dir);
#else
    (void)folder;
#endif
}

AtomicFile::AtomicFile(const std::string& path) : target_(path) {
    // What the path names, and where it is a link what the link names.
    struct stat st{};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    int statError = errno;
    const bool isLink = exists && S_ISLNK(st.st_mode);
    if (isLink) {
        exists = ::stat(path.c_str(), &st) == 0;
        statError = errno;
    }
    if (exists && isLink) {
        // What the link points to is replaced, not the link itself.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        }
    }
    if ((exists && !S_ISREG(st.st_mode)) || (!exists && isLink)) {
        // A device, a pipe or a folder is written as it is, if at all; a
        // link to nothing yet makes the file it names, as opening it would.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (exists ? 0 : O_CREAT | O_TRUNC), 0666);
        if (fd_ < 0) error_ = lastError();
        return;
    }
    // A file that may not be written is refused as opening it would be,
    // although its folder would let it be replaced.
    if (exists && ::access(path.c_str(), W_OK) != 0) {
        error_ = lastError();
        return;
    }
    if (!exists && statError != ENOENT) {
        error_ = std::strerror(statError);
        return;
    }
    std::string folder, name;
    splitPath(target_, folder, name);
    if (name.empty()) {
        errno = EISDIR;
        error_ = lastError();
        return;
    }
    // What a program killed while it wrote here left behind goes first,
    // once per folder.
    {
        static std::mutex cleaned;
        static std::vector<std::string> folders;
        const std::lock_guard<std::mutex> lock(cleaned);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            removeStaleTempFiles(folder);
            folders.push_back(folder);
        }
    }
    // Room for the dot and the suffix within a file name's 255 bytes.
    const std::string stem = "." + name.substr(0, 200) + std::string(kTempMark) + std::to_string(::getpid()) + "-";
    for (unsigned attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = folder + stem + randomSuffix(attempt);
        // Noted before it exists: a signal between the two finds nothing to remove.
        slot_ = noteUnfinished(temp_);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            forgetUnfinished(slot_);
            slot_ = -1;
        }
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = lastError();
        temp_.clear();
        return;
    }
    if (exists) {
        // The new file takes the place of the old one with its mode, and for
        // root (who may) its owner.
        (void)::fchmod(fd_, st.st_mode & 07777);
        if (::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != ::getegid())) (void)::fchown(fd_, st.st_uid, st.st_gid);
    }
}

AtomicFile::~AtomicFile() {
    if (!done_) discard();
}

std::FILE* AtomicFile::stream() {
    if (stream_ || fd_ < 0 || !ownsFd_) return stream_;
    stream_ = ::fdopen(fd_, "wb");
    if (!stream_) error_ = lastError();
    return stream_;
}

int AtomicFile::releaseDescriptor() {
    ownsFd_ = false;
    return fd_;
}

std::string AtomicFile::closeAll() {
    std::string error;
    if (stream_) {
        if ((std::fflush(stream_) != 0 || std::ferror(stream_)) && error.empty()) error = lastError();
        if (std::fclose(stream_) != 0 && error.empty()) error = lastError();
        stream_ = nullptr;
    } else if (fd_ >= 0 && ownsFd_) {
        if (::close(fd_) != 0) error = lastError();
    }
    fd_ = -1;
    return error;
}

std::string AtomicFile::commit() {
    if (done_) return "already finished";
    if (!error_.empty()) {
        discard();
        return error_;
    }
    errno = 0;
    std::string error = closeAll();
    if (error.empty() && !temp_.empty()) {
        // An older file is swapped with the new one in one step, then removed
        // under the hidden name. A plain rename over it would do the same,
        // but ext4 starts writing the new file out at such a rename (its
        // guard for programs that save without fsync), which costs a short
        // render run more than its picture's own writes; the swap leaves that
        // to the usual writeback.
        // Where swapping is not known (no older file, another file system)
        // the rename does it.
        // (The page's recorder writes into its own memory file system, which
        // has no swap.)
#ifdef RENAME_EXCHANGE
        const bool swapped =
            ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0;
#else
        const bool swapped = false;
#endif
        if (swapped) {
            ::unlink(temp_.c_str());
        } else if (::rename(temp_.c_str(), target_.c_str()) != 0) {
            error = lastError();
        }
    }
    if (!error.empty()) {
        discard();
        return error;
    }
    forgetUnfinished(slot_);
    slot_ = -1;
    done_ = true;
    return {};
}

void AtomicFile::discard() {
    if (done_) return;
    const int saved = errno;
    closeAll();
    if (!temp_.empty()) ::unlink(temp_.c_str());
    forgetUnfinished(slot_);
    slot_ = -1;
    done_ = true;
    errno = saved;
}

std::string fileIdentity(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return {};
        return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    }
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path p = fs::absolute(path, error);
    // A link to a file that is not there yet names the file it will make.
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(fs::symlink_status(p, error))) break;
        const fs::path to = fs::read_symlink(p, error);
        if (error) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    const fs::path canonical = fs::weakly_canonical(p, error);
    return "path " + (error ? p.lexically_normal() : canonical).string();
}

bool sameOutputFile(const std::string& a, const std::string& b) {
    const std::string ia = fileIdentity(a);
    return !ia.empty() && ia == fileIdentity(b);
}

}  // namespace lumiroka
