// Linked into every program of an AddressSanitizer or LeakSanitizer build
// (never into a release): options the sanitizer runtime reads before the
// environment's ASAN_OPTIONS and LSAN_OPTIONS, so they hold however the
// program is started (tools/test.sh, a test that starts the program, a fuzz
// run, or by hand).
//
// intercept_tls_get_addr=0: the leak check at exit of the runtimes up to
// GCC 13 and LLVM 16 can crash in __lsan::ScanRangeForPointers ("Tracer
// caught signal 11", "LeakSanitizer has encountered a fatal error") after a
// clean run. Their __tls_get_addr interceptor records the dynamic
// thread-local blocks of threads; a block whose address falls at a certain
// offset in its page is taken for another glibc layout and yields a bogus
// range to scan. It depends on where the allocator put the block, so it hits
// rarely per program and often per test run. Without the interceptor the
// leak check still scans every thread's stack, registers and static TLS and
// reports every leak. Drop this once the toolchain's runtime is fixed.

extern "C" char const *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

extern "C" char const *__lsan_default_options()
{
    return "intercept_tls_get_addr=0";
}
