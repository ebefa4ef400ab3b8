/*
 * Counts heap allocations by getting in front of malloc: through the sanitizer's hooks in a
 * sanitizer build, otherwise by defining the allocation functions here and forwarding to glibc's
 * own. Both ways lead to noteAllocation(), which counts only while a Scope has set the flag of the
 * calling thread. The total is shared by all threads, so a test can read it from a thread other
 * than the one measured.
 */
#include "AudioThreadAllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <execinfo.h>
#include <unistd.h>

namespace
{
    thread_local bool counting = false;
    // Set while a backtrace is taken, because backtrace() can allocate itself and would otherwise
    // come back into noteAllocation() and be counted.
    thread_local bool tracing = false;
    std::atomic<long long> counted { 0 };
    std::atomic<int> tracesLeft { 3 };
    std::atomic<bool> hookInstalled { false };

    void noteAllocation() noexcept
    {
        if (! counting || tracing)
            return;

        counted.fetch_add (1, std::memory_order_relaxed);

        // fetch_sub returns the old value, so 3, 2 and 1 print and later calls don't. reset()
        // leaves this alone: the three traces are for the whole process.
        if (tracesLeft.fetch_sub (1) > 0)
        {
            tracing = true;
            void* frames[40];
            const auto numFrames = backtrace (frames, 40);
            // write() and backtrace_symbols_fd() put the text out without calling malloc, which
            // stdio might do.
            static const char header[] = "--- heap allocation on the audio thread ---\n";
            [[maybe_unused]] auto written = write (STDERR_FILENO, header, sizeof (header) - 1);
            backtrace_symbols_fd (frames, numFrames, STDERR_FILENO);
            tracing = false;
        }
    }
}

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)

// The sanitizer owns malloc; it offers hooks instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t),
                                                          void (*) (const volatile void*));
namespace
{
    void mallocHook (const volatile void*, size_t) { noteAllocation(); }
    void freeHook (const volatile void*) {}

    [[maybe_unused]] const bool installed = [] {
        // Stays false when the sanitizer takes no hooks, so isActive() can tell a count of zero
        // from a counter that isn't working.
        hookInstalled = __sanitizer_install_malloc_and_free_hooks (mallocHook, freeHook) != 0;
        return true;
    }();
}

#else

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void* __libc_valloc (size_t);
    void* __libc_pvalloc (size_t);

    // The memory still comes from glibc's heap, which is why free() needs no replacement.
    void* malloc (size_t size)                   { noteAllocation(); return __libc_malloc (size); }
    void* calloc (size_t n, size_t size)         { noteAllocation(); return __libc_calloc (n, size); }
    void* realloc (void* p, size_t size)         { noteAllocation(); return __libc_realloc (p, size); }
    void* memalign (size_t align, size_t size)   { noteAllocation(); return __libc_memalign (align, size); }
    void* aligned_alloc (size_t align, size_t size) { noteAllocation(); return __libc_memalign (align, size); }
    void* valloc (size_t size)                   { noteAllocation(); return __libc_valloc (size); }
    void* pvalloc (size_t size)                  { noteAllocation(); return __libc_pvalloc (size); }

    int posix_memalign (void** result, size_t align, size_t size)
    {
        // The alignment must be a power of two: 32 & 31 is 0 and passes, 24 & 23 is 16 and fails.
        // Errors are returned, not put in errno, and leave *result untouched.
        if (align < sizeof (void*) || (align & (align - 1)) != 0)
            return EINVAL;

        noteAllocation();
        auto* p = __libc_memalign (align, size);

        if (p == nullptr && size != 0)
            return ENOMEM;

        *result = p;
        return 0;
    }
}

namespace
{
    [[maybe_unused]] const bool installed = [] { hookInstalled = true; return true; }();
}

#endif

namespace sorvenax::AudioThreadAllocationCounter
{
    // A plain flag, not a depth: scopes must not be nested on one thread, as the end of the inner
    // one stops the counting.
    Scope::Scope() noexcept     { counting = true; }
    Scope::~Scope() noexcept    { counting = false; }

    long long getCount() noexcept   { return counted.load(); }
    void reset() noexcept           { counted = 0; }
    bool isActive() noexcept        { return hookInstalled.load(); }
}
