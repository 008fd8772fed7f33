#include "desktop/compose_cache.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lumiroka::desktop {

namespace {

bool given(const char* value) { return value && *value; }

}  // namespace

std::string composeCacheFolder(const char* xcomposecache, const char* xdgCacheHome, const char* home) {
    if (given(xcomposecache)) return {};
    // A relative cache path is to be ignored.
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
    const std::string folder =
        composeCacheFolder(std::getenv("XCOMPOSECACHE"), std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    if (folder.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) return;
    setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace lumiroka::desktop
