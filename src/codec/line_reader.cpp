/*
 * Cuts memory or file input into lines and hands out views, not copies. Next chooses the source by
 * fd_, and Finish then strips the line's ends. For a file, buf_ grows by chunks until a line feed
 * turns up; Fill first drops the consumed bytes, which is why a view lasts only until the next
 * call.
 */
#include "codec/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {
constexpr size_t kChunk = 64 * 1024;
constexpr std::string_view kBom = "\xEF\xBB\xBF";
} // namespace

TFLLineReader::TFLLineReader(std::string_view text, size_t maxLine) : maxLine_(maxLine), text_(text) {}

TFLLineReader::TFLLineReader(int fd, size_t maxLine) : fd_(fd), maxLine_(maxLine) {}

bool TFLLineReader::Next(std::string_view& line) {
    if (!(fd_ < 0 ? NextFromMemory(line) : NextFromFile(line)))
        return false;
    Finish(line);
    return true;
}

void TFLLineReader::Finish(std::string_view& line) {
    if (first_) {
        first_ = false;
        if (line.starts_with(kBom))
            line.remove_prefix(kBom.size());
    }
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
}

bool TFLLineReader::NextFromMemory(std::string_view& line) {
    if (pos_ >= text_.size())
        return false;
    size_t nl = text_.find('\n', pos_);
    size_t end = nl == std::string_view::npos ? text_.size() : nl;
    line = text_.substr(pos_, std::min(end - pos_, maxLine_));
    // Steps over the line feed, so "a\n" gives one line and no empty one after it. Without a final
    // line feed pos_ ends one beyond the size, hence the >= test above.
    pos_ = end + 1;
    return true;
}

bool TFLLineReader::NextFromFile(std::string_view& line) {
    for (;;) {
        size_t nl = buf_.find('\n', scan_);
        if (nl != std::string::npos) {
            line = std::string_view(buf_).substr(pos_, std::min(nl - pos_, maxLine_));
            pos_ = scan_ = nl + 1;
            cut_ = false;
            return true;
        }
        if (buf_.size() - pos_ > maxLine_) {
            // Keep the first maxLine_ bytes of the line; what follows is dropped until its line feed.
            cut_ = true;
            buf_.resize(pos_ + maxLine_);
        }
        // Bytes already searched are not searched again after the next chunk arrives.
        scan_ = buf_.size();
        if (eof_) {
            // A last line without a line feed is still delivered.
            if (pos_ >= buf_.size())
                return false;
            line = std::string_view(buf_).substr(pos_, maxLine_);
            pos_ = scan_ = buf_.size();
            cut_ = false;
            return true;
        }
        if (!Fill())
            eof_ = true;
    }
}

// Appends the next chunk of the file; false at the end or on a read error.
bool TFLLineReader::Fill() {
    if (pos_ > 0) {
        buf_.erase(0, pos_);
        // Cannot wrap: NextFromFile sets scan_ to the buffer's end before it calls Fill, so it is
        // at least pos_.
        scan_ -= pos_;
        pos_ = 0;
    }
    size_t old = buf_.size();
    buf_.resize(old + kChunk);
    ssize_t n;
    do {
        n = ::read(fd_, buf_.data() + old, kChunk);
    } while (n < 0 && errno == EINTR);
    // Cuts off the part of the chunk that read did not fill, which would otherwise count as file
    // content.
    buf_.resize(old + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n < 0)
        failed_ = true;
    return n > 0;
}
