// What a saved picture or recording is called, and how long a recording may
// run: the same for the desktop's F12 / Shift+F12 and the page's buttons
// (the page asks the program, web/main.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <ctime>

namespace lumiroka {

// The longest recording, in program time.
inline constexpr double kMaxRecordingSeconds = 600;

// lumiroka-YYYYMMDD-HHMMSS for a local time (`month` 1 to 12): the name of a
// picture or recording saved then, before its extension (NUL-terminated).
using CaptureStem = std::array<char, 25>;
constexpr CaptureStem captureStem(int year, int month, int day, int hour, int minute, int second) {
    CaptureStem stem{"lumiroka-00000000-000000"};
    long date = year * 10000L + month * 100L + day;
    long time = hour * 10000L + minute * 100L + second;
    for (std::size_t at = 16; at >= 9; --at, date /= 10) stem[at] = static_cast<char>('0' + date % 10);
    for (std::size_t at = 23; at >= 18; --at, time /= 10) stem[at] = static_cast<char>('0' + time % 10);
    return stem;
}
constexpr CaptureStem captureStem(const std::tm& local) {
    return captureStem(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace lumiroka
