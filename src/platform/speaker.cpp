// The PC speaker and the timer tick: tones and bells are recorded and handed
// to the sound output the terminal backend installs; waits sleep for real
// unless a test has turned that off.
#include "platform/speaker.h"

#include <chrono>
#include <thread>

namespace {

std::vector<ToneRecord> toneLog;
bool realWaits = true;
std::function<void(const ToneRecord&)> soundOutput;

void Sleep(unsigned ticks) {
  if (realWaits && ticks > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(ticks * kTickMs));
}

void Sound(const ToneRecord& tone) {
  toneLog.push_back(tone);
  if (soundOutput) soundOutput(tone);
}

}  // namespace

void PlayTone(unsigned divisor, unsigned ticks) {
  Sound({divisor, ticks});
  // The speaker sounds for the length of the tone; the caller waits with it.
  Sleep(ticks);
}

void RingBell() {
  Sound({0, 0});
}

void WaitTicks(unsigned ticks) {
  Sleep(ticks);
}

const std::vector<ToneRecord>& ToneLog() {
  return toneLog;
}

void ClearToneLog() {
  toneLog.clear();
}

void SetRealWaits(bool on) {
  realWaits = on;
}

void SetSoundOutput(std::function<void(const ToneRecord&)> out) {
  soundOutput = std::move(out);
}
