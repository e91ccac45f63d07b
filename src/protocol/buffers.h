#pragma once
// Double buffers: a producer thread fills the write half while the GUI thread drains the
// read half; BeginRead swaps the halves. See each class for its item type.
#include <mutex>
#include <string>
#include <vector>

class TBufferBase {
public:
    explicit TBufferBase(int capacity) : capacity_(capacity) {}
    virtual ~TBufferBase() = default;
    // Swaps halves if the write half holds items. ok false: nothing to read, nothing changed.
    void BeginRead(bool& ok);
    // Advances to the next item of the read half; false when the read half is used up.
    bool Next();
    void Clear();
    int Capacity() const { return capacity_; }

protected:
    // Reserves the slot for the next item of the write half (caller holds the lock); returns
    // the slot index. A full half keeps reusing its last slot.
    int NextWriteSlot();
    int ReadHalf() const { return writeToA_ ? 1 : 0; }
    int WriteHalf() const { return writeToA_ ? 0 : 1; }
    virtual void OnSwapped() {}
    virtual void OnCleared() {}

    int capacity_;
    int count_[2] = {0, 0};
    int readCount_ = 0;
    int readIndex_ = -1;
    bool writeToA_ = true;
    std::mutex lock_;
};
