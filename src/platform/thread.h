#pragma once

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
    explicit Thread(std::function<int()> function)
      : m_thread([function] { function(); })
    {
    }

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
