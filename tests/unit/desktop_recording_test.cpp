// --record never writes into, nor removes, the data folder or a record: a
// script path that clashes with them is refused before anything is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <string>

#include "frontends/desktop/desktop_recording.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

class NoNetwork final : public NetworkService {
public:
    bool hasInterfaceList() const override { return true; }
    std::vector<NetworkInterfaceInfo> interfaces() override { return {}; }
};

// A file that cannot be opened reads as empty text, not as an error.
std::string contents(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A tree of every file and link below a folder, with what each holds.
std::string tree(const fs::path& root) {
    std::string out;
    std::vector<std::string> lines;
    // The iterator does not go into folders reached by a link, so a link back to the data folder
    // adds one line instead of its contents again.
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string line = fs::relative(e.path(), root).string();
        // Links are tested first because is_regular_file follows them: a link to a record would
        // otherwise be listed as a plain file.
        if (e.is_symlink()) line += " -> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file()) line += " = " + contents(e.path());
        // A folder is listed by its path alone, so even a new empty folder changes the snapshot.
        lines.push_back(line);
    }
    // The order of a folder walk is unspecified, and two snapshots can only be compared once
    // sorted.
    std::sort(lines.begin(), lines.end());
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The members are public because the cases' set-up functions reach them through a plain Recording
// reference.
class Recording : public ::testing::Test {
public:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/latchkey-recording-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path p(const std::string& rel) const { return fs::path(dir_) / rel; }
    void put(const std::string& rel, const std::string& text) {
        fs::create_directories(p(rel).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next step reads it.
        std::ofstream(p(rel)) << text;
    }
    std::string dir_;
};

TEST_F(Recording, AScriptThatClashesWithTheDataFolderIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        const char* data;    // the data folder, below the test's folder
        const char* script;  // the --record path, below it
        // Runs after the two records are written and before the snapshot, so it can link to them;
        // null when a case needs nothing more.
        std::function<void(Recording&)> setUp;
        const char* why;     // the start of the reason after "cannot record into FILE: "
    } cases[] = {
        {"the script in the data folder", "data", "data/x.lks", nullptr, "it lies in the data folder"},
        {"the script is a record", "data", "data/dare1.json", nullptr, "it lies in the data folder"},
        {"the script deeper in the data folder", "data", "data/sub/x.lks",
         [](Recording& t) { fs::create_directories(t.p("data/sub")); }, "it lies in the data folder"},
        {"the data folder is the script's records folder", "X.records", "X.lks", nullptr,
         "its records folder"},
        {"the records folder a link into the data folder", "data", "X.lks",
         [](Recording& t) {
             // The records folder of X.lks is X.records, here a link, so clearing or filling it
             // would act inside the data folder.
             fs::create_directories(t.p("data/sub"));
             fs::create_directory_symlink(t.p("data/sub"), t.p("X.records"));
         },
         "its records folder"},
        {"the records folder a link to the data folder", "data", "X.lks",
         [](Recording& t) { fs::create_directory_symlink(t.p("data"), t.p("X.records")); }, "its records folder"},
        {"the data folder inside the records folder", "X.records/data", "X.lks", nullptr,
         "the data folder"},
        {"through a link to the data folder", "data", "alias/x.lks",
         [](Recording& t) { fs::create_directory_symlink(t.p("data"), t.p("alias")); }, "it lies in the data folder"},
        {"a link to a record", "data", "link.lks",
         [](Recording& t) { fs::create_symlink(t.p("data/dare1.json"), t.p("link.lks")); },
         "it lies in the data folder"},
        {"a hard link to a record", "data", "hard.lks",
         [](Recording& t) { fs::create_hard_link(t.p("data/dare1.json"), t.p("hard.lks")); },
         "it is the record"},
        {"the data folder named by a link, the script by the real name", "alias", "data/x.lks",
         [](Recording& t) {
             // The records were first put into a real folder called alias. It is renamed to data
             // and alias becomes a link to it, so the two paths differ in text but name one
             // folder.
             fs::rename(t.p("alias"), t.p("data"));
             fs::create_directory_symlink(t.p("data"), t.p("alias"));
         },
         "it lies in the data folder"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        put(std::string(c.data) + "/dare1.json", "level one saved");
        put(std::string(c.data) + "/dare3.json", "level three saved");
        if (c.setUp) c.setUp(*this);
        // Taken after the case's set-up, so that its links and folders count as already there.
        const std::string before = tree(dir_);
        const std::string script = p(c.script).string();
        DesktopRecording rec;
        NoNetwork network;
        const std::string why = rec.open({script, p(c.data).string(), "test", AdsMode::None, 24}, network);
        // rfind from position 0 can match only at the very start, so this asks whether the reason
        // begins with the text; more may follow it.
        EXPECT_EQ(why.rfind("cannot record into " + script + ": " + c.why, 0), 0u) << c.name << ": " << why;
        EXPECT_EQ(tree(dir_), before) << c.name;
    }
}

// Beside the data folder, and by a path that names it on the way, the
// recording goes ahead: its records are copied and the data folder is left
// as it was.
TEST_F(Recording, AScriptBesideTheDataFolderRecordsItsRecords) {
    // The second path passes through data but ends beside it, so a check on the path's text alone
    // would refuse it wrongly.
    for (const char* script : {"y.lks", "data/../y.lks", "./y.lks"}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        put("data/dare1.json", "level one saved");
        // A leftover with a name the data folder lacks, to show that old records are cleared and
        // not mixed with the new.
        put("y.records/dare3.json", "from an earlier recording");
        const std::string data = tree(p("data"));
        {
            // In a scope of its own, so that the recording is finished and destroyed before its
            // files are read.
            DesktopRecording rec;
            NoNetwork network;
            EXPECT_EQ(rec.open({p(script).string(), p("data").string(), "test", AdsMode::None, 24}, network), "")
                << script;
            rec.finish();
        }
        EXPECT_EQ(tree(p("data")), data) << script;
        // Equal to the whole snapshot: dare1.json was copied and the old dare3.json is gone.
        EXPECT_EQ(tree(p("y.records")), "dare1.json = level one saved\n") << script;
        EXPECT_NE(contents(p("y.lks")).find("# records: y.records"), std::string::npos) << script;
    }
}

}  // namespace
}  // namespace lk
