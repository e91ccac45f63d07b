/*
 * Loads pictures under the memory budget and words the refusals. LoadBudgetImage reads the file,
 * claims memory for the size the header states, decodes under an allocation limit, and claims
 * again if the result differs from what was stated. The image is returned together with the lease
 * that pays for it; on failure both are empty. ClaimImage checks the size limits first and the
 * budget second, and reports each refusal to the budget, whose hook or list can pass it to
 * ImageRefusalText.
 */
#include "panel/image_file.h"

#include "codec/regular_file.h"
#include "panel/texts.h"
#include "protocol/trace.h"
#include <QBuffer>
#include <QImageReader>
#include <QPixelFormat>
#include <algorithm>
#include <limits>

namespace {
// The numbers follow the order of the arg() values in ImageRefusalText, not the order in the
// sentence. The first text's %2 is itself one of the two size texts.
constexpr TTextEntry kTexts[] = {
    {"upximage.sbudget", "Bild nicht geladen: „%1“ (%2) bräuchte %3 MB, doch vom Bildspeicher des "
                         "Projekts (%5 MB) sind nur noch %4 MB frei."},
    {"upximage.sscaled", "auf %1 × %2 Bildpunkte skaliert"},
    {"upximage.ssize", "%1 × %2 Bildpunkte"},
    {"upximage.stoolarge", "Bild nicht geladen: „%1“ (%2): Ein Bild darf höchstens %3 Bildpunkte breit "
                           "oder hoch sein und höchstens %4 Millionen Bildpunkte haben."},
};

constexpr std::int64_t kMB = std::int64_t{1} << 20;
// Longer names are shown by their end, where the file name is.
constexpr qsizetype kMaxShownName = 120;

QString ImageText(std::string_view key) {
    return LookupText(kTexts, key);
}

// QImageReader's allocation limit (in MB, 0 meaning none) that lets it allocate bytes.
int AllocationLimit(std::int64_t bytes) {
    // Rounds up to whole megabytes, so one byte over 1 MB gives 2. The result is at least 1, since
    // 0 would switch the limit off.
    return int(std::clamp<std::int64_t>((bytes + kMB - 1) / kMB, 1, std::numeric_limits<int>::max()));
}

void Refuse(TImageBudget& budget, const std::string& name, TImageRefusal::TReason reason, QSize size,
            bool scaled, std::int64_t bytes) {
    Trace("Bild zu groß:", name);
    // Used and limit are recorded now, because a collected refusal is put into words later, when
    // the budget may have changed.
    budget.Refuse({name, reason, size.width(), size.height(), scaled, bytes, budget.Used(), budget.Limit()});
}
} // namespace

bool ImageSizeAllowed(QSize size) {
    // isEmpty() rules out zero and negative sides. One side is widened before multiplying, so the
    // product cannot overflow an int.
    return !size.isEmpty() && size.width() <= kMaxImageSide && size.height() <= kMaxImageSide &&
           std::int64_t(size.width()) * size.height() <= kMaxImagePixels;
}

std::int64_t ImageBytes(QSize size, int bytesPerPixel) {
    return size.isValid() ? std::int64_t(size.width()) * size.height() * bytesPerPixel : 0;
}

int BudgetBytesPerPixel(QImage::Format format) {
    if (format == QImage::Format_Invalid)
        return 4;
    // Bits are rounded up to whole bytes, with 4 as the least: a 24-bit format counts as 4 bytes
    // and a 64-bit one as 8.
    return std::max(4, int(QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8);
}

bool ClaimImage(TImageBudget& budget, TImageLease& lease, const std::string& name, QSize size,
                int bytesPerPixel, QSize shown) {
    if (!ImageSizeAllowed(size)) {
        Refuse(budget, name, TImageRefusal::kTooLarge, size, false, ImageBytes(size, bytesPerPixel));
        return false;
    }
    // shown is the size of a scaled copy kept beside the picture; an empty or equal size means
    // there is no copy to pay for.
    const bool copy = !shown.isEmpty() && shown != size;
    if (copy && !ImageSizeAllowed(shown)) {
        Refuse(budget, name, TImageRefusal::kTooLarge, shown, true, ImageBytes(shown, bytesPerPixel));
        return false;
    }
    // Both pictures count. At 4 bytes a pixel, 4000 x 3000 shown at 1000 x 750 takes 48,000,000 +
    // 3,000,000 bytes.
    const std::int64_t bytes =
        ImageBytes(size, bytesPerPixel) + (copy ? ImageBytes(shown, bytesPerPixel) : 0);
    // A lease already held is resized, so only the difference must be free. If that fails it keeps
    // its old share, and the caller decides whether to release it.
    if (lease.Held() ? lease.Resize(bytes) : (lease = budget.Take(bytes)).Held())
        return true;
    Refuse(budget, name, TImageRefusal::kOverBudget, copy ? shown : size, copy, bytes);
    return false;
}

TBudgetImage LoadBudgetImage(TImageBudget& budget, const std::string& name, const std::string& path,
                             const std::function<QSize(QSize)>& shownSize) {
    TBudgetImage out;
    std::string bytes;
    // A file that cannot be read gives an empty result without a refusal, as does one that fails
    // to decode; refusals are only for size and budget.
    if (ReadRegularFile(path, kMaxImageFileBytes, bytes) != TFileRead::Ok)
        return out;
    // fromRawData does not copy, so bytes must stay unchanged and outlive data, buffer and reader.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asks for the size before any pixels are decoded, so an oversized picture is turned away
    // without the memory being spent. It is invalid for formats that cannot tell.
    const QSize stated = reader.size();
    out.bytesPerPixel = BudgetBytesPerPixel(reader.imageFormat());
    auto claim = [&](QSize size) {
        if (ClaimImage(budget, out.lease, name, size, out.bytesPerPixel,
                       shownSize ? shownSize(size) : QSize()))
            return true;
        // ClaimImage leaves a held lease as it was; released here, a refused picture keeps no
        // memory booked.
        out.lease.Release();
        return false;
    };
    if (!stated.isEmpty()) {
        if (!claim(stated))
            return out;
        // Room for a decoder that gives a deeper format than it states; what it gives is
        // claimed below.
        reader.setAllocationLimit(AllocationLimit(ImageBytes(stated, std::max(8, out.bytesPerPixel))));
    } else {
        // A format that does not state its size beforehand: the decoder may allocate what the
        // largest picture allowed or the budget's rest takes, whichever is less; its size is
        // claimed afterwards.
        reader.setAllocationLimit(
            AllocationLimit(std::min(ImageBytes(QSize(kMaxImagePixels / kMaxImageSide, kMaxImageSide), 8),
                                     budget.Limit() - budget.Used())));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        out.lease.Release();
        return out;
    }
    // What was decoded counts: a decoder may give another size or a deeper format than stated.
    const int decodedBytesPerPixel = std::max(out.bytesPerPixel, BudgetBytesPerPixel(image.format()));
    // Stated as 1000 x 1000 at 4 bytes but decoded at 8, the claim grows from 4,000,000 to
    // 8,000,000 bytes. An unstated size never equals the decoded one, so it is claimed here for
    // the first time. On refusal the decoded image is dropped.
    if (image.size() != stated || decodedBytesPerPixel != out.bytesPerPixel || !out.lease.Held()) {
        out.bytesPerPixel = decodedBytesPerPixel;
        if (!claim(image.size()))
            return out;
    }
    out.image = std::move(image);
    return out;
}

QString ImageRefusalText(const TImageRefusal& refusal) {
    QString file = QString::fromStdString(refusal.file);
    // A name of 200 characters becomes the ellipsis and its last 119, which makes 120.
    if (file.size() > kMaxShownName)
        file = QStringLiteral("…") + file.right(kMaxShownName - 1);
    const QString size = ImageText(refusal.scaled ? "upximage.sscaled" : "upximage.ssize")
                             .arg(QString::number(refusal.width), QString::number(refusal.height));
    // One arg() call with every value, so a "%2" inside a file name is never replaced.
    if (refusal.reason == TImageRefusal::kTooLarge)
        return ImageText("upximage.stoolarge")
            .arg(file, size, QString::number(kMaxImageSide), QString::number(kMaxImagePixels / 1'000'000));
    const std::int64_t left = std::max<std::int64_t>(0, refusal.limit - refusal.used);
    // The need is rounded up and the rest down, so the message never shows a need that seems to
    // fit: 10.3 MB needed with 10.1 MB left reads as 11 and 10.
    return ImageText("upximage.sbudget")
        .arg(file, size, QString::number((refusal.bytes + kMB - 1) / kMB), QString::number(left / kMB),
             QString::number(refusal.limit / kMB));
}
