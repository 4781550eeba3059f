#pragma once

namespace lb {

// The points between the steps of every write of the learner's data (settings, saved sessions, backups,
// restores, the data install): after a file is created, after each block written, after it is flushed to
// disk, after it is renamed into place. Production installs nothing and the call costs one load. The
// kill tests install a hook that ends the process with SIGKILL at the n-th point, so every state a kill
// can leave behind is tried, deterministically.
using CrashPointHook = void (*)();

void setCrashPointHook(CrashPointHook hook);
void crashPoint();

} // namespace lb
