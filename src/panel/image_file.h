#pragma once
// Pictures named by a project (picture instruments, sheet backgrounds). The file is read into
// memory, from regular files only (codec/regular_file.h), its header tells the size, and only a
// picture whose size is allowed and fits into the project's budget is decoded, from the bytes
// in memory, so the decoder never opens the path itself.
#include "panel/image_budget.h"
#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// One picture at most: kMaxImageSide pixels a side and kMaxImagePixels in all (80 MB decoded). A
// panel has no use for larger ones.
inline constexpr int kMaxImageSide = 10000;
inline constexpr std::int64_t kMaxImagePixels = 20'000'000;
// A picture file larger than this is not read: room for the largest picture allowed stored
// uncompressed (an 80 MB BMP) with its metadata.
inline constexpr std::size_t kMaxImageFileBytes = std::size_t{96} << 20;

// Whether one picture may have size.
bool ImageSizeAllowed(QSize size);
// The memory a picture of size takes decoded at bytesPerPixel.
std::int64_t ImageBytes(QSize size, int bytesPerPixel);
// The bytes a pixel of format takes as the budget counts it: at least the 4 the panel draws
// with, more for the deep formats (16 bits a channel).
int BudgetBytesPerPixel(QImage::Format format);

// A decoded picture and the share of the budget it holds.
struct TBudgetImage {
    QImage image;
    TImageLease lease;
    int bytesPerPixel = 4;
};

// Reads and decodes the picture file at path: a null image if it is no regular file, no picture,
// or its size is refused (reported to the budget). name is the name the project gives it, used in
// the refusal. shownSize, if given, maps the picture's size to the size of the copy shown (sheet
// backgrounds): that copy must be allowed too, and the lease covers both when their sizes differ.
TBudgetImage LoadBudgetImage(TImageBudget& budget, const std::string& name, const std::string& path,
                             const std::function<QSize(QSize)>& shownSize = {});

// Makes lease the share of a picture of size at bytesPerPixel plus its shown copy (when shown is
// given and differs): each must be allowed and together they must fit (a held lease is resized,
// an empty one taken). Otherwise reports the refusal to the budget, naming name, and returns
// false with the lease unchanged.
bool ClaimImage(TImageBudget& budget, TImageLease& lease, const std::string& name, QSize size,
                int bytesPerPixel, QSize shown = QSize());

// The sentence that tells the user why a picture was not loaded (plain text).
QString ImageRefusalText(const TImageRefusal& refusal);
