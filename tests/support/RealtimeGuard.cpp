/*
 * Counts, per thread, the heap allocations, lock waits and file calls made while a RealtimeCheck
 * is alive on that thread. It does this by replacing operator new and delete, the malloc family,
 * the pthread and semaphore waits and the file calls with versions that bump the innermost check's
 * tally and then pass on to the real routine. Checks nest through a thread-local pointer: each
 * constructor pushes itself and each destructor restores the one before, so checks must end in
 * reverse order on the thread that made them. Under a sanitizer only part of these replacements is
 * built.
 */
#include "RealtimeGuard.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // GCC signals sanitizers through these macros, while Clang reports them only through
 // __has_feature, so both are checked.
 #define PIKFOLD_SANITIZED_RUNTIME 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define PIKFOLD_SANITIZED_RUNTIME 1
 #endif
#endif

#if defined(__SANITIZE_THREAD__)
 // Only ThreadSanitizer keeps operator new and delete from being replaced below; with the address
 // or memory sanitizer those are still counted, while the malloc family, locks and files are not.
 #define PIKFOLD_THREAD_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define PIKFOLD_THREAD_SANITIZER 1
 #endif
#endif

namespace testsupport
{

namespace
{
    // The innermost live check on this thread, or null when none is live, so calls outside any
    // check count nothing; being thread_local, another thread's calls never land in this thread's
    // tally.
    thread_local RealtimeCheck* activeCheck = nullptr;
}

struct RealtimeCheckAccess
{
    // Null when no check is live on the calling thread, in which case the count helpers below do
    // nothing.
    static RealtimeCounts* current() noexcept { return activeCheck != nullptr ? &activeCheck->tally : nullptr; }
};

// Remembers the enclosing check so the destructor can restore it; only the innermost counts, so an
// allocation inside a nested check leaves the outer tally unchanged.
RealtimeCheck::RealtimeCheck() noexcept : previous (activeCheck) { activeCheck = this; }
RealtimeCheck::~RealtimeCheck() { activeCheck = previous; }
RealtimeCounts RealtimeCheck::counts() const noexcept { return tally; }

// False under any sanitizer, where the malloc, lock and file wrappers below are not built and
// those calls go uncounted.
bool RealtimeCheck::countsSystemCalls() noexcept
{
   #if PIKFOLD_SANITIZED_RUNTIME
    return false;
   #else
    return true;
   #endif
}

} // namespace testsupport

namespace
{
    using testsupport::RealtimeCheckAccess;

    inline void countAllocation() noexcept { if (auto* c = RealtimeCheckAccess::current()) ++c->allocations; }
    inline void countLock() noexcept       { if (auto* c = RealtimeCheckAccess::current()) ++c->locks; }
    inline void countFile() noexcept       { if (auto* c = RealtimeCheckAccess::current()) ++c->fileCalls; }

   #if ! PIKFOLD_SANITIZED_RUNTIME
    // RTLD_NEXT finds the next definition of the name after this library in lookup order, so each
    // wrapper reaches the C library's own routine rather than calling itself.
    template <typename Fn>
    Fn nextSymbol (const char* name) noexcept
    {
        return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
    }
   #endif
}

#if ! PIKFOLD_THREAD_SANITIZER
//==============================================================================
// operator new / delete

void* operator new (std::size_t size)
{
    // Counted before allocating, so an allocation that fails still counts; a size of zero asks for
    // one byte so the call still returns a usable non-null pointer.
    countAllocation();
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    countAllocation();
    const auto a = static_cast<std::size_t> (alignment);
    // aligned_alloc wants the size to be a multiple of the alignment, so it is rounded up: 20
    // bytes at alignment 16 becomes 32.
    if (auto* p = std::aligned_alloc (a, ((size + a - 1) / a) * a))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }

// Every form releases with free, matching the malloc and aligned_alloc used by the replacements
// above.
void operator delete (void* p) noexcept                                  { std::free (p); }
void operator delete[] (void* p) noexcept                                { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                     { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                   { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept                { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept              { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
#endif

#if ! PIKFOLD_SANITIZED_RUNTIME
//==============================================================================
// malloc family (glibc's own entry points underneath)

extern "C"
{
    // The C library's internal allocator entry points, called directly so these wrappers reach the
    // real allocator without a symbol lookup.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t size)               { countAllocation(); return __libc_malloc (size); }
    void* calloc (size_t n, size_t size)     { countAllocation(); return __libc_calloc (n, size); }
    void* realloc (void* p, size_t size)     { countAllocation(); return __libc_realloc (p, size); }

    //==========================================================================
    // locks

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        countLock();
        // The real routine is looked up once, on the first call, through a function-local static;
        // the count still happens on every call.
        static auto real = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
        return real (m);
    }

    int pthread_mutex_trylock (pthread_mutex_t* m)
    {
        countLock();
        static auto real = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
        return real (m);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        countLock();
        static auto real = nextSymbol<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
        return real (l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        countLock();
        static auto real = nextSymbol<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
        return real (l);
    }

    // A condition wait counts as a lock, and so does a semaphore wait below.
    int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
    {
        countLock();
        static auto real = nextSymbol<int (*) (pthread_cond_t*, pthread_mutex_t*)> ("pthread_cond_wait");
        return real (c, m);
    }

    int sem_wait (sem_t* s)
    {
        countLock();
        static auto real = nextSymbol<int (*) (sem_t*)> ("sem_wait");
        return real (s);
    }

    //==========================================================================
    // files

    int open (const char* path, int flags, ...)
    {
        countFile();
        mode_t mode = 0;
        // The mode argument is only passed when O_CREAT is set, so it is read only then and is
        // zero otherwise.
        if ((flags & O_CREAT) != 0) { va_list args; va_start (args, flags); mode = (mode_t) va_arg (args, int); va_end (args); }
        static auto real = nextSymbol<int (*) (const char*, int, ...)> ("open");
        return real (path, flags, mode);
    }

    int openat (int dir, const char* path, int flags, ...)
    {
        countFile();
        mode_t mode = 0;
        if ((flags & O_CREAT) != 0) { va_list args; va_start (args, flags); mode = (mode_t) va_arg (args, int); va_end (args); }
        static auto real = nextSymbol<int (*) (int, const char*, int, ...)> ("openat");
        return real (dir, path, flags, mode);
    }

    FILE* fopen (const char* path, const char* mode)
    {
        countFile();
        static auto real = nextSymbol<FILE* (*) (const char*, const char*)> ("fopen");
        return real (path, mode);
    }

    // Every read, write and close counts whatever the descriptor is, so pipes and sockets count
    // alongside files.
    ssize_t read (int fd, void* buffer, size_t size)
    {
        countFile();
        static auto real = nextSymbol<ssize_t (*) (int, void*, size_t)> ("read");
        return real (fd, buffer, size);
    }

    ssize_t write (int fd, const void* buffer, size_t size)
    {
        countFile();
        static auto real = nextSymbol<ssize_t (*) (int, const void*, size_t)> ("write");
        return real (fd, buffer, size);
    }

    int close (int fd)
    {
        countFile();
        static auto real = nextSymbol<int (*) (int)> ("close");
        return real (fd);
    }
}
#endif
