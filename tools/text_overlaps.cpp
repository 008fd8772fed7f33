// lumiroka-overlaps: the clashes of one language's texts with what the
// screens draw or clear beside them (scenes/text_clearance.h), for the
// catalogue's release check (tools/po_catalogue.py check --overlaps), which
// hands it the texts of a PO file before any program holds them.
//
// Reads lines of an entry's name, a tab and its text as the display draws it
// (the bytes of the catalogue's table, each byte below 32 and the backslash
// written \xHH); entries not given are German. Writes one line per clash: the
// entry's name, a tab, the fault.
#include <deque>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "scenes/text_clearance.h"

namespace {

using namespace lumiroka;

bool Unescape(const std::string& in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (i + 3 >= in.size() || in[i + 1] != 'x') return false;
        const std::string hex = in.substr(i + 2, 2);
        if (hex.size() != 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        out += static_cast<char>(std::stoi(hex, nullptr, 16));
        i += 3;
    }
    return true;
}

}  // namespace

int main(int argc, char**) {
    if (argc != 1) {
        std::cerr << "usage: lumiroka-overlaps < TEXTS (lines of NAME, a tab, TEXT)\n";
        return 2;
    }
    std::map<std::string, TextId> ids;
    for (std::size_t i = 0; i < kTextCount; ++i) ids[EntryName(static_cast<TextId>(i))] = static_cast<TextId>(i);
    const Catalogue& german = GermanCatalogue();
    std::vector<CatalogueEntry> entries(german.entries.begin(), german.entries.end());
    std::deque<std::string> texts;
    std::string line;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        const std::size_t tab = line.find('\t');
        const auto id = tab == std::string::npos ? ids.end() : ids.find(line.substr(0, tab));
        std::string text;
        if (id == ids.end() || !Unescape(line.substr(tab + 1), text)) {
            std::cerr << "lumiroka-overlaps: line " << number << ": expected an entry's name, a tab and its text\n";
            return 2;
        }
        entries[static_cast<std::size_t>(id->second)] = {.text = texts.emplace_back(std::move(text))};
    }
    const Catalogue language{.language = Language::Translation, .code = "xx", .source = "", .entries = entries};
    for (const TextClash& clash : TextClashes(language)) std::cout << EntryName(clash.id) << '\t' << clash.fault << '\n';
    return 0;
}
