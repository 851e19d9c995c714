#pragma once
// A spoken sentence from a WAV file's bytes (16-bit or 8-bit PCM, any rate, mono or
// stereo), as the recogniser takes it: 16 kHz mono 16-bit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace voice {

bool SpeechFromWav(const std::uint8_t* data, std::size_t size, std::vector<std::int16_t>& samples,
                   std::string* error = nullptr);

}  // namespace voice
