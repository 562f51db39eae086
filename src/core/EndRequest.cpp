/*
 * Holds one process-wide end request: Ask sets it, Withdraw clears it, Asked reads it, each a
 * lock-free relaxed atomic access, so Ask may run inside a signal handler.
 */
#include "core/EndRequest.h"

#include <atomic>

namespace endrequest {
namespace {
std::atomic<bool> g_asked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
}  // namespace

void Ask() noexcept
{
    g_asked.store(true, std::memory_order_relaxed);
}

void Withdraw() noexcept
{
    g_asked.store(false, std::memory_order_relaxed);
}

bool Asked() noexcept
{
    return g_asked.load(std::memory_order_relaxed);
}

}  // namespace endrequest
