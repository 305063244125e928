// The PC speaker and the BIOS timer tick (about 55 ms).
//
// A tone is given by its timer divisor (frequency = 1193180 / divisor) and
// its length in ticks. Every tone and bell is recorded, so tests can read
// them; on a terminal the kit's backend may sound the bell for them.
#pragma once
#include <functional>
#include <vector>

constexpr unsigned kTimerClock = 1193180;
constexpr unsigned kTickMs = 55;

struct ToneRecord {
  unsigned divisor = 0;  // 0 for a bell (BIOS teletype output of 07h)
  unsigned ticks = 0;
  double hz() const { return divisor ? double(kTimerClock) / divisor : 0.0; }
};

void PlayTone(unsigned divisor, unsigned ticks);
void RingBell();
void WaitTicks(unsigned ticks);

// Recording and test switches.
const std::vector<ToneRecord>& ToneLog();
void ClearToneLog();
void SetRealWaits(bool on);  // false: WaitTicks and tones do not sleep (tests)
// Called for each tone and bell (the terminal backend rings the bell).
void SetSoundOutput(std::function<void(const ToneRecord&)> out);
