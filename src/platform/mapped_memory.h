// Memory taken from the system page by page (anonymous mappings) instead of
// the heap: only the pages that are written cost memory, and all of them go
// back to the system the moment the owner lets go. For the large buffers of
// the mailbox reader, whose threads would otherwise leave megabytes in the
// heap's per-thread arenas after every read.
#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <utility>

// A buffer of a fixed size (its contents are not kept by Resize).
class MappedBlock {
 public:
  MappedBlock() = default;
  explicit MappedBlock(size_t size) { Resize(size); }
  ~MappedBlock() { Release(); }
  MappedBlock(MappedBlock&& other) noexcept
      : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  MappedBlock& operator=(MappedBlock&& other) noexcept {
    if (this != &other) {
      Release();
      bytes_ = std::exchange(other.bytes_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  MappedBlock(const MappedBlock&) = delete;
  MappedBlock& operator=(const MappedBlock&) = delete;

  // Makes it `size` bytes of zeros; false (and empty) when the system has
  // no memory to give.
  bool Resize(size_t size) {
    Release();
    if (size == 0) return true;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    bytes_ = static_cast<char*>(p);
    size_ = size;
    return true;
  }
  char* data() { return bytes_; }
  const char* data() const { return bytes_; }
  size_t size() const { return size_; }

 private:
  void Release() {
    if (bytes_) munmap(bytes_, size_);
    bytes_ = nullptr;
    size_ = 0;
  }
  char* bytes_ = nullptr;
  size_t size_ = 0;
};

// A standard allocator over such mappings, for vectors of many records.
template <typename T>
struct MappedAllocator {
  using value_type = T;
  MappedAllocator() = default;
  template <typename U>
  MappedAllocator(const MappedAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p =
        mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) { munmap(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const MappedAllocator<U>&) const {
    return true;
  }
};
