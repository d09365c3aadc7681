// Network interfaces on Linux: the list from getifaddrs, and change events
// from a netlink socket (or, where that cannot be opened, a check every 2 s).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/services.h"

namespace lk {

class LinuxNetwork final : public NetworkService {
public:
    LinuxNetwork();
    ~LinuxNetwork() override;
    LinuxNetwork(const LinuxNetwork&) = delete;
    LinuxNetwork& operator=(const LinuxNetwork&) = delete;

    bool hasInterfaceList() const override { return true; }
    // Every interface but loopback; active when it is up and running.
    std::vector<NetworkInterfaceInfo> interfaces() override;

    // Called by the front-end's loop with the real clock in milliseconds:
    // true when the interfaces changed since the last call.
    bool pollChanged(uint64_t nowMs);

private:
    std::string signature();
    int netlinkFd_ = -1;
    uint64_t lastCheckMs_ = 0;
    std::string lastSignature_;
};

}  // namespace lk
