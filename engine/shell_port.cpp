/*
 * Gives each moment of writing a level's record a readable phrase, as a string literal the caller
 * must not free.
 */
#include "engine/shell_port.h"

namespace lk {

const char* storeMomentName(StoreMoment moment) {
    switch (moment) {
        case StoreMoment::HomeYes: return "Home, Yes";
        case StoreMoment::NoConnectionOk: return "no connection, OK";
        case StoreMoment::Deactivated: return "the app went to the background";
        case StoreMoment::ExitDialog: return "the exit dialog opened";
        case StoreMoment::ExitConfirmed: return "the exit was confirmed";
        case StoreMoment::WindowClosed: return "the window was closed";
    }
    // Reached only by a value without a case above.
    return "";
}

}  // namespace lk
