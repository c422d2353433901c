#pragma once
// The benchmarks' process counts its heap allocations (operator new replaced).

// Heap allocations made by the process so far.
long long AllocationCount();
