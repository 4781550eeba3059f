#pragma once

// Marks a hand-over of objects to another thread through a Qt queue (the thread pool, a queued call) for
// ThreadSanitizer, which cannot see Qt's own locking in a Qt not built with it (Debian's): handOver() after
// the objects are made and before they are queued, takeOver() first thing on the other thread. Nothing at
// all in other builds.

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace lb {

inline void handOver([[maybe_unused]] const void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void takeOver([[maybe_unused]] const void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(token));
#endif
}

} // namespace lb
