#pragma once
// A few helper threads for the fast spectral routines, started once, on first use. A run
// hands out tasks 0 ... count-1 to the caller and the helpers and returns when all are
// done. Which thread does a task never changes its result: tasks write disjoint data.
// The helpers are plain threads that obtain nothing through operator new, so the
// routines' allocations stay what they were; without helpers the caller does every task.

namespace parallel_work {

// Threads that can work on a run, the caller included (1 when there are no helpers, or
// they are switched off).
[[nodiscard]] int Threads();

// Switches the helpers off (every task on the caller) or on again, for tests and
// benchmarks that compare the two.
void UseHelpers(bool use);

using Task = void (*)(void* context, int task);

// Runs task(context, i) for every i in [0, count).
void Run(int count, Task task, void* context);

// Rouses sleeping helpers ahead of a run, so that their waking overlaps the caller's
// preparations.
void Wake();

} // namespace parallel_work
