/*
 * Writes a played session to a script and copies the records it began with into a folder beside
 * it. open() comes first and must succeed: it refuses clashing paths, truncates the script,
 * latches the network, copies the records and writes the header. attach() then sends the
 * recorder's lines through writeLine(), and finish() ends the recorder before closing the file.
 * After the first failed write, later lines are dropped.
 */
#include "frontends/desktop/desktop_recording.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "frontends/headless/recorded_script.h"
#include "platform/services/log.h"

namespace lk {

namespace fs = std::filesystem;

bool LatchedNetwork::online() const {
    for (const NetworkInterfaceInfo& i : seen_)
        if (i.active) return true;
    return false;
}

namespace {

// The path as it really is, links resolved as far as it exists.
fs::path realPath(const std::string& p) {
    // The error_code overloads keep a bad path from throwing. If links cannot be resolved, the
    // path is only tidied by its text.
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = p;
    fs::path real = fs::weakly_canonical(abs, ec);
    return ec ? abs.lexically_normal() : real;
}

// False when `a` cannot be stat'ed, so a path that does not exist yet matches nothing.
bool sameFile(const fs::path& a, const struct stat& b) {
    struct stat st {};
    return ::stat(a.c_str(), &st) == 0 && st.st_dev == b.st_dev && st.st_ino == b.st_ino;
}

// Whether `inner` is `outer` or lies below it: by the names of the real
// paths, and for whatever of them exists, by device and inode, so that a
// bind mount or another name of the folder is found too.
bool within(const fs::path& inner, const fs::path& outer) {
    // Whole path elements are compared, so /a/bc is not within /a/b, while /a/b/c is. A trailing
    // slash on `outer` leaves one empty last element, which is accepted too.
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end() && i != inner.end() && *o == *i; ++o, ++i) {}
    if (o == outer.end() || (std::next(o) == outer.end() && o->empty())) return true;
    struct stat out {};
    if (::stat(outer.c_str(), &out) != 0) return false;
    // Climbs from `inner` to the root, whose parent is itself. Elements that do not exist yet fail
    // the stat and are passed over until an existing folder is reached.
    for (fs::path p = inner;; p = p.parent_path()) {
        if (sameFile(p, out)) return true;
        if (p == p.parent_path() || p.empty()) return false;
    }
}

}  // namespace

std::string recordingClash(const std::string& file, const std::string& dataDir,
                           const std::vector<std::string>& storeNames) {
    const fs::path script = realPath(file), data = realPath(dataDir), records = realPath(recordsFolderFor(file));
    const std::string refuse = "cannot record into " + file + ": ";
    if (within(script, data)) return refuse + "it lies in the data folder " + dataDir;
    if (within(records, data))
        return refuse + "its records folder " + recordsFolderFor(file) + " is, or lies in, the data folder " + dataDir;
    // Both directions matter, because open() deletes and writes files in the records folder.
    if (within(data, records))
        return refuse + "the data folder " + dataDir + " lies in its records folder " + recordsFolderFor(file);
    if (within(script, records))
        return refuse + "it lies in its own records folder " + recordsFolderFor(file);
    // A script that already exists may be a hard link to a record, which no comparison of paths
    // shows; opening it with "w" would empty that record.
    struct stat st {};
    if (::stat(script.c_str(), &st) == 0)
        for (const std::string& name : storeNames)
            if (sameFile(data / (name + ".json"), st))
                return refuse + "it is the record " + (fs::path(dataDir) / (name + ".json")).string();
    return {};
}

DesktopRecording::~DesktopRecording() {
    // The recorder holds callbacks that use out_, so it goes before the file is closed.
    recorder_.reset();
    if (out_) std::fclose(out_);
}

void DesktopRecording::writeLine(std::string_view line) {
    if (!out_ || writeFailed_) return;
    // Each line reaches the file at once: a crash keeps all up to it.
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fputc('\n', out_) == EOF ||
        std::fflush(out_) != 0) {
        // Set once, so a full disk gives one log line and not one for each line recorded.
        writeFailed_ = true;
        logLine("cannot write the recording " + file_ + ": " + std::strerror(errno));
    }
}

std::string DesktopRecording::open(const RecordingStart& start, NetworkService& device) {
    file_ = start.file;
    // Nothing is written, made or removed before this.
    if (std::string clash = recordingClash(file_, start.dataDir, Game::storeNames()); !clash.empty()) return clash;
    out_ = std::fopen(file_.c_str(), "w");
    if (!out_) return "cannot write the recording " + file_ + ": " + std::strerror(errno);
    // Latched before the header is written, so the "# network:" line and the game start from the
    // same list.
    network_ = std::make_unique<LatchedNetwork>(device);

    // The stores' records the session starts from go beside the script.
    const std::string records = recordsFolderFor(file_);
    std::error_code ec;
    // Records left by an earlier recording to the same file would otherwise pass for this
    // session's starting state.
    for (const std::string& name : Game::recordNames()) fs::remove(fs::path(records) / (name + ".json"), ec);
    std::vector<std::string> copied;
    std::string why;
    // A data folder that does not exist is no failure: nothing is copied and the header says so.
    if (fs::is_directory(start.dataDir, ec) &&
        !copyRecords(start.dataDir, records, Game::recordNames(), copied, why))
        return why;
    if (copied.empty()) fs::remove(records, ec);  // only when empty

    char when[64] = "";
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    // If the time cannot be converted, `when` stays empty and the recording goes on.
    if (gmtime_r(&t, &utc)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    std::string stored;
    for (const std::string& name : copied) stored += " " + name;
    writeLine("# A session recorded by latchkey " + start.version + " --record, " + when + ".");
    writeLine("# Replay it with: latchkey run-script " + fs::path(file_).filename().string());
    writeLine("# data folder: " + start.dataDir);
    if (copied.empty()) {
        writeLine("# It started from no stored level.");
    } else {
        writeLine("# It started from the stored levels" + stored + ", copied to " +
                  fs::path(records).filename().string() + "/ beside this file.");
        writeLine("# records: " + fs::path(records).filename().string());
    }
    writeLine(std::string("# ads: ") + (start.ads == AdsMode::Simulated ? "simulated" : "none"));
    writeLine(std::string("# network: ") + (network_->online() ? "online" : "offline"));
    writeLine("# Each wait counts display frames (" + scriptNumber(start.fps) +
              " a second) on the game's clock.");
    writeLine("");
    // writeLine() reports nothing to its caller, so this one check covers the whole header.
    return writeFailed_ ? "cannot write the recording " + file_ : "";
}

void DesktopRecording::attach(Game& game) {
    // Both callbacks capture `this`, so this object must stay in place while the recorder lives.
    // The online state comes from the latched list, not from the device.
    recorder_ = std::make_unique<SessionRecorder>(
        game, [this](std::string_view line) { writeLine(line); }, [this] { return network_->online(); });
}

void DesktopRecording::finish() {
    // The recorder writes its end state through writeLine(), which needs out_ still open. A second
    // call finds both pointers null and does nothing, as does the destructor afterwards.
    if (recorder_) recorder_->finish();
    recorder_.reset();
    if (out_) std::fclose(out_);
    out_ = nullptr;
}

}  // namespace lk
