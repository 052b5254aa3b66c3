#pragma once

// Fixed-length runs for tests and screenshots. A program that hands its
// arguments to SetupSnapshot before it builds its Application understands
//
//   --frames N   run N frames on a fixed 1/30 s clock, as fast as the
//                machine goes, then shut down as a closed window would;
//   --png FILE   with --frames, write the window's last frame to FILE.
//
// so that every run with the same arguments draws the same pictures.
// Without these arguments nothing changes.
//
// Threads: the main thread, before the Application (the Ticker's clock is
// chosen before it starts); SnapshotFailed after Application::Run.
//
//   int main(int argc, char **argv)
//   {
//       if (!ruk::SetupSnapshot(argc, argv))
//           return 2;
//       ruk::Application app(640, 360);
//       ...
//   }

namespace ruk
{

// False, after a usage line on standard error, when the arguments are
// malformed; arguments it does not know are left to the program.
bool SetupSnapshot(int argc, char const *const *argv);

// Whether the last --png could not be written (read after Application::Run).
bool SnapshotFailed();

} // namespace ruk
