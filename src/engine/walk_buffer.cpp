/*
 * Keeps one kWalkBufferBytes buffer shared by all live WalkBufferLease objects: the first lease
 * allocates it, the last lease's destructor frees it, and a mutex guards the count and pointer.
 */
#include "engine/walk_buffer.h"

#include <memory>
#include <mutex>

namespace korvane::engine {
namespace {

struct WalkBufferState {
    std::mutex lock;
    std::size_t leases = 0;
    std::unique_ptr<std::uint8_t[]> buffer;
};

WalkBufferState& State() {
    static WalkBufferState state;
    return state;
}

}  // namespace

WalkBufferLease::WalkBufferLease() {
    WalkBufferState& state = State();
    const std::lock_guard guard(state.lock);
    if (state.leases++ == 0) state.buffer = std::make_unique<std::uint8_t[]>(kWalkBufferBytes);
}

WalkBufferLease::~WalkBufferLease() {
    WalkBufferState& state = State();
    const std::lock_guard guard(state.lock);
    if (--state.leases == 0) state.buffer.reset();
}

std::uint8_t* WalkBufferLease::Data() const { return State().buffer.get(); }

// Null when no lease is alive; the pointer is usable only while some lease lives.
std::uint8_t* SharedWalkBuffer() {
    WalkBufferState& state = State();
    const std::lock_guard guard(state.lock);
    return state.buffer.get();
}

}  // namespace korvane::engine
