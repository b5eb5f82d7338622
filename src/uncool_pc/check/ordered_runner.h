#pragma once

#include <cstddef>
#include <functional>

namespace uncool::sim {

// Runs work(i) for every i below count on up to `jobs` threads (on the calling thread alone for
// one), and calls ready(i) on the calling thread for each i in the order of i, as soon as it and
// every one before it are done, so that what is told of them comes in a stable order whatever
// the order they end in. progress(done) is called on the calling thread, before the ready calls
// it allows, each time more are done. An exception thrown by work(i) is thrown again at i's turn
// instead of ready(i), after the other threads have stopped.
void run_in_order(size_t count, unsigned jobs, const std::function<void(size_t)>& work,
                  const std::function<void(size_t)>& ready,
                  const std::function<void(size_t done)>& progress);

// The jobs that fit the cores this process may run on.
unsigned cores_to_run_on();

}  // namespace uncool::sim
