// Why a file was not written, in the program's language: the system's and
// the picture libraries' reasons by the catalogue's words.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "picture/write_reason.h"

namespace lumiroka {
namespace {

TEST(WriteReason, SystemAndLibraryReasonsAreSaidInTheLanguage) {
    const struct {
        std::string reason;
        const char* german;
        const char* english;
    } cases[] = {
        {std::strerror(ENOSPC), "kein Platz mehr auf dem Datenträger", "no space left on the disk"},
        {std::strerror(EFBIG), "Datei größer, als die Grenze für Dateigrößen erlaubt",
         "file larger than the file-size limit"},
        {std::strerror(EACCES), "keine Berechtigung", "permission denied"},
        {std::strerror(EROFS), "Dateisystem nur lesbar", "read-only file system"},
        {std::strerror(ENOENT), "Datei oder Ordner nicht vorhanden", "no such file or folder"},
        {std::strerror(EISDIR), "ist ein Ordner", "is a folder"},
        {std::strerror(EDQUOT), "Speicherkontingent erschöpft", "disk quota exceeded"},
        // A system error without words of its own goes by its name.
        {std::strerror(EXDEV), "Systemfehler EXDEV", "system error EXDEV"},
        // giflib guesses "disk full?" for any failed write.
        {GifErrorString(E_GIF_ERR_WRITE_FAILED), "Schreibfehler", "write failed"},
        {GifErrorString(E_GIF_ERR_NOT_ENOUGH_MEM), "zu wenig Arbeitsspeicher", "out of memory"},
        {"ERROR adding frame. WebPEncodingError: 6.", "Fehler der WebP-Bibliothek (ERROR adding frame. WebPEncodingError: 6.)",
         "WebP library error (ERROR adding frame. WebPEncodingError: 6.)"},
        {"nothing was shown", "nichts gezeigt", "nothing was shown"},
        {"larger than 256 MiB", "größer als 256 MiB", "larger than 256 MiB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reasonIn(GermanCatalogue(), c.reason), c.german) << c.reason;
        EXPECT_EQ(reasonIn(EnglishCatalogue(), c.reason), c.english) << c.reason;
    }
}

}  // namespace
}  // namespace lumiroka
