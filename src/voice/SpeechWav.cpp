/*
 * Walks the chunks of a RIFF/WAVE image in memory up to its sample data, averages the channels of
 * each frame and resamples the result to the recogniser's rate. Lengths from the file are checked
 * against the bytes left before they are used. The output vector is cleared only once the format
 * has passed, so a refused file leaves it as it was.
 */
#include "voice/SpeechWav.h"

#include "voice/Recogniser.h"

namespace voice {

namespace {

// Little-endian, whatever the host's byte order; at most 4 bytes fit the result.
std::uint32_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool SpeechFromWav(const std::uint8_t* data, std::size_t size, std::vector<std::int16_t>& samples,
                   std::string* error) {
  if (size < 12 || std::string(reinterpret_cast<const char*>(data), 4) != "RIFF" ||
      std::string(reinterpret_cast<const char*>(data) + 8, 4) != "WAVE")
    return Fail(error, "not a WAV file");
  int channels = 0, rate = 0, bits = 0;
  const std::uint8_t* pcm = nullptr;
  std::size_t pcmBytes = 0;
  for (std::size_t at = 12; at + 8 <= size;) {
    const std::string id(reinterpret_cast<const char*>(data) + at, 4);
    const std::size_t length = Le(data + at + 4, 4);
    const std::size_t body = at + 8;
    if (length > size - body) {
      // A stream written before its length was known: take what is there.
      if (id != "data") return Fail(error, "a truncated WAV chunk");
    }
    if (id == "fmt ") {
      if (length < 16) return Fail(error, "a short format chunk");
      if (Le(data + body, 2) != 1) return Fail(error, "not PCM");
      channels = int(Le(data + body + 2, 2));
      rate = int(Le(data + body + 4, 4));
      bits = int(Le(data + body + 14, 2));
    } else if (id == "data") {
      // The walk ends here, so the format chunk has to come first: without it channels is still 0
      // and the file is refused below.
      pcm = data + body;
      pcmBytes = length > size - body ? size - body : length;
      break;
    }
    // Chunks are padded to an even size: a body of 5 bytes is followed by one more before the next
    // id.
    at = body + length + (length & 1);
  }
  if (!pcm || channels < 1 || channels > 2 || rate < 8000 || rate > 192000 || (bits != 8 && bits != 16))
    return Fail(error, "not 8 or 16-bit PCM, mono or stereo");
  const std::size_t frameBytes = std::size_t(channels) * std::size_t(bits / 8);
  const std::size_t frames = pcmBytes / frameBytes;
  std::vector<double> mono(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    double sum = 0;
    for (int c = 0; c < channels; ++c) {
      const std::uint8_t* s = pcm + f * frameBytes + std::size_t(c) * std::size_t(bits / 8);
      // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
      sum += bits == 8 ? (double(*s) - 128) * 256 : double(std::int16_t(Le(s, 2)));
    }
    mono[f] = sum / channels;
  }
  // Linear interpolation to 16 kHz: speech has little above the new Nyquist limit.
  samples.clear();
  const double step = double(rate) / SampleRate;
  // Stops before the last frame, so a right-hand neighbour exists; a lone frame still gives one
  // sample. At 8000 Hz the step is 0.5, and 3 frames give 4 samples, at 0, 0.5, 1 and 1.5.
  for (double t = 0; t + 1 < double(frames) || (frames == 1 && t == 0); t += step) {
    const std::size_t i = std::size_t(t);
    const double frac = t - double(i);
    const double v = i + 1 < frames ? mono[i] * (1 - frac) + mono[i + 1] * frac : mono[i];
    samples.push_back(std::int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v));
  }
  return true;
}

}  // namespace voice
