// lumiroka-font-characters: the characters each font of the display and the
// text cells draw, for build steps that check texts against them. One line
// per face: its name ("31", "32", "35", "cells"), a tab, the characters as
// UTF-8 (from the space on, in display-code order), a newline.
//   lumiroka-font-characters            every face
//   lumiroka-font-characters FACE...    the faces named
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fonts.h"

namespace {

struct Face {
    const char* name;
    std::string (*characters)();
};

const Face kFaces[] = {
    {"31", [] { return lumiroka::fontCharacters(lumiroka::FontId::F31); }},
    {"32", [] { return lumiroka::fontCharacters(lumiroka::FontId::F32); }},
    {"35", [] { return lumiroka::fontCharacters(lumiroka::FontId::F35); }},
    {"cells", lumiroka::cellCharacters},
};

const Face* findFace(const char* name) {
    for (const Face& face : kFaces)
        if (std::strcmp(face.name, name) == 0) return &face;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!findFace(argv[i])) {
            std::fprintf(stderr, "lumiroka-font-characters: no face '%s' (the faces: 31, 32, 35, cells)\n", argv[i]);
            return 2;
        }
    }
    std::string out;
    for (const Face& face : kFaces) {
        bool wanted = argc == 1;
        for (int i = 1; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], face.name) == 0;
        if (wanted) out += std::string(face.name) + '\t' + face.characters() + '\n';
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
