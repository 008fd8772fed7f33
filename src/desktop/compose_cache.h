// A folder for libX11's compiled compose table. Text input on X11 (dead keys,
// the Compose key) reads the locale's compose table when the display opens:
// for a UTF-8 locale that is half a megabyte of text, parsed anew at every
// start (about 15 ms, most of what SDL's display set-up costs). libX11 can
// keep the parsed table in a cache folder and map it back in well under a
// millisecond, but only where the user made one or names one; the program
// names its own in the user's cache folder. libX11 checks that a cached table
// still matches its source, and uses no cache for root.
#pragma once

#include <string>

namespace lumiroka::desktop {

// The folder to name, from the environment's values (nullptr where unset):
// none for root or where the user named one (XCOMPOSECACHE), else
// lumiroka/x11-compose in $XDG_CACHE_HOME (when it is an absolute path) or in
// ~/.cache.
std::string composeCacheFolder(bool root, const char* xcomposecache, const char* xdgCacheHome, const char* home);

// Makes that folder and names it in XCOMPOSECACHE; before the display opens.
// Nothing when there is no such folder or it cannot be made.
void offerComposeCache();

}  // namespace lumiroka::desktop
