// The art package, the configuration and scripts against files that would
// hang, overflow or lie: a FIFO or a folder where a file should be, integers
// beyond int, nesting deep enough to overflow any recursion.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>

#include "app/app_config.h"
#include "frontends/headless/script_parser.h"
#include "frontends/headless/script_runner.h"
#include "platform/runtime/bounded_json.h"
#include "platform/runtime/file_read.h"
#include "tests/unit/art_fixture.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

// Gives valid JSON of exactly that many levels: nested(3) is [[[]]].
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Runs `f` and fails the test when it has not returned within ten seconds;
// a reader blocked on a FIFO is then given a writer so that it goes on.
template <class F>
auto withinTenSeconds(F f, const std::string& fifo) {
    // The async policy forces a thread of its own. With the default policy the call could be
    // deferred until get(), and the wait would then never see it ready.
    auto done = std::async(std::launch::async, f);
    // Reporting alone is not enough: get() below, and the future's destructor too, would wait for
    // the blocked reader forever. Opening the FIFO for writing lets the reader's open return, and
    // closing it gives the reader an end of file. O_NONBLOCK keeps this open from blocking in turn
    // when nobody reads.
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "blocks on " << fifo;
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    // Waits for the thread to finish, so a callable may capture the caller's locals by reference.
    return done.get();
}

TEST(RegularFiles, OnlyARegularFileWithinTheLimitIsRead) {
    test::ArtDir d;
    d.write("small", "12345");
    d.write("large", std::string(2000, 'x'));
    fs::create_directories(d.dir() + "/folder");
    ASSERT_EQ(::mkfifo((d.dir() + "/fifo").c_str(), 0600), 0);
    // The link's target is its own name, taken relative to its folder, so resolving it never ends
    // and the system gives up with an error.
    ASSERT_EQ(::symlink("loop", (d.dir() + "/loop").c_str()), 0);
    struct Case {
        const char* name;
        FileRead status;
        const char* why;
    };
    // The limit is 1000 bytes, so 2000 is refused for its size. Missing is kept apart from Failed,
    // and both carry the system's own wording, while the other refusals are worded by the reader.
    const Case cases[] = {
        {"small", FileRead::Ok, ""},
        {"large", FileRead::TooLarge, "it is larger than 1000 bytes"},
        {"folder", FileRead::NotRegular, "it is a folder, not a file"},
        {"fifo", FileRead::NotRegular, "it is a FIFO, not a regular file"},
        {"missing", FileRead::Missing, "No such file or directory"},
        {"loop", FileRead::Failed, "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = d.dir() + "/" + c.name;
        std::string text, why;
        const FileRead got = withinTenSeconds([&] { return readRegularFile(path, 1000, text, why); }, path);
        EXPECT_EQ(got, c.status);
        EXPECT_EQ(why, c.why);
        // A refused file leaves no text behind, not even the first 1000 bytes of the large one.
        EXPECT_EQ(text, c.status == FileRead::Ok ? "12345" : "");
    }
    // A device: /dev/zero never ends and would fill the memory.
    std::string text, why;
    EXPECT_EQ(readRegularFile("/dev/zero", 1000, text, why), FileRead::NotRegular);
    EXPECT_EQ(why, "it is a device, not a regular file");
}

TEST(BoundedJson, NestingBeyondTheLimitIsRefusedWithoutRecursing) {
    struct Case {
        std::string text;
        bool ok;
        bool tooDeep;
    };
    // Lists and objects count alike towards the limit of 8: an object around nested(7) is exactly
    // 8 levels and passes, two objects around it are 9 and fail. A bare 7 has no level at all. The
    // 200000 open brackets are both too deep and unfinished, and depth is what gets reported.
    const Case cases[] = {
        {nested(8), true, false},
        {"{\"a\": " + nested(7) + "}", true, false},
        {nested(9), false, true},
        {"{\"a\": {\"b\": " + nested(7) + "}}", false, true},
        {nested(200000), false, true},  // would overflow the stack of a recursive copy or dump
        {std::string(200000, '['), false, true},
        {"[1, 2", false, false},
        {"[1] x", false, false},
        {"7", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        std::string why;
        // Starts out true, so the call has to clear it for text that is fine or merely malformed.
        bool tooDeep = true;
        const nlohmann::json v = parseBoundedJson(c.text, 8, why, &tooDeep);
        // A discarded value is how the JSON library marks a failed parse; it differs from a parsed
        // null.
        EXPECT_EQ(!v.is_discarded(), c.ok);
        EXPECT_EQ(tooDeep, c.tooDeep);
        if (!c.ok) {
            EXPECT_EQ(why, c.tooDeep ? "it nests lists or objects deeper than 8 levels" : "it is not valid JSON");
        }
    }
}

// The art package: files that would hang the start, integers that would
// wrap into range, and nesting that would overflow.
TEST(HostileArt, IsRefusedWithAMessageNamingTheFile) {
    struct Case {
        const char* what;
        std::function<void(const test::ArtDir&)> make;
        const char* message;
    };
    // Sound in itself and naming art.json, so the case that uses it gets past package.json and
    // fails on the symbol file.
    const std::string index = R"({"format": 1, "stage": {"width": 800, "height": 480, "fps": 10}, "root": "Root", "files": ["art.json"]})";
    // The numbers sit one turn of 2^32 away from valid ones. Cut to 32 bits, 4294967297 and
    // -4294967295 both become 1 and 4294967298 becomes 2, each acceptable where it stands. Only a
    // range check made before narrowing refuses them.
    const std::vector<Case> cases = {
        {"package.json a FIFO", [](const test::ArtDir& d) { ::mkfifo((d.dir() + "/package.json").c_str(), 0600); },
         "package.json: cannot be read: it is a FIFO, not a regular file"},
        {"a symbol file a FIFO",
         [&](const test::ArtDir& d) {
             d.write("package.json", index);
             ::mkfifo((d.dir() + "/art.json").c_str(), 0600);
         },
         "art.json: cannot be read: it is a FIFO, not a regular file"},
        {"package.json a folder", [](const test::ArtDir& d) { fs::create_directories(d.dir() + "/package.json"); },
         "package.json: cannot be read: it is a folder, not a file"},
        {"stage not an object",
         [](const test::ArtDir& d) { d.write("package.json", R"({"format": 1, "stage": "Root", "files": ["art.json"]})"); },
         "'stage' must be an object with width, height and fps"},
        {"format beyond int", [](const test::ArtDir& d) { d.write("package.json", R"({"format": 4294967297})"); },
         "'format' is 4294967297, too large"},
        {"frames beyond int",
         [](const test::ArtDir& d) { d.writePackage("Root", R"([{"name": "Root", "frames": 4294967297}])"); },
         "symbol 'Root': frames: 'frames' is 4294967297, too large"},
        {"frames below int",
         [](const test::ArtDir& d) { d.writePackage("Root", R"([{"name": "Root", "frames": -4294967295}])"); },
         "'frames' is -4294967295, too large"},
        {"a label beyond int",
         [](const test::ArtDir& d) {
             d.writePackage("Root", R"([{"name": "Root", "frames": 2, "labels": {"a1": 4294967297}}])");
         },
         "label 'a1' is on frame 4294967297, outside 1..2"},
        {"a stop beyond int",
         [](const test::ArtDir& d) { d.writePackage("Root", R"([{"name": "Root", "frames": 2, "stops": [4294967297]}])"); },
         "'stops' holds a frame outside the symbol"},
        {"an item span beyond int",
         [](const test::ArtDir& d) {
             d.writePackage("Root", R"([{"name": "Root", "frames": 2, "items": [{"text": "x", "to": 4294967298}]}])");
         },
         "'to' is 4294967298, too large"},
        {"nesting 100,000 deep", [](const test::ArtDir& d) { d.writePackage("Root", nested(100000)); },
         "art.json: it nests lists or objects deeper than 64 levels"},
        {"package.json nesting 100,000 deep", [](const test::ArtDir& d) { d.write("package.json", nested(100000)); },
         "package.json: it nests lists or objects deeper than 64 levels"},
        {"symbols nested 5,000 deep",
         [](const test::ArtDir& d) {
             // A chain of 5001 symbols, each placing the next, with S5000 at its end and Root
             // placing S0. As JSON it is only a few levels deep, so the limit on nested lists does
             // not catch it; the limit on symbols has to. The message stops at S99, the hundredth
             // symbol below Root.
             std::string syms = "[";
             for (int i = 0; i < 5000; ++i)
                 syms += R"({"name": "S)" + std::to_string(i) + R"(", "items": [{"clip": "S)" + std::to_string(i + 1) +
                         R"("}]},)";
             syms += R"({"name": "S5000"}, {"name": "Root", "items": [{"clip": "S0"}]}])";
             d.writePackage("Root", syms);
         },
         "nests symbols more than 100 deep (Root > S0 > S1 > ... > S96 > S97 > S98 > S99)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ArtDir d;
        c.make(d);
        // Run under the time limit because a FIFO opened the plain way would block the load for
        // good.
        const ArtLoadResult r = withinTenSeconds([&] { return d.load(); }, d.dir());
        EXPECT_EQ(r.package, nullptr);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        // Besides the fault itself, the message must say which folder it was found in.
        EXPECT_NE(r.error.find(d.dir()), std::string::npos) << r.error;
    }
}

TEST(HostileConfig, FifosFoldersAndDeepNestingAreRefused) {
    test::ArtDir d;
    ASSERT_EQ(::mkfifo((d.dir() + "/fifo.json").c_str(), 0600), 0);
    fs::create_directories(d.dir() + "/folder.json");
    // The limit for a configuration is 16 levels, lower than the 64 of the art package.
    d.write("deep.json", "{\"a\": " + nested(100000) + "}");
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"fifo.json", "fifo.json: cannot read the configuration: it is a FIFO, not a regular file"},
        {"folder.json", "folder.json: cannot read the configuration: it is a folder, not a file"},
        {"deep.json", "deep.json: it nests lists or objects deeper than 16 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = d.dir() + "/" + c.name;
        const AppConfigResult r = withinTenSeconds([&] { return loadAppConfig(path); }, path);
        EXPECT_FALSE(r.config);
        // Cutting the name off the path leaves the folder with its slash, and each message begins
        // with the name again. The whole error is compared, so nothing may stand before the path
        // or after the reason.
        EXPECT_EQ(r.error, path.substr(0, path.size() - std::string(c.name).size()) + c.message);
    }
}

// A script run that checks nothing must not pass: a folder, an empty file,
// comments only, a FIFO. Each is a wrong script (exit 2) with a clear message.
TEST(HostileScripts, ScriptsThatHoldNoCommandAreWrong) {
    test::ArtDir d;
    d.write("empty.lks", "");
    d.write("comments.lks", "# ads: none\n\n   # nothing else\n");
    fs::create_directories(d.dir() + "/folder");
    ASSERT_EQ(::mkfifo((d.dir() + "/fifo.lks").c_str(), 0600), 0);
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"folder", "cannot read the script: it is a folder, not a file"},
        {"empty.lks", "the script is empty"},
        {"comments.lks", "the script holds no command (only blank lines and comments)"},
        {"fifo.lks", "cannot read the script: it is a FIFO, not a regular file"},
        {"missing.lks", "cannot read the script: No such file or directory"},
    };
    // The real art is loaded once and must be good, so that the script is the only thing that can
    // fail a run.
    ArtLoadResult art = loadArtPackage(LK_ART_DIR);
    ASSERT_TRUE(art.package) << art.error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = d.dir() + "/" + c.name;
        script::Script sc;
        std::string error;
        // Each file is tried twice: by the loader alone, and below through a whole run, which must
        // give the same message.
        EXPECT_FALSE(withinTenSeconds([&] { return script::loadScript(path, sc, error); }, path));
        EXPECT_EQ(error, path + ": " + c.message);
        ScriptOptions o;
        o.files = {path};
        std::ostringstream out, err;
        // The exit code alone would not show that the run stopped early. Nothing may reach the
        // normal output, and the error output holds the loader's message once, with a line break.
        EXPECT_EQ(withinTenSeconds([&] { return runScripts(art.package, o, out, err); }, path), kScriptWrong);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), path + ": " + c.message + "\n");
    }
}

}  // namespace
}  // namespace lk
