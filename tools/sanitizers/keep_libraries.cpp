// Linked into every program of an AddressSanitizer build (never into a
// release): shared libraries stay mapped until the process ends.
//
// SDL_Quit closes the X display, and Mesa then unloads its driver. What the
// driver allocated for itself, once per process, is still counted by the
// leak check at exit, but its call stack now points into unmapped code, so
// no suppression can name it. Keeping every library loaded keeps those
// stacks readable, and the third-party allocations are then suppressed by
// library name (tools/sanitizers/lsan.supp) instead of hiding ours.

extern "C" int dlclose(void *)
{
    return 0;
}
