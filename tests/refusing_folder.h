// A folder that refuses new files, for the tests of failed writes. For a
// user it is a folder without write permission; root writes there all the
// same, so for root it is an immutable folder (which root cannot add to
// either) where the file system has that flag.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace lumiroka::test {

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
