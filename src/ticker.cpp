#include "ticker.h"

namespace ruk
{

void Ticker::Setup(float) {}
void Ticker::DrawFrame() {}
bool Ticker::IsFinished() { return true; }
void Ticker::RequestQuit() {}

} // namespace ruk
