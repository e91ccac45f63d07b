/*
 * Passes items from producers to one consumer through two halves. Producers append to the write
 * half under the lock; the consumer swaps the halves with BeginRead, then walks the other half
 * with Next and reads it without the lock. The base class keeps counts, indices and the swap,
 * while derived classes hold the items. Fixed buffers drop what no longer fits, growing ones
 * enlarge the half in steps. A read has to go on until Next returns false, because that empties
 * the half for its next turn as write half.
 */
#include "protocol/buffers.h"

#include <algorithm>

// ---- TBufferBase

TBufferBase::TBufferBase(int capacity) : capacity_(std::max(capacity, 1)) {}

namespace {
// Row slot of a half of rows of width doubles: the first width values of row, the rest 0.
void PutRow(std::vector<double>& half, int slot, int width, std::span<const double> row) {
    const size_t w = static_cast<size_t>(width);
    double* dst = half.data() + static_cast<size_t>(slot) * w;
    // A longer row is cut and a shorter one padded: at width 3, {1, 2} is stored as 1, 2, 0. The
    // padding also wipes what an earlier row left in the slot.
    const size_t n = std::min(row.size(), w);
    std::copy_n(row.begin(), n, dst);
    std::fill(dst + n, dst + w, 0.0);
}

// Returns a view, not a copy; it ends when the half is resized. Index 2 at width 3 covers values 6
// to 8.
std::span<const double> RowAt(const std::vector<double>& half, int index, int width) {
    const size_t w = static_cast<size_t>(width);
    return {half.data() + static_cast<size_t>(index) * w, w};
}
} // namespace

int TBufferBase::NextWriteSlot() {
    int& count = count_[WriteHalf()];
    const int slot = count;
    // The last slot takes the overflow and is never counted. With capacity 4, three items fill
    // slots 0 to 2; later ones overwrite each other in slot 3, and the reader sees three.
    count = std::min(count + 1, capacity_ - 1);
    return slot;
}

void TBufferBase::BeginRead(bool& ok) {
    std::lock_guard<std::mutex> guard(lock_);
    // With nothing new the halves are not swapped, and ok tells the consumer to skip the read.
    const int n = count_[WriteHalf()];
    ok = n > 0;
    if (!ok)
        return;
    readCount_ = n;
    writeToA_ = !writeToA_;
    // Next steps before it checks, so its first call lands on item 0.
    readIndex_ = -1;
}

bool TBufferBase::Next() {
    // For two items the index goes 0, 1, 2, and the third call returns false. A loop left earlier
    // keeps the old count, and after the next swap producers would append behind the old items.
    ++readIndex_;
    if (readIndex_ < readCount_)
        return true;
    // No lock: the producers only ever touch the other half's count.
    count_[ReadHalf()] = 0;
    // The hook may resize the half, so views obtained from it must not be used afterwards.
    OnReadDone();
    return false;
}

// Callers hold lock_. A read in progress ends too, since the next call of Next finds a count of 0.
void TBufferBase::ResetCounts() {
    count_[0] = count_[1] = 0;
    readCount_ = 0;
    readIndex_ = -1;
}

// True tells the caller to rebuild its storage. Buffered rows are dropped then, because their
// positions depend on the old width.
bool TBufferBase::ChangeWidth(int& field, int width) {
    width = std::max(width, 1);
    if (width == field)
        return false;
    field = width;
    ResetCounts();
    return true;
}

// The lock does not cover the consumer's reading, so no other thread may be in the middle of a
// read.
void TBufferBase::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    ResetCounts();
    OnCleared();
}

// ---- TExtendBufferBase

TExtendBufferBase::TExtendBufferBase(int capacity)
    : TBufferBase(capacity), halfCapacity_{capacity_, capacity_} {}

int TExtendBufferBase::NextGrowingSlot() {
    const int half = WriteHalf();
    const int slot = count_[half]++;
    // Grows when the last slot is taken, not when the next item arrives, so one free slot is
    // always left: with step 4, taking slot 3 enlarges the half to 8. TCellArrayExtendBuffer::Lock
    // needs that spare row.
    if (count_[half] >= halfCapacity_[half]) {
        halfCapacity_[half] += capacity_;
        ResizeHalf(half, halfCapacity_[half]);
    }
    return slot;
}

void TExtendBufferBase::OnReadDone() {
    // The consumer owns the read half until its next BeginRead, so it may resize it unlocked.
    // What this read used, rounded up to the growth step, is what the next period likely needs.
    const int half = ReadHalf();
    // With step 4, 9 items read give 12. A half of 28 then shrinks to 12, but one of 24 stays, so
    // small swings do not resize it each time.
    const int used = std::max(capacity_, (readCount_ + capacity_ - 1) / capacity_ * capacity_);
    if (halfCapacity_[half] > 2 * used) {
        halfCapacity_[half] = used;
        ResizeHalf(half, used);
    }
}

void TExtendBufferBase::OnCleared() {
    for (int half = 0; half < 2; ++half) {
        halfCapacity_[half] = capacity_;
        ResizeHalf(half, capacity_);
    }
}

// ---- TCharBuffer

TCharBuffer::TCharBuffer(int capacity) : TBufferBase(capacity) {
    items_[0].resize(capacity_);
    items_[1].resize(capacity_);
}

void TCharBuffer::Add(char c) {
    std::lock_guard<std::mutex> guard(lock_);
    items_[WriteHalf()][NextWriteSlot()] = c;
}

void TCharBuffer::Add(std::string_view chars) {
    // One lock for the whole text keeps other producers' characters and a swap out of its middle.
    std::lock_guard<std::mutex> guard(lock_);
    auto& half = items_[WriteHalf()];
    for (char c : chars)
        half[NextWriteSlot()] = c;
}

// ---- TStringBuffer

TStringBuffer::TStringBuffer(int capacity) : TBufferBase(capacity) {
    items_[0].resize(capacity_);
    items_[1].resize(capacity_);
}

void TStringBuffer::Add(std::string_view text) {
    std::lock_guard<std::mutex> guard(lock_);
    items_[WriteHalf()][NextWriteSlot()].assign(text);
}

// ---- TStringBoolBuffer

TStringBoolBuffer::TStringBoolBuffer(int capacity) : TBufferBase(capacity) {
    for (int half = 0; half < 2; ++half) {
        texts_[half].resize(capacity_);
        flags_[half].resize(capacity_);
    }
}

void TStringBoolBuffer::Add(std::string_view text, bool flag) {
    std::lock_guard<std::mutex> guard(lock_);
    const int half = WriteHalf();
    // Taken once for both arrays; a second call would move on and separate the flag from its text.
    const int slot = NextWriteSlot();
    texts_[half][slot].assign(text);
    flags_[half][slot] = flag ? 1 : 0;
}

// ---- TRealArrayBuffer

TRealArrayBuffer::TRealArrayBuffer(int capacity, int width)
    : TBufferBase(capacity), width_(std::max(width, 1)) {
    // Rows lie one after another in a flat array: capacity 4 at width 3 needs 12 values.
    items_[0].resize(static_cast<size_t>(capacity_) * width_);
    items_[1].resize(static_cast<size_t>(capacity_) * width_);
}

void TRealArrayBuffer::Add(std::span<const double> row) {
    std::lock_guard<std::mutex> guard(lock_);
    PutRow(items_[WriteHalf()], NextWriteSlot(), width_, row);
}

void TRealArrayBuffer::SetWidth(int width) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!ChangeWidth(width_, width))
        return;
    for (auto& half : items_)
        half.assign(static_cast<size_t>(capacity_) * width_, 0.0);
}

// Valid only after Next returned true, as the index is -1 before that.
std::span<const double> TRealArrayBuffer::Get() const {
    return RowAt(items_[ReadHalf()], ReadIndex(), width_);
}

// ---- TRealArrayExtendBuffer

TRealArrayExtendBuffer::TRealArrayExtendBuffer(int capacity, int width)
    : TExtendBufferBase(capacity), width_(std::max(width, 1)) {
    // Called here because the base constructor cannot reach this override; width_ is already set.
    for (int half = 0; half < 2; ++half)
        ResizeHalf(half, capacity_);
}

void TRealArrayExtendBuffer::ResizeHalf(int half, int items) {
    std::vector<double>& h = items_[half];
    h.resize(static_cast<size_t>(items) * static_cast<size_t>(width_));
    // resize alone gives no memory back, so this asks for it once over half is unused.
    if (h.size() < h.capacity() / 2)
        h.shrink_to_fit();
}

void TRealArrayExtendBuffer::Add(std::span<const double> row) {
    std::lock_guard<std::mutex> guard(lock_);
    const int slot = NextGrowingSlot();
    PutRow(items_[WriteHalf()], slot, width_, row);
}

void TRealArrayExtendBuffer::SetWidth(int width) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!ChangeWidth(width_, width))
        return;
    for (int half = 0; half < 2; ++half) {
        // Has to change together with the storage, since NextGrowingSlot trusts it as the number
        // of rows present.
        halfCapacity_[half] = capacity_;
        items_[half].assign(static_cast<size_t>(capacity_) * static_cast<size_t>(width_), 0.0);
    }
}

std::span<const double> TRealArrayExtendBuffer::Get() const {
    return RowAt(items_[ReadHalf()], ReadIndex(), width_);
}

// ---- TCellArrayExtendBuffer

TCellArrayExtendBuffer::TCellArrayExtendBuffer(int capacity, int width)
    : TExtendBufferBase(capacity), width_(std::max(width, 1)) {
    ResizeHalf(0, capacity_);
    ResizeHalf(1, capacity_);
}

void TCellArrayExtendBuffer::ResizeHalf(int half, int items) {
    const size_t cells = static_cast<size_t>(items) * width_;
    THalf& h = halves_[half];
    h.texts.resize(cells);
    h.numbers.resize(cells);
    h.kinds.resize(cells, TCellKind::Number);
    if (cells < h.texts.capacity() / 2) {
        h.texts.shrink_to_fit();
        h.numbers.shrink_to_fit();
        h.kinds.shrink_to_fit();
    }
}

// Opens a row that SetText and SetNumber fill and Commit closes. The mutex stays held in between,
// so every Lock needs one Commit on the same thread, and calls such as Clear or SetWidth would
// deadlock before it.
void TCellArrayExtendBuffer::Lock() {
    lock_.lock();
    writeRow_ = count_[WriteHalf()];
    // Rows are reused: clear what an earlier row left in these cells.
    THalf& h = halves_[WriteHalf()];
    // This row is not counted yet, but it exists because NextGrowingSlot leaves a spare one.
    const size_t first = static_cast<size_t>(writeRow_) * width_;
    for (size_t i = first; i < first + static_cast<size_t>(width_); ++i) {
        h.texts[i].clear();
        h.numbers[i] = 0;
        h.kinds[i] = TCellKind::Number;
    }
}

size_t TCellArrayExtendBuffer::WriteCell(int column) const {
    // Row 2, column 3 at width 5 is cell 2 * 5 + 3 = 13.
    return static_cast<size_t>(writeRow_) * width_ + column;
}

void TCellArrayExtendBuffer::SetText(int column, std::string_view text) {
    if (column < 0 || column >= width_)
        return;
    THalf& h = halves_[WriteHalf()];
    h.texts[WriteCell(column)].assign(text);
    // A number set earlier stays in its array; the kind tells the reader which value counts.
    h.kinds[WriteCell(column)] = TCellKind::Text;
}

void TCellArrayExtendBuffer::SetNumber(int column, double value) {
    if (column < 0 || column >= width_)
        return;
    THalf& h = halves_[WriteHalf()];
    h.numbers[WriteCell(column)] = value;
    h.kinds[WriteCell(column)] = TCellKind::Number;
}

void TCellArrayExtendBuffer::Commit() {
    // Counts the row that Lock prepared. Unlocking first would let another producer clear and fill
    // the same row.
    NextGrowingSlot();
    lock_.unlock();
}

void TCellArrayExtendBuffer::SetWidth(int width) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!ChangeWidth(width_, width))
        return;
    for (int half = 0; half < 2; ++half) {
        // Starts from empty halves, since a plain resize would keep old cells that now belong to
        // other rows and columns.
        halves_[half] = THalf{};
        halfCapacity_[half] = capacity_;
        ResizeHalf(half, capacity_);
    }
}

size_t TCellArrayExtendBuffer::ReadCell(int column) const {
    return static_cast<size_t>(ReadIndex()) * width_ + column;
}

TCellKind TCellArrayExtendBuffer::GetKind(int column) const {
    // A column outside the row reads as a number, matching the 0 from GetNumber.
    if (column < 0 || column >= width_)
        return TCellKind::Number;
    return halves_[ReadHalf()].kinds[ReadCell(column)];
}

double TCellArrayExtendBuffer::GetNumber(int column) const {
    if (column < 0 || column >= width_)
        return 0;
    return halves_[ReadHalf()].numbers[ReadCell(column)];
}

const std::string& TCellArrayExtendBuffer::GetText(int column) const {
    // Static because a reference is returned, which must outlive the call.
    static const std::string empty;
    if (column < 0 || column >= width_)
        return empty;
    return halves_[ReadHalf()].texts[ReadCell(column)];
}
