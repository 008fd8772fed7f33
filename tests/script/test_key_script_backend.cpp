// Keys of a script typed into the program on another backend's clock: on the
// headless clock they must give exactly the run that lumiroka-render gives.
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "headless/render_run.h"
#include "script/key_script_backend.h"

namespace lumiroka {
namespace {

TEST(KeyScriptBackend, TypesTheKeysAtTheirTicksAsTheHeadlessRunDoes) {
    constexpr double kTail = 80;
    for (const char* keys : {
             "8 wait 40 5 0 RET wait 10 1 0 0 RET",  // line input
             "2 wait 30 s wait 20 DOWN",             // the stop key during a run
             "f s wait 5 1 o wait 3 F1 wait 50 x",   // keys waiting in the buffer; a help page
             "wait 20 RET wait 27 j",                // the quit question ends the program
         }) {
        SCOPED_TRACE(keys);
        const RenderResult expected = renderKeys(keys, kTail);
        std::string error;
        const auto script = parseScript(keys, error);
        ASSERT_TRUE(script) << error;

        HeadlessBackend clock;
        clock.setEndTick(script->endTick + kTail);
        KeyScriptBackend typed(clock, *script);
        Platform platform(typed);
        bool ended = false;
        try {
            runProgram(platform);
            ended = true;
        } catch (const RunFinished&) {
        } catch (const ProgramEnd&) {
            ended = true;
        }
        EXPECT_EQ(ended, expected.programEnded);
        const FrameView f = platform.canvas().frame();
        EXPECT_TRUE(std::equal(expected.indices.begin(), expected.indices.end(), f.indices)) << "the pictures differ";
        EXPECT_EQ(f.background, expected.background);
        ASSERT_EQ(clock.tones().size(), expected.tones.size());
        for (std::size_t i = 0; i < expected.tones.size(); ++i) {
            EXPECT_EQ(clock.tones()[i].hz, expected.tones[i].hz);
            EXPECT_NEAR(clock.tones()[i].startTick, expected.tones[i].startTick, 1.0 / 32);
        }
    }
}

}  // namespace
}  // namespace lumiroka
