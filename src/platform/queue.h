#pragma once

// The blocking queue that hands frames between the Ticker's threads.
//
// Threads: any number of producers and consumers.
//
//   Queue q;
//   q.Push(1);           // on one thread
//   int v = q.Pop();     // on another; waits for a value

#include <cstdint>
#include <mutex>
#include <semaphore.h>

namespace ruk
{

// A bounded blocking queue of integers: Push waits while all 128 slots are
// full, Pop waits while none is. Safe for any number of producers and
// consumers.
class Queue
{
public:
    static int const Capacity = 128;

    Queue();
    ~Queue();

    Queue(Queue const &) = delete;
    Queue &operator=(Queue const &) = delete;

    void Push(int32_t value);
    int32_t Pop();

private:
    int32_t m_items[Capacity];
    int m_start = 0;
    int m_count = 0;
    sem_t m_free;
    sem_t m_filled;
    std::mutex m_lock;
};

} // namespace ruk
