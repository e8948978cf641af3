#pragma once

#include <atomic>

// The decoder's control fields that the interface thread writes and the decoder thread
// polls, without a lock. Pure; any thread as stated per member.
namespace RunControl {

// The tickets of the decoder's runs. Every Open or Cancel makes a new generation; a run
// lives while its ticket is the newest one and no Cancel came after it.
class Gate
{
public:
    // Interface thread: a new start; returns its ticket.
    int Open() { return ++generation; }
    // Any thread: stops the run under way and every start queued before.
    void Cancel()
    {
        ++generation;
        stop = true;
    }
    // Decoder thread, when the queued start comes up: whether it is still the newest one.
    bool Admit(int ticket) const { return ticket == generation; }
    // Decoder thread, as the admitted run sets itself up: clears the stop mark of the run
    // before, unless a Cancel came after the admission (then the run stops at once).
    void Begin(int ticket)
    {
        stop = false;
        if (generation != ticket)
            stop = true;
    }
    // Any thread: whether the run under way must end.
    bool Stopped() const { return stop; }
    void Stop() { stop = true; }
    // Any thread: stops the run under way only when it is run `ticket` (a worker of a run
    // that has ended must not stop the next one).
    void Stop(int ticket)
    {
        if (generation == ticket)
            stop = true;
    }

private:
    std::atomic<int> generation{0};
    std::atomic<bool> stop{true};
};

// A value with a change mark: the interface thread sets it, the decoder thread takes each
// change once and applies it.
template <typename T>
class Setting
{
public:
    explicit Setting(T initial) : value(initial) {}
    // Interface thread, before any run: a value without a mark.
    void Init(T v) { value = v; }
    // Interface thread: the value first, then the mark.
    void Set(T v)
    {
        value = v;
        changed = true;
    }
    T Get() const { return value; }
    // Decoder thread: calls apply(value) with the newest value when it changed since the
    // last call, and says whether it did. The mark is cleared before the value is read, so a
    // Set that comes while apply runs marks it again and is applied the next time.
    template <typename F>
    bool Apply(F apply)
    {
        if (!changed.exchange(false))
            return false;
        apply(value.load());
        return true;
    }

private:
    std::atomic<T> value;
    std::atomic<bool> changed{false};
};

} // namespace RunControl
