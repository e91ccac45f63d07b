#pragma once
// The memory a project's pictures may take once decoded. Each picture is limited on its own, but
// a project names as many as it likes: twenty copies of one small file that decodes to 80 MB
// would take gigabytes and stall the program while they decode. The run page owns one budget
// for the project it shows; picture instruments and sheet backgrounds take their share before
// they decode and give it back when they drop the picture or are destroyed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Why a picture named by the project was not loaded.
struct TImageRefusal {
    enum TReason {
        kTooLarge,   // larger than one picture may be
        kOverBudget, // does not fit into what the project's other pictures left
    };
    std::string file; // as the project names it
    TReason reason = kTooLarge;
    int width = 0, height = 0;        // the size it would take
    bool scaled = false;              // that size is of the scaled copy shown (a sheet background)
    std::int64_t bytes = 0;           // the memory it would take
    std::int64_t used = 0, limit = 0; // the budget at the time
};

class TImageLease;

class TImageBudget {
public:
    // 256 MB, which is 64 million pixels at the 4 bytes a pixel the panel draws them with. A full
    // HD screen is 2 million pixels and a 4K screen 8.3 million: this holds the pictures of about
    // 30 full-HD screens or 8 4K screens, far more than a panel shows, while it leaves a desktop
    // most of its memory and all of it decodes within a second or two.
    static constexpr std::int64_t kDefaultLimit = std::int64_t{256} << 20;
    // Refusals kept while collecting; the rest are only counted.
    static constexpr std::size_t kMaxListed = 5;

    explicit TImageBudget(std::int64_t limit = kDefaultLimit);
    TImageBudget(const TImageBudget&) = delete;
    TImageBudget& operator=(const TImageBudget&) = delete;

    std::int64_t Limit() const;
    std::int64_t Used() const;
    bool Fits(std::int64_t bytes) const;
    // A share of bytes if they fit into what is left; an empty lease (nothing taken) otherwise.
    TImageLease Take(std::int64_t bytes);

    // A picture was refused. Outside a collection the hook hears of it at once (the main
    // window's status line); during one it is kept for the caller (the message after a load).
    void Refuse(TImageRefusal refusal);
    void SetRefusalHook(std::function<void(const TImageRefusal&)> hook) { hook_ = std::move(hook); }
    void BeginCollecting();
    // Ends the collection: the first kMaxListed refusals since BeginCollecting, and how many
    // there were in all.
    std::vector<TImageRefusal> EndCollecting(std::size_t& total);

private:
    friend class TImageLease;
    struct TState {
        std::int64_t limit;
        std::int64_t used = 0;
    };
    // Shared with the leases, so a lease that outlives its page still gives back safely.
    std::shared_ptr<TState> state_;
    std::function<void(const TImageRefusal&)> hook_;
    bool collecting_ = false;
    std::vector<TImageRefusal> collected_;
    std::size_t collectedTotal_ = 0;
};

// A share of an image budget, given back when the lease is released, reset or destroyed.
class TImageLease {
public:
    TImageLease() = default;
    TImageLease(TImageLease&& other) noexcept;
    TImageLease& operator=(TImageLease&& other) noexcept;
    ~TImageLease() { Release(); }

    bool Held() const { return state_ != nullptr; }
    std::int64_t Bytes() const { return bytes_; }
    // Changes the share to bytes; false, with the share unchanged, when the growth does not fit
    // (or nothing is held).
    bool Resize(std::int64_t bytes);
    void Release();

private:
    friend class TImageBudget;
    TImageLease(std::shared_ptr<TImageBudget::TState> state, std::int64_t bytes)
        : state_(std::move(state)), bytes_(bytes) {}
    std::shared_ptr<TImageBudget::TState> state_;
    std::int64_t bytes_ = 0;
};
