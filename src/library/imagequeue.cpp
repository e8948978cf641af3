/*
 * Runs fetches within a limit and shares one fetch among all who ask for the same key. Ask adds an
 * entry, pump starts waiting ones while slots are free, and Finished frees the slot and runs the
 * callbacks. Reset raises `opening`, by which Finished tells whether a key was asked for since.
 */
#include "imagequeue.h"

#include <QtGlobal>

// With a limit below 1, pump would find no free slot and nothing would ever start.
ImageQueue::ImageQueue(int limit) : limit(qMax(limit, 1)) {}

int ImageQueue::Waiting() const { return entries.size() - running; }

void ImageQueue::Ask(const QString &key, Start start, Done done)
{
    if (fetched.contains(key)) {
        done();
        return;
    }
    const auto it = entries.find(key);
    if (it != entries.end()) {
        it->waiters.append(std::move(done));
        it->opening = opening;
        return;
    }
    Entry entry;
    entry.start = std::move(start);
    entry.waiters.append(std::move(done));
    entry.opening = opening;
    entries.insert(key, std::move(entry));
    order.push_back(key);
    pump();
}

void ImageQueue::Finished(const QString &key)
{
    const auto it = entries.find(key);
    if (it == entries.end() || !it->running)
        return;
    // The callbacks are moved out and run last, once the entry is gone and the slot reused, since
    // they may call back into the queue.
    const QVector<Done> waiters = std::move(it->waiters);
    if (it->opening == opening)
        fetched.insert(key);
    entries.erase(it);
    --running;
    pump();
    for (const Done &done : waiters)
        done();
}

void ImageQueue::Reset()
{
    ++opening;
    fetched.clear();
    for (const QString &key : order) {
        const auto it = entries.find(key);
        if (it != entries.end() && !it->running)
            entries.erase(it);
    }
    order.clear();
}

void ImageQueue::pump()
{
    // A start that ends its fetch at once calls Finished, and through it pump, again: the
    // outer loop goes on with the freed slot.
    if (pumping)
        return;
    pumping = true;
    while (running < limit && !order.empty()) {
        const QString key = order.front();
        order.pop_front();
        const auto it = entries.find(key);
        if (it == entries.end() || it->running)
            continue;
        it->running = true;
        ++running;
        // Moved out before the call, as start may call Finished, which erases the entry.
        const Start start = std::move(it->start);
        start();
    }
    pumping = false;
}
