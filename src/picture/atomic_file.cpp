#include "picture/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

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

}  // namespace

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
    // Room for the dot and the suffix within a file name's 255 bytes.
    const std::string stem = "." + name.substr(0, 200) + ".";
    for (unsigned attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = folder + stem + randomSuffix(attempt);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
    done_ = true;
    return {};
}

void AtomicFile::discard() {
    if (done_) return;
    const int saved = errno;
    closeAll();
    if (!temp_.empty()) ::unlink(temp_.c_str());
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
