// Free-form debug traces. They carry no behaviour; the front-end decides
// where they go (stderr by default).
#pragma once

#include <functional>
#include <string>

namespace lk {

void logLine(const std::string& line);
// Replaces where log lines go; an empty function restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace lk
