#include "panel/copy_paste.h"

#include "panel/element.h"
#include "panel/instrument_class.h"
#include "panel/sheet.h"
#include "codec/file_load.h"
#include "protocol/trace.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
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

bool TCopyPaste::Copy(TPXElement& element) {
    if (!element.entrySet)
        return false;
    TFLWriter writer(std::move(stream_));
    if (!writer.WriteSet(*element.entrySet, element)) {
        stream_ = writer.Take();
        return false;
    }
    stream_ = writer.Take();
    auto* data = new QMimeData;
    data->setData(MimeType(), QByteArray(stream_.data(), qsizetype(stream_.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    Trace("Copied");
    return true;
}

TPXElement* TCopyPaste::Paste(TSheet& sheet) {
    Trace("Paste");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(MimeType())) {
        Trace("NOK");
        return nullptr;
    }
    Trace("OK");
    const QByteArray bytes = data->data(MimeType());
    if (TraceEnabled())
        Trace("Stream:Size:", std::to_string(bytes.size()));
    if (bytes.size() < 4 || bytes.size() > kMaxData) {
        Trace("Stream: No Data");
        return nullptr;
    }
    stream_.assign(bytes.constData(), size_t(bytes.size()));
    const TInstrumentClass* cls = TInstrumentClasses::Find(SectionName(stream_));
    if (!cls || !cls->factory)
        return nullptr;
    TPXElement* element = cls->factory(&sheet);
    if (!element)
        return nullptr;
    // A class without a section cannot take the values: no half-made instance stays behind.
    if (!element->entrySet || !LoadSection(*element->entrySet, *element, stream_)) {
        delete element;
        return nullptr;
    }
    int zero = 0;
    element->SetLeft(zero);
    element->SetTop(zero);
    Trace("Paste OK");
    return element;
}
