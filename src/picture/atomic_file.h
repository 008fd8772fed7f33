// An output file that is whole or not there: it is written under a hidden
// name in the target's own folder (".NAME.lumiroka-PID-xxxxxx") and renamed
// over the target only once it is complete and closed without error. A run
// that fails part-way (a full disk, a file-size limit, a failing encoder)
// leaves the target as it was: the older file it held, or none. A signal
// that ends the program while a file is written (SIGINT, SIGTERM, SIGHUP,
// SIGXFSZ at their default action) removes the hidden file first; the
// signals' actions are as before once no file is being written. Every file the programs write goes
// through here: pictures, animations, the render tool's logs and the
// window's F12 and Shift+F12 files.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace lumiroka {

class AtomicFile {
public:
    // Starts a new file for `path`: mode 0666 less the umask, or the mode
    // (and, for root, the owner) of the file it replaces. A symbolic link is
    // followed and its target replaced. A target that exists but is no
    // regular file (a device such as /dev/full or /dev/null, a pipe) cannot
    // be replaced and is written directly. error() says why it could not
    // start; a target that exists but may not be written keeps refusing as
    // it would be refused when opened for writing.
    explicit AtomicFile(const std::string& path);
    // Removes the unfinished file unless commit() succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool ok() const { return error_.empty(); }
    // Why the file could not be started, or empty.
    const std::string& error() const { return error_; }

    // The descriptor to write to (-1 when it could not be started).
    int descriptor() const { return fd_; }
    // A buffered stream on the descriptor, made on first use (nullptr when
    // the file could not be started or the stream not be made).
    std::FILE* stream();
    // Hands the descriptor over to a writer that closes it itself (giflib);
    // commit() then only checks nothing else failed and renames.
    int releaseDescriptor();

    // Flushes and closes what is still open, then puts the file in place of
    // the target. Returns an empty text on success, else the reason; on
    // failure the unfinished file is removed and the target left alone.
    std::string commit();
    // Gives up: removes the unfinished file, leaves the target alone.
    void discard();

private:
    std::string closeAll();

    std::string target_;   // what the file becomes (a link already followed)
    std::string temp_;     // the hidden name it is written under; empty when written directly
    int fd_ = -1;
    bool ownsFd_ = true;
    std::FILE* stream_ = nullptr;
    std::string error_;
    bool done_ = false;
    int slot_ = -1;  // in the table of unfinished files a signal removes
};

// Removes the hidden files of ours in `folder` ("" for the current one) that
// nobody writes any more: those whose program has ended (killed while it
// wrote) or whose process number another program has taken since. A file
// that a running writer holds stays. Every new file does this once per
// folder; the desktop program does it for its pictures folder as it starts.
void removeStaleTempFiles(const std::string& folder);

// Which file a path names, for telling whether two paths are one file: an
// existing file by device and inode (so another link to it is the same), a
// file not there yet by its path made absolute and normalised with its
// links followed (also a link to a file not made yet). Empty for devices,
// pipes and folders (/dev/null, /dev/stdout), which take several outputs
// side by side and are never the same as anything.
std::string fileIdentity(const std::string& path);

// Whether two output paths name the same file, so that one output would
// replace the other (fileIdentity).
bool sameOutputFile(const std::string& a, const std::string& b);

}  // namespace lumiroka
