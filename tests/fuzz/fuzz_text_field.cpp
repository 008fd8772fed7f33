// The text-field rule of the line input: a field after leading blanks and
// tabs, either between double quotes or up to the first comma; checked
// against what the rule says of any line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::string field = lumiroka::parseTextField(line);
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    const std::string_view rest = line.substr(start);
    if (!rest.empty() && rest[0] == '"') {
        // The text after the quote, up to the next quote or the end.
        FUZZ_CHECK(rest.substr(1).substr(0, field.size()) == field);
        FUZZ_CHECK(field.find('"') == std::string::npos);
        FUZZ_CHECK(1 + field.size() == rest.size() || rest[1 + field.size()] == '"');
    } else {
        // The text up to the first comma or the end, blanks included.
        FUZZ_CHECK(rest.substr(0, field.size()) == field);
        FUZZ_CHECK(field.find(',') == std::string::npos);
        FUZZ_CHECK(field.size() == rest.size() || rest[field.size()] == ',');
    }
    return 0;
}
