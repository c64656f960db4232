#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <cmath>
#include <cstdint>

// Small fixture files that tests make for themselves.
namespace testing_support {

// A mono 16-bit PCM ".wav" file holding a sine tone; answers whether it was written.
// A mono 16-bit tone; the shipped sounds are mono at 44.1 kHz too.
inline bool writeWave(const QString& path, int durationMs = 300, int amplitude = 16000,
                      int sampleRate = 44100) {
    constexpr double toneHz = 440.0;
    const int frames = sampleRate * durationMs / 1000;
    QByteArray samples;
    for (int frame = 0; frame < frames; ++frame) {
        const auto sample = static_cast<std::int16_t>(
            amplitude * std::sin(2.0 * M_PI * toneHz * frame / sampleRate));
        samples.append(reinterpret_cast<const char*>(&sample), sizeof sample);
    }
    const auto u32 = [](std::uint32_t value) {
        return QByteArray(reinterpret_cast<const char*>(&value), 4);
    };
    const auto u16 = [](std::uint16_t value) {
        return QByteArray(reinterpret_cast<const char*>(&value), 2);
    };
    QByteArray wave = "RIFF" + u32(36 + static_cast<std::uint32_t>(samples.size())) + "WAVE";
    wave += "fmt " + u32(16) + u16(1) + u16(1) + u32(sampleRate) + u32(sampleRate * 2) + u16(2) +
            u16(16);
    wave += "data" + u32(static_cast<std::uint32_t>(samples.size())) + samples;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wave) == wave.size();
}

// A ".png" file of one colour; with alpha it is stored with an alpha channel.
inline bool writePng(const QString& path, int width = 4, int height = 3, bool alpha = false,
                     const QColor& colour = Qt::red) {
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testing_support
