#pragma once

// A joinable worker thread (the Ticker's game and disk threads).
//
// Threads: create and destroy the Thread object on one thread; the
// function runs on the new one.
//
//   Thread worker([] { ...work...; return 0; });
//   // the destructor waits for the work to end

#include <functional>
#include <thread>

namespace ruk
{

class ThreadBase
{
public:
    virtual ~ThreadBase() = default;
};

// A worker thread that starts at once; destroying the object waits,
// without a time-out, until the thread has ended.
class Thread : public ThreadBase
{
public:
    explicit Thread(std::function<int()> function) : m_thread([function] { function(); }) {}

    ~Thread() override
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    Thread(Thread const &) = delete;
    Thread &operator=(Thread const &) = delete;

private:
    std::thread m_thread;
};

} // namespace ruk
