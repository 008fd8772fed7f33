// Where the desktop program lets libX11 keep its compiled compose table.
#include <gtest/gtest.h>

#include <string>

#include "desktop/compose_cache.h"

namespace lumiroka::desktop {
namespace {

// Being root or having a non-empty XCOMPOSECACHE gives an empty folder, whatever the other
// variables say. Otherwise an absolute XDG_CACHE_HOME is the base, and failing that HOME with
// "/.cache" added; with neither, the folder is empty too.
TEST(ComposeCache, TheFolderIsInTheUsersCacheUnlessTheUserChoseOneOrIsRoot) {
    struct Case {
        bool root;
        // Here and in the next two fields nullptr is a variable that is not set, as getenv reports
        // it.
        const char* xcomposecache;
        const char* xdgCacheHome;
        const char* home;
        std::string folder;
    };
    const Case cases[] = {
        {.root = false, .xcomposecache = nullptr, .xdgCacheHome = "/c", .home = "/h", .folder = "/c/lumiroka/x11-compose"},
        {.root = false, .xcomposecache = nullptr, .xdgCacheHome = nullptr, .home = "/h",
         .folder = "/h/.cache/lumiroka/x11-compose"},
        // Empty counts as unset; a relative cache folder is not taken.
        {.root = false, .xcomposecache = "", .xdgCacheHome = "", .home = "/h", .folder = "/h/.cache/lumiroka/x11-compose"},
        {.root = false, .xcomposecache = nullptr, .xdgCacheHome = "rel", .home = "/h",
         .folder = "/h/.cache/lumiroka/x11-compose"},
        {.root = false, .xcomposecache = "/mine", .xdgCacheHome = "/c", .home = "/h", .folder = ""},
        {.root = false, .xcomposecache = nullptr, .xdgCacheHome = nullptr, .home = nullptr, .folder = ""},
        // libX11 uses no cache for root.
        {.root = true, .xcomposecache = nullptr, .xdgCacheHome = "/c", .home = "/h", .folder = ""},
    };
    // The message writes "unset" for a null pointer, because streaming a null char pointer is
    // undefined behaviour. The designated initialisers in the table must follow the order of the
    // fields.
    for (const Case& c : cases)
        EXPECT_EQ(composeCacheFolder(c.root, c.xcomposecache, c.xdgCacheHome, c.home), c.folder)
            << "root " << c.root << ", XCOMPOSECACHE " << (c.xcomposecache ? c.xcomposecache : "unset")
            << ", XDG_CACHE_HOME " << (c.xdgCacheHome ? c.xdgCacheHome : "unset") << ", HOME "
            << (c.home ? c.home : "unset");
}

}  // namespace
}  // namespace lumiroka::desktop
