// The page readier's helper thread.
#include "kit/page_readier.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace {

// How far ahead of the fill the pages are made, in steps of kStep (the
// fill is told of its progress once a step). One helper keeps ahead of the
// fill; more only slowed the fill on a machine of two cores.
constexpr size_t kLead = size_t{4} << 20;
constexpr size_t kStep = size_t{1} << 20;

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

void PageReadier::Start(char* begin, size_t size) {
  Stop(nullptr);
  // Whole pages only: from the first page boundary in the block.
  const size_t page = PageSize();
  char* first =
      reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1));
  if (first >= begin + size) return;
  begin_ = first;
  size_ = static_cast<size_t>(begin + size - first) & ~(page - 1);
  filled_ = taken_ = 0;
  stop_ = false;
  nextNote_ = begin_;
  try {
    helper_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the fill makes its own pages.
    nextNote_ = reinterpret_cast<const char*>(~uintptr_t{0});
  }
}

void PageReadier::Note(const char* at) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    filled_ = at > begin_ ? static_cast<size_t>(at - begin_) : 0;
  }
  moved_.notify_one();
  nextNote_ = at + kStep;
}

void PageReadier::Run() {
  for (;;) {
    size_t from, step;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      moved_.wait(hold, [this] { return stop_ || taken_ < std::min(size_, filled_ + kLead); });
      if (stop_) return;
      from = taken_;
      step = std::min(kStep, size_ - from);
      taken_ += step;
    }
    // Not to be had here (an older kernel): the fill makes its own pages.
    if (madvise(begin_ + from, step, MADV_POPULATE_WRITE) != 0) return;
  }
}

void PageReadier::Stop(const char* end) {
  if (!helper_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stop_ = true;
  }
  moved_.notify_one();
  helper_.join();
  nextNote_ = reinterpret_cast<const char*>(~uintptr_t{0});
  if (!end) return;
  // The pages made past the fill go back to the system (their first one
  // only when the fill did not reach into it).
  const size_t page = PageSize();
  size_t used = end > begin_ ? static_cast<size_t>(end - begin_) : 0;
  size_t keep = (used + page - 1) & ~(page - 1);
  if (keep < taken_) madvise(begin_ + keep, taken_ - keep, MADV_DONTNEED);
}
