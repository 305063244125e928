// Making the pages of a large block of memory ready ahead of the code that
// fills it, on threads of its own.
//
// A page of memory the process never had costs the kernel more to hand out
// (clearing it, and on a virtual machine also fetching it from the host)
// than writing the bytes of a text into it: loading a 20 MB text is mostly
// that. The kernel makes pages for several threads at once, so a helper
// thread that asks for the pages a little ahead of the fill
// (MADV_POPULATE_WRITE, which leaves the bytes of a page already there
// alone) take that cost off the thread that fills them. The helpers keep
// at most kLead bytes ahead of the fill, and what they made past the fill's
// end is given back when they stop, so a text shorter than its block holds
// no more memory than it uses. On a kernel without MADV_POPULATE_WRITE the
// helpers end at once and the fill makes its own pages, as without them.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class PageReadier {
 public:
  PageReadier() = default;
  PageReadier(const PageReadier&) = delete;
  PageReadier& operator=(const PageReadier&) = delete;
  ~PageReadier() { Stop(nullptr); }

  // Starts readying the pages of [begin, begin + size) (helpers still
  // running are stopped first, as Stop(nullptr)).
  void Start(char* begin, size_t size);
  // The fill has come to `at`: cheap enough for every line.
  void Reached(const char* at) {
    if (at >= nextNote_) Note(at);
  }
  // Stops the helpers and waits for them; the pages they made from `end`
  // on (the fill's end; nullptr: keep them all) are given back.
  void Stop(const char* end);

 private:
  void Note(const char* at);
  void Run();

  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable moved_;
  char* begin_ = nullptr;
  size_t size_ = 0;
  // Under mutex_: the bytes the fill has written, and those a helper has
  // taken to make (made, once the helpers have ended).
  size_t filled_ = 0;
  size_t taken_ = 0;
  bool stop_ = false, failed_ = false;
  // The next fill position worth telling the helpers about; nothing is
  // told while none runs.
  const char* nextNote_ = reinterpret_cast<const char*>(~uintptr_t{0});
};
