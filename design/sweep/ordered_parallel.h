// Items computed on every hardware thread and handed back in their order on
// the calling thread: a sweep's points, a batch's lines.
//
//   OrderedBlocks<Line, Row> blocks(compute, consume);
//   while (reader.Next(text)) blocks.Add().text.assign(text);
//   blocks.Finish();
//
// compute(const Item&, Result&) runs on worker threads, several at once, so it
// must touch no shared mutable state; consume(const Item&, Result&) runs on
// the calling thread, once per item, in the order of Add. Items travel in
// blocks: one block is computed while the next is filled, and a block is
// consumed as soon as the one after it is full. So memory holds two blocks
// whatever the number of items, and block k is consumed before block k + 2
// is filled. Item and result slots are reused from block to block, so strings
// in them keep their capacity. The calling thread computes too while it waits.
//
// Drain() computes and consumes everything added so far: call it before
// waiting for more items (a reader about to block), so that what came in gets
// its answer at once. An exception from compute is rethrown on the calling
// thread in its item's turn, after every earlier item's consume; an exception
// from consume propagates as it is thrown. Later items are not consumed. The
// destructor stops and joins the workers without consuming what is left.
//
// Without threads (WebAssembly without pthreads) the calling thread computes
// every block itself: the same order, one code path.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define QUEMBREL_DESIGN_THREADS 0
#else
#define QUEMBREL_DESIGN_THREADS 1
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace quembrel::design {

// The worker threads a parallel evaluation starts: one per hardware thread,
// none without threads.
inline unsigned ParallelWorkerCount() {
#if QUEMBREL_DESIGN_THREADS
  return std::max(1u, std::thread::hardware_concurrency());
#else
  return 0;
#endif
}

template <typename Item, typename Result>
class OrderedBlocks {
 public:
  using Compute = std::function<void(const Item&, Result&)>;
  using Consume = std::function<void(const Item&, Result&)>;

  static constexpr std::size_t kDefaultBlockSize = 1024;

  OrderedBlocks(Compute compute, Consume consume, std::size_t block_size = kDefaultBlockSize,
                unsigned workers = ParallelWorkerCount())
      : compute_(std::move(compute)), consume_(std::move(consume)) {
    block_size = std::max<std::size_t>(1, block_size);
    // Chunks small enough that every thread gets a share of a block, large
    // enough that taking one costs nothing beside computing it.
    chunk_ = std::max<std::size_t>(1, block_size / (4 * (std::size_t{workers} + 1)));
    for (Block& block : blocks_) {
      block.items.resize(block_size);
      block.results.resize(block_size);
    }
#if QUEMBREL_DESIGN_THREADS
    workers_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
#else
    (void)workers;
#endif
  }

  ~OrderedBlocks() {
#if QUEMBREL_DESIGN_THREADS
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& worker : workers_) worker.join();
#endif
  }

  OrderedBlocks(const OrderedBlocks&) = delete;
  OrderedBlocks& operator=(const OrderedBlocks&) = delete;

  // The slot of the next item, to fill before the next call of Add, Drain or
  // Finish. May first consume an earlier block.
  Item& Add() {
    Block& filling = blocks_[filling_];
    if (filling.size == filling.items.size()) {
      Submit();
      return Add();
    }
    return filling.items[filling.size++];
  }

  // Computes and consumes every item added so far.
  void Drain() {
    Submit();
    while (in_flight_ > 0) ConsumeOldest();
  }

  void Finish() { Drain(); }

 private:
  struct Block {
    std::vector<Item> items;
    std::vector<Result> results;
    std::size_t size = 0;     // items filled
    std::size_t claimed = 0;  // items handed to a thread
    std::size_t done = 0;     // items computed
    std::size_t failed_at = 0;
    std::exception_ptr failure;  // of the item failed_at, the first that threw
  };

  // Hands the filling block to the threads; when no block is left to fill,
  // consumes the oldest so that it can be filled again.
  void Submit() {
    Block& filling = blocks_[filling_];
    if (filling.size == 0) return;
    {
      Lock lock(mutex_);
      filling.claimed = filling.done = 0;
      filling.failure = nullptr;
      filling.failed_at = filling.size;
      if (in_flight_ == 0) oldest_ = filling_;
      ++in_flight_;
    }
#if QUEMBREL_DESIGN_THREADS
    work_.notify_all();
#endif
    filling_ = 1 - filling_;
    if (in_flight_ == 2) ConsumeOldest();
  }

  // Waits for the oldest block in flight, computing while it is not all
  // taken, then consumes it and frees it for filling.
  void ConsumeOldest() {
    Block& block = blocks_[oldest_];
    std::size_t size;
    {
      Lock lock(mutex_);
      while (block.done < block.size) {
        if (block.claimed < block.size) {
          ComputeChunk(block, lock);
        } else {
#if QUEMBREL_DESIGN_THREADS
          computed_.wait(lock);
#endif
        }
      }
      // The threads no longer see the block; it is free before it is
      // consumed, so that an exception from consume leaves the rest in order.
      size = std::exchange(block.size, 0);
      oldest_ = 1 - oldest_;
      --in_flight_;
    }
    for (std::size_t i = 0; i < block.failed_at && i < size; ++i)
      consume_(block.items[i], block.results[i]);
    if (block.failure) std::rethrow_exception(std::exchange(block.failure, nullptr));
  }

#if QUEMBREL_DESIGN_THREADS
  using Lock = std::unique_lock<std::mutex>;
#else
  struct Lock {
    explicit Lock(int) {}
    void lock() {}
    void unlock() {}
  };
#endif

  // Takes the next chunk of a block and computes it with the lock released.
  void ComputeChunk(Block& block, Lock& lock) {
    const std::size_t begin = block.claimed;
    const std::size_t end = std::min(block.size, begin + chunk_);
    block.claimed = end;
    lock.unlock();
    std::size_t i = begin;
    std::exception_ptr failure;
    for (; i < end; ++i) {
      try {
        compute_(block.items[i], block.results[i]);
      } catch (...) {
        failure = std::current_exception();
        break;
      }
    }
    lock.lock();
    if (failure && i < block.failed_at) {
      block.failed_at = i;
      block.failure = failure;
    }
    block.done += end - begin;
#if QUEMBREL_DESIGN_THREADS
    if (block.done == block.size) computed_.notify_all();
#endif
  }

#if QUEMBREL_DESIGN_THREADS
  void Work() {
    Lock lock(mutex_);
    for (;;) {
      if (stopping_) return;
      Block* block = nullptr;
      // The oldest block first: it is the one the calling thread waits for.
      for (unsigned k = 0; k < in_flight_ && block == nullptr; ++k) {
        Block& candidate = blocks_[(oldest_ + k) % 2];
        if (candidate.claimed < candidate.size) block = &candidate;
      }
      if (block != nullptr)
        ComputeChunk(*block, lock);
      else
        work_.wait(lock);
    }
  }
#endif

  Compute compute_;
  Consume consume_;
  std::size_t chunk_ = 1;
  Block blocks_[2];
  unsigned filling_ = 0;    // the block Add fills
  unsigned oldest_ = 0;     // the block consumed next, when in_flight_ > 0
  unsigned in_flight_ = 0;  // blocks handed to the threads, not yet consumed
#if QUEMBREL_DESIGN_THREADS
  std::mutex mutex_;
  std::condition_variable work_;      // a block was handed over, or stop
  std::condition_variable computed_;  // a block is computed
  std::vector<std::thread> workers_;
  bool stopping_ = false;
#else
  int mutex_ = 0;
#endif
};

}  // namespace quembrel::design
