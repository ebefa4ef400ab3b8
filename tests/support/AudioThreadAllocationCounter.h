#pragma once

namespace sorvenax
{

// Counts heap allocations (malloc and friends, and through them operator new)
// made on a thread while a Scope is alive on it. Nothing is counted on other
// threads. The first few counted allocations print a backtrace to stderr, so
// that a failure shows who allocated.
namespace AudioThreadAllocationCounter
{
    struct Scope
    {
        Scope() noexcept;
        ~Scope() noexcept;
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };

    long long getCount() noexcept;
    void reset() noexcept;

    // True when the hook is really installed in this build.
    bool isActive() noexcept;
}

} // namespace sorvenax
