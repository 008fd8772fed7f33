/*
 * Picks a cache folder from the environment, creates it and names it in XCOMPOSECACHE for libX11
 * to find. composeCacheFolder only computes the path from its arguments; offerComposeCache reads
 * the environment and touches the disk.
 */
#include "desktop/compose_cache.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lumiroka::desktop {

namespace {

bool given(const char* value) { return value && *value; }

}  // namespace

std::string composeCacheFolder(bool root, const char* xcomposecache, const char* xdgCacheHome, const char* home) {
    if (root || given(xcomposecache)) return {};
    // A relative XDG_CACHE_HOME is to be ignored, as the XDG base directory rules say.
    std::filesystem::path base;
    if (given(xdgCacheHome) && std::filesystem::path(xdgCacheHome).is_absolute())
        base = xdgCacheHome;
    else if (given(home))
        base = std::filesystem::path(home) / ".cache";
    else
        return {};
    return (base / "lumiroka" / "x11-compose").string();
}

void offerComposeCache() {
    const std::string folder = composeCacheFolder(geteuid() == 0, std::getenv("XCOMPOSECACHE"),
                                                  std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    if (folder.empty()) return;
    // With an error_code these calls report failure instead of throwing, so a folder that cannot
    // be made just leaves the environment as it was. One that already exists is no error.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) return;
    setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace lumiroka::desktop
