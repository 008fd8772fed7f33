// The window's status beside or over the picture: its words, how they break
// into lines, where they stand, and the steps of a stopped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/status_badge.h"
#include "desktop/window_status.h"
#include "platform/platform.h"

namespace lumiroka::desktop {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Checks the status display piece by piece on plain values and pixel buffers, with no real window.
// The pieces form one path: WindowStatus turns its pause, recording and message state into lines,
// placeStatus wraps them to the room there is and returns a StatusPlacement, and drawStatus paints
// that placement into a 32-bit buffer. The expected boxes follow one rule: n characters and m
// lines take 8n + 8 by 16m + 8 pixels. Times are handed in as arguments, so no test here sleeps.
TEST(StatusBadge, TextBreaksAtBlanksAndPathSeparatorsLongWordsAreCutAndWhatTheCellsLackIsAQuestionMark) {
    const struct {
        Lines in;
        // The limit is in characters, not bytes or pixels; 0 leaves room for nothing and gives no
        // lines at all.
        int width;
        Lines out;
    } cases[] = {
        {{"Aufnahme läuft 0:05"}, 40, {"Aufnahme läuft 0:05"}},
        {{"l’enregistrement œuvre"}, 16, {"l’enregistrement", "œuvre"}},  // counted in characters
        {{"ĄĘŁŃÓŚŹŻ"}, 3, {"ĄĘŁ", "ŃÓŚ", "ŹŻ"}},
        {{"a\xC3z"}, 5, {"a?z"}},
        {{"weiter: Pause oder Strg+P"}, 12, {"weiter:", "Pause oder", "Strg+P"}},
        {{"gespeichert: ~/Bilder/lumiroka-20261225-101500.png"}, 20,
         {"gespeichert:", "~/Bilder/", "lumiroka-20261225-10", "1500.png"}},
        {{"/home/lehrer/Bilder/a.png"}, 12, {"/home/", "lehrer/", "Bilder/a.png"}},
        {{"a", "b c"}, 1, {"a", "b", "c"}},
        {{"→"}, 5, {"?"}},
        {{"x"}, 0, {}},
    };
    // The failure message reads c.in[0], so every case needs at least one input line.
    for (const auto& c : cases) EXPECT_EQ(wrapStatus(c.in, c.width), c.out) << c.in[0] << " / " << c.width;
}

TEST(StatusBadge, TheStatusTakesAMarginWithRoomElseABadgeOverThePictureWhereAllowed) {
    // The second line has 25 characters, so it needs 25 * 8 + 8 = 208 pixels unwrapped. That is
    // more than the 171 pixel margin of the first case, which forces a break there.
    const Lines lines{"angehalten", "weiter: Pause oder Strg+P"};
    // Full screen at 1366 x 768: the left margin, 171 pixels, at the bottom.
    StatusPlacement p = placeStatus(1366, 768, view::fitRect(1366, 768), lines, true);
    EXPECT_FALSE(p.overPicture);
    EXPECT_EQ(p.lines, (Lines{"angehalten", "weiter: Pause oder", "Strg+P"}));
    // The margin holds (171 - 8) / 8 = 20 whole cells, so the text breaks after "oder". The box
    // then shrinks to the longest line, 18 characters, and stands on the window's bottom edge:
    // three lines make 3 * 16 + 8 = 56.
    EXPECT_EQ(p.rect, (view::ViewRect{0, 768 - 56, 18 * 8 + 8, 56}));
    // 1280 x 1024: the 32 rows below the picture take one line, not two.
    p = placeStatus(1280, 1024, view::fitRect(1280, 1024), {"angehalten"}, true);
    EXPECT_FALSE(p.overPicture);
    // One line needs 16 + 8 = 24 rows and fits in the 32; two need 40 and do not, which is why the
    // next call falls back to the badge.
    EXPECT_EQ(p.rect, (view::ViewRect{0, 1024 - 24, 10 * 8 + 8, 24}));
    p = placeStatus(1280, 1024, view::fitRect(1280, 1024), lines, true);
    EXPECT_TRUE(p.overPicture);
    // The badge is measured from the picture's bottom edge, 32 + 960 = 992, not from the window's
    // 1024. It has the whole picture width, so the long line stays unbroken.
    EXPECT_EQ(p.rect, (view::ViewRect{0, 32 + 960 - 40, 25 * 8 + 8, 40}));
    // 1024 x 768 has no margin: a badge in full screen, nothing in a window.
    p = placeStatus(1024, 768, view::fitRect(1024, 768), lines, true);
    EXPECT_TRUE(p.overPicture);
    EXPECT_EQ(p.rect, (view::ViewRect{0, 768 - 40, 25 * 8 + 8, 40}));
    // Nothing to show is a default StatusPlacement, whether the badge is not allowed or, as in the
    // next check, there are no lines.
    EXPECT_EQ(placeStatus(1024, 768, view::fitRect(1024, 768), lines, false), StatusPlacement{});
    EXPECT_EQ(placeStatus(1024, 768, view::fitRect(1024, 768), {}, true), StatusPlacement{});
}

TEST(StatusBadge, AtEverySizeAndInBothModesTheStatusStaysInsideTheWindow) {
    // The loop below takes the first n of these, from one line up to all six, so the text grows in
    // both height and width.
    const Lines every{"angehalten", "weiter: Pause oder Strg+P", "nächstes Bild: Strg+Rechts",
                      "ein Takt: Umschalt+Strg+Rechts", "Aufnahme läuft 1:15",
                      "gespeichert: ~/Bilder/lumiroka-20261225-101500.png"};
    const std::pair<int, int> sizes[] = {{320, 200}, {500, 350}, {600, 400},   {639, 479},   {640, 480},
                                         {800, 600}, {1024, 768}, {1366, 768}, {1920, 1080}, {3840, 2160}};
    for (const auto& [w, h] : sizes)
        for (const view::ScaleMode mode : {view::ScaleMode::Fit, view::ScaleMode::WholePixels})
            for (const bool badge : {false, true})
                for (std::size_t n = 1; n <= every.size(); ++n) {
                    SCOPED_TRACE(testing::Message() << w << " x " << h << (badge ? " badge" : "") << " lines " << n);
                    const view::ViewRect picture = view::layoutPicture(w, h, mode);
                    const StatusPlacement p = placeStatus(w, h, picture, Lines(every.begin(), every.begin() + n), badge);
                    // An empty box is a valid answer when there is no room, so only boxes that
                    // exist are held to the rules below.
                    if (p.rect.empty()) continue;
                    const view::ViewRect& r = p.rect;
                    EXPECT_TRUE(r.left_px >= 0 && r.top_px >= 0 && r.left_px + r.width_px <= w && r.top_px + r.height_px <= h);
                    // Counts the lines after wrapping, so a line dropped or added without changing
                    // the box would show.
                    EXPECT_EQ(r.height_px, static_cast<int>(p.lines.size()) * kStatusCellHeight + 2 * kStatusPadding);
                    if (p.overPicture) {
                        // A badge has to stay on the picture itself and not reach into the bars
                        // around it, which is stricter than staying in the window.
                        EXPECT_TRUE(r.left_px >= picture.left_px && r.top_px >= picture.top_px &&
                                    r.left_px + r.width_px <= picture.left_px + picture.width_px &&
                                    r.top_px + r.height_px <= picture.top_px + picture.height_px);
                    }
                }
    // A picture that reaches past the window gives only its visible part
    // for a badge.
    const StatusPlacement cut = placeStatus(500, 350, view::ViewRect{0, 0, 640, 480}, {"angehalten"}, true);
    // The picture ends at 480 but the window at 350, so the badge stands on 350; measured from the
    // picture it would be out of sight.
    EXPECT_EQ(cut.rect, (view::ViewRect{0, 350 - 24, 10 * 8 + 8, 24}));
}

TEST(StatusBadge, DrawingWritesOnlyInsideTheWindowWhereverTheBoxIs) {
    // A window of 40 x 30 pixels inside a larger buffer: pitch 50, and rows
    // beyond its bottom, so that a write outside it shows.
    const int w = 40, h = 30, pitch = 50, rows = 40;
    // In order: past the right and bottom edges, past the left and top, past the right and below
    // the buffer's last row, wholly to the right of the window, and exactly the window. The fourth
    // must leave every pixel as it was.
    const view::ViewRect boxes[] = {{30, 20, 24, 24}, {-8, -5, 24, 24}, {0, 25, 48, 40}, {50, 0, 24, 24}, {0, 0, 40, 30}};
    for (const view::ViewRect& box : boxes) {
        SCOPED_TRACE(testing::Message() << box.left_px << ", " << box.top_px);
        std::vector<std::uint32_t> pixels(pitch * rows, 7);
        // Six letters need 6 * 8 + 8 = 56 pixels, wider than any of the boxes, so the text has to
        // be cut at the box as well as at the window.
        drawStatus({box, {"IIIIII", "II"}, true}, pixels.data(), w, h, pitch, 1, 0);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < pitch; ++x) {
                // Columns 40 to 49 and rows 30 to 39 belong to the buffer but not to the window; a
                // draw that clipped to the pitch instead of the width would change them.
                const bool inWindow = x < w && y < h;
                const bool inBox = x >= box.left_px && x < box.left_px + box.width_px && y >= box.top_px &&
                                   y < box.top_px + box.height_px;
                const std::uint32_t v = pixels[y * pitch + x];
                // The filler 7 is neither the ink 1 nor the paper 0, so a pixel that differs from
                // 7 was written, and one still at 7 inside the visible box was missed.
                if (inWindow && inBox) EXPECT_NE(v, 7u) << x << ", " << y;
                else EXPECT_EQ(v, 7u) << x << ", " << y;
            }
    }
}

TEST(StatusBadge, DrawingWritesTheWholeBoxAndNothingElse) {
    const int w = 64, h = 40;
    std::vector<std::uint32_t> pixels(w * h, 7);
    StatusPlacement p;
    // One cell of 8 x 16 with 4 pixels of padding on each side: 16 x 24, covering x 2 to 17 and y
    // 3 to 26.
    p.rect = {2, 3, 8 + 2 * 4, 16 + 2 * 4};
    p.lines = {"I"};
    drawStatus(p, pixels.data(), w, h, w, 1, 0);
    int ink = 0, paper = 0, untouched = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = pixels[y * w + x];
            const bool inBox = x >= 2 && x < 18 && y >= 3 && y < 27;
            if (!inBox) {
                untouched += v == 7;
                EXPECT_EQ(v, 7u) << x << ", " << y;
            } else {
                ink += v == 1;
                paper += v == 0;
            }
        }
    EXPECT_GT(ink, 8);
    // Ink and paper together must make up all 384 pixels of the box, so neither a gap nor a third
    // colour can pass.
    EXPECT_EQ(ink + paper, 16 * 24);
}

TEST(WindowStatus, TheTitleKeepsTheShortWordsAndTheLinesSayMore) {
    const auto t0 = WindowStatus::Clock::time_point{} + 1h;
    WindowStatus s("Lumiroka");
    EXPECT_EQ(s.title(), "Lumiroka");
    EXPECT_TRUE(s.lines().empty());
    s.setPaused(true);
    // The seconds show only in the lines, as 1:15; the title leaves the running time out.
    s.setRecording(true, 75);
    s.showMessage("gespeichert: ~/Bilder/a.png", t0);
    EXPECT_EQ(s.title(), "angehalten, Aufnahme läuft, gespeichert: ~/Bilder/a.png – Lumiroka");
    // In a scene the title names it.
    s.setScene("6");
    EXPECT_EQ(s.title(), "angehalten, Aufnahme läuft, gespeichert: ~/Bilder/a.png – Lumiroka – Szene 6");
    // Paused and recording leave a mark over the picture, a message none.
    EXPECT_EQ(s.markLines(), (Lines{"║ ■"}));
    s.setScene("");
    EXPECT_EQ(s.lines(), (Lines{"angehalten", "weiter: Pause oder Strg+P", "nächstes Bild: Strg+Rechts",
                                "ein Takt: Umschalt+Strg+Rechts", "Aufnahme läuft 1:15", "gespeichert: ~/Bilder/a.png"}));
    // A message goes after about five seconds.
    EXPECT_FALSE(s.expire(t0 + 4s));
    // True means that a message was dropped just now; a second earlier the same call gave false
    // and kept it.
    EXPECT_TRUE(s.expire(t0 + 5s));
    s.setPaused(false);
    s.setRecording(false);
    // The bare name returns only because all three parts are gone, the message through expire and
    // not through a call of its own.
    EXPECT_EQ(s.title(), "Lumiroka");
}

TEST(WindowStatus, EnglishWordsComeFromTheEnglishCatalogue) {
    const auto t0 = WindowStatus::Clock::time_point{} + 1h;
    WindowStatus s("Lumiroka", EnglishCatalogue());
    s.setPaused(true);
    s.setRecording(true, 5);
    EXPECT_EQ(s.title(), "paused, recording – Lumiroka");
    EXPECT_EQ(s.lines(), (Lines{"paused", "go on: Pause or Ctrl+P", "next picture: Ctrl+Right",
                                "one tick: Shift+Ctrl+Right", "recording 0:05"}));
    // The message of a recording's start is the running recording's line.
    s.showMessage("recording", t0);
    // Four lines for the pause and one for the recording; the message would be a sixth if it were
    // not recognised as the same words.
    EXPECT_EQ(s.lines().size(), 5u);
    EXPECT_EQ(s.title(), "paused, recording – Lumiroka");
}

}  // namespace
}  // namespace lumiroka::desktop
