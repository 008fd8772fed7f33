// Animations of a run: the recorder's frames and times, and the GIF and WebP
// files decoded back and compared with the program's own pictures.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/demux.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "headless/render_run.h"
#include "picture/animation.h"
#include "picture/background_sink.h"
#include "picture/gif_writer.h"
#include "picture/webp_writer.h"
#include "platform/palette.h"
#include "support/decoded_animation.h"

namespace lumiroka {
namespace {

namespace fs = std::filesystem;
using test::Decoded;
using test::DecodedFrame;
using test::DecodeGif;

// --- the recorder ------------------------------------------------------------

// Pictures told apart by the value of their first pixel.
FrameView PictureNo(int n) {
    // The views handed out point into these buffers, so they live as long as the process. Growing
    // the outer vector moves the inner ones without moving their pixels, and earlier views stay
    // valid.
    static std::vector<std::vector<std::uint8_t>> pictures;
    while (static_cast<int>(pictures.size()) <= n) {
        pictures.emplace_back(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
        // The number is the vector's position: asking for 3 first makes pictures 0 to 3. It is
        // kept in one byte, so numbers up to 255 can be told apart.
        pictures.back()[0] = static_cast<std::uint8_t>(pictures.size() - 1);
    }
    return {pictures[n].data(), 0};
}

struct Sent {
    int picture, startCs, endCs;
    friend bool operator==(const Sent&, const Sent&) = default;
};
// Lets GoogleTest print the expected and actual lists readably when a case fails.
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    return o << "{" << s.picture << ", " << s.startCs << ", " << s.endCs << "}";
}

// Stands in for an encoder: it writes down which picture came, known by its first pixel, with its
// times, and reports success with an empty string.
struct ListSink : AnimationSink {
    std::vector<Sent> sent;
    bool finished = false;
    std::string add(const Picture& p, int startCs, int endCs) override {
        sent.push_back({p.indices[0], startCs, endCs});
        return {};
    }
    std::string finish() override {
        finished = true;
        return {};
    }
};

// Feeds each case's pictures to a recorder and compares what reaches the sink. Boundaries are
// rounded from the start of the recording rather than by adding rounded lengths: ticks 1, 2, 3 and
// 4 are 5.49, 10.99, 16.48 and 21.97 cs, giving 5, 11, 16 and 22.
TEST(AnimationRecorder, RoundsBoundariesFromTheStartMergesUnseenPicturesAndKeepsTheLast) {
    struct Shown {
        int picture;
        double tick;
    };
    struct Case {
        const char* what;
        // Tick that becomes time 0. With 30, a picture shown at tick 31 starts at 5 cs, and the
        // one shown at tick 20 is still on screen at 0, so it opens the animation.
        double from;
        // Two changes rounding to less than 2 cs apart drop the picture between them. Ticks 10 and
        // 10.2 round to 55 and 56 cs, so picture 1 goes and picture 2 starts at 55. If the
        // pictures on both sides are then equal, they merge into one.
        std::vector<Shown> shown;
        // Closes the last picture, which is kept even when it came too late. At tick 1.9 it would
        // start at 10 cs and end at 11, so it starts at 9 instead and shortens the one before. In
        // a run ending at 1 cs there is nothing to borrow, and it gets 0 to 1.
        double end;
        std::vector<Sent> expected;
    };
    // A tick is 5.4925 cs.
    const Case cases[] = {
        {"one tick each: 5, 6, 5 cs with no drift", 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 4,
         {{0, 0, 5}, {1, 5, 11}, {2, 11, 16}, {3, 16, 22}}},
        {"a picture replaced within 2 cs gives its time to the next", 0, {{0, 0}, {1, 10}, {2, 10.2}, {3, 11}}, 12,
         {{0, 0, 55}, {2, 55, 60}, {3, 60, 66}}},
        {"an equal picture only lengthens the one before", 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}}, 4,
         {{0, 0, 5}, {1, 5, 16}, {2, 16, 22}}},
        {"a blink back within 2 cs leaves one long picture", 0, {{0, 0}, {1, 4}, {0, 4.1}}, 8, {{0, 0, 44}}},
        {"time 0 is the from tick; the last picture before it comes first", 30, {{0, 0}, {1, 20}, {2, 31}}, 32,
         {{1, 0, 5}, {2, 5, 11}}},
        {"a last picture too late to be seen borrows 2 cs", 0, {{0, 0}, {1, 1}, {2, 1.9}}, 2,
         {{0, 0, 5}, {1, 5, 9}, {2, 9, 11}}},
        {"a run shorter than 2 cs is its last picture", 0, {{0, 0}, {1, 0.1}}, 0.2, {{1, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListSink sink;
        AnimationRecorder recorder(sink, c.from);
        for (const Shown& s : c.shown) recorder.frame(PictureNo(s.picture), s.tick);
        EXPECT_EQ(recorder.finish(c.end), "");
        EXPECT_EQ(sink.sent, c.expected);
        EXPECT_TRUE(sink.finished);
    }
}

TEST(BackgroundSink, HandsOnEveryPictureInOrderAndReportsTheEncodersFirstError) {
    struct Inner : ListSink {
        // The picture is recorded before this is compared, so with 3 the third add fails and the
        // list then holds exactly three entries.
        std::size_t failAt = 0;  // 0: never
        std::string add(const Picture& p, int startCs, int endCs) override {
            ListSink::add(p, startCs, endCs);
            return sent.size() == failAt ? "disk full" : "";
        }
    };
    for (const std::size_t failAt : {std::size_t{0}, std::size_t{3}}) {
        SCOPED_TRACE("failing at " + std::to_string(failAt));
        auto inner = std::make_unique<Inner>();
        inner->failAt = failAt;
        // The sink takes ownership on the next line; this reference is how the test still looks at
        // the encoder, and it is good only while the sink lives.
        Inner& seen = *inner;
        BackgroundSink sink(std::move(inner));
        Picture p;
        // More pictures than may wait, so that adding has to wait for the encoder.
        const int count = static_cast<int>(BackgroundSink::kMaxWaiting) * 2;
        std::string firstError;
        // Goes on adding after a failure, so adding must not block for good once the encoder has
        // stopped taking pictures. The one Picture is refilled each round, so the values come back
        // right only if waiting pictures do not change with it.
        for (int i = 0; i < count; ++i) {
            p.assign(PictureNo(i % 7));
            if (std::string err = sink.add(p, i, i + 1); !err.empty() && firstError.empty()) firstError = err;
        }
        // When an add first returns the error depends on how far the encoder has got, so the
        // failing case checks only that finish reports it. The inner sink must be finished in both
        // cases.
        const std::string finished = sink.finish();
        EXPECT_TRUE(seen.finished);
        if (failAt == 0) {
            EXPECT_EQ(firstError, "");
            EXPECT_EQ(finished, "");
            ASSERT_EQ(seen.sent.size(), static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) EXPECT_EQ(seen.sent[i], (Sent{i % 7, i, i + 1}));
        } else {
            EXPECT_EQ(finished, "disk full");
            EXPECT_EQ(seen.sent.size(), failAt) << "nothing more goes to a sink that failed";
        }
    }
}

// --- decoding the files --------------------------------------------------------

Decoded DecodeWebp(const std::string& path) {
    Decoded d;
    std::ifstream in(path, std::ios::binary);
    // WebPData only points at these bytes, so they have to outlive the decoder.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) {
        // A function that returns a value cannot use ASSERT, so the failure is recorded and an
        // empty animation returned.
        ADD_FAILURE() << "cannot decode " << path;
        return d;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    d.width = static_cast<int>(info.canvas_width);
    d.height = static_cast<int>(info.canvas_height);
    d.loopsForever = info.loop_count == 0;
    // libwebp gives the time at which each frame ends, counted from the start, so a duration is
    // the difference of two ends: ends of 50 and 110 ms mean frames of 50 and 60 ms.
    int previousEnd = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        std::uint8_t* rgba = nullptr;
        int end = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &end)) break;
        DecodedFrame f;
        f.rgb.resize(static_cast<std::size_t>(d.width) * d.height);
        // The decoder owns the canvas and reuses it for the next frame, so the pixels are copied
        // out now. They are packed as 0xRRGGBB without alpha, the same form that Colours makes, so
        // that the two compare directly.
        for (std::size_t i = 0; i < f.rgb.size(); ++i)
            f.rgb[i] = static_cast<std::uint32_t>(rgba[4 * i]) << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2];
        f.durationMs = end - previousEnd;
        previousEnd = end;
        d.frames.push_back(std::move(f));
    }
    WebPAnimDecoderDelete(decoder);
    return d;
}

std::vector<std::uint32_t> Colours(const RenderResult& r) {
    // The palette depends on the background, so the same indices can give different colours in two
    // runs.
    const auto palette = paletteFor(r.background);
    std::vector<std::uint32_t> out(r.indices.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Rgb c = palette[r.indices[i] & 15];
        out[i] = static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
    }
    return out;
}

long Mismatches(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // Pictures of different sizes give -1, which fails a comparison with 0 just as differing
    // pixels do.
    if (a.size() != b.size()) return -1;
    long n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("lumiroka-animation-test-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// Records `keys` (+ `tail`) from `fromTick` into a GIF and a WebP at `scale`.
void Record(const std::string& keys, double tail, double fromTick, int scale, const std::string& gifPath,
            const std::string& webpPath) {
    std::string err;
    auto gif = GifWriter::create(gifPath, scale, err);
    ASSERT_TRUE(gif) << err;
    auto webp = WebpWriter::create(webpPath, scale, err);
    ASSERT_TRUE(webp) << err;
    // Both recorders are fed from one run, so the two files must show the same pictures at the
    // same ticks.
    AnimationRecorder gifRecorder(*gif, fromTick), webpRecorder(*webp, fromTick);
    RenderSinks sinks;
    sinks.present = [&](const FrameView& f, double tick) {
        gifRecorder.frame(f, tick);
        webpRecorder.frame(f, tick);
    };
    std::string scriptError;
    const auto endTick = checkScript(keys, scriptError);
    ASSERT_TRUE(endTick) << scriptError;
    const RenderResult run = renderScriptText(keys, *endTick, tail, sinks);
    // The end comes from the run itself, since the script's end tick does not include the tail.
    EXPECT_EQ(gifRecorder.finish(run.endTick), "");
    EXPECT_EQ(webpRecorder.finish(run.endTick), "");
}

TEST(AnimationFiles, EveryFrameIsWhatTheProgramShowedAtItsTimeAndTheTimesAddUpToTheRun) {
    // One fast run of scene 2, from tick 30 (its key) to the end of the run.
    TempDir dir;
    constexpr double kFrom = 30, kRunTicks = 60;
    Record("2 wait 30 s wait 60", 0, kFrom, 1, dir.file("run.gif"), dir.file("run.webp"));
    for (const char* file : {"run.gif", "run.webp"}) {
        SCOPED_TRACE(file);
        const Decoded d = std::string(file).ends_with(".gif") ? DecodeGif(dir.file(file)) : DecodeWebp(dir.file(file));
        EXPECT_EQ(d.width, kScreenWidth);
        EXPECT_EQ(d.height, kScreenHeight);
        EXPECT_TRUE(d.loopsForever);
        // 24 frames of the run, the prompt's blinks before and after.
        ASSERT_GT(d.frames.size(), 24u);
        int endMs = 0;
        for (std::size_t k = 0; k < d.frames.size(); ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            // GIF times are in hundredths of a second and the decoded ones in milliseconds, hence
            // the factor 10.
            EXPECT_GE(d.frames[k].durationMs, 10 * kShortestFrameCs);
            endMs += d.frames[k].durationMs;
            // Just before its end boundary (which is within half a cs of
            // when the next picture came) the frame's picture is on screen.
            const bool last = k + 1 == d.frames.size();
            // Steps back 5 ms, the most that rounding can put a boundary after the real change,
            // and a hair more for an exact tie. A first frame ending at 50 ms is checked at 45 ms,
            // about tick 30.82. The last frame may have borrowed its start from the one before, so
            // it is checked at the very end of the run.
            const double tick = last ? kFrom + kRunTicks : kFrom + (endMs - 5.0) * kTicksPerSecond / 1000.0 - 1e-6;
            // Renders the program afresh up to that tick: this script ends at tick 30, so the tail
            // is the time since then.
            const RenderResult shown = renderKeys("2 wait 30 s", tick - kFrom);
            EXPECT_EQ(Mismatches(d.frames[k].rgb, Colours(shown)), 0) << "at tick " << tick;
        }
        // 60 ticks are 329.55 cs; the sum of the frames may miss that by rounding, but not by a
        // drift that grows with their number.
        EXPECT_NEAR(endMs / 10.0, 100 * kRunTicks / kTicksPerSecond, 1.0);
    }
}

TEST(AnimationFiles, ScaleMakesEveryPixelABlockAndABackgroundChangeRecoloursIndexZero) {
    // The colour page and scheme "f" (black background instead of white), back at the menu.
    TempDir dir;
    const std::string keys = "wait 20 f wait 30 f wait 30";
    // From the second key on: the last picture in the old colours, then the new.
    Record(keys, 0, 50, 1, dir.file("1.gif"), dir.file("1.webp"));
    Record(keys, 0, 50, 3, dir.file("3.gif"), dir.file("3.webp"));
    const RenderResult end = renderKeys(keys);
    // Without a change of background the files could pass while never recolouring anything.
    ASSERT_NE(end.background, renderKeys("wait 20").background) << "the run should change the background";
    for (const char* format : {".gif", ".webp"}) {
        SCOPED_TRACE(format);
        auto decode = [&](const char* scale) {
            const std::string path = dir.file(std::string(scale) + format);
            return std::string(format) == ".gif" ? DecodeGif(path) : DecodeWebp(path);
        };
        const Decoded one = decode("1"), three = decode("3");
        ASSERT_FALSE(one.frames.empty());
        EXPECT_EQ(Mismatches(one.frames.back().rgb, Colours(end)), 0);
        ASSERT_EQ(three.width, 3 * kScreenWidth);
        // The loop indexes both lists with the same k, so the counts must agree first.
        ASSERT_EQ(three.frames.size(), one.frames.size());
        for (std::size_t k = 0; k < one.frames.size(); ++k) {
            long wrong = 0;
            // Dividing by 3 maps each 3 by 3 block to its source pixel: (5, 4) in the large
            // picture must equal (1, 1) in the small one.
            for (int y = 0; y < three.height; ++y)
                for (int x = 0; x < three.width; ++x)
                    wrong += three.frames[k].rgb[static_cast<std::size_t>(y) * three.width + x] !=
                             one.frames[k].rgb[static_cast<std::size_t>(y / 3) * kScreenWidth + x / 3];
            EXPECT_EQ(wrong, 0) << "frame " << k;
            EXPECT_EQ(three.frames[k].durationMs, one.frames[k].durationMs);
        }
    }
}

TEST(AnimationFiles, AreCreatedWithTheUsualModeAndSayWhyAPathCannotBeWritten) {
    // Declared before the sinks, so it is destroyed after them and the folder outlasts their
    // files.
    TempDir dir;
    // Fixes the mask while the writers are created, so the expected mode does not depend on who
    // runs the test: 0666 without 022 is 0644. The mask belongs to the whole process and is put
    // back at once.
    const mode_t mask = ::umask(022);
    std::string err;
    std::unique_ptr<AnimationSink> sinks[] = {GifWriter::create(dir.file("a.gif"), 1, err),
                                              WebpWriter::create(dir.file("a.webp"), 1, err)};
    ::umask(mask);
    Picture picture;
    picture.assign(PictureNo(1));
    for (auto& sink : sinks) {
        ASSERT_TRUE(sink) << err;
        EXPECT_EQ(sink->add(picture, 0, 10), "");
    }
    // Until it is finished, an animation is not there under its name.
    EXPECT_FALSE(fs::exists(dir.path / "a.gif"));
    for (auto& sink : sinks) EXPECT_EQ(sink->finish(), "");
    for (const char* name : {"a.gif", "a.webp"}) EXPECT_EQ(fs::status(dir.path / name).permissions(), fs::perms(0644));
    EXPECT_FALSE(GifWriter::create(dir.file("missing/a.gif"), 1, err));
    EXPECT_EQ(err, std::strerror(ENOENT));
    // By now a.gif is a finished regular file, so using it as a folder gives ENOTDIR, where the
    // missing folder above gave ENOENT. This check has to stay after the finish calls.
    EXPECT_FALSE(WebpWriter::create(dir.file("a.gif/a.webp"), 1, err));
    EXPECT_EQ(err, std::strerror(ENOTDIR));
}

// A GIF's head can go out before its first picture: a file that cannot be
// written says so at once, and one that can is the same file as without.
TEST(AnimationFiles, AGifsHeadGoesOutAtOnceAndChangesNothingInTheFile) {
    TempDir dir;
    std::string err;
    auto full = GifWriter::create("/dev/full", 1, err);
    ASSERT_TRUE(full) << err;
    EXPECT_EQ(full->begin(0), std::strerror(ENOSPC));
    Picture picture;
    picture.assign(PictureNo(1));
    for (const bool early : {false, true}) {
        auto gif = GifWriter::create(dir.file(early ? "early.gif" : "plain.gif"), 1, err);
        ASSERT_TRUE(gif) << err;
        if (early) {
            EXPECT_EQ(gif->begin(picture.background), "");
        }
        EXPECT_EQ(gif->add(picture, 0, 10), "");
        EXPECT_EQ(gif->finish(), "");
    }
    const auto read = [&](const char* name) {
        std::ifstream in(dir.path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read("early.gif"), read("plain.gif"));
    EXPECT_GT(read("plain.gif").size(), 100u);
}

}  // namespace
}  // namespace lumiroka
