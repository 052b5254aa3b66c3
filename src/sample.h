#pragma once

#include "entity.h"

namespace ruk
{

struct SampleData;

// A sound file decoded whole into memory, played on any free mixer
// channel. A file that cannot be loaded gives a silent sample. Decoding
// runs on a thread of its own from the constructor on; Play, IsLoaded and
// the destructor wait for it to end.
class Sample : public Entity
{
public:
    explicit Sample(char const *path);
    ~Sample() override;

    char const *Name() override;

    void Play();
    // Whether decoding succeeded; a silent sample plays nothing.
    bool IsLoaded() const;
    // The mixer channel of the last Play(), -1 before any or on failure.
    int GetChannel() const;

private:
    SampleData *m_data;
};

// The sample dictionary behind integer handles: every user of the same
// file (in any letter case) shares one Sample, and 0 is never a handle.
// Each RegisterSample holds one reference until its DeregisterSample.
int RegisterSample(char const *path);
Sample *GetSample(int handle);
void PlaySample(int handle);
void DeregisterSample(int handle);

} // namespace ruk
