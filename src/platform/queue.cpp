/*
 * A ring buffer under a mutex, with two semaphores counting its free and filled slots; values
 * leave in the order they entered.
 */
#include "platform/queue.h"

#include <cerrno>

namespace ruk
{

namespace
{

void WaitOn(sem_t *semaphore)
{
    // A signal ends the wait without taking a count, so it starts again.
    while (sem_wait(semaphore) != 0 && errno == EINTR)
        ;
}

} // namespace

Queue::Queue()
{
    sem_init(&m_free, 0, Capacity);
    sem_init(&m_filled, 0, 0);
}

Queue::~Queue()
{
    sem_destroy(&m_free);
    sem_destroy(&m_filled);
}

void Queue::Push(int32_t value)
{
    // Waits before locking: a full queue waited on under the lock would keep Pop from freeing a
    // slot.
    WaitOn(&m_free);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // With m_start 126 and m_count 5 the value lands in slot 3.
        m_items[(m_start + m_count) % Capacity] = value;
        ++m_count;
    }
    sem_post(&m_filled);
}

int32_t Queue::Pop()
{
    WaitOn(&m_filled);
    int32_t value;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        value = m_items[m_start];
        --m_count;
        m_start = (m_start + 1) % Capacity;
    }
    sem_post(&m_free);
    return value;
}

} // namespace ruk
