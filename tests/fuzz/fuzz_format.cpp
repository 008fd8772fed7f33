// Number pictures with random pictures and values: the result is the number
// right-aligned in the picture's positions, rounded to its decimals, followed
// by the picture's literal text; or, when it does not fit (or is not
// finite), the number in full behind "%".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double)) return 0;
    double number;
    std::memcpy(&number, data, sizeof number);
    // Half the inputs as single-precision values, the only ones the program
    // formats.
    if (data[0] & 1) number = static_cast<float>(number);
    const std::string_view picture(reinterpret_cast<const char*>(data) + sizeof number, size - sizeof number);
    if (picture.size() > 64) return 0;
    const std::string out = lumiroka::formatUsing(picture, number);

    std::size_t end = 0;
    int before = 0, after = 0;
    bool point = false;
    for (; end < picture.size(); ++end) {
        if (picture[end] == '#') (point ? after : before) += 1;
        else if (picture[end] == '.' && !point) point = true;
        else break;
    }
    const std::string_view literal = picture.substr(end);
    FUZZ_CHECK(out.size() >= literal.size() && out.compare(out.size() - literal.size(), literal.size(), literal) == 0);
    const std::string shown = out.substr(0, out.size() - literal.size());
    if (!std::isfinite(number)) {
        FUZZ_CHECK(shown[0] == '%');
        return 0;
    }
    const bool overflow = !shown.empty() && shown[0] == '%';
    const std::string digits = overflow ? shown.substr(1) : shown;
    // A point without positions after it gives a whole number and shows no
    // point: the positions are the digits before it.
    const bool decimals = after > 0;
    if (!overflow) FUZZ_CHECK(static_cast<int>(digits.size()) == before + (decimals ? 1 + after : 0));
    // The digits read back give the number rounded to the picture's decimals.
    const std::size_t firstChar = digits.find_first_not_of(' ');
    FUZZ_CHECK(overflow || firstChar == std::string::npos || firstChar == digits.size() ||
               digits.substr(0, firstChar).find_first_not_of(' ') == std::string::npos);
    const std::string value = firstChar == std::string::npos ? "" : digits.substr(firstChar);
    FUZZ_CHECK(value.find_first_not_of("-0123456789.") == std::string::npos);
    const std::size_t dot = value.find('.');
    FUZZ_CHECK((dot == std::string::npos ? 0 : static_cast<int>(value.size() - dot - 1)) == after);
    char* parsedEnd = nullptr;
    const double back = std::strtod(value.c_str(), &parsedEnd);
    FUZZ_CHECK(!value.empty() && *parsedEnd == '\0');
    const double unit = std::pow(10.0, -after);
    FUZZ_CHECK(std::fabs(back - number) <= unit / 2 * (1 + 1e-9) + std::fabs(number) * 1e-15);
    return 0;
}
