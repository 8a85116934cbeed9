#pragma once

#include <atomic>
#include <limits>

namespace pikfold::dsp
{

/** The highest meter level offered since it was last taken. The audio thread
    offers each block's level (a lock-free compare-and-swap maximum); the meter
    takes the highest and starts over, so that a loud block between two of its
    reads is not lost behind the quieter blocks after it. */
class PeakHold
{
public:
    /** Audio thread: keeps the level when it is the highest so far. */
    void offer (float db) noexcept
    {
        auto held = highest.load (std::memory_order_relaxed);

        while (db > held && ! highest.compare_exchange_weak (held, db, std::memory_order_relaxed))
        {
        }
    }

    /** The highest level offered since the last take, -100 when none, and
        starts over. */
    float take() noexcept
    {
        const auto held = highest.exchange (none, std::memory_order_relaxed);
        return held == none ? -100.0f : held;
    }

private:
    static constexpr float none = -std::numeric_limits<float>::infinity();

    std::atomic<float> highest { none };

    static_assert (std::atomic<float>::is_always_lock_free);
};

} // namespace pikfold::dsp
