// A saved record that passes the checks, continued in the real game: the
// record (mutated from real records of the three levels) is put in the
// level's store, the app walks to that level's start page, Continue is
// tapped, the level plays a few seconds with taps wherever the input says,
// and the level is stored again. Whatever passed the checks continues
// without a crash, a sanitizer report or a timeline miss, and stores a
// record that passes them again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/main_class.h"
#include "engine/clip_ops.h"
#include "engine/level_base.h"
#include "engine/record.h"
#include "frontends/headless/target.h"
#include "fuzz/json_mutator.h"
#include "levels/level_catalog.h"
#include "platform/runtime/art.h"
#include "platform/runtime/timeline_miss.h"
#include "tests/support/memory_store_backend.h"
#include "platform/services/local_store.h"
#include "platform/services/log.h"

namespace {

lk::test::MemoryStoreBackend backend;
std::shared_ptr<const lk::ArtPackage> art;

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// The build folder's art: assets/art beside the folder of the fuzzers.
std::string builtArt() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "assets/art";
    std::string path(self, size_t(n));
    path.resize(path.rfind('/'));  // build/fuzz/fuzz
    path.resize(path.rfind('/'));  // build/fuzz
    return path + "/assets/art";
}

void seconds(lk::Game& g, double s) { g.runtime().advanceBy(lk::Micros(s * 1e6)); }

// Frames until nothing moves and input is open, as a player would wait.
void settle(lk::Game& g) {
    lk::Runtime& rt = g.runtime();
    for (int i = 0; i < 1200 && (!rt.inputEnabled() || rt.tweening() || rt.oneShotPending() || i < 2); ++i)
        rt.advanceFrames(1);
}

// Taps the one shown clip whose path ends in `name`, as a script's tap does;
// false when there is none.
bool tap(lk::Game& g, const std::string& name) {
    const auto pattern = lk::script::parseTarget(name);
    if (!pattern) return false;
    for (const lk::ClipPtr& c : lk::script::findClips(*g.runtime().root(), *pattern)) {
        if (!c->visibleOnStage()) continue;
        const lk::Vec2 p = c->stageBounds().centre();
        g.pointerDown(p);
        g.pointerUp(p);
        settle(g);
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lk::setLogSink([](const std::string&) {});
    // A record that passed the checks must not lead the game to a label or
    // frame the art lacks.
    lk::setTimelineMissReporter([](const lk::TimelineMiss& m) {
        std::fprintf(stderr, "timeline miss: %s\n", m.message().c_str());
        std::abort();
    });
    lk::setStoreBackend(&backend);
    const char* dir = std::getenv("LATCHKEY_ART_DIR");
    lk::ArtLoadResult r = lk::loadArtPackage(dir && *dir ? std::string(dir) : builtArt());
    if (!r.package) std::abort();
    art = r.package;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string record(reinterpret_cast<const char*>(data), size);
    for (int level = 1; level <= lk::levels::count(); ++level) {
        const lk::LevelContent& content = lk::levels::content(level);
        const std::string path = "fuzz/" + content.storeName + ".json";
        backend.records.clear();
        backend.records[path] = record;
        {
            // Only records that pass the checks reach the game; the others
            // are the record fuzzers' business.
            lk::LocalStore probe("fuzz", content.storeName);
            std::string why;
            const int version = probe.recordVersion() ? probe.recordVersion() : 1;
            if (!probe.hasData() || !lk::migrateRecord(probe, content, version, lk::recordMigrations(), why))
                continue;
            lk::dropUnknownKeys(probe, content);
            if (!lk::checkRecord(probe, content, why)) continue;
        }
        backend.records[path] = record;  // the probe may have moved it
        lk::Services services;
        services.dataDir = "fuzz";
        services.ads = lk::AdsMode::None;
        lk::Game g(art, services);
        g.start();
        settle(g);
        g.shell().setLevelUnlocked(level, true);  // unlocked, as the prompt's Yes would
        // The walk every player takes; a step the art does not offer is a
        // fault of the fuzzer's walk, not of the record.
        const std::string walk[] = {"play_btn", "next_btns", "L" + std::to_string(level),
                                    "MainGameMc" + std::to_string(level) + "/loadbtn"};
        for (const std::string& step : walk)
            if (!tap(g, step)) std::abort();
        // Taps where the input's last bytes say, a second apart.
        for (size_t i = 0; i + 1 < size && i < 16; i += 2) {
            const lk::Vec2 p{double(data[size - 1 - i]) * 800 / 256, double(data[size - 2 - i]) * 480 / 256};
            g.pointerDown(p);
            g.pointerUp(p);
            seconds(g, 1);
        }
        lk::LevelBase* open = g.shell().openLevel();
        if (!open || !open->SAVE_FUN("fuzz")) continue;
        lk::LocalStore back("fuzz", content.storeName);
        std::string why;
        check(lk::checkRecord(back, content, why));
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return lk::fuzz::mutateJson(data, size, maxSize, seed, lk::LocalStore::kMaxRecordDepth);
}
