#include "base/warning.h"

#include <mutex>

#include "pmhost.h"

namespace pm {

namespace {

struct Sink {
    std::mutex mutex;
    std::function<void(std::string_view)> to;
};

// At namespace scope, made before main: warnings may come while the
// process exits (the profiles save then).
Sink sink;

Sink& TheSink() { return sink; }

}  // namespace

void Warn(std::string_view line) {
    Sink& s = TheSink();
    std::lock_guard lock(s.mutex);
    // Called under the lock, so lines arrive one at a time; the sink must not call Warn itself.
    if (s.to) s.to(line);
}

namespace host {

void SetWarningSink(std::function<void(std::string_view line)> sink) {
    Sink& s = TheSink();
    std::lock_guard lock(s.mutex);
    s.to = std::move(sink);
}

}  // namespace host

}  // namespace pm
