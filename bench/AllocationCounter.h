#pragma once
// AllocationCounter: counts the bench binary's heap allocations, so a
// benchmark can show that a steady frame makes none. The .cpp replaces the
// global operator new and delete for the whole bench binary; it is the only
// file that may, so every benchmark reads the count from here.
//
//   const long before = ew::bench::Allocations();
//   ... frames ...
//   state.counters["allocs/frame"] = (ew::bench::Allocations() - before) / frames;
//
// The count only grows; it never fails and never blocks.

namespace ew::bench {

// Heap allocations (operator new of any form) since the program started.
long Allocations();

}  // namespace ew::bench
