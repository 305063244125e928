/*
 * Decides how many pieces a job is worth and runs them on threads, with the caller working too.
 */
#include "platform/cores.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

int CoreCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

namespace {

int gForcedPieces = 0;

}  // namespace

void SetPieceCountForTests(int count) {
  gForcedPieces = count;
}

int PieceCount(uint64_t length, uint64_t minPiece) {
  if (gForcedPieces > 0) return gForcedPieces;
  // Rounding down keeps each piece at least minPiece long: length 10 with minPiece 4 gives 2,
  // while length 3 gives 0, which the clamp lifts to 1.
  uint64_t byLength = minPiece > 0 ? length / minPiece : length;
  return static_cast<int>(std::clamp<uint64_t>(byLength, 1, static_cast<uint64_t>(CoreCount())));
}

void RunPieces(int count, const std::function<void(int)>& work) {
  std::vector<std::thread> threads;
  std::vector<int> left;  // pieces no thread could be made for
  for (int i = 1; i < count; ++i) {
    try {
      threads.emplace_back(work, i);
    } catch (const std::system_error&) {
      left.push_back(i);
    }
  }
  if (count > 0) work(0);
  for (int i : left) work(i);
  // Joined last, so the caller's own pieces overlap the threads; destroying a thread still
  // joinable would terminate the program.
  for (std::thread& t : threads) t.join();
}
