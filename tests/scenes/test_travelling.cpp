// Scenes 1o and 1m: the travelling waves, their collected band, the riding
// labels, the stop key inside a frame and the closing drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "scenes/framework/line_diagram.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/scenes.h"
#include "scenes/travelling/travelling.h"
#include "platform/text.h"
#include "texts/catalogue.h"
#include "test_framework_support.h"

namespace lumiroka {
namespace {

using namespace test;

const int kU = IndexOf(kSchemeFive.cUsum);
const int kI = IndexOf(kSchemeFive.cIsum);
const int kAxis = IndexOf(kSchemeFive.cAxis);

// What tells the two scenes apart for the tests.
struct Travelling {
    SceneId scene;
    const char* name;
    void (*text)(App&);
    void (*frame)(App&);
    void (*finish)(App&);
    int labelY;
    float startMark, markLimit, markRestart;
};
const Travelling k1o{SceneId::S1o, "1o", TravellingLosslessText, TravellingLosslessFrame, TravellingLosslessFinish,
                     62, 63, 535, 185};
const Travelling k1m{SceneId::S1m, "1m", TravellingDampedText, TravellingDampedFrame, TravellingDampedFinish,
                     65, 72, 445, 85};
const Travelling* const kBoth[] = {&k1o, &k1m};

// The scene as the menu enters it, with a key script.
RenderResult Enter(const Travelling& t, const std::string& keys, double tail = 0) {
    return RunWithApp(t.scene, keys, tail, [](App& app) { EnterTravellingScene(app); });
}

// Pictures taken at chosen moments of the scene, without the prompt.
struct Stages {
    Picture first, afterRun, afterSecondRun, finished;
};
Stages StepThrough(const Travelling& t) {
    Stages s;
    renderKeys("wait 200", 0, [&](Platform& p) {
        App app(p);
        PrepareForScene(app, t.scene);
        DrawLineDiagram(app, '1');
        DrawControlPrompt(app);
        t.text(app);
        SetSceneHooks(app, {.frame = t.frame});
        DrawSceneFrame(app);
        s.first = Take(p);
        RunFast(app);
        DrawSceneFrame(app);
        s.afterRun = Take(p);
        RunFast(app);
        DrawSceneFrame(app);
        s.afterSecondRun = Take(p);
        t.finish(app);
        s.finished = Take(p);
    });
    return s;
}

// --- the first picture ----------------------------------------------------

TEST(TravellingFirstPicture, CrestsLieWhereTheStartPhasePutsThem) {
    struct Crest {
        const Travelling* t;
        int x, uRow, iRow;
    };
    // 1o: every 180 pixels from d = 45; 1m: lower at the line end, higher
    // at the line start.
    const Crest crests[] = {
        {&k1o, 575, 55, 65}, {&k1o, 395, 55, 65}, {&k1o, 215, 55, 65}, {&k1o, 35, 55, 65},
        {&k1m, 575, 63, 71}, {&k1m, 35, 38, 53},
    };
    for (const Crest& c : crests) {
        SCOPED_TRACE(std::string(c.t->name) + " x " + std::to_string(c.x));
        const Picture pic = Take(Enter(*c.t, "wait 3"));
        EXPECT_EQ(RowsWith(pic, c.x, 17, 160, kU), std::vector<int>{c.uRow});
        EXPECT_EQ(RowsWith(pic, c.x, 17, 160, kI), std::vector<int>{c.iRow});
        // The lower diagram starts with the same single curve.
        EXPECT_EQ(RowsWith(pic, c.x, 170, 335, kU), std::vector<int>{c.uRow + 160});
        EXPECT_EQ(RowsWith(pic, c.x, 170, 335, kI), std::vector<int>{c.iRow + 160});
    }
}

TEST(TravellingFirstPicture, LabelsAreDrawnButNothingIsErased) {
    for (const Travelling* t : kBoth) {
        SCOPED_TRACE(t->name);
        const RenderResult r = Enter(*t, "wait 3");
        const auto u = Drawn(r, "U");
        const auto i = Drawn(r, "I");
        // The riding labels, drawn once; nothing drawn in cBg to erase them.
        ASSERT_EQ(u.size(), 1u);
        ASSERT_EQ(i.size(), 1u);
        EXPECT_EQ(u[0].y, t->labelY);
        EXPECT_EQ(u[0].x, t->startMark);
        EXPECT_EQ(u[0].colour, kSchemeFive.cUsum);
        EXPECT_EQ(i[0].y, t->labelY + 10);
        EXPECT_EQ(i[0].x, t->startMark - 11);
        EXPECT_EQ(i[0].colour, kSchemeFive.cIsum);
    }
}

// --- runs -------------------------------------------------------------------

TEST(TravellingRun, NoWavePointOnTheLineEndsThemselves) {
    for (const Travelling* t : kBoth) {
        SCOPED_TRACE(t->name);
        const Picture pic = StepThrough(*t).afterRun;
        for (const int x : {20, 620}) {
            EXPECT_TRUE(RowsWith(pic, x, 17, 342, kU).empty()) << x;
            EXPECT_TRUE(RowsWith(pic, x, 17, 342, kI).empty()) << x;
        }
        // The columns next to them carry the waves.
        for (const int x : {21, 619}) {
            EXPECT_FALSE(RowsWith(pic, x, 170, 335, kU).empty()) << x;
            EXPECT_FALSE(RowsWith(pic, x, 170, 335, kI).empty()) << x;
        }
    }
}

// Inside the boxes where the labels were drawn or erased.
bool InLabelBox(int x, int y, float markX, int labelY) {
    const int mx = static_cast<int>(markX);
    return y >= labelY - 1 && y <= labelY + 18 && x >= mx - 12 && x <= mx + 10;
}

TEST(TravellingRun, UpperPictureComesBackAfterAWholeTurn) {
    for (const Travelling* t : kBoth) {
        SCOPED_TRACE(t->name);
        const Stages s = StepThrough(*t);
        const float markAfter = t->startMark + 360;  // no wrap within one run
        int same = 0, moved = 0, lostU = 0, lostI = 0;
        for (int x = 21; x <= 619; ++x) {
            for (const int colour : {kU, kI}) {
                std::vector<int> before, after;
                for (int y = 17; y <= 160; ++y) {
                    // The labels stand or were erased there, wiping the waves.
                    if (InLabelBox(x, y, t->startMark, t->labelY) || InLabelBox(x, y, markAfter, t->labelY) ||
                        InLabelBox(x, y, markAfter - 15, t->labelY))
                        continue;
                    if (s.first.pixel(x, y) == colour) before.push_back(y);
                    if (s.afterRun.pixel(x, y) == colour) after.push_back(y);
                }
                if (before == after) ++same;
                else if (!after.empty()) ++moved;
                else if (colour == kU) ++lostU;
                else ++lostI;
            }
        }
        // No point stands elsewhere. Where the previous frame's current
        // touched this frame's voltage, its erase (after the voltage point
        // was set) took that point, which is missing until the next frame;
        // the current, set last, is never lost.
        EXPECT_EQ(moved, 0);
        EXPECT_EQ(lostI, 0);
        EXPECT_GT(lostU, 0);
        EXPECT_LE(lostU, 12);
    }
}

TEST(TravellingRun, AxisAndTicksAreRepairedAfterEveryFrame) {
    for (const Travelling* t : kBoth) {
        SCOPED_TRACE(t->name);
        const Stages s = StepThrough(*t);
        for (const Picture* pic : {&s.first, &s.afterRun}) {
            // The waves cross the axis, and their erasing cuts it.
            for (int x = 22; x <= 618; ++x) ASSERT_EQ(pic->pixel(x, 90), kAxis) << x;
            for (int x = 50; x <= 590; x += 30)
                for (int y = 88; y <= 92; ++y) ASSERT_EQ(pic->pixel(x, y), kAxis) << x << "," << y;
        }
        // The lower axis is not repaired: the collected waves lie on it.
        int lowerAxisCovered = 0;
        for (int x = 22; x <= 618; ++x) lowerAxisCovered += s.afterRun.pixel(x, 250) != kAxis;
        EXPECT_GT(lowerAxisCovered, 0);
    }
}

TEST(TravellingRun, LowerBandHoldsTwelvePhasePositionsPerColumn) {
    for (const Travelling* t : kBoth) {
        SCOPED_TRACE(t->name);
        const Stages s = StepThrough(*t);
        int columnsWithTwelve = 0;
        for (int x = 21; x <= 619; ++x) {
            const auto u = RowsWith(s.afterRun, x, 170, 335, kU);
            EXPECT_LE(u.size(), 12u) << x;
            if (u.size() == 12) ++columnsWithTwelve;
        }
        // The sine argument advances by 30 degrees a frame and repeats after
        // 12 frames; most columns keep all twelve points apart.
        EXPECT_GT(columnsWithTwelve, 300);
        // 1o at d = 5: arguments 10, 40, ... 340 degrees, twelve rows that
        // pair up about the axis.
        if (t == &k1o) {
            const auto u = RowsWith(s.afterRun, 615, 170, 335, kU);
            ASSERT_EQ(u.size(), 12u);
            for (const int y : u) EXPECT_TRUE(std::count(u.begin(), u.end(), 500 - y)) << y;
        }
        // A second run draws the same points again.
        for (int y = 165; y <= 335; ++y)
            for (int x = 21; x <= 619; ++x) ASSERT_EQ(s.afterSecondRun.pixel(x, y), s.afterRun.pixel(x, y)) << x << "," << y;
    }
}

TEST(TravellingRun, BandHeightFollowsTheDamping) {
    struct Band {
        const Travelling* t;
        int x;
        int top, bottom;  // of the voltage band
    };
    const Band bands[] = {
        {&k1o, 21, 215, 285},  {&k1o, 320, 215, 285}, {&k1o, 619, 215, 285},
        {&k1m, 21, 198, 302},  // widest at the line start
        {&k1m, 619, 226, 274},  // narrowest at the line end
    };
    for (const Band& b : bands) {
        SCOPED_TRACE(std::string(b.t->name) + " x " + std::to_string(b.x));
        const auto u = RowsWith(StepThrough(*b.t).afterRun, b.x, 170, 335, kU);
        ASSERT_FALSE(u.empty());
        EXPECT_NEAR(u.front(), b.top, 1);
        EXPECT_NEAR(u.back(), b.bottom, 1);
    }
    // 1m next to the line end: the instantaneous voltage stays within 90 +/- 24.5.
    const Stages s = StepThrough(k1m);
    for (int x = 600; x <= 619; ++x)
        for (const int y : RowsWith(s.first, x, 17, 160, kU)) EXPECT_NEAR(y, 90, 25) << x;
}

TEST(TravellingRun, LabelsRideWithTheWavesAndRestartByTheSceneRule) {
    for (const Travelling* t : kBoth) {
        SCOPED_TRACE(t->name);
        // Two runs: the labels pass their limit once.
        const RenderResult r = Enter(*t, "s s wait 100");
        const auto us = Drawn(r, "U");
        const auto is = Drawn(r, "I");
        ASSERT_EQ(us.size(), is.size());
        std::vector<int> drawnAt;  // one entry per position the label took
        int erases = 0, restarts = 0;
        for (std::size_t k = 0; k < us.size(); ++k) {
            const TextRecord& u = us[k];
            const TextRecord& i = is[k];
            EXPECT_EQ(u.y, t->labelY);
            // "I" 10 below and 11 to the left of "U", in the same way drawn
            // or erased.
            EXPECT_EQ(i.y, u.y + 10);
            EXPECT_EQ(i.x, u.x - 11);
            EXPECT_EQ(i.colour == kSchemeFive.cBg, u.colour == kSchemeFive.cBg);
            if (u.colour == kSchemeFive.cBg) {
                // Erased where it was drawn the frame before.
                ASSERT_GE(drawnAt.size(), 2u);
                EXPECT_EQ(u.x, drawnAt[drawnAt.size() - 2]);
                ++erases;
                continue;
            }
            EXPECT_EQ(u.colour, kSchemeFive.cUsum);
            if (!drawnAt.empty() && drawnAt.back() == u.x) continue;  // the standing picture again
            if (!drawnAt.empty()) {
                if (drawnAt.back() + 15 >= t->markLimit) {
                    EXPECT_EQ(u.x, t->markRestart);
                    ++restarts;
                } else {
                    EXPECT_EQ(u.x, drawnAt.back() + 15);
                }
            }
            drawnAt.push_back(u.x);
        }
        ASSERT_FALSE(drawnAt.empty());
        EXPECT_EQ(drawnAt.front(), t->startMark);
        EXPECT_EQ(drawnAt.size(), 49u);  // the first picture and 48 frames
        EXPECT_EQ(restarts, 1);
        EXPECT_LT(*std::max_element(drawnAt.begin(), drawnAt.end()), t->markLimit);
        // Every frame of the runs and the standing pictures after them erase.
        EXPECT_EQ(erases, 48 + 2);
    }
}

// --- the stop key and the finish ------------------------------------------

TEST(TravellingStop, KeyInsideAFrameLeavesItHalfDrawnUnderTheClosingTexts) {
    // 1o, third frame of a run (phase 45), the stop key pressed once the
    // crest at d = 180 is drawn. Crests of phase 45 lie at d = 180, 360;
    // those of phase 30, the frame before, at d = 195, 375.
    PumpWatchingBackend backend;
    Platform platform(backend);
    App app(platform);
    PrepareForScene(app, SceneId::S1o);
    std::vector<TextRecord> texts;
    platform.setTextLog([&texts](const TextRecord& r) { texts.push_back(r); });
    backend.addKey(0, KeyEvent{'s', 0});
    bool pressed = false;
    backend.onPump = [&](PumpWatchingBackend& b) {
        if (!pressed && app.anim.frameCounter == 3 && platform.canvas().pixel(440, 55) == kU) {
            b.pressNow(kCursorDown);
            pressed = true;
        }
    };
    backend.setEndTick(120);
    try {
        EnterTravellingScene(app);
    } catch (const RunFinished&) {
    }
    ASSERT_TRUE(pressed);
    EXPECT_EQ(app.anim.phaseDeg, 45);
    const Picture pic = Take(platform);
    EXPECT_EQ(pic.pixel(440, 55), kU) << "d 180 drawn in the cut frame";
    EXPECT_EQ(pic.pixel(245, 55), kU) << "d 375 still from the frame before";
    EXPECT_NE(pic.pixel(260, 55), kU) << "d 360 not reached";
    // No labels of the cut frame, no repeat label, but the closing texts.
    const auto has = [&texts](const std::string& s) {
        return std::any_of(texts.begin(), texts.end(), [&s](const TextRecord& r) { return r.text == s; });
    };
    EXPECT_FALSE(has("Lauf wiederholen :"));
    EXPECT_TRUE(has("kontinuierliche Spannungs- und Strompegel entlang der Leitung "));
    EXPECT_TRUE(has("<┘ = zum Menü"));
    int labelDraws = 0;
    for (const TextRecord& r : texts)
        if (r.text == "U" && r.y == 62 && r.colour == kSchemeFive.cUsum) ++labelDraws;
    EXPECT_EQ(labelDraws, 3);  // the first picture and two whole frames
}

TEST(TravellingFinish, CaptionAndPointersGoToTheBandOfEachScene) {
    struct Item {
        int y, x;
        int ColourRoles::*role;
        std::string text;
    };
    struct Pointer {
        int x1, y1, x2, y2, colour;
    };
    struct Case {
        const Travelling* t;
        std::vector<Item> items;
        std::vector<Pointer> pointers;
    };
    const std::string noReflections =
        "Es entstehen am Leitungsende keine Reflexionen und damit auch keine Stehenden Wellen auf der Leitung.";
    const Case cases[] = {
        {&k1o,
         {{435, 15, &ColourRoles::cHigh, noReflections},
          {320, 95, &ColourRoles::cHigh, "kontinuierliche Spannungs- und Strompegel entlang der Leitung "},
          {300, 191, &ColourRoles::cUsum, "U"},
          {300, 339, &ColourRoles::cIsum, "I"}},
         {{215, 318, 185, 285, kU}, {320, 318, 350, 275, kI}}},
        {&k1m,
         {{435, 15, &ColourRoles::cHigh, noReflections},
          {320, 95, &ColourRoles::cHigh, "kontinuierlich abnehmende Spannungs- und Strompegel entlang der Leitung "},
          {302, 258, &ColourRoles::cUsum, "U"},
          {302, 397, &ColourRoles::cIsum, "I"}},
         {{280, 318, 259, 291, kU}, {382, 318, 410, 275, kI}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t->name);
        // RETURN at the first prompt: the finish over the single first curve.
        const RenderResult r = Enter(*c.t, "RET wait 20");
        std::vector<TextRecord> finish;
        bool afterPrompt = false;
        for (const TextRecord& rec : r.texts) {
            if (rec.text == "Lauf wiederholen :") afterPrompt = true;
            else if (afterPrompt && rec.text == "<┘ = zum Menü") break;
            else if (afterPrompt && rec.y != 466) finish.push_back(rec);
        }
        ASSERT_EQ(finish.size(), c.items.size());
        for (std::size_t k = 0; k < c.items.size(); ++k) {
            EXPECT_EQ(finish[k].text, c.items[k].text) << k;
            EXPECT_EQ(finish[k].y, c.items[k].y) << k;
            EXPECT_EQ(finish[k].x, c.items[k].x) << k;
            EXPECT_EQ(finish[k].colour, kSchemeFive.*c.items[k].role) << k;
            EXPECT_EQ(finish[k].font, static_cast<int>(FontId::F32)) << k;
            EXPECT_EQ(finish[k].spacing, 1) << k;
        }
        for (const Pointer& p : c.pointers) {
            EXPECT_EQ(r.pixel(p.x1, p.y1), p.colour) << p.x1;
            EXPECT_EQ(r.pixel(p.x2, p.y2), p.colour) << p.x2;
            EXPECT_EQ(r.pixel((p.x1 + p.x2) / 2, (p.y1 + p.y2) / 2), p.colour) << p.x1;
        }
        // No run: the lower diagram holds only the first curve.
        EXPECT_EQ(RowsWith(Take(r), 615, 170, 335, kU).size(), 1u);
    }
}

// Wherever a language's caption puts the words U and I stand over, each
// label keeps a blank pixel between its ink and its pointer line, which is
// drawn in the label's own colour.
TEST(TravellingFinish, EachLabelStandsClearOfItsPointerInEveryLanguage) {
    for (const Catalogue* catalogue : ProgramCatalogues()) {
        for (const Travelling* t : kBoth) {
            SCOPED_TRACE(std::string(catalogue->code) + " " + t->name);
            const RenderResult r = renderKeys("RET wait 20", 0, [&](Platform& p) {
                App app(p, *catalogue);
                PrepareForScene(app, t->scene);
                EnterTravellingScene(app);
            });
            int labels = 0;
            for (const TextRecord& rec : r.texts) {
                if ((rec.text != "U" && rec.text != "I") || rec.y < 290) continue;
                ++labels;
                const auto alone = std::make_unique<Canvas>();
                drawText(*alone, rec.y, rec.x, 1, static_cast<FontId>(rec.font), rec.spacing, rec.text);
                int touching = 0;
                for (int y = rec.y - 1; y <= rec.y + kMaxGlyphHeight; ++y)
                    for (int x = rec.x - 1; x <= rec.x + kMaxGlyphWidth; ++x) {
                        if (alone->pixel(x, y) > 0 || r.pixel(x, y) != IndexOf(rec.colour)) continue;
                        bool besideInk = false;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) besideInk = besideInk || alone->pixel(x + dx, y + dy) > 0;
                        touching += besideInk;
                    }
                EXPECT_EQ(touching, 0) << rec.text << " at x " << rec.x;
            }
            EXPECT_EQ(labels, 2);
        }
    }
}

TEST(TravellingFinish, RepairsTheTerminalCirclesTheRunsCut) {
    // The circles as the scene background draws them, alone.
    const RenderResult circles = RunWithApp(SceneId::S1o, "wait 1", 0, [](App& app) {
        app.platform.drawCircle(20, 90, 2, app.colours.cAxis);
        app.platform.drawCircle(620, 90, 2, app.colours.cAxis);
    });
    for (const Travelling* t : kBoth) {
        SCOPED_TRACE(t->name);
        const Stages s = StepThrough(*t);
        int cut = 0;
        for (int y = 87; y <= 93; ++y)
            for (const int x0 : {17, 617})
                for (int x = x0; x <= x0 + 6; ++x) {
                    if (circles.pixel(x, y) != kAxis) continue;
                    if (s.afterSecondRun.pixel(x, y) != kAxis) ++cut;
                    EXPECT_EQ(s.finished.pixel(x, y), kAxis) << x << "," << y;
                }
        // 1m's steeper waves near the line ends cut them; 1o's miss them.
        if (t == &k1m) {
            EXPECT_GT(cut, 0);
        }
    }
}

// --- through the menu ------------------------------------------------------

TEST(TravellingFromTheMenu, KeysOneThenOOrMEnterTheirScene) {
    struct Case {
        const char* keys;
        const char* title;
        int labelY;
    };
    const Case cases[] = {
        {"1 o wait 20 s wait 60 RET wait 30 x wait 30",
         " >>>>>   fortlaufende Welle auf einer mit Z abgeschlossenen Leitung  ohne Dämpfung   <<<<< ", 62},
        {"1 m wait 20 s wait 60 RET wait 30 x wait 30",
         " >>>>>   fortlaufende Welle auf einer mit Z abgeschlossenen Leitung  mit Dämpfung   <<<<< ", 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const RenderResult r = renderKeys(c.keys);
        const auto title = Drawn(r, c.title);
        ASSERT_EQ(title.size(), 1u);
        EXPECT_EQ(title[0].y, 2);
        EXPECT_EQ(title[0].x, 10);
        int labelDraws = 0;
        for (const TextRecord& t : Drawn(r, "U"))
            if (t.y == c.labelY && t.colour == kSchemeFive.cUsum) ++labelDraws;
        EXPECT_EQ(labelDraws, 1 + 24 + 1);
        // After the closing key the menu is drawn again.
        const auto& last = r.texts.back();
        EXPECT_GT(last.tick, title[0].tick);
        EXPECT_EQ(r.pixel(575, 55), 0) << "the scene is gone";
    }
}

}  // namespace
}  // namespace lumiroka
