// The lumiroka-render command line, its outputs and its text log.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "texts/catalogue.h"
#include "support/failing_writes.h"
#include "support/tool_memory.h"

namespace lumiroka {
namespace {

namespace fs = std::filesystem;

struct Tool {
    fs::path dir = fs::temp_directory_path() / ("lumiroka-render-test-" + std::to_string(::getpid()));
    Tool() { fs::create_directories(dir); }
    ~Tool() { fs::remove_all(dir); }

    int run(const std::string& args, std::string* err = nullptr) const {
        const char* tool = std::getenv("LUMIROKA_RENDER");
        if (!tool) return -1;
        const fs::path errFile = dir / "stderr.txt";
        const std::string cmd = std::string("'") + tool + "' " + args + " 2>'" + errFile.string() + "'";
        const int status = std::system(cmd.c_str());
        if (err) *err = read(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST(RenderTool, WritesEveryOutputAndRepeatsItselfByteForByte) {
    if (!std::getenv("LUMIROKA_RENDER")) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    Tool t;
    const std::string plain = "--keys 'wait 20 shot " + (t.dir / "mid.pgm").string() + " wait 10'";
    auto full = [&](const std::string& tag) {
        return plain + " --png '" + (t.dir / (tag + ".png")).string() + "' --indices '" +
               (t.dir / (tag + ".pgm")).string() + "' --tones '" + (t.dir / (tag + ".tones")).string() +
               "' --texts '" + (t.dir / (tag + ".texts")).string() + "' --tail 5";
    };
    ASSERT_EQ(t.run(full("a")), 0);
    ASSERT_EQ(t.run(full("b")), 0);
    for (const char* ext : {".png", ".pgm", ".texts", ".tones"})
        EXPECT_EQ(Tool::read(t.dir / (std::string("a") + ext)), Tool::read(t.dir / (std::string("b") + ext))) << ext;
    const std::string pgm = Tool::read(t.dir / "a.pgm");
    ASSERT_EQ(pgm.size(), std::string("P5\n640 480\n15\n").size() + 640u * 480);
    EXPECT_EQ(pgm.substr(0, 14), "P5\n640 480\n15\n");
    EXPECT_EQ(Tool::read(t.dir / "a.png").substr(1, 3), "PNG");
    EXPECT_EQ(Tool::read(t.dir / "mid.pgm").size(), pgm.size());
    EXPECT_FALSE(Tool::read(t.dir / "a.texts").empty());
}

// The width and height in a PNG's header.
std::pair<int, int> PngSize(const std::string& png) {
    auto be32 = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = at; i < at + 4 && i < png.size(); ++i) v = v << 8 | static_cast<unsigned char>(png[i]);
        return v;
    };
    return {be32(16), be32(20)};
}

TEST(RenderTool, ScaleEnlargesPngsShotsAndAnimationsButNotIndexPictures) {
    if (!std::getenv("LUMIROKA_RENDER")) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    Tool t;
    const auto f = [&](const char* name) { return (t.dir / name).string(); };
    ASSERT_EQ(t.run("--scale 3 --keys 'wait 5 shot " + f("shot.png") + " shot " + f("shot.pgm") + " wait 5' --png " +
                    f("end.png") + " --indices " + f("end.pgm") + " --gif " + f("run.gif") + " --webp " + f("run.webp")),
              0);
    EXPECT_EQ(PngSize(Tool::read(t.dir / "shot.png")), (std::pair{1920, 1440}));
    EXPECT_EQ(PngSize(Tool::read(t.dir / "end.png")), (std::pair{1920, 1440}));
    for (const char* pgm : {"shot.pgm", "end.pgm"}) EXPECT_EQ(Tool::read(t.dir / pgm).substr(0, 14), "P5\n640 480\n15\n");
    const std::string gif = Tool::read(t.dir / "run.gif");
    ASSERT_GE(gif.size(), 10u);
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    // The logical screen's width and height, little-endian.
    EXPECT_EQ(static_cast<unsigned char>(gif[6]) | static_cast<unsigned char>(gif[7]) << 8, 1920);
    EXPECT_EQ(static_cast<unsigned char>(gif[8]) | static_cast<unsigned char>(gif[9]) << 8, 1440);
    EXPECT_EQ(Tool::read(t.dir / "run.webp").substr(8, 4), "WEBP");
}

// The help speaks German unless a --lang anywhere on the line says
// otherwise (the locale does not count), names every option once in its
// synopsis and once as a line of its own, and fits a terminal of 80
// columns in every language.
TEST(RenderTool, HelpInTheLanguageOfTheLineWithinEightyColumns) {
    if (!std::getenv("LUMIROKA_RENDER")) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    Tool t;
    const std::string out = (t.dir / "help.txt").string();
    const struct {
        std::string args;
        const Catalogue* texts;
    } cases[] = {
        {"LC_ALL=en_US.UTF-8 LANGUAGE=en", &GermanCatalogue()},
        {"-h", &GermanCatalogue()},
        {"--lang en", &EnglishCatalogue()},
        {"--lang=fr", CatalogueForCode("fr")},
        {"--lang es", CatalogueForCode("es")},
    };
    const char* const options[] = {"--keys SCRIPT", "--script FILE", "--png FILE",   "--indices FILE", "--tones FILE",
                                   "--texts FILE",  "--gif FILE",    "--webp FILE",  "--scale N",      "--from TICK",
                                   "--tail TICKS",  "--lang LANG",   "--lecture LIST", "-h, --help",   "--version"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_NE(c.texts, nullptr);
        // The language after --help as well as before it; the environment
        // words go in front of the tool.
        const bool env = c.args.starts_with("LC_ALL");
        const std::string args = env ? "--help" : c.args == "-h" ? "-h" : "--help " + c.args;
        const char* tool = std::getenv("LUMIROKA_RENDER");
        const std::string cmd = (env ? "env " + c.args + " " : std::string()) + "'" + tool + "' " + args + " >'" +
                                out + "' 2>/dev/null";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string help = Tool::read(out);
        EXPECT_EQ(help.rfind(std::string(c.texts->text(TextId::RenderUsageSynopsis)) + " lumiroka-render (--keys", 0), 0u);
        EXPECT_NE(help.find(std::string(c.texts->text(TextId::RenderUsageExit)) + "\n"), std::string::npos);
        std::istringstream lines(help);
        std::vector<std::string> optionLines;
        for (std::string line; std::getline(lines, line);) {
            const auto columns = std::count_if(line.begin(), line.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
            EXPECT_LE(columns, 79) << line;
            if (line.starts_with("  -")) optionLines.push_back(line);
        }
        ASSERT_EQ(optionLines.size(), std::size(options));
        for (std::size_t i = 0; i < optionLines.size(); ++i) {
            EXPECT_EQ(optionLines[i].rfind(std::string("  ") + options[i] + " ", 0), 0u) << optionLines[i];
            // Its text beside it, in column 21.
            EXPECT_NE(optionLines[i][20], ' ') << optionLines[i];
        }
        const std::string synopsis = help.substr(0, help.find("--version\n") + 9);
        for (std::string_view option : options)
            for (std::string_view part : {option.substr(0, option.find(',')), option.substr(option.rfind(' ') + 1)})
                EXPECT_NE(synopsis.find(part), std::string::npos) << part;
    }
}

TEST(RenderTool, BadUsageAndUnwritableOutputs) {
    if (!std::getenv("LUMIROKA_RENDER")) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    Tool t;
    const auto f = [&](const char* name) { return (t.dir / name).string(); };
    fs::create_directories(t.dir / "sub");
    std::ofstream(t.dir / "old.txt") << "old";
    fs::create_symlink("old.txt", t.dir / "link.txt");
    fs::create_hard_link(t.dir / "old.txt", t.dir / "hard.txt");
    fs::create_symlink("new.png", t.dir / "to-new.png");
    std::ofstream(t.dir / "run.keys") << "wait 1 a";
    fs::create_symlink("run.keys", t.dir / "to-keys.png");
    fs::create_hard_link(t.dir / "run.keys", t.dir / "hard.keys");
    std::ofstream(t.dir / "shoots-itself.keys") << "wait 1 shot " << (t.dir / "shoots-itself.keys").string();
    struct Case {
        std::string args;
        int exit;
        std::string message;
    };
    const Case cases[] = {
        {"", 2, "exactly one of --keys and --script"},
        {"--keys 'a' --script x", 2, "exactly one of --keys and --script"},
        {"--keys 'a BOGUS'", 2, "Unknown key “BOGUS” at column 3."},
        {"--keys a --png", 2, "--png needs a value"},
        {"--keys a --tail x", 2, "--tail needs a number"},
        {"--keys a --tail 2000000", 2, "--tail needs a number of ticks from 0 to 1000000"},
        {"--frobnicate", 2, "unknown option '--frobnicate'"},
        {"--script /nonexistent/script.txt", 2, "cannot read script /nonexistent/script.txt: no such file or folder"},
        // Files that open but cannot be read.
        {"--script " + t.dir.string(), 2, "cannot read script " + t.dir.string() + ": is a folder"},
        {"--script /proc/self/mem", 2, "cannot read script /proc/self/mem: input/output error"},
        {"--keys a --frobnicate-$(printf '\\033]0;x\\007')", 2, "unknown option '--frobnicate-\\x1b]0;x\\x07'"},
        {"--keys 'wait 1' --png /nonexistent/dir/x.png", 1, "cannot write /nonexistent/dir/x.png: no such file or folder"},
        {"--keys 'wait 1' --texts /nonexistent/t.txt", 1, "cannot write /nonexistent/t.txt"},
        {"--keys a --scale 0", 2, "--scale needs a whole number from 1 to 8, not '0'"},
        {"--keys a --scale x", 2, "--scale needs a whole number from 1 to 8, not 'x'"},
        {"--keys a --scale 9", 2, "--scale needs a whole number from 1 to 8, not '9'"},
        {"--keys 'wait 1' --gif /nonexistent/dir/x.gif", 1, "cannot write /nonexistent/dir/x.gif: no such file or folder"},
        {"--keys 'wait 1' --webp /nonexistent/x.webp", 1, "cannot write /nonexistent/x.webp: no such file or folder"},
        {"--keys 'wait 1' --from 1", 2, "--from applies to --gif and --webp only"},
        // A full disk is a failure, said in one line.
        {"--keys 'wait 5' --gif /dev/full", 1, "cannot write /dev/full: no space left on the disk"},
        {"--keys 'wait 5' --webp /dev/full", 1, "cannot write /dev/full: no space left on the disk"},
        {"--keys 'wait 5' --png /dev/full", 1, "cannot write /dev/full: no space left on the disk"},
        {"--keys 'wait 1' --tail 2 --gif " + (t.dir / "x.gif").string() + " --from 5", 2,
         "--from 5 is after the end of the run (tick 3)"},
        {"--keys 'wait 5' --indices /dev/full", 1, "cannot write /dev/full: no space left on the disk"},
        {"--keys 'wait 5' --texts /dev/full", 1, "cannot write /dev/full: no space left on the disk"},
        // Devices take several outputs.
        {"--keys 'wait 5' --texts /dev/null --tones /dev/null --png /dev/null", 0, ""},
        // An empty value, an option given twice, a wait past the limit.
        {"--keys 'wait 10' --png ''", 2, "--png needs a value, not an empty one"},
        {"--keys 'wait 10' --texts ''", 2, "--texts needs a value, not an empty one"},
        {"--keys ''", 2, "--keys needs a value, not an empty one"},
        {"--keys A --keys B", 2, "--keys given twice"},
        {"--keys a --tail 1 --scale 2 --tail 1", 2, "--tail given twice"},
        {"--keys a --png " + f("a.png") + " --png " + f("b.png"), 2, "--png given twice"},
        {"--keys 'wait 2000000'", 2, "“wait 2000000” at column 1 goes beyond 1000000 ticks."},
        // Two outputs that would replace each other, named both, before
        // anything is written.
        {"--keys a --png " + f("x.png") + " --indices " + f("x.png"), 2,
         "--png '" + f("x.png") + "' and --indices '" + f("x.png") + "' name the same file"},
        {"--keys a --gif " + f("x.gif") + " --webp " + f("sub/../x.gif"), 2,
         "--gif '" + f("x.gif") + "' and --webp '" + f("sub/../x.gif") + "' name the same file"},
        {"--keys a --texts " + f("old.txt") + " --tones " + f("link.txt"), 2,
         "--tones '" + f("link.txt") + "' and --texts '" + f("old.txt") + "' name the same file"},
        {"--keys a --texts " + f("old.txt") + " --tones " + f("hard.txt"), 2, "--tones '" + f("hard.txt") + "' and --texts"},
        // A link to a file not made yet is that file.
        {"--keys a --png " + f("new.png") + " --gif " + f("to-new.png"), 2,
         "--png '" + f("new.png") + "' and --gif '" + f("to-new.png") + "' name the same file"},
        {"--keys 'wait 1 shot " + f("new.png") + "' --png " + f("new.png"), 2,
         "--png '" + f("new.png") + "' and shot at column 8 '" + f("new.png") + "' name the same file"},
        {"--keys 'wait 1 shot " + f("s.pgm") + "\n shot " + f("sub/../s.pgm") + "'", 2,
         "shot at column 8 '" + f("s.pgm") + "' and shot at line 2, column 2 '" + f("sub/../s.pgm") + "' name the same file"},
        // No output may replace the script the run reads.
        {"--script " + f("run.keys") + " --texts " + f("run.keys"), 2,
         "--texts '" + f("run.keys") + "' would overwrite --script '" + f("run.keys") + "'"},
        {"--script " + f("run.keys") + " --png " + f("to-keys.png"), 2, "--png '" + f("to-keys.png") + "' would overwrite --script"},
        {"--script " + f("to-keys.png") + " --tones " + f("hard.keys"), 2, "would overwrite --script"},
        {"--script " + f("shoots-itself.keys"), 2, "shot at column 8 '" + f("shoots-itself.keys") + "' would overwrite --script"},
        // A file name is named whole, however long.
        {"--keys 'wait 1' --png " + f("") + std::string(60, 'n') + "/x.png", 1,
         "cannot write " + f("") + std::string(60, 'n') + "/x.png: no such file or folder"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(t.run("--lang en " + c.args, &err), c.exit) << c.args;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.args << " -> " << err;
        if (c.message.empty()) {
            EXPECT_EQ(err, "") << c.args;
        } else {
            // One line, nothing from the libraries, no usage after it.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
    // The files the refused runs named are as they were.
    EXPECT_EQ(Tool::read(t.dir / "run.keys"), "wait 1 a");
    EXPECT_EQ(Tool::read(t.dir / "old.txt"), "old");
    for (const char* none : {"x.png", "x.gif", "new.png", "s.pgm"}) EXPECT_FALSE(fs::exists(t.dir / none)) << none;
}

// Every output is whole or not there. Under a file-size limit of 1 KiB
// (SIGXFSZ ignored, as a full disk fails a write) and in a folder that
// refuses new files, an output that cannot be written leaves the file it
// names as it was, an older file or none, and nothing beside it; a good run
// then replaces the older file whole.
TEST(RenderTool, AnOutputThatFailsLeavesItsFileAsItWas) {
    if (!std::getenv("LUMIROKA_RENDER")) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    Tool t;
    // The quit question forty times: some forty tunes, every output past 1 KiB.
    std::string keys = "wait 5";
    for (int i = 0; i < 40; ++i) keys += " RET wait 20 n wait 20";
    const fs::path out = t.dir / "out";
    fs::create_directories(out);
    const char* tool = std::getenv("LUMIROKA_RENDER");
    auto run = [&](const std::string& option, const fs::path& file, const std::string& limit, std::string& err) {
        const std::string cmd = "/bin/bash -c \"trap '' XFSZ; " + limit + "exec '" + tool + "' --keys '" + keys +
                                "' " + option + " '" + file.string() + "'\" 2>'" + (t.dir / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        err = Tool::read(t.dir / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string older = "an older file";
    for (const char* option : {"--png", "--indices", "--gif", "--webp", "--texts", "--tones"}) {
        SCOPED_TRACE(option);
        std::string err;
        ASSERT_EQ(run(option, t.dir / "expected", "", err), 0) << err;
        const std::string expected = Tool::read(t.dir / "expected");
        ASSERT_GT(expected.size(), 1024u);
        const fs::path target = out / "file";
        auto names = [&] {
            std::vector<std::string> n;
            for (const auto& e : fs::directory_iterator(out)) n.push_back(e.path().filename().string());
            return n;
        };

        EXPECT_EQ(run(option, target, "ulimit -f 1; ", err), 1);
        // One line, in German, the size limit by its own words (giflib's
        // too, not its guess of a full disk).
        EXPECT_EQ(err, "lumiroka-render: " + target.string() +
                           " nicht geschrieben: Datei größer, als die Grenze für Dateigrößen erlaubt\n");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(names().empty()) << "a failed output left " << names()[0];

        std::ofstream(target) << older;
        EXPECT_EQ(run(option, target, "ulimit -f 1; ", err), 1);
        EXPECT_NE(err.find(target.string() + " nicht geschrieben"), std::string::npos) << err;
        EXPECT_EQ(Tool::read(target), older);
        {
            test::RefusingFolder refusing(out.string());
            if (refusing.ok()) {
                EXPECT_EQ(run(option, target, "", err), 1) << "folder " << refusing.how();
                EXPECT_NE(err.find(target.string() + " nicht geschrieben"), std::string::npos) << err;
            } else {
                std::printf("[   NOTE   ] read-only folder row skipped: %s\n", refusing.how().c_str());
            }
        }
        EXPECT_EQ(Tool::read(target), older);
        EXPECT_EQ(names(), std::vector<std::string>{"file"});

        EXPECT_EQ(run(option, target, "", err), 0) << err;
        EXPECT_TRUE(Tool::read(target) == expected);
        EXPECT_EQ(names(), std::vector<std::string>{"file"});
        fs::remove(target);
    }
}

// A run holds what its outputs need, not what it did: ten times the program
// time at a blinking prompt, with every output and a shot on the way, takes
// hardly more memory.
TEST(RenderTool, MemoryDoesNotGrowWithTheLengthOfARun) {
    if (!std::getenv("LUMIROKA_RENDER")) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    Tool t;
    auto peak = [&](int ticks) {
        const std::string out = (t.dir / "out").string();
        const std::vector<std::string> args{
            "--keys", "2 wait " + std::to_string(ticks / 2) + " shot " + out + ".pgm wait " + std::to_string(ticks / 2),
            "--png", out + ".png", "--texts", out + ".texts", "--tones", out + ".tones"};
        return test::RenderToolPeakKilobytes(args, false);
    };
    const long shortRun = peak(100'000), longRun = peak(1'000'000);
    ASSERT_GT(shortRun, 0);
    ASSERT_GT(longRun, 0);
    EXPECT_LT(longRun, shortRun * 6 / 5) << shortRun << " kB for 10^5 ticks, " << longRun << " kB for 10^6";
}

// lumiroka-render started with the ending signals at their defaults (a test
// runner may have them ignored), under a file-size limit of `limitBytes`
// when not 0.
pid_t SpawnTool(const std::vector<std::string>& args, long limitBytes = 0) {
    const char* tool = std::getenv("LUMIROKA_RENDER");
    std::vector<char*> argv{const_cast<char*>(tool)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) std::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (limitBytes > 0) {
            const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(tool, argv.data());
        ::_exit(127);
    }
    return pid;
}

std::vector<std::string> NamesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Waits until a hidden file shows in `dir`; false after 20 s.
bool HiddenFileShows(const fs::path& dir) {
    for (int i = 0; i < 2000; ++i) {
        for (const std::string& n : NamesIn(dir))
            if (n[0] == '.') return true;
        ::usleep(10'000);
    }
    return false;
}

// A signal that ends the tool while it writes an animation (Ctrl+C, kill, a
// hung-up terminal, a file-size limit) takes the hidden file along; the
// target keeps what it held, and the signal ends the tool as it would have.
TEST(RenderTool, ASignalDuringAWriteLeavesNoHiddenFile) {
    if (!std::getenv("LUMIROKA_RENDER")) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    Tool t;
    // Long enough at scale 8 to be caught while it runs.
    const std::string keys = "2 wait 30 s wait 60 s wait 60 s wait 60 s wait 60";
    const struct {
        const char* output;
        int signal;
        long limitBytes;  // a file-size limit that sends the signal itself
    } cases[] = {
        {"--webp", SIGINT, 0}, {"--gif", SIGTERM, 0}, {"--webp", SIGHUP, 0},
        {"--gif", SIGXFSZ, 0}, {"--gif", SIGXFSZ, 64 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output << " signal " << c.signal << " limit " << c.limitBytes);
        const fs::path out = t.dir / "signalled";
        fs::remove_all(out);
        fs::create_directories(out);
        std::ofstream(out / "run") << "an older file";
        const pid_t pid = SpawnTool({"--keys", keys, "--scale", "8", c.output, (out / "run").string()}, c.limitBytes);
        ASSERT_GT(pid, 0);
        if (c.limitBytes == 0) {
            ASSERT_TRUE(HiddenFileShows(out));
            ::kill(pid, c.signal);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
        EXPECT_EQ(NamesIn(out), std::vector<std::string>{"run"});
        EXPECT_EQ(Tool::read(out / "run"), "an older file");
    }
}

// kill -9 leaves the hidden file; the next run that writes into the folder
// removes it, and only what is ours and no longer written.
TEST(RenderTool, WhatAKilledRunLeftGoesWithTheNextWriteInItsFolder) {
    if (!std::getenv("LUMIROKA_RENDER")) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    Tool t;
    const fs::path out = t.dir / "killed";
    fs::create_directories(out);
    const pid_t pid = SpawnTool({"--keys", "2 wait 30 s wait 60 s wait 60", "--scale", "8", "--webp", (out / "run.webp").string()});
    ASSERT_TRUE(HiddenFileShows(out));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::vector<std::string> left = NamesIn(out);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(".run.webp.lumiroka-" + std::to_string(pid) + "-", 0), 0u) << left[0];
    // Beside it: one a running writer holds (this test's own process, which
    // started before it), and hidden files that are not ours.
    const std::string held = ".a.png.lumiroka-" + std::to_string(::getpid()) + "-abc123";
    for (const std::string& name : {held, std::string(".a.png.lumiroka-x-abc123"), std::string(".notes"),
                                    std::string(".b.png.lumiroka-1-abcdefg")})
        std::ofstream(out / name) << "x";
    ASSERT_EQ(t.run("--keys 'wait 1' --png " + (out / "next.png").string()), 0);
    std::vector<std::string> kept{".a.png.lumiroka-x-abc123", ".b.png.lumiroka-1-abcdefg", held, ".notes", "next.png"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(NamesIn(out), kept);
}

// A long export on a terminal counts its pictures on one line, written over
// itself and wiped at the end; elsewhere (every other test here) stderr
// stays empty.
TEST(RenderTool, ALongExportCountsItsPicturesOnATerminal) {
    if (!std::getenv("LUMIROKA_RENDER")) GTEST_SKIP() << "LUMIROKA_RENDER not set";
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "needs script (Debian package bsdutils)";
    Tool t;
    // Some seconds of lossless WebP at scale 4: three fast runs of scene 2.
    const std::string command = std::string("'") + std::getenv("LUMIROKA_RENDER") +
                                "' --keys '2 wait 30 s wait 60 s wait 60 s wait 60' --scale 4 --webp '" +
                                (t.dir / "run.webp").string() + "'";
    const std::string terminal = (t.dir / "terminal").string();
    ASSERT_EQ(std::system(("script -qec \"" + command + "\" " + terminal + " >/dev/null").c_str()), 0);
    const std::string shown = Tool::read(terminal);
    EXPECT_NE(shown.find("\rlumiroka-render: "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" Bilder, Tick "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" von 210"), std::string::npos) << shown;
    // Wiped: what follows the last count is blanks up to a carriage return.
    const std::size_t last = shown.rfind("\rlumiroka-render: ");
    const std::size_t wipe = shown.find('\r', last + 1);
    ASSERT_NE(wipe, std::string::npos) << shown;
    EXPECT_EQ(shown.find_first_not_of(' ', wipe + 1), shown.find('\r', wipe + 1)) << shown;
    EXPECT_FALSE(Tool::read(t.dir / "run.webp").empty());
}

}  // namespace
}  // namespace lumiroka
