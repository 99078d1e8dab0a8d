// Mixing cost of the voice mixer: 16 one-shot voices at different pitches,
// one device buffer (1024 stereo frames at 44.1 kHz, 23 ms of sound) per run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace {

// Measures how long the mixer takes to fill one buffer while a fixed number of voices plays a
// generated sine tone. Voices that have ended are replaced between buffers with the timer paused,
// so each timed mix starts with the full count.
std::shared_ptr<engine::ClipData> Tone(float freq, float seconds) {
  auto d = std::make_shared<engine::ClipData>();
  d->rate = 44100;
  int n = static_cast<int>(seconds * d->rate);
  d->samples.resize(static_cast<size_t>(n) * 2);
  // Samples are interleaved left and right with the same value in both, so 2 s at 44100 Hz makes
  // 176400 floats.
  for (int i = 0; i < n; ++i) d->samples[2 * i] = d->samples[2 * i + 1] = 0.2f * std::sin(6.2831853f * freq * i / d->rate);
  return d;
}

void BM_Mix16Voices(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  engine::AudioMixer mixer(44100);
  auto clip = Tone(440, 2);
  std::vector<float> out(1024 * 2);
  auto refill = [&] {
    while (mixer.voiceCount() < voices) {
      auto id = mixer.Start(clip, false);
      int k = mixer.voiceCount();
      // The third argument grows with the voice count: 0.83 for the first voice, 1.28 for the
      // sixteenth.
      mixer.Set(id, 0.5f, 0.4f, 0.8f + 0.03f * static_cast<float>(k));
    }
  };
  refill();
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
    state.PauseTiming();
    refill();
    state.ResumeTiming();
  }
  state.counters["buffer_ms"] = 1024.0 * 1000.0 / 44100.0;
}
BENCHMARK(BM_Mix16Voices)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mix16Voices)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
