#include "panel/copy_paste.h"

#include "codec/file_load.h"
#include "panel/element.h"
#include "panel/instrument_class.h"
#include "panel/sheet.h"
#include "protocol/trace.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <string_view>

namespace {
// The section name: the first line without trailing blanks or carriage return.
std::string_view SectionName(std::string_view text) {
    std::string_view line = text.substr(0, text.find('\n'));
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ')
        line.remove_suffix(1);
    return line;
}
} // namespace

QString TCopyPaste::MimeType() {
    return QStringLiteral("application/x-panelyx-") + QLatin1String(kFormatName);
}

QString TCopyPaste::GroupMimeType() {
    return MimeType() + QStringLiteral("S");
}

bool TCopyPaste::Copy(TPXElement& element) {
    return Copy(std::vector<TPXElement*>{&element});
}

bool TCopyPaste::Copy(const std::vector<TPXElement*>& elements) {
    TFLWriter writer(std::move(stream_));
    size_t firstEnd = 0;
    int count = 0;
    for (TPXElement* element : elements)
        if (element && element->entrySet && writer.WriteSet(*element->entrySet, *element))
            if (++count == 1)
                firstEnd = writer.Text().size();
    stream_ = writer.Take();
    if (count == 0)
        return false;
    auto* data = new QMimeData;
    // The single format holds the first instrument, as one section; a group travels as well
    // under its own format, so a reader of the single format never takes a second section.
    data->setData(MimeType(), QByteArray(stream_.data(), qsizetype(firstEnd)));
    if (count > 1)
        data->setData(GroupMimeType(), QByteArray(stream_.data(), qsizetype(stream_.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    Trace("Copied");
    return true;
}

TPXElement* TCopyPaste::Paste(TSheet& sheet) {
    const std::vector<TPXElement*> pasted = PasteAll(sheet);
    return pasted.empty() ? nullptr : pasted.front();
}

std::vector<TPXElement*> TCopyPaste::PasteAll(TSheet& sheet) {
    Trace("Paste");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(MimeType())) {
        Trace("NOK");
        return {};
    }
    Trace("OK");
    const bool group = data->hasFormat(GroupMimeType());
    const QByteArray bytes = data->data(group ? GroupMimeType() : MimeType());
    if (TraceEnabled())
        Trace("Stream:Size:", std::to_string(bytes.size()));
    if (bytes.size() < 4 || bytes.size() > kMaxData) {
        Trace("Stream: No Data");
        return {};
    }
    stream_.assign(bytes.constData(), size_t(bytes.size()));
    // A section starts with a line beginning with "P", as in a project file.
    std::vector<TPXElement*> pasted;
    const std::string_view all(stream_);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = start;
        do {
            end = all.find('\n', end);
            end = end == std::string_view::npos ? all.size() : end + 1;
        } while (end < all.size() && all[end] != 'P');
        if (TPXElement* e = PasteSection(sheet, all.substr(start, end - start)))
            pasted.push_back(e);
        // The single format is one section: what follows it is not read.
        if (!group)
            break;
        start = end;
    }
    if (pasted.empty())
        return pasted;
    int left = TPXElement::kMaxCoordinate, top = TPXElement::kMaxCoordinate;
    for (const TPXElement* e : pasted) {
        left = std::min(left, e->x());
        top = std::min(top, e->y());
    }
    for (TPXElement* e : pasted) {
        int x = e->x() - left, y = e->y() - top;
        e->SetLeft(x);
        e->SetTop(y);
    }
    Trace("Paste OK");
    return pasted;
}

TPXElement* TCopyPaste::PasteSection(TSheet& sheet, std::string_view section) {
    const TInstrumentClass* cls = TInstrumentClasses::Find(SectionName(section));
    if (!cls || !cls->factory)
        return nullptr;
    TPXElement* element = cls->factory(&sheet);
    if (!element)
        return nullptr;
    // A class without a section cannot take the values: no half-made instance stays behind.
    if (!element->entrySet || !LoadSection(*element->entrySet, *element, section)) {
        delete element;
        return nullptr;
    }
    return element;
}
