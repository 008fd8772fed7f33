// Ways to make writing a file fail, for the tests of outputs that must be
// whole or not there: a file-size limit in place of a full disk, and a
// folder that refuses new files.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <utility>

namespace lumiroka::test {

// A file-size limit for this process and the ones it starts from now on:
// writes past `bytes` fail with EFBIG (SIGXFSZ is ignored, as a full disk
// fails a write without a signal). The old limit is back when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*signal_)(int) = nullptr;
};

// A folder that refuses new files. For a user it is a folder without write
// permission; root writes there all the same, so for root it is an
// immutable folder (which root cannot add to either) where the file system
// has that flag.
class RefusingFolder {
public:
    // Makes `folder` refuse new files; ok() says whether that worked, and
    // how() in what way (or why not).
    explicit RefusingFolder(std::string folder) : folder_(std::move(folder)) {
        if (::geteuid() != 0) {
            ok_ = ::chmod(folder_.c_str(), 0555) == 0;
            how_ = ok_ ? "without write permission" : "chmod failed";
            return;
        }
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        ok_ = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
              (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0) ::close(fd);
        how_ = ok_ ? "immutable (root writes into a folder without write permission)"
                   : "root writes into a folder without write permission, and this file system has no "
                     "immutable folders";
    }
    ~RefusingFolder() {
        if (!ok_) return;
        if (::geteuid() != 0) {
            ::chmod(folder_.c_str(), 0755);
            return;
        }
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
    }
    RefusingFolder(const RefusingFolder&) = delete;
    RefusingFolder& operator=(const RefusingFolder&) = delete;

    bool ok() const { return ok_; }
    const std::string& how() const { return how_; }

private:
    std::string folder_;
    bool ok_ = false;
    std::string how_;
};

}  // namespace lumiroka::test
