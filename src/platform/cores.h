// Work split over the cores: a search of the whole mailbox and the scan
// before a save make one piece per core and run the pieces at once; the
// mailbox read sizes its readers by the same count of cores.
#pragma once
#include <cstdint>
#include <functional>

// The cores the process is allowed to use (its affinity mask, so that a run
// under `taskset -c 0,1` counts 2); at least 1.
int CoreCount();

// How many pieces `length` bytes are split into: one per core, none shorter
// than minPiece; at least 1.
int PieceCount(uint64_t length, uint64_t minPiece);
// Test seam: PieceCount gives `count` whatever the length and the cores
// (pieces split at every kind of place in a small file); 0 restores it.
void SetPieceCountForTests(int count);

// Runs work(0) .. work(count - 1) at once, each on a thread of its own
// (piece 0 on the calling thread), and returns when all are done. A piece
// whose thread cannot be made runs on the calling thread.
void RunPieces(int count, const std::function<void(int)>& work);
