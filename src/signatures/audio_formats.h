#pragma once

#include "signatures/recognizer.h"

namespace korvane::signatures {

// Sound: MP3 with an ID3v2 tag, MIDI, Monkey's Audio, WAVE, MPEG audio
// layer II and mobile music.
extern const Recognizer kMp3Recognizer;
extern const Recognizer kMidiRecognizer;
extern const Recognizer kApeRecognizer;
extern const Recognizer kWaveRecognizer;
extern const Recognizer kMp2Recognizer;
extern const Recognizer kMmfRecognizer;

// To the end of a trailing 128-byte "TAG", at most 2 GiB.
std::uint64_t Mp3Length(std::span<const std::uint8_t> firstSector, CarveContext& context);
// By the track count of the header, at most 8 MiB.
std::uint64_t MidiLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// To the APE tag, at most 2 GiB.
std::uint64_t ApeLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// WAVE and AVI: the RIFF size plus its 8-byte chunk header.
std::uint64_t RiffLength(std::span<const std::uint8_t> firstSector, CarveContext& context);

}  // namespace korvane::signatures
