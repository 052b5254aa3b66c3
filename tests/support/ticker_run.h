#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace ruk_test
{

// Starts the Ticker once per process (every test runs in a process of its
// own, so each starts with a fresh Ticker): without frame pacing, or paced
// to fps frames a second.
void StartTicker(float fps = 0);

// Draws n frames.
void RunFrames(int n);

// Starts the Ticker if needed, asks it to quit from inside a draw pass
// (where RequestQuit belongs) and draws frames until no entity is left or
// max_frames have passed. Returns whether the Ticker finished; after that,
// everything the game thread did is visible to the caller.
bool QuitTicker(int max_frames = 200);

// A list of events that entities on both threads can append to.
class Transcript
{
public:
    void Add(std::string const &event);
    std::vector<std::string> Events();

private:
    std::mutex m_lock;
    std::vector<std::string> m_events;
};

} // namespace ruk_test
