// lumiroka-glyphs OUT: what each face of the display draws, for the
// catalogue's build step (tools/po_catalogue.py --glyphs), which checks every
// character of every translation against the face that draws it and measures
// the texts with the fonts' own advances.
//
// One line per face (F31, F32, F35, Cells), a tab, then pairs of a Unicode
// code point and its advance in pixels (1 for a text cell); the codes below
// 32 stand for the special glyphs of the fonts.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/cp437.h"
#include "platform/fonts.h"

namespace {

using namespace lumiroka;

constexpr char32_t kLastCodePoint = 0xFFFF;

// Every character the face draws, as the display's own query answers it
// (the special glyphs below 32 as their codes), with its advance.
std::string faceLine(const char* name, bool (*draws)(char32_t), int (*advance)(DisplayCode)) {
    std::string line = name;
    line += '\t';
    for (char32_t cp = 1; cp <= kLastCodePoint; ++cp) {
        if (!draws(cp)) continue;
        line += std::to_string(cp) + " " + std::to_string(advance(static_cast<DisplayCode>(displayCodeOf(cp)))) + " ";
    }
    line.back() = '\n';
    return line;
}

template <FontId font>
bool fontHas(char32_t c) {
    return fontDraws(font, c);
}

template <FontId font>
int fontAdvance(DisplayCode code) {
    return fontGlyph(font, code).width;
}

int cellAdvance(DisplayCode) { return 1; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lumiroka-glyphs OUT\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << faceLine("F31", fontHas<FontId::F31>, fontAdvance<FontId::F31>)
        << faceLine("F32", fontHas<FontId::F32>, fontAdvance<FontId::F32>)
        << faceLine("F35", fontHas<FontId::F35>, fontAdvance<FontId::F35>) << faceLine("Cells", cellsDraw, cellAdvance);
    out.close();
    if (!out) {
        std::cerr << "lumiroka-glyphs: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
