#pragma once

// Marks a hand-over of objects to another thread through a Qt queue (the thread pool, a queued call) for
// ThreadSanitizer, which cannot see Qt's own locking in a Qt not built with it (Debian's): handOver() after
// the objects are made and before they are queued, takeOver() on the other thread before it looks at them.
// The token is only an address both sides know without reading what is handed over. Nothing at all in other
// builds.

#include <QThreadPool>

#include <functional>
#include <utility>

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

// Runs `job` on the worker pool. The job and what it captured are made here, before the hand-over; the
// worker takes them over (by a token of this kind of job, not by anything the job carries) before it runs it.
template <typename Job>
void startOnPool(Job job) {
    static const char token = 0;
    std::function<void()> run = [job = std::move(job)]() mutable {
        takeOver(&token);
        job();
    };
    handOver(&token);
    QThreadPool::globalInstance()->start(std::move(run));
}

} // namespace lb
