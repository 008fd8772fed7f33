// The colour selection page and the five schemes as the menu shows them.
#include <gtest/gtest.h>

#include "app/colour_page.h"
#include "app/shell_support.h"
#include "platform/text.h"

namespace lumiroka {
namespace {

using test::CountOther;
using test::Drawn;
using test::DrawnOnceAt;
using test::PlacedText;
using test::kMenuTitle;
using test::PrintedAt;
using test::RunShell;

struct Looks {
    int background;  // the 6-bit value set at the menu entry
    int bar;         // index of the title and bottom bars
    int text;        // index of frame, separators and menu texts
    int high;        // index of the prompt texts
};

// Scheme number -> how its menu page looks.
// clang-format off
constexpr Looks kLooks[] = {
    {},                                                // (no scheme 0)
    {.background = 7,  .bar = 1,  .text = 15, .high = 14},
    {.background = 0,  .bar = 0,  .text = 15, .high = 15},
    {.background = 63, .bar = 15, .text = 8,  .high = 8},
    {.background = 0,  .bar = 0,  .text = 15, .high = 14},
    {.background = 63, .bar = 15, .text = 8,  .high = 6},
};
// clang-format on

void ExpectMenuLooks(const RenderResult& r, const Looks& want) {
    EXPECT_EQ(r.background, want.background);
    EXPECT_EQ(CountOther(r, 1, 1, 69, 15, want.bar), 0);      // title bar, left of the title
    EXPECT_EQ(CountOther(r, 1, 464, 221, 478, want.bar), 0);  // bottom bar, left of the maker line
    EXPECT_EQ(r.pixel(0, 240), want.text);                   // frame
    EXPECT_EQ(r.pixel(320, 341), want.text);                 // separator above the lower panel
    EXPECT_EQ(r.pixel(320, 300), 0);                         // cleared screen: the background
    // The glyphs of "= 1" hold the text colour and nothing else.
    int textPixels = 0;
    for (int y = 30; y <= 41; ++y)
        for (int x = 500; x <= 525; ++x) {
            const int v = r.pixel(x, y);
            EXPECT_TRUE(v == 0 || v == want.text) << x << "," << y << " holds " << v;
            textPixels += v == want.text;
        }
    EXPECT_GT(textPixels, 0);
    const auto prompt = PrintedAt(r, 9, 73);
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(prompt.back().colour, want.high);
}

TEST(ColourSchemes, EachPageKeySetsItsSchemeForTheNextMenu) {
    struct Case {
        const char* keys;  // after start-up in scheme 5
        int scheme;        // in force afterwards
    };
    const Case cases[] = {
        {"f wait 10 c", 5},
        {"f wait 10 f", 4},
        {"f wait 10 s", 3},
        {"f wait 10 w", 2},
        {"f wait 10 RET", 1},
        {"f wait 10 x", 5},                       // not a scheme key
        {"f wait 10 C", 5},                       // upper case is no scheme key
        {"f wait 10 RET wait 20 f wait 10 c", 5},  // back to 5 from 1
        {"f wait 10 RET wait 20 f wait 10 x", 1},  // x keeps scheme 1
        {"f wait 10 f wait 20 f wait 10 f", 4},    // the scheme in force again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto run = RunShell(std::string(c.keys) + " wait 30");
        ExpectMenuLooks(run.r, kLooks[c.scheme]);
        EXPECT_EQ(run.app->colours.cBg, kLooks[c.scheme].background);
        // Every pass through the page ends with the menu drawn again.
        const auto pages = Drawn(run.r, "=  RETURN = ").size();
        EXPECT_EQ(Drawn(run.r, kMenuTitle).size(), pages + 1);
    }
}

// The thirteen roles, for the statements that hold for all of them.
constexpr int ColourRoles::*kRoles[] = {
    &ColourRoles::cText, &ColourRoles::cBg,   &ColourRoles::cBar,  &ColourRoles::cHigh,   &ColourRoles::cAxis,
    &ColourRoles::cUfwd, &ColourRoles::cUref, &ColourRoles::cUsum, &ColourRoles::cIfwd,   &ColourRoles::cIref,
    &ColourRoles::cIsum, &ColourRoles::cPrompt, &ColourRoles::cBlinkAlt,
};

ColourRoles Scheme(int n) {
    ColourRoles roles;
    renderKeys("", 0, [&](Platform& p) {
        App app(p);
        ApplyColourScheme(app, n);
        roles = app.colours;
    });
    return roles;
}

TEST(ColourSchemes, SchemesKeepTheirPromises) {
    // Erasing with cBg must look like the background in every scheme.
    for (int n = 1; n <= 5; ++n) {
        const int bg = Scheme(n).cBg;
        EXPECT_TRUE(bg == 0 || bg == 7 || bg == 63) << n;
    }
    // 2: everything white on black but the yellow prompt texts.
    const ColourRoles two = Scheme(2);
    for (auto role : kRoles) {
        if (role == &ColourRoles::cBg || role == &ColourRoles::cBar) EXPECT_EQ(two.*role, 0);
        else if (role == &ColourRoles::cPrompt) EXPECT_EQ(two.*role, 14);
        else EXPECT_EQ(two.*role, 15);
    }
    // 3: everything dark grey on white, the bars invisible.
    const ColourRoles three = Scheme(3);
    for (auto role : kRoles)
        EXPECT_EQ(three.*role, role == &ColourRoles::cBg || role == &ColourRoles::cBar ? 63 : 8);
    // 4 is scheme 1 on black, with light blue for the resulting voltage.
    const ColourRoles one = Scheme(1), four = Scheme(4);
    for (auto role : {&ColourRoles::cUfwd, &ColourRoles::cUref, &ColourRoles::cIfwd, &ColourRoles::cIref,
                      &ColourRoles::cIsum, &ColourRoles::cPrompt, &ColourRoles::cBlinkAlt, &ColourRoles::cHigh})
        EXPECT_EQ(four.*role, one.*role);
    EXPECT_EQ(one.cUsum, 1);
    EXPECT_EQ(four.cUsum, 9);
    // 5: dark grey text, brown highlights, red prompts, coloured waves.
    const ColourRoles five = Scheme(5);
    EXPECT_EQ(five.cText, 8);
    EXPECT_EQ(five.cHigh, 6);
    EXPECT_EQ(five.cPrompt, 4);
    EXPECT_EQ(five.cBar, five.cBg);
}

TEST(ColourSchemes, AnUnknownSchemeNumberChangesNothing) {
    renderKeys("", 0, [](Platform& p) {
        App app(p);
        ApplyColourScheme(app, 1);
        for (const int bad : {0, 6, -1}) {
            ApplyColourScheme(app, bad);
            EXPECT_EQ(app.colours.cBg, 7) << bad;
            EXPECT_EQ(app.colours.cBar, 1) << bad;
        }
    });
}

TEST(ColourPage, DrawsItsTextsInTheLowerPanelAndTheReturnSymbolClosesUp) {
    const auto r = renderKeys("f wait 20");
    const PlacedText places[] = {
        {360, 30, "* Farbdarstellung in vollen Farben                        "},
        {375, 30, "* Hintergrund weiß,    sonst farbig für Windows-Farbdruck "},
        {420, 30, "* Hintergrund schwarz, Schrift und Darstellungen weiß - einfarbig"},
        {360, 470, "=  RETURN = "},
        {363, 558, "\x07"},
        {360, 562, "─"},
        {359, 568, "┘"},
        {420, 470, "=  w "},
    };
    for (const auto& t : DrawnOnceAt(r, places)) {
        EXPECT_EQ(t.colour, 8) << t.text;
        EXPECT_EQ(t.font, 31) << t.text;
        EXPECT_EQ(t.spacing, 1) << t.text;
    }
    // The arrowhead starts where "=  RETURN = " ends, and the page's texts
    // stay inside the frame.
    EXPECT_EQ(470 + textWidth(FontId::F31, 1, "=  RETURN = "), 558);
    bool onPage = false;
    for (const auto& t : r.texts) {
        onPage = onPage || t.text == places[0].text;
        if (onPage && !t.printText) {
            EXPECT_LE(t.x + textWidth(FontId(t.font), t.spacing, t.text), 639) << t.text;
        }
    }
    // The blinking "?" in cIsum, "¿" in cBlinkAlt, each removed in cBg (63).
    std::vector<std::pair<std::string, int>> blink;
    for (const auto& t : r.texts)
        if (!t.printText && t.y == 390 && t.x == 560) blink.emplace_back(t.text, t.colour);
    ASSERT_GE(blink.size(), 4u);
    const std::pair<std::string, int> cycle[] = {{"?", 4}, {"?", 63}, {"¿", 10}, {"¿", 63}};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(blink[i], cycle[i]) << i;
    EXPECT_EQ(r.pixel(320, 463), 8);
    // The lower panel is cleared to the background index of scheme 5.
    EXPECT_EQ(r.pixel(2, 345), 15);
}

TEST(ColourPage, EchoesTheKeyInTheAxisColourTheMenuLeft) {
    // In scheme 1 the axis colour (8) differs from the text (15) and the
    // highlight colour (14).
    const auto r = renderKeys("f wait 10 RET wait 20 f wait 10 x wait 30");
    const auto echo = PrintedAt(r, 27, 73);
    ASSERT_EQ(echo.size(), 2u);
    EXPECT_EQ(echo[0].text, "\r");
    EXPECT_EQ(echo[0].colour, 8);
    EXPECT_EQ(echo[1].text, "x");
    EXPECT_EQ(echo[1].colour, 8);
}

}  // namespace
}  // namespace lumiroka
