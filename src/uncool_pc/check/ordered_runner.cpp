#include "uncool_pc/check/ordered_runner.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace uncool::sim {
namespace {

// The threads of a run, joined on every way out of it; a thread that has not begun its next item
// begins none once the run is given up.
class Workers {
 public:
  Workers(size_t count, const std::function<void(size_t)>& work) : work_(work), count_(count) {}
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() {
    next_ = count_;
    for (std::thread& thread : threads_) thread.join();
  }

  void start(unsigned jobs) {
    done_.assign(count_, false);
    failures_.assign(count_, nullptr);
    for (unsigned j = 0; j < jobs; ++j) threads_.emplace_back([this] { take_items(); });
  }

  // Waits until item i is done or more are done than `seen`; gives how many are done, and
  // whether i is.
  std::pair<size_t, bool> wait(size_t i, size_t seen) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_[i] || done_count_ > seen; });
    return {done_count_, done_[i]};
  }

  std::exception_ptr failure(size_t i) const { return failures_[i]; }

 private:
  void take_items() {
    for (size_t i; (i = next_++) < count_;) {
      std::exception_ptr failure;
      try {
        work_(i);
      } catch (...) {
        failure = std::current_exception();
      }
      const std::lock_guard lock(mutex_);
      failures_[i] = failure;
      done_[i] = true;
      ++done_count_;
      changed_.notify_one();
    }
  }

  const std::function<void(size_t)>& work_;
  const size_t count_;
  std::atomic<size_t> next_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> done_;                    // guarded by mutex_
  std::vector<std::exception_ptr> failures_;  // each written before its done_, under mutex_
  size_t done_count_ = 0;                     // guarded by mutex_
  std::vector<std::thread> threads_;
};

}  // namespace

void run_in_order(size_t count, unsigned jobs, const std::function<void(size_t)>& work,
                  const std::function<void(size_t)>& ready,
                  const std::function<void(size_t done)>& progress) {
  if (jobs <= 1 || count <= 1) {
    for (size_t i = 0; i < count; ++i) {
      work(i);
      progress(i + 1);
      ready(i);
    }
    return;
  }
  Workers workers(count, work);
  workers.start(static_cast<unsigned>(std::min<size_t>(jobs, count)));
  size_t seen = 0;
  for (size_t i = 0; i < count; ++i) {
    for (bool i_done = false; !i_done;) {
      size_t done = 0;
      std::tie(done, i_done) = workers.wait(i, seen);
      if (done > seen) progress(seen = done);
    }
    if (const std::exception_ptr failure = workers.failure(i)) std::rethrow_exception(failure);
    ready(i);
  }
}

unsigned cores_to_run_on() {
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&cores));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace uncool::sim
