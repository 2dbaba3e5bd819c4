#include "spectrum/parallel_work.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace parallel_work {
namespace {

// More helpers than this gain little on transforms of at most 16384 points.
constexpr int MaxHelpers = 3;
// How long a helper keeps looking for work before it sleeps, in pause instructions:
// long enough to catch the next phase of a transform, short enough to cost nothing idle.
constexpr int SpinRounds = 20000;
// Tasks of one run handed out (more run on the caller alone).
constexpr int MaxTasks = 0xFFFF;

void Pause() {
#if defined(__x86_64__)
  _mm_pause();
#endif
}

class Pool {
public:
  Pool() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    int available = 1;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
      available = CPU_COUNT(&cpus);
    }
    const int wanted = std::clamp(available - 1, 0, MaxHelpers);
    for (int i = 0; i < wanted; ++i) {
      pthread_attr_t attr;
      pthread_attr_init(&attr);
      pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
      pthread_t thread;
      const bool started = pthread_create(&thread, &attr, &Pool::Main, this) == 0;
      pthread_attr_destroy(&attr);
      if (!started) {
        break;
      }
      ++helpers_;
    }
  }

  int Threads() const { return helpers_ + 1; }

  void Wake() {
    if (helpers_ == 0) {
      return;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      wakes_.fetch_add(1, std::memory_order_relaxed);
    }
    wake_.notify_all();
  }

  void Run(int count, Task task, void* context) {
    // One run at a time; a caller that finds the pool busy does its tasks alone.
    std::unique_lock<std::mutex> runLock(runMutex_, std::try_to_lock);
    if (helpers_ == 0 || count <= 1 || count > MaxTasks || !runLock.owns_lock()) {
      for (int i = 0; i < count; ++i) {
        task(context, i);
      }
      return;
    }
    // Run numbers live in 32 bits of the claim, and 0 is the helpers' "none seen yet".
    runs_ = (runs_ + 1) & 0xFFFFFFFFU;
    if (runs_ == 0) {
      runs_ = 1;
    }
    const std::uint64_t run = runs_;
    task_.store(task, std::memory_order_relaxed);
    context_.store(context, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      claim_.store(run << 32 | static_cast<std::uint64_t>(count) << 16, std::memory_order_release);
    }
    wake_.notify_all();
    Work(run);
    while (done_.load(std::memory_order_acquire) < count) {
      Pause();
    }
  }

private:
  static void* Main(void* self) {
    static_cast<Pool*>(self)->Serve();
    return nullptr;
  }

  std::uint64_t CurrentRun() const { return claim_.load(std::memory_order_acquire) >> 32; }

  void Serve() {
    std::uint64_t seen = 0;
    for (;;) {
      for (int spins = 0; CurrentRun() == seen && spins < SpinRounds; ++spins) {
        Pause();
      }
      if (CurrentRun() == seen) {
        std::unique_lock<std::mutex> lock(mutex_);
        const std::uint64_t wakes = wakes_.load(std::memory_order_relaxed);
        wake_.wait(lock, [&] {
          return CurrentRun() != seen || wakes_.load(std::memory_order_relaxed) != wakes;
        });
        if (CurrentRun() == seen) {
          continue; // woken ahead of a run: look out for it a while
        }
      }
      seen = CurrentRun();
      Work(seen);
    }
  }

  // Takes tasks of the given run until none is left or a newer run has begun. A task is
  // claimed together with its run and that run's count, in one value, so none is lost
  // or done twice: a thread that read an older run's claim cannot take a newer run's task.
  void Work(std::uint64_t run) {
    std::uint64_t claim = claim_.load(std::memory_order_acquire);
    for (;;) {
      if ((claim >> 32) != run) {
        return;
      }
      const auto i = static_cast<int>(claim & 0xFFFFU);
      if (i >= static_cast<int>((claim >> 16) & 0xFFFFU)) {
        return;
      }
      if (claim_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
        task_.load(std::memory_order_relaxed)(context_.load(std::memory_order_relaxed), i);
        done_.fetch_add(1, std::memory_order_release);
        claim = claim_.load(std::memory_order_acquire);
      }
    }
  }

  int helpers_ = 0;
  std::mutex runMutex_;
  std::uint64_t runs_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<std::uint64_t> wakes_{0};
  // The current run in bits 32-63, its number of tasks in bits 16-31, its next task below.
  std::atomic<std::uint64_t> claim_{0};
  std::atomic<Task> task_{nullptr};
  std::atomic<void*> context_{nullptr};
  std::atomic<int> done_{0};
};

// Never destroyed: the helpers may still be asleep in it when the program ends.
Pool& ThePool() {
  alignas(Pool) static unsigned char storage[sizeof(Pool)];
  static Pool* pool = new (storage) Pool;
  return *pool;
}

} // namespace

std::atomic<bool> helpersOn{true};

int Threads() {
  return helpersOn.load(std::memory_order_relaxed) ? ThePool().Threads() : 1;
}

void UseHelpers(bool use) {
  helpersOn.store(use, std::memory_order_relaxed);
}

void Run(int count, Task task, void* context) {
  ThePool().Run(count, task, context);
}

void Wake() {
  ThePool().Wake();
}

} // namespace parallel_work
