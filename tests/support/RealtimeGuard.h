#pragma once

namespace testsupport
{

/** What the calling thread did while a RealtimeCheck was alive. */
struct RealtimeCounts
{
    int allocations = 0; // operator new, malloc, calloc, realloc
    int locks = 0;       // pthread mutex, rwlock and condition waits, sem_wait
    int fileCalls = 0;   // open, openat, fopen, read, write, close

    bool clean() const noexcept { return allocations == 0 && locks == 0 && fileCalls == 0; }
};

/** Counts allocations, locks and file calls made on the constructing thread
    until destruction (scopes nest: the innermost one counts). malloc and the
    lock and file calls are counted only where the build allows replacing them
    (not under AddressSanitizer or ThreadSanitizer, whose runtimes own them);
    operator new is counted everywhere but under ThreadSanitizer. */
class RealtimeCheck
{
public:
    RealtimeCheck() noexcept;
    ~RealtimeCheck();

    RealtimeCounts counts() const noexcept;

    /** True when this build counts the lock and file calls (and malloc). */
    static bool countsSystemCalls() noexcept;

private:
    RealtimeCheck* previous;
    RealtimeCounts tally;

    friend struct RealtimeCheckAccess;
};

} // namespace testsupport
