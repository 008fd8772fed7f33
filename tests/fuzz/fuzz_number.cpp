// The number reader against a reference of its own: the longest prefix that
// the rules allow (blanks, sign, digits with at most one point, an exponent
// "E" or "D" with sign and digits) read by the C library straight to single
// precision and held within the largest finite value.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

float ReferenceNumber(std::string_view s) {
    std::size_t i = s.find_first_not_of(" \t");
    if (i == std::string_view::npos) return 0;
    std::string n;
    if (s[i] == '+' || s[i] == '-') n += s[i++];
    std::size_t digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) n += s[i];
    if (i < s.size() && s[i] == '.')
        for (n += s[i++]; i < s.size() && IsDigit(s[i]); ++i, ++digits) n += s[i];
    if (digits == 0) return 0;
    if (i + 1 < s.size() && std::strchr("EeDd", s[i]) && s[i] != '\0') {
        std::size_t j = i + 1;
        std::string e = "e";
        if (s[j] == '+' || s[j] == '-') e += s[j++];
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) e += s[j++];
            n += e;
        }
    }
    const float v = std::strtof(n.c_str(), nullptr);
    return std::fmax(-FLT_MAX, std::fmin(FLT_MAX, v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The line input keeps at most 255 characters.
    if (size > 1024) return 0;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const float got = lumiroka::parseNumber(line);
    const float want = ReferenceNumber(line);
    FUZZ_CHECK(!std::isnan(got));
    FUZZ_CHECK(got == want && std::signbit(got) == std::signbit(want));
    return 0;
}
