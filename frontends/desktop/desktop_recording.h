// latchkey --record FILE: the session written down as a script while it is
// played, a line at a time, so that a crash leaves everything up to it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/session_recorder.h"
#include "platform/services/services.h"

namespace lk {

// The device's network interfaces as they were at the last change event:
// between two events the game sees what the script's replay will show it.
class LatchedNetwork final : public NetworkService {
public:
    explicit LatchedNetwork(NetworkService& device) : device_(device) { latch(); }
    bool hasInterfaceList() const override { return device_.hasInterfaceList(); }
    std::vector<NetworkInterfaceInfo> interfaces() override { return seen_; }
    void latch() { seen_ = device_.interfaces(); }
    bool online() const;

private:
    NetworkService& device_;
    std::vector<NetworkInterfaceInfo> seen_;
};

struct RecordingStart {
    std::string file;        // the script to write
    std::string dataDir;     // the data folder the session starts from
    std::string version;     // "0.1.0 (commit ...)"
    AdsMode ads = AdsMode::None;
    double fps = 0;          // display frames per second of the art
};

// Why recording into `file` could write into or delete the data folder or
// one of its records; "" when it cannot. The script must lie outside the data
// folder and be none of its records, and the script's records folder (see
// recordsFolderFor) must neither be nor lie inside the data folder, nor hold
// it or the script. Paths are compared as they really are: links resolved,
// and each folder by its device and inode, so another name for the same
// folder or a hard link to a record clashes too.
std::string recordingClash(const std::string& file, const std::string& dataDir,
                           const std::vector<std::string>& storeNames);

class DesktopRecording {
public:
    ~DesktopRecording();
    // Creates the script and writes its header; copies the records the data
    // folder holds beside it (FILE's name with .records). "" on success, else
    // the one line to print; a clash with the data folder (recordingClash)
    // is refused before anything is written.
    std::string open(const RecordingStart& start, NetworkService& device);
    // What the game is given as its network while recording.
    LatchedNetwork& network() { return *network_; }
    // From when the game has started to its end.
    void attach(Game& game);
    SessionRecorder& recorder() { return *recorder_; }
    // The device's interfaces changed: the game sees the new list from now.
    void networkChanged() { network_->latch(); }
    // Writes the end state and closes the script.
    void finish();

private:
    void writeLine(std::string_view line);

    std::FILE* out_ = nullptr;
    std::string file_;
    std::unique_ptr<LatchedNetwork> network_;
    std::unique_ptr<SessionRecorder> recorder_;
    bool writeFailed_ = false;
};

}  // namespace lk
