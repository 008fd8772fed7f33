// A long random soak: a seeded walk over every screen of the program (the
// menu and both second keys, every scene with fast, slow and stopped runs and
// its finish, F1 and F2 nested and during runs, the colour page, the quit
// question answered "n", scene 8 with absurd values and editing storms),
// about 10^5 keys by default. It checks that nothing crashes (the sanitizer
// build reports any memory fault), the program never ends by itself, the same
// seed gives byte-identical outputs, and peak memory does not grow with the
// length of the walk. A failing seed is printed; LUMIROKA_SOAK_SEED replays
// it, LUMIROKA_SOAK_KEYS sets the length.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "headless/render_run.h"
#include "platform/text.h"
#include "script/script.h"
#include "support/tool_memory.h"

namespace lumiroka {
namespace {

namespace fs = std::filesystem;

// Builds the walk as a key script, keeping track of the screen the program is
// on so that each step's keys fit it. Waits are generous: a screen has
// finished drawing, a run its frames and a finish its tune before the next
// key, so the program reads every key where the walk means it. "n" stands for
// "any key": wherever the walk might be off, it is harmless (ignored at the
// menu, "no" at the quit question).
class Walk {
public:
    explicit Walk(unsigned seed) : random_(seed) {}

    std::string Make(long keys) {
        while (keys_ < keys && ticks_ < kMaxTicks) MenuStep();
        // Back at the menu, which then blinks to the end.
        Wait(30);
        return script_;
    }
    long keys() const { return keys_; }
    double ticks() const { return ticks_; }

private:
    // The script may span a million ticks; the walk leaves room for its
    // last step.
    static constexpr double kMaxTicks = 990000;

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    void Key(const std::string& token) {
        script_ += token + ' ';
        ++keys_;
    }
    void Wait(double ticks) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "wait %g ", ticks);
        script_ += buf;
        ticks_ += ticks;
    }
    void Press(const std::string& token, double ticks) {
        Key(token);
        Wait(ticks);
    }
    void AnyKey() { Press("n", 25); }

    void MenuStep() {
        switch (Pick(20)) {
        case 0: case 1: case 2: case 3: case 4: case 5:
            Scene();
            break;
        case 6: case 7: case 8: case 9: case 10: case 11: case 12:
            MismatchScene();
            break;
        case 13: case 14:
            HelpPages();
            break;
        case 15: {
            static const char* const kSchemes[] = {"RET", "c", "f", "s", "w"};
            Press("f", 25);
            Press(kSchemes[Pick(5)], 25);
            break;
        }
        case 16:
            // The quit question, answered no.
            Press("RET", 20);
            Press(Chance(50) ? "n" : "N", 25);
            break;
        case 17:
            Press("9", 25);
            break;
        default: {
            // Keys the menu echoes, then draws itself again (8 ticks).
            static const char* const kIgnored[] = {"x", "SPACE", "ESC", "BS", "0", "DOWN", "LEFT", "a"};
            for (int i = Pick(3); i >= 0; --i) Press(kIgnored[Pick(8)], 15);
            break;
        }
        }
    }

    void HelpPages() {
        Press(Chance(50) ? "F1" : "F2", 20);
        // A help key on a help page: that page once more, or the other on top.
        if (Chance(50)) {
            Press(Chance(50) ? "F1" : "F2", 20);
            AnyKey();
        }
        AnyKey();
    }

    // One scene of 1o to 7: a few runs and help pages, then its finish.
    void Scene() {
        static const char* const kScenes[] = {"2", "3", "4", "5", "6", "7"};
        if (Chance(25)) {
            Key("1");
            Press(Chance(50) ? "o" : "m", 45);
        } else {
            Press(kScenes[Pick(6)], 45);
        }
        SceneLoop();
    }

    // The scene loop: runs, help pages, and the finish by RETURN or by the
    // stop key during a run.
    void SceneLoop() {
        for (int actions = Pick(4); actions > 0; --actions) {
            switch (Pick(6)) {
            case 0: Press("s", 45); break;
            case 1: Press("l", 240); break;  // 24 frames of 9 ticks
            case 2:
                // A help page during a run, then the run goes on.
                Press("s", 6);
                Press(Chance(50) ? "F1" : "F2", 20);
                AnyKey();
                Wait(40);
                break;
            case 3: HelpPages(); break;
            case 4:
                // A run stopped by cursor down goes straight to the finish.
                Press(Chance(50) ? "s" : "l", 5 + Pick(10));
                Press("DOWN", 100);
                AnyKey();
                return;
            default: Press("x", 5); break;
            }
        }
        Press("RET", 100);
        AnyKey();
    }

    // Typed text with editing storms; returns the line as the line input
    // keeps it (at most 255 characters).
    std::string TypeLine(const std::string& text) {
        std::string line;
        for (const char ch : text) {
            if (Chance(4)) {
                // A storm of Backspace, cursor left or Escape.
                static const char* const kEdits[] = {"BS", "LEFT", "ESC"};
                const char* edit = kEdits[Pick(3)];
                for (int n = 1 + Pick(8); n > 0; --n) {
                    Press(edit, 0.25);
                    if (std::string(edit) == "ESC") line.clear();
                    else if (!line.empty()) line.pop_back();
                }
            }
            Press(ch == ' ' ? "SPACE" : std::string(1, ch), 0.25);
            if (line.size() < 255) line += ch;
        }
        Press("RET", 10);
        return line;
    }

    std::string AbsurdValue() {
        static const char* const kValues[] = {"50", "75", "100", "600", "4700", "1E8", "1E39", "1E-50", "-",
                                              ".", "E", ",5", "1,5", " ", "   7", "-25", "0", "\"1,5\"",
                                              "1E0000002", "-50", "abc", "\"", "1E", "9.99E37"};
        switch (Pick(10)) {
        case 0: return std::string(255 + Pick(20), "0123456789"[Pick(10)]);
        case 1: return "";
        default: return kValues[Pick(static_cast<int>(std::size(kValues)))];
        }
    }

    // Scene 8: the dialogue with absurd values, its three ways out, then the
    // scene loop. Ra empty (or Ra = -Z) starts the scene over.
    void MismatchScene() {
        Press("8", 45);
        for (int attempt = 0;; ++attempt) {
            const float z = parseNumber(TypeLine(AbsurdValue()));
            if (z == 0) {
                // Straight back to the menu.
                Wait(30);
                return;
            }
            const std::string field = parseTextField(TypeLine(attempt < 3 ? AbsurdValue() : "100"));
            const float ra = field.empty() ? 0 : parseNumber(field);
            if (field.empty() || z + ra == 0) {
                // Two beeps, then the whole scene again.
                Wait(60);
                continue;
            }
            Wait(30);
            SceneLoop();
            return;
        }
    }

    std::mt19937 random_;
    std::string script_;
    long keys_ = 0;
    double ticks_ = 0;
};

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::stol(v) : fallback;
}

TEST(Soak, RandomWalkOverEveryScreen) {
    if (!std::getenv("LUMIROKA_RENDER")) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    const unsigned seed = static_cast<unsigned>(EnvNumber("LUMIROKA_SOAK_SEED", std::random_device{}()));
    const long keys = EnvNumber("LUMIROKA_SOAK_KEYS", 100000);
    std::printf("soak seed %u (replay with LUMIROKA_SOAK_SEED=%u), %ld keys\n", seed, seed, keys);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const fs::path dir = fs::temp_directory_path() / ("lumiroka-soak-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    Walk walk(seed);
    const std::string script = walk.Make(keys);
    std::string error;
    const auto endTick = checkScript(script, error);
    ASSERT_TRUE(endTick) << error;
    std::printf("walk: %ld keys over %.0f ticks\n", walk.keys(), walk.ticks());

    // The walk and one a quarter as long through the tool, while this
    // process is still small: a child's peak memory counts what it took over
    // from its parent before it started the tool.
    const fs::path scriptFile = dir / "walk.txt", shortFile = dir / "short.txt";
    std::ofstream(scriptFile, std::ios::binary) << script;
    const std::string shortScript = Walk(seed).Make(keys / 4);
    std::ofstream(shortFile, std::ios::binary) << shortScript;
    auto tool = [&](const fs::path& file, const std::string& tag) {
        const std::vector<std::string> args{"--script", file.string(), "--texts", (dir / (tag + ".texts")).string(),
                                            "--tones", (dir / (tag + ".tones")).string(), "--indices",
                                            (dir / (tag + ".pgm")).string()};
        return test::RenderToolPeakKilobytes(args, true);
    };
    const auto start = std::chrono::steady_clock::now();
    const long longPeak = tool(scriptFile, "long");
    std::printf("run: %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    const long shortPeak = tool(shortFile, "short");
    ASSERT_GT(longPeak, 0);
    ASSERT_GT(shortPeak, 0);
    std::printf("peak memory: %ld kB for %ld keys, %ld kB for %ld\n", shortPeak, keys / 4, longPeak, keys);
    // The tool holds the script's text (in a string that may have grown to
    // twice its size), and nothing else that grows with the walk.
    const long scriptGrowth = 2 * static_cast<long>(script.size() - shortScript.size()) / 1024;
    EXPECT_LT(longPeak - shortPeak, scriptGrowth + shortPeak / 10)
        << shortPeak << " kB for a quarter of the walk, " << longPeak << " kB for all, of which the script text "
        << script.size() / 1024 << " kB";

    // The same walk once more, in this process: the program must still be
    // running at its end, and every output is the tool's, byte for byte.
    std::string texts, tones;
    const RenderResult inProcess = renderScriptText(
        script, *endTick, 0,
        {.text = [&](const TextRecord& r) { texts += formatTextRecord(r) + '\n'; },
         .tone = [&](const ToneRecord& t) {
             tones += formatTicks(t.startTick) + '\t' + std::to_string(t.hz) + '\t' + formatTicks(t.ticks) + '\n';
         }});
    EXPECT_FALSE(inProcess.programEnded) << "the program ended by itself at tick " << inProcess.endTick;
    EXPECT_TRUE(Read(dir / "long.texts") == texts) << "texts differ between two runs of one walk";
    EXPECT_TRUE(Read(dir / "long.tones") == tones) << "tones differ between two runs of one walk";
    const std::string pgm = Read(dir / "long.pgm");
    EXPECT_TRUE(pgm.size() > 14 && pgm.substr(14) == std::string(inProcess.indices.begin(), inProcess.indices.end()))
        << "the last picture differs between two runs of one walk";

    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace lumiroka
