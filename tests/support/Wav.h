#pragma once
// A 16-bit PCM WAV image of a sine tone, for tests and benchmarks alike: it
// needs nothing but Qt's core, so a benchmark can build it without the test
// helpers.

#include <QByteArray>

// A WAV image (44-byte header) of `milliseconds` of a sine at `frequency`.
QByteArray MakeWav(int sampleRate, int channels, int milliseconds, double frequency = 440.0);
