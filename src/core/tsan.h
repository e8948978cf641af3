#pragma once

#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>
#include <climits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
extern "C" void __tsan_ignore_thread_begin();  // in the runtime, not in GCC 12's header
extern "C" void __tsan_ignore_thread_end();
#endif

// ThreadSanitizer (LUMORA_TSAN builds) does not see Qt 5's QMutex and QWaitCondition, nor the
// queue that carries a queued call to another thread: they lock with futexes inside
// libQt5Core, which is not instrumented. These marks tell it about the ordering that a lock or
// a hand-over gives; in every other build they are empty.
namespace Tsan {

#if defined(__SANITIZE_THREAD__)
// What this thread did before Release(p) happens before what a thread does after a later Acquire(p).
inline void Release(const void *p) { __tsan_release(const_cast<void *>(p)); }
inline void Acquire(const void *p) { __tsan_acquire(const_cast<void *>(p)); }
#else
inline void Release(const void *) {}
inline void Acquire(const void *) {}
#endif

// QMetaObject::invokeMethod(target, f, Qt::QueuedConnection): f runs on target's thread. What
// this thread did before the call happens before f runs, as Qt's per-thread event queue
// orders it; the copy of f into Qt's call object, made inside invokeMethod, is kept out of
// ThreadSanitizer's view, since the receiving thread reads it under that queue's lock.
template <typename F>
void Queue(QObject *target, F f)
{
#if defined(__SANITIZE_THREAD__)
    Release(target->thread());
    __tsan_ignore_thread_begin();
    QMetaObject::invokeMethod(
        target,
        [f] {
            Acquire(QThread::currentThread());
            f();
        },
        Qt::QueuedConnection);
    __tsan_ignore_thread_end();
#else
    QMetaObject::invokeMethod(target, std::move(f), Qt::QueuedConnection);
#endif
}

} // namespace Tsan

// QMutexLocker that marks the lock for ThreadSanitizer, and waits on a condition with it.
class Locker
{
public:
    explicit Locker(QMutex *mutex) : mutex(mutex), locker(mutex) { Tsan::Acquire(mutex); }
    ~Locker() { Tsan::Release(mutex); }
    Locker(const Locker &) = delete;
    Locker &operator=(const Locker &) = delete;

    // QWaitCondition::wait with this lock: released while waiting, held again on return.
    bool Wait(QWaitCondition &condition, unsigned long ms = ULONG_MAX)
    {
        Tsan::Release(mutex);
        const bool woken = condition.wait(mutex, ms);
        Tsan::Acquire(mutex);
        return woken;
    }

private:
    QMutex *mutex;
    QMutexLocker locker;
};
