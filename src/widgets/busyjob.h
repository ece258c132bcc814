#pragma once

#include <functional>

// Runs a long job on a pool thread and returns when it is done. Meanwhile the windows keep
// painting under the wait cursor, but take no input and fire no timers, so nothing the job reads
// can change under it.
namespace BusyJob {

void run(const std::function<void()>& job);

} // namespace BusyJob
