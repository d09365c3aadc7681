// The saved record as a damaged disk or a hostile hand would leave it: read
// by the store, brought to today's version, checked against each level.
// Whatever the bytes, nothing crashes, hangs or overflows (the sanitizers
// watch), and a record that passes the checks writes back a record that
// passes them again with the same values.
//
// Built twice: fuzz_record_bytes mutates bytes; fuzz_record_json (with
// LK_FUZZ_STRUCTURE) mutates the parsed record, so that the seeds, real
// records of the three levels, stay JSON that reaches the checks.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/record.h"
#include "levels/level_catalog.h"
#include "tests/support/memory_store_backend.h"
#include "platform/services/local_store.h"
#include "platform/services/log.h"

#ifdef LK_FUZZ_STRUCTURE
#include "fuzz/json_mutator.h"
#endif

namespace {

lk::test::MemoryStoreBackend backend;

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lk::setLogSink([](const std::string&) {});
    lk::setStoreBackend(&backend);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const lk::levels::LevelEntry& level : lk::levels::all()) {
        const lk::LevelContent* content = &level.content();
        backend.records.clear();
        backend.records["fuzz/dare.json"] = std::string(reinterpret_cast<const char*>(data), size);
        lk::LocalStore store("fuzz", "dare");
        if (!store.hasData()) continue;
        std::string why;
        const int version = store.recordVersion() ? store.recordVersion() : 1;
        if (!lk::migrateRecord(store, *content, version, lk::recordMigrations(), why)) continue;
        lk::dropUnknownKeys(store, *content);
        if (!lk::checkRecord(store, *content, why)) continue;
        // A record that loads must store back to one that loads, unchanged.
        check(store.flush("fuzz"));
        const lk::LocalStore back("fuzz", "dare");
        check(lk::checkRecord(back, *content, why));
        check(back.keys() == store.keys());
        for (const std::string& key : store.keys()) check(*back.get(key) == *store.get(key));
    }
    return 0;
}

#ifdef LK_FUZZ_STRUCTURE
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return lk::fuzz::mutateJson(data, size, maxSize, seed, lk::LocalStore::kMaxRecordDepth);
}
#endif
