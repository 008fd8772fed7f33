// The render runs in-process: the text log's lines, and a run streamed to
// its sinks as lumiroka-render writes it against the same run collected.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headless/render_run.h"
#include "script/script.h"

namespace lumiroka {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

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

// The tool streams its script and records; the tests collect them. Both must
// be the same run: keys, shots, texts, tones and the last picture, also when
// the program ends by itself before the script does.
TEST(StreamedRun, MatchesTheCollectedRun) {
    const fs::path dir = fs::temp_directory_path() / ("lumiroka-stream-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const std::string& tail : {std::string(), " wait 30 RET wait 60 x wait 20 RET wait 20 j wait 100 a wait 5 shot " + (dir / "late.pgm").string()}) {
        const std::string keys = "2 wait 30 shot " + (dir / "a.pgm").string() +
                                 " s wait 40 F1 wait 10 x wait 5 DOWN wait 30 RET wait 40 x wait 20 8 wait 40 5 0 "
                                 "RET wait 10 1 0 0 RET wait 40 shot " + (dir / "b.pgm").string() + tail;
        SCOPED_TRACE(keys);
        std::string error;
        const auto script = parseScript(keys, error);
        ASSERT_TRUE(script) << error;
        const RenderResult collected = renderRun(*script, 7);
        const std::string shotA = ReadFile(dir / "a.pgm"), shotB = ReadFile(dir / "b.pgm");
        fs::remove(dir / "a.pgm");
        fs::remove(dir / "b.pgm");

        std::vector<std::string> texts;
        std::vector<ToneRecord> tones;
        const RenderResult streamed = renderScriptText(
            keys, script->endTick, 7,
            {.text = [&](const TextRecord& r) { texts.push_back(formatTextRecord(r)); },
             .tone = [&](const ToneRecord& t) { tones.push_back(t); }});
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
        EXPECT_EQ(ReadFile(dir / "a.pgm"), shotA);
        EXPECT_EQ(ReadFile(dir / "b.pgm"), shotB);
        EXPECT_FALSE(shotA.empty());
        EXPECT_NE(shotA, shotB);
        // A shot after the end sees the last picture.
        if (!tail.empty()) {
            const std::string late = ReadFile(dir / "late.pgm");
            EXPECT_TRUE(late.size() > 14 &&
                        late.substr(14) == std::string(collected.indices.begin(), collected.indices.end()));
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lumiroka
