/*
 * Drives the process's one Ticker for tests: each frame helper first makes sure it is started,
 * then draws frames by hand. QuitTicker adds an entity whose first draw tick requests the quit.
 */
#include "support/ticker_run.h"

#include "entity.h"
#include "ticker.h"

namespace ruk_test
{

namespace
{

bool started = false;

class Quitter : public ruk::Entity
{
public:
    char const *Name() override { return "<quitter>"; }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        // One request is enough, though draw ticks may go on after it.
        if (!m_done)
            ruk::Ticker::RequestQuit();
        m_done = true;
    }

private:
    bool m_done = false;
};

} // namespace

void StartTicker(float fps)
{
    // Only the first call's fps counts: after StartTicker(30), the call in RunFrames changes
    // nothing.
    if (!started)
        ruk::Ticker::Setup(fps);
    started = true;
}

void RunFrames(int n)
{
    StartTicker();
    for (int i = 0; i < n; ++i)
        ruk::Ticker::DrawFrame();
}

bool QuitTicker(int max_frames)
{
    StartTicker();
    new Quitter;
    for (int i = 0; i < max_frames && !ruk::Ticker::IsFinished(); ++i)
        ruk::Ticker::DrawFrame();
    return ruk::Ticker::IsFinished();
}

void Transcript::Add(std::string const &event)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.push_back(event);
}

std::vector<std::string> Transcript::Events()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events;
}

} // namespace ruk_test
