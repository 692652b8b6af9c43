/*
 * Loads recorded guitar strings at a chosen pitch and sample rate, and alters or measures sample
 * vectors for the listening tests. RecordedString reads a WAV file and resamples it; HighPassed
 * and Mixed build new signals from a note, while LoudestRms, DecayedBy and PluckTime measure one.
 * DecayedBy takes its reference from LoudestRms at the default window, so that default and its own
 * 0.05 s must stay equal. No state is kept between calls.
 */
#include "tests/listening/recorded.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>

#include "listening/fft.h"
#include "tests/support/audio_files.h"

namespace listening_test {
namespace {

const char *const kFolder = TIVAREL_RECORDED_NOTES_DIR;

// `ratio` is the output rate over the input rate. The 16 extra frames leave room for rounding, and
// the result is cut to the frames the converter reports as generated.
std::vector<float> Resampled(const std::vector<float> &samples, double ratio) {
  std::vector<float> out(std::size_t(double(samples.size()) * ratio) + 16);
  SRC_DATA data{};
  data.data_in = samples.data();
  data.input_frames = long(samples.size());
  data.data_out = out.data();
  data.output_frames = long(out.size());
  data.src_ratio = ratio;
  if (const int error = src_simple(&data, SRC_SINC_BEST_QUALITY, 1)) {
    throw std::runtime_error(src_strerror(error));
  }
  out.resize(std::size_t(data.output_frames_gen));
  return out;
}

}  // namespace

std::string GuitarName(Guitar guitar) {
  return guitar == Guitar::Steel ? "steel" : "nylon";
}

// `position` must be 1 to 6, as it indexes kNames directly. With equal rates and 1200 cents the
// ratio is 1/2: half the samples, so an octave higher.
std::vector<float> RecordedString(Guitar guitar, int position, double cents, int rate) {
  static const char *const kNames[] = {"1_E1", "2_A1", "3_D2", "4_G2", "5_B2", "6_E3"};
  int recorded_rate = 0;
  const std::vector<float> recorded = test_support::ReadSound(
      std::string(kFolder) + "/" + GuitarName(guitar) + "_" + kNames[position - 1] + ".wav",
      &recorded_rate);
  // Played back faster by the interval: higher by it.
  return Resampled(recorded, double(rate) / recorded_rate / std::exp2(cents / 1200));
}

std::vector<float> HighPassed(const std::vector<float> &samples, double hz, int rate) {
  std::size_t size = 2;
  while (size < samples.size()) size *= 2;
  std::vector<std::complex<double>> bins(size);
  std::copy(samples.begin(), samples.end(), bins.begin());
  const listening::Fft fft(size);
  fft.Transform(bins);
  // For 120 Hz at a rate of 48000 and 65536 bins this is 163.84, rounded up to 164: bins 0 to 163
  // are cleared.
  const auto cut = std::size_t(std::ceil(hz * double(size) / rate));
  for (std::size_t k = 0; k < cut; ++k) {
    bins[k] = 0;
    // The mirrored negative frequency goes too, or the output would no longer be real.
    if (k > 0) bins[size - k] = 0;
  }
  // The inverse transform, as the forward one of the conjugate.
  for (auto &bin : bins) bin = std::conj(bin);
  // The closing conjugate is left out because only the real parts are read below.
  fft.Transform(bins);
  std::vector<float> out(samples.size());
  for (std::size_t j = 0; j < out.size(); ++j) out[j] = float(bins[j].real() / double(size));
  return out;
}

double LoudestRms(const std::vector<float> &samples, int rate, double window) {
  const auto length = std::size_t(window * rate);
  double loudest = 0;
  // Windows overlap by half, so a peak across one boundary is still caught. A signal shorter than
  // one window gives 0.
  for (std::size_t at = 0; at + length <= samples.size(); at += length / 2) {
    double sum = 0;
    for (std::size_t j = at; j < at + length; ++j) sum += double(samples[j]) * samples[j];
    loudest = std::max(loudest, std::sqrt(sum / double(length)));
  }
  return loudest;
}

double DecayedBy(const std::vector<float> &samples, int rate, double db) {
  const auto length = std::size_t(0.05 * rate);
  const double floor = LoudestRms(samples, rate) * std::pow(10.0, -db / 20);
  // Until a window has risen above the floor, quiet ones are the lead-in before the pluck, not its
  // decay.
  bool loud = false;
  for (std::size_t at = 0; at + length <= samples.size(); at += length / 2) {
    double sum = 0;
    for (std::size_t j = at; j < at + length; ++j) sum += double(samples[j]) * samples[j];
    const double rms = std::sqrt(sum / double(length));
    if (rms > floor) loud = true;
    if (loud && rms < floor) return double(at) / rate;
  }
  return double(samples.size()) / rate;
}

double PluckTime(const std::vector<float> &samples, int rate) {
  float peak = 0;
  for (const float sample : samples) peak = std::max(peak, std::abs(sample));
  // In pure silence the threshold is 0 and the first sample meets it, giving time 0.
  const auto first = std::find_if(samples.begin(), samples.end(),
                                  [&](float sample) { return std::abs(sample) >= peak / 10; });
  return double(first - samples.begin()) / rate;
}

std::vector<float> Mixed(std::vector<float> samples, const std::vector<float> &added,
                         double gain) {
  samples.resize(std::max(samples.size(), added.size()), 0.0f);
  for (std::size_t j = 0; j < added.size(); ++j) samples[j] += float(gain * added[j]);
  return samples;
}

}  // namespace listening_test
