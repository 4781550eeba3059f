#include "base/CrashPoint.h"

#include <atomic>

namespace lb {

namespace {
std::atomic<CrashPointHook> g_hook{nullptr};
} // namespace

void setCrashPointHook(CrashPointHook hook) { g_hook.store(hook, std::memory_order_relaxed); }

void crashPoint() {
    if (const CrashPointHook hook = g_hook.load(std::memory_order_relaxed)) {
        hook();
    }
}

} // namespace lb
