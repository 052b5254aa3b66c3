#pragma once

namespace ruk
{

// Whether std::thread can start threads here. Natively always; a page
// served without cross-origin isolation has no shared memory and so no
// threads, and work meant to run beside the caller runs at once instead.
// Any thread.
bool CanStartThreads();

} // namespace ruk
