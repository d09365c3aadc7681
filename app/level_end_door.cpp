/*
 * Stops each door part found in a clip on one level's frame.
 */
#include "app/level_end_door.h"

#include <string>

#include "levels/level_catalog.h"

namespace lk {

void showLevelEndDoor(Clip& ins, int level) {
    // A number without a catalog entry leaves the door unchanged.
    if (!levels::entry(level)) return;
    const std::string label = "a" + std::to_string(level);
    for (const char* part : kLevelEndDoorParts)
        if (ClipPtr c = ins.child(part)) c->gotoAndStop(label);
}

}  // namespace lk
