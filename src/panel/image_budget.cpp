/*
 * Keeps one count of used bytes in a state shared by the budget and its leases: Take adds to it,
 * Resize adjusts it and Release subtracts. Refusals travel separately, to the hook at once or into
 * a list between BeginCollecting and EndCollecting.
 */
#include "panel/image_budget.h"

#include <utility>

TImageBudget::TImageBudget(std::int64_t limit) : state_(std::make_shared<TState>(TState{limit})) {}

std::int64_t TImageBudget::Limit() const {
    return state_->limit;
}

std::int64_t TImageBudget::Used() const {
    return state_->used;
}

bool TImageBudget::Fits(std::int64_t bytes) const {
    // Comparing with the rest, not adding bytes to used, keeps a huge request from overflowing.
    // With limit 100 and 70 used, 30 fits and 31 does not.
    return bytes >= 0 && bytes <= state_->limit - state_->used;
}

TImageLease TImageBudget::Take(std::int64_t bytes) {
    if (!Fits(bytes))
        return {};
    state_->used += bytes;
    return TImageLease(state_, bytes);
}

void TImageBudget::Refuse(TImageRefusal refusal) {
    if (!collecting_) {
        if (hook_)
            hook_(refusal);
        return;
    }
    // Counted before the cap is checked: seven refusals give a total of 7 with five listed.
    ++collectedTotal_;
    if (collected_.size() < kMaxListed)
        collected_.push_back(std::move(refusal));
}

void TImageBudget::BeginCollecting() {
    collecting_ = true;
    collected_.clear();
    collectedTotal_ = 0;
}

std::vector<TImageRefusal> TImageBudget::EndCollecting(std::size_t& total) {
    collecting_ = false;
    total = std::exchange(collectedTotal_, 0);
    return std::exchange(collected_, {});
}

// ---- lease ----

TImageLease::TImageLease(TImageLease&& other) noexcept
    : state_(std::move(other.state_)), bytes_(std::exchange(other.bytes_, 0)) {}

TImageLease& TImageLease::operator=(TImageLease&& other) noexcept {
    if (this != &other) {
        // The old share must go back before state_ and bytes_ are overwritten, or it would stay
        // counted for good.
        Release();
        state_ = std::move(other.state_);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

bool TImageLease::Resize(std::int64_t bytes) {
    if (!state_ || bytes < 0)
        return false;
    // Only the growth has to fit: going from 40 to 60 needs 20 free bytes. Shrinking works even
    // when the budget is full.
    if (bytes > bytes_ && bytes - bytes_ > state_->limit - state_->used)
        return false;
    state_->used += bytes - bytes_;
    bytes_ = bytes;
    return true;
}

void TImageLease::Release() {
    if (state_)
        state_->used -= bytes_;
    // Without a state a second Release does nothing, so releasing by hand and then again in the
    // destructor subtracts once.
    state_.reset();
    bytes_ = 0;
}
