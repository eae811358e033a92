/*
 * Builds a whole WAV file in memory: a fixed header, then the sine as interleaved little-endian
 * samples.
 */
#include "support/Wav.h"

#include <QtEndian>
#include <cmath>
#include <cstdint>

QByteArray MakeWav(int sampleRate, int channels, int milliseconds, double frequency) {
    // Counted in 64 bits so rate times duration cannot overflow; 44100 Hz for 1500 ms gives 66150
    // frames, which in stereo is 264600 data bytes.
    const int64_t frames = int64_t(sampleRate) * milliseconds / 1000;
    const uint32_t dataBytes = uint32_t(frames * channels * 2);
    QByteArray wav;
    auto u32 = [&](uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto u16 = [&](uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav += "RIFF";
    // The RIFF size excludes its own 8 bytes, so it is the 44-byte header minus 8 plus the data.
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(sampleRate));
    u32(uint32_t(sampleRate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    wav += "data";
    u32(dataBytes);
    for (int64_t i = 0; i < frames; ++i) {
        // An amplitude of 9000 stays well inside the 16-bit range; every channel gets the same
        // sample.
        const auto sample = int16_t(std::lround(9000.0 * std::sin(2.0 * M_PI * frequency * double(i) / sampleRate)));
        for (int c = 0; c < channels; ++c) u16(uint16_t(sample));
    }
    return wav;
}
