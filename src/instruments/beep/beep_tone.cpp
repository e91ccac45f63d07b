// The signal tone: a sine generated on demand and played through Qt Multimedia's audio sink.
#include "instruments/beep/beep.h"

#include "protocol/trace.h"
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// An endless sine of the asked frequency in the sink's sample format; the phase runs on across a
// frequency change, so the change does not click.
class TSineSource : public QIODevice {
public:
    // The device has to be open for reading before the sink can pull samples from it.
    explicit TSineSource(QAudioFormat format) : format_(format) { open(QIODevice::ReadOnly); }
    // Atomic because the sink may pull samples on a different thread from the one that sets the
    // frequency.
    void SetFrequency(int frequency) { frequency_.store(frequency); }
    // A constant amount, so the endless tone does not look exhausted to the reader.
    qint64 bytesAvailable() const override { return 1 << 16; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const int bytes = format_.bytesPerSample();
        const int channels = std::max(1, format_.channelCount());
        // Whole frames are written and the remainder is left out: with 16-bit mono, a request for
        // 4097 bytes yields 2048 frames, and 4096 is returned.
        const qint64 frames = maxSize / (qint64(bytes) * channels);
        // The phase advance per frame, about 0.0712 for 500 Hz at 44100 Hz. The frequency is read
        // once per block, so a change takes effect with the next one.
        const double step = 2 * std::numbers::pi * frequency_.load() / std::max(1, format_.sampleRate());
        char* out = data;
        for (qint64 i = 0; i < frames; ++i) {
            const double s = 0.3 * std::sin(phase_);
            // Wrapping at a full turn keeps the phase small, so a long tone does not lose
            // precision.
            phase_ = std::fmod(phase_ + step, 2 * std::numbers::pi);
            for (int c = 0; c < channels; ++c, out += bytes)
                WriteSample(out, s);
        }
        return out - data;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void WriteSample(char* out, double s) const {
        switch (format_.sampleFormat()) {
        case QAudioFormat::UInt8: {
            // Unsigned samples rest at 128; the peak amplitude of 0.3 gives 166.
            const quint8 v = quint8(128 + s * 127);
            std::memcpy(out, &v, 1);
            break;
        }
        case QAudioFormat::Int16: {
            const qint16 v = qint16(s * 32767);
            std::memcpy(out, &v, 2);
            break;
        }
        case QAudioFormat::Int32: {
            // The factor is a double because a float cannot hold 2147483647 exactly.
            const qint32 v = qint32(s * 2147483647.0);
            std::memcpy(out, &v, 4);
            break;
        }
        case QAudioFormat::Float: {
            const float v = float(s);
            std::memcpy(out, &v, 4);
            break;
        }
        default:
            std::memset(out, 0, size_t(format_.bytesPerSample()));
        }
    }

    QAudioFormat format_;
    std::atomic<int> frequency_{500};
    double phase_ = 0;
};

class TAudioTone : public TToneOutput {
public:
    void Start(int frequency) override {
        if (!Open())
            return;
        source_->SetFrequency(frequency);
        // A running sink is left alone and picks up the new frequency from the source; restarting
        // it would interrupt the tone.
        if (sink_->state() != QAudio::ActiveState)
            sink_->start(source_.get());
        if (sink_->error() != QAudio::NoError)
            Trace("Beep: Tonausgabe gestört");
    }
    void Stop() override {
        // The sink is stopped but kept, so the next Start reuses it without opening the device
        // again.
        if (sink_)
            sink_->stop();
    }
    ~TAudioTone() override {
        if (sink_)
            sink_->stop();
    }

private:
    // Opens the default output once; false (traced once) where there is none.
    bool Open() {
        if (sink_)
            return true;
        if (failed_)
            return false;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            // Remembered for the lifetime of this object: later starts return at once, without
            // another trace, even if a device appears meanwhile.
            failed_ = true;
            Trace("Beep: kein Tonausgabegerät");
            return false;
        }
        QAudioFormat format;
        format.setSampleRate(44100);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // The fallback may use another rate, channel count or sample type, which is why the source
        // works from the format it is given.
        if (!device.isFormatSupported(format))
            format = device.preferredFormat();
        if (!format.isValid()) {
            failed_ = true;
            Trace("Beep: kein passendes Tonformat");
            return false;
        }
        source_ = std::make_unique<TSineSource>(format);
        sink_ = std::make_unique<QAudioSink>(device, format);
        return true;
    }

    // Declared before the sink so that it is destroyed after it; the sink holds a plain pointer to
    // this source.
    std::unique_ptr<TSineSource> source_;
    std::unique_ptr<QAudioSink> sink_;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<TToneOutput> NewAudioTone() {
    return std::make_unique<TAudioTone>();
}
