// The render runs in-process: the text log's lines, and a run streamed to
// its sinks as lumiroka-render writes it against the same run collected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/render_run.h"
#include "script/script.h"

namespace lumiroka {
namespace {

TEST(TextLog, EscapesControlCodesAndBackslashesAndEndsWithTheEntrysName) {
    TextRecord r{12.5, false, 145, 21, 8, 31, 1, "\x18 Leitungs\\anfang\t", "Diagram.LineStart"};
    EXPECT_EQ(formatTextRecord(r), "12.5\tdrawText\t145\t21\t8\t31\t1\t\\x18 Leitungs\\\\anfang\\x09\tDiagram.LineStart");
    r.name.clear();
    EXPECT_TRUE(formatTextRecord(r).ends_with("anfang\\x09\t"));
    r.printText = true;
    r.font = 0;
    r.tick = 0;
    EXPECT_EQ(formatTextRecord(r).substr(0, 16), "0\tprintText\t145\t");
    EXPECT_NE(formatTextRecord(r).find("\tcell\t"), std::string::npos);
}

// The tool streams its script and records and hands the shots to its
// writers; the tests collect them all. Both must be the same run: keys,
// shots, texts, tones and the last picture, also when the program ends by
// itself before the script does.
TEST(StreamedRun, MatchesTheCollectedRun) {
    for (const std::string tail : {"", " wait 30 RET wait 60 x wait 20 RET wait 20 j wait 100 a wait 5 shot late.pgm"}) {
        const std::string keys = "2 wait 30 shot a.pgm s wait 40 F1 wait 10 x wait 5 DOWN wait 30 RET wait 40 x wait 20 "
                                 "8 wait 40 5 0 RET wait 10 1 0 0 RET wait 40 shot b.png" + tail;
        SCOPED_TRACE(keys);
        std::string error;
        const auto script = parseScript(keys, error);
        ASSERT_TRUE(script) << error;
        const RenderResult collected = renderRun(*script, 7);
        EXPECT_TRUE(collected.shotErrors.empty());

        std::vector<std::string> texts;
        std::vector<ToneRecord> tones;
        std::vector<RenderResult::Shot> written;
        std::vector<int> scales;
        const RenderResult streamed = renderScriptText(
            keys, script->endTick, 7,
            {.text = [&](const TextRecord& r) { texts.push_back(formatTextRecord(r)); },
             .tone = [&](const ToneRecord& t) { tones.push_back(t); },
             .shot =
                 [&](const std::string& path, const FrameView& canvas, int scale) {
                     written.push_back(
                         {path, {canvas.indices, canvas.indices + kScreenWidth * kScreenHeight}, canvas.background});
                     scales.push_back(scale);
                     return path == "b.png" ? std::string("disk full") : std::string();
                 },
             .shotScale = 3});
        EXPECT_EQ(streamed.programEnded, collected.programEnded);
        EXPECT_EQ(collected.programEnded, !tail.empty());
        EXPECT_EQ(streamed.endTick, collected.endTick);
        EXPECT_EQ(streamed.indices, collected.indices);
        EXPECT_TRUE(streamed.texts.empty());
        ASSERT_EQ(texts.size(), collected.texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], formatTextRecord(collected.texts[i]));
        ASSERT_EQ(tones.size(), collected.tones.size());
        for (std::size_t i = 0; i < tones.size(); ++i) {
            EXPECT_EQ(tones[i].startTick, collected.tones[i].startTick);
            EXPECT_EQ(tones[i].hz, collected.tones[i].hz);
        }

        // The writer gets every shot, at the run's scale, and its failures
        // are the run's; nothing is kept that it took.
        EXPECT_TRUE(streamed.shots.empty());
        ASSERT_EQ(written.size(), collected.shots.size());
        ASSERT_EQ(written.size(), tail.empty() ? 2u : 3u);
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].path, collected.shots[i].path);
            EXPECT_EQ(written[i].indices, collected.shots[i].indices) << written[i].path;
            EXPECT_EQ(written[i].background, collected.shots[i].background);
            EXPECT_EQ(scales[i], 3);
        }
        ASSERT_EQ(streamed.shotErrors.size(), 1u);
        EXPECT_EQ(streamed.shotErrors[0].path, "b.png");
        EXPECT_EQ(streamed.shotErrors[0].reason, "disk full");
        EXPECT_NE(collected.shots[0].indices, collected.shots[1].indices);
        // A shot after the end sees the last picture.
        if (!tail.empty()) {
            EXPECT_EQ(collected.shots[2].indices, collected.indices);
        }
    }
}

}  // namespace
}  // namespace lumiroka
