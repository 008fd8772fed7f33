// The README's pictures are what their key scripts make today: the script
// that makes them is run into a fresh folder and every picture compared pixel
// for pixel (not byte for byte: how a PNG is compressed may change).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Compares pictures kept in the source tree with ones made freshly, as decoded pixels. ReadPng
// brings both sides into the same RGB layout. The first test runs the script into a temporary
// folder and also checks that scripts, pictures and README agree; the second compares icons that
// the build has already made. Both need the source tree at the path compiled in here.
const fs::path kSource = LUMIROKA_SOURCE_DIR;

struct Picture {
    png_uint_32 width = 0, height = 0;
    // Three bytes a pixel, row after row without padding, so pixel n starts at byte 3n.
    std::vector<png_byte> rgb;
};

std::optional<Picture> ReadPng(const fs::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    // Has to be set between the two read calls: the header is known by then, and PNG_IMAGE_SIZE
    // depends on the format chosen.
    png.format = PNG_FORMAT_RGB;
    Picture p{png.width, png.height, std::vector<png_byte>(PNG_IMAGE_SIZE(png))};
    if (!png_image_finish_read(&png, nullptr, p.rgb.data(), 0, nullptr)) return std::nullopt;
    return p;
}

TEST(DocPictures, AreWhatTheirKeyScriptsMakeToday) {
    const char* render = std::getenv("LUMIROKA_RENDER");
    if (!render) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    const fs::path made = fs::temp_directory_path() / ("lumiroka-doc-pictures-" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left, so an old picture cannot
    // stand in for one the script failed to make.
    fs::remove_all(made);
    fs::create_directories(made);
    const std::string command = "LUMIROKA_RENDER='" + std::string(render) + "' '" +
                                (kSource / "scripts/doc-pictures.sh").string() + "' '" + made.string() + "'";
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code, so it has to be taken apart first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    std::ifstream readmeFile(kSource / "README.md");
    std::stringstream readme;
    readme << readmeFile.rdbuf();
    std::set<std::string> scripts, pictures;
    for (const auto& entry : fs::directory_iterator(kSource / "docs/pictures")) {
        const fs::path& path = entry.path();
        if (path.extension() == ".keys") scripts.insert(path.stem().string());
        if (path.extension() == ".png") pictures.insert(path.stem().string());
    }
    // Without this an empty folder would pass, since the two empty sets are equal and the loop has
    // nothing to check.
    EXPECT_FALSE(scripts.empty());
    EXPECT_EQ(pictures, scripts) << "every picture has its key script and every script its picture";
    for (const std::string& name : scripts) {
        SCOPED_TRACE(name);
        const auto checkedIn = ReadPng(kSource / "docs/pictures" / (name + ".png"));
        const auto today = ReadPng(made / (name + ".png"));
        ASSERT_TRUE(checkedIn && today);
        // Equal sizes mean equally long buffers, which the loop below needs as it reads both at
        // the same index. A mismatch therefore ends the test.
        ASSERT_EQ(checkedIn->width, today->width);
        ASSERT_EQ(checkedIn->height, today->height);
        std::size_t differ = 0, first = 0;
        for (std::size_t i = 0; i < today->rgb.size(); i += 3)
            if (!std::equal(&today->rgb[i], &today->rgb[i] + 3, &checkedIn->rgb[i]) && differ++ == 0) first = i / 3;
        // The first differing pixel's number is turned back into a position: in a picture 640
        // wide, pixel 1000 is at (360, 1).
        EXPECT_EQ(differ, 0u) << "pixels differ, the first at (" << first % today->width << ", "
                              << first / today->width << "); scripts/doc-pictures.sh makes them anew";
        EXPECT_NE(readme.str().find("docs/pictures/" + name + ".png"), std::string::npos) << "the README shows it";
    }
    // A failed ASSERT leaves the test before this line, so the new pictures then stay in the
    // folder to be looked at.
    fs::remove_all(made);
}

// The page's icons are kept in the tree, as the browser build cannot make
// them: they must be what the native build makes of the same picture today.
TEST(WebIcons, AreWhatTheNativeBuildMakesToday) {
    for (const char* name : {"lumiroka-192.png", "lumiroka-512.png"}) {
        SCOPED_TRACE(name);
        const auto checkedIn = ReadPng(kSource / "data/web-icons" / name);
        const auto today = ReadPng(fs::path(LUMIROKA_WEB_ICONS_MADE) / name);
        ASSERT_TRUE(checkedIn && today);
        EXPECT_EQ(checkedIn->width, today->width);
        EXPECT_EQ(checkedIn->height, today->height);
        // Comparing the vectors checks their lengths too, so different sizes fail here without
        // reading past an end.
        EXPECT_TRUE(checkedIn->rgb == today->rgb) << "copy " << LUMIROKA_WEB_ICONS_MADE << " to data/web-icons";
    }
}

}  // namespace
