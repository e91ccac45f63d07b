#pragma once
// Double buffers: producer threads fill the write half while the GUI thread drains the read
// half; BeginRead swaps the halves. Adding, swapping and clearing hold the buffer's lock; the
// consumer reads its half without it, because no producer touches that half.
//
// Consumer:  bool ok; buf.BeginRead(ok); if (ok) while (buf.Next()) use(buf.Get());
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TBufferBase {
public:
    explicit TBufferBase(int capacity);
    virtual ~TBufferBase() = default;
    TBufferBase(const TBufferBase&) = delete;
    TBufferBase& operator=(const TBufferBase&) = delete;

    // Swaps halves if the write half holds items. ok false: nothing to read, nothing changed.
    void BeginRead(bool& ok);
    // Advances to the next item of the read half; false when the read half is used up (the
    // half is then empty again).
    bool Next();
    void Clear();
    int Capacity() const { return capacity_; }

protected:
    // Reserves the slot for the next item of the write half; the caller holds the lock.
    // A fixed half that is full keeps handing out its last slot, which is never read: one
    // drain delivers at most capacity - 1 items, the first ones added.
    int NextWriteSlot();
    int ReadHalf() const { return writeToA_ ? 1 : 0; }
    int WriteHalf() const { return writeToA_ ? 0 : 1; }
    int ReadIndex() const { return readIndex_; }
    // Empties both halves; the caller holds the lock.
    void ResetCounts();
    // Array buffers: stores a new row width (at least 1) in field and empties both halves;
    // false if the width is unchanged. The caller holds the lock.
    bool ChangeWidth(int& field, int width);
    // Called under the lock after Clear emptied both halves.
    virtual void OnCleared() {}
    // Called without the lock by the consumer when it has used up the read half.
    virtual void OnReadDone() {}

    int capacity_;
    int count_[2] = {0, 0};
    int readCount_ = 0;
    int readIndex_ = -1;
    bool writeToA_ = true;
    std::mutex lock_;
};

// Halves that grow by the capacity (the growth step) instead of overwriting. A half that was read
// up keeps the size its last read needed, so a steady flow does not free and grow it again every
// period (the page faults and copies of that were the largest cost under a flood); it shrinks once
// a read used less than half of it, so a burst's memory goes at the first calmer read of that
// half. Nothing is ever lost.
class TExtendBufferBase : public TBufferBase {
public:
    explicit TExtendBufferBase(int capacity);
    int HalfCapacity(int half) const { return halfCapacity_[half]; }

protected:
    // Like NextWriteSlot, but grows the write half when it fills up; the caller holds the lock.
    int NextGrowingSlot();
    // Resizes the storage of one half to the given number of items.
    virtual void ResizeHalf(int half, int items) = 0;
    void OnCleared() override;
    void OnReadDone() override;

    int halfCapacity_[2];
};

// Received characters for the terminal page (capacity 1000).
class TCharBuffer : public TBufferBase {
public:
    explicit TCharBuffer(int capacity = 1000);
    void Add(char c);
    // Adds the characters one after the other under one lock.
    void Add(std::string_view chars);
    char Get() const { return items_[ReadHalf()][ReadIndex()]; }

private:
    std::vector<char> items_[2];
};

// Channel 0 texts for the console page (capacity 100).
class TStringBuffer : public TBufferBase {
public:
    explicit TStringBuffer(int capacity = 100);
    void Add(std::string_view text);
    const std::string& Get() const { return items_[ReadHalf()][ReadIndex()]; }

private:
    std::vector<std::string> items_[2];
};

// Decoded commands with their forwarded flag for the terminal page (capacity 100).
class TStringBoolBuffer : public TBufferBase {
public:
    explicit TStringBoolBuffer(int capacity = 100);
    void Add(std::string_view text, bool flag);
    const std::string& GetText() const { return texts_[ReadHalf()][ReadIndex()]; }
    bool GetBool() const { return flags_[ReadHalf()][ReadIndex()] != 0; }

private:
    std::vector<std::string> texts_[2];
    std::vector<uint8_t> flags_[2];
};

// Rows of width doubles (chart samples, capacity 100 rows, width initially 2).
class TRealArrayBuffer : public TBufferBase {
public:
    explicit TRealArrayBuffer(int capacity = 100, int width = 2);
    // Stores the first width values of row; missing values are 0.
    void Add(std::span<const double> row);
    // Does nothing for the current width; otherwise empties the buffer and resizes both halves.
    void SetWidth(int width);
    int Width() const { return width_; }
    // The current row of the read half, width values.
    std::span<const double> Get() const;

private:
    int width_;
    std::vector<double> items_[2];
};

// Time chart samples; behaves exactly like TRealArrayBuffer.
class TDoubleArrayBuffer : public TRealArrayBuffer {
public:
    using TRealArrayBuffer::TRealArrayBuffer;
};

// Rows of width doubles like TRealArrayBuffer, but a half that fills up grows by capacity rows
// instead of overwriting its last row, so no row is lost however long the reader waits.
class TRealArrayExtendBuffer : public TExtendBufferBase {
public:
    explicit TRealArrayExtendBuffer(int capacity = 100, int width = 2);
    void Add(std::span<const double> row);
    void SetWidth(int width);
    int Width() const { return width_; }
    std::span<const double> Get() const;

protected:
    void ResizeHalf(int half, int items) override;

private:
    int width_;
    std::vector<double> items_[2];
};

enum class TCellKind : uint8_t { Number, Text };

// File recorder rows: width cells per row, each a number or a text, in halves that grow by
// the capacity (the growth step). Written cell by cell: Lock, SetText/SetNumber, Commit.
class TCellArrayExtendBuffer : public TExtendBufferBase {
public:
    explicit TCellArrayExtendBuffer(int capacity = 10, int width = 2);
    // Takes the lock and starts a row whose cells are all the number 0.
    void Lock();
    // Cells of the row being written; a column at or beyond the width is ignored.
    void SetText(int column, std::string_view text);
    void SetNumber(int column, double value);
    // Keeps the row and releases the lock.
    void Commit();

    void SetWidth(int width);
    int Width() const { return width_; }

    // Cells of the current row of the read half; a column at or beyond the width reads as the
    // number 0 (the empty text).
    TCellKind GetKind(int column) const;
    double GetNumber(int column) const;
    const std::string& GetText(int column) const;

protected:
    void ResizeHalf(int half, int items) override;

private:
    struct THalf {
        std::vector<std::string> texts;
        std::vector<double> numbers;
        std::vector<TCellKind> kinds;
    };
    size_t WriteCell(int column) const;
    size_t ReadCell(int column) const;

    int width_;
    THalf halves_[2];
    int writeRow_ = 0; // row being written between Lock and Commit
};
