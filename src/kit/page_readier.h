// Making the pages of a large block of memory ready ahead of the code that
// fills it, on a thread of its own.
//
// A page of memory the process never had costs the kernel more to hand out
// (clearing it, and on a virtual machine also fetching it from the host)
// than writing the bytes of a text into it: loading a 20 MB text is mostly
// that. The kernel makes pages for several threads at once, so a helper
// thread that asks for the pages a little ahead of the fill
// (MADV_POPULATE_WRITE, which leaves the bytes of a page already there
// alone) takes that cost off the thread that fills them. The helper keeps
// at most kLead bytes ahead of the fill, and what it made past the fill's
// end is given back when it stops, so a text shorter than its block holds no
// more memory than it uses. On a kernel without MADV_POPULATE_WRITE the
// helper ends at once and the fill makes its own pages, as without it.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

class PageReadier {
 public:
  PageReadier() = default;
  PageReadier(const PageReadier&) = delete;
  PageReadier& operator=(const PageReadier&) = delete;
  ~PageReadier() { Stop(nullptr); }

  // Starts readying the pages of [begin, begin + size) (a helper still
  // running is stopped first, as Stop(nullptr)).
  void Start(char* begin, size_t size);
  // The fill has come to `at`: cheap enough for every line.
  void Reached(const char* at) {
    if (at >= nextNote_) Note(at);
  }
  // Stops the helper and waits for it; the pages it made from `end` on
  // (the fill's end; nullptr: keep them all) are given back.
  void Stop(const char* end);

 private:
  void Note(const char* at);
  void Run();

  std::thread helper_;
  std::mutex mutex_;
  std::condition_variable moved_;
  char* begin_ = nullptr;
  size_t size_ = 0;
  // Under mutex_: the bytes the fill has written, and those the helper has
  // taken to make (made, once it has ended).
  size_t filled_ = 0;
  size_t taken_ = 0;
  bool stop_ = false;
  // The next fill position worth telling the helper about; nothing is told
  // while no helper runs.
  const char* nextNote_ = reinterpret_cast<const char*>(~uintptr_t{0});
};
