// The disk's command line as a user or a packaging tool meets it: the real
// program, run with an empty environment, so that no display, sound server
// or session bus could answer even if it looked for one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace yb {
namespace {

struct Answer {
    int status = -1;
    std::string out;
    std::string err;
};

Answer RunWith(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv{"env", "-i"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(YULEBOX_EXE);
    argv.insert(argv.end(), args.begin(), args.end());
    const test::Finished out = test::Run(argv, {}, test::Capture::Output);
    const test::Finished err = test::Run(argv, {}, test::Capture::Errors);
    EXPECT_EQ(out.exitCode, err.exitCode);
    return Answer{out.exitCode, out.output, err.output};
}

std::string Usage() { return RunWith({"--help"}).out; }

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputWithStatusZero) {
    const std::string version = "yulebox " YB_PROJECT_VERSION "\n";
    struct Case {
        std::vector<std::string> args;
        bool help;
    };
    const Case cases[] = {
        {{"--help"}, true},    {{"-h"}, true}, {{"--version"}, false}, {{"-V"}, false}, {{"--help", "--version"}, true},
        {{"-V", "-h"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Answer a = RunWith(c.args);
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(a.err, "");
        if (c.help) {
            EXPECT_EQ(a.out.rfind("Usage: yulebox [OPTION]\n", 0), 0u) << a.out;
        } else {
            EXPECT_EQ(a.out, version);
        }
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndKey) {
    const std::string usage = Usage();
    for (const char* shown :
         {"--help", "-h,", "--version", "-V,", "1 to 6", "Space", "Left, Right", "Escape", "Ctrl+Q"}) {
        EXPECT_NE(usage.find(shown), std::string::npos) << shown << " in\n" << usage;
    }
}

TEST(CommandLine, AnythingElseIsRefusedOnStandardErrorWithTheUsageAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--bogus"}, "yulebox: unknown option '--bogus'\n"},
        {{"-x"}, "yulebox: unknown option '-x'\n"},
        {{"--help=all"}, "yulebox: unknown option '--help=all'\n"},
        {{"tune.sid"}, "yulebox: unexpected argument 'tune.sid'\n"},
        {{"--help", "--bogus"}, "yulebox: unknown option '--bogus'\n"},
        {{""}, "yulebox: unexpected argument ''\n"},
    };
    const std::string usage = Usage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const Answer a = RunWith(c.args);
        EXPECT_EQ(a.status, 2);
        EXPECT_EQ(a.out, "");
        EXPECT_EQ(a.err, c.said + usage);
    }
}

// Where a display is named but nobody serves it, an answer that touched
// the display would fail with status 1 after a while; SDL's video driver
// named as well makes sure it would be tried.
TEST(CommandLine, AnswersWithoutTouchingTheDisplay) {
    const Answer a = RunWith({"--version"}, {"DISPLAY=:31999", "SDL_VIDEODRIVER=x11"});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, "yulebox " YB_PROJECT_VERSION "\n");
    EXPECT_EQ(a.err, "");
}

}  // namespace
}  // namespace yb
