// Why a store did not keep what it was given, by what the player can do
// about it; the shell words it for the player (MainClass::reportStoreFault).
#pragma once

namespace lk {

enum class StoreFault {
    None,
    DiskFull,      // no space or quota left (ENOSPC, EDQUOT)
    NoPermission,  // the folder or the record may not be written (EACCES, EPERM, EROFS)
    OtherGame,     // another game holds the data folder
    NewerRecord,   // a later version of the game stored the record: not saved over
    Failed,        // anything else (an I/O error, a record that cannot be read or moved aside)
};

// The fault an errno value stands for.
StoreFault storeFaultOfErrno(int err);
// One word for scripts and logs: "none", "disk-full", "no-permission",
// "other-game", "newer-record", "failed".
const char* storeFaultName(StoreFault fault);

}  // namespace lk
