/*
 * Lists the network interfaces and tells a polling caller when the list has changed. Netlink
 * messages serve as a hint to look again, not as the answer: pollChanged() drains them, builds a
 * fresh signature of names and states, and reports a change when that differs from the last one
 * kept.
 */
#include "platform/linux/linux_network.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace lk {

LinuxNetwork::LinuxNetwork() {
    // Non-blocking, so the drain in pollChanged() ends with an error once no message is left
    // instead of stalling the caller's loop.
    netlinkFd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (netlinkFd_ >= 0) {
        sockaddr_nl addr{};
        addr.nl_family = AF_NETLINK;
        addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
        if (::bind(netlinkFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(netlinkFd_);
            netlinkFd_ = -1;
        }
    }
    // Taken after the bind, so a change from here on leaves a message to be found.
    lastSignature_ = signature();
}

LinuxNetwork::~LinuxNetwork() {
    if (netlinkFd_ >= 0) ::close(netlinkFd_);
}

std::vector<NetworkInterfaceInfo> LinuxNetwork::interfaces() {
    std::vector<NetworkInterfaceInfo> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name || (a->ifa_flags & IFF_LOOPBACK)) continue;
        const std::string name = a->ifa_name;
        const bool active = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        // getifaddrs lists an interface once per address family
        auto it = std::find_if(out.begin(), out.end(), [&](const NetworkInterfaceInfo& i) { return i.name == name; });
        if (it == out.end()) out.push_back({name, active});
        else it->active = it->active || active;
    }
    ::freeifaddrs(list);
    return out;
}

std::string LinuxNetwork::signature() {
    std::string s;
    // An active eth0 and an inactive wlan0 give "eth0+;wlan0-;".
    for (const NetworkInterfaceInfo& i : interfaces()) s += i.name + (i.active ? "+" : "-") + ";";
    return s;
}

bool LinuxNetwork::pollChanged(uint64_t nowMs) {
    bool poke = false;
    if (netlinkFd_ >= 0) {
        char buf[8192];
        while (::recv(netlinkFd_, buf, sizeof buf, 0) > 0) poke = true;
    } else if (nowMs - lastCheckMs_ >= 2000) {
        lastCheckMs_ = nowMs;
        poke = true;
    }
    if (!poke) return false;
    const std::string now = signature();
    if (now == lastSignature_) return false;
    lastSignature_ = now;
    return true;
}

}  // namespace lk
