#pragma once
// In-place radix-2 complex FFT of single-precision points, stored interleaved
// (data[2t] real, data[2t+1] imaginary part of point t). Unscaled in both directions.

#include <cstdint>

// X[k] = sum over t of x[t] * exp(sign * 2*pi*i*k*t / n), k = 0 ... n-1, in natural order.
// n must be a power of two (1 included); sign is +1 or -1. Obtains no storage.
void ComplexFft(float* data, std::uint32_t n, std::int32_t sign);

// The same transform in its plain form: every expression in long double, rounded when
// stored. ComplexFft gives exactly its bits on every input; tests hold it to that.
void ReferenceComplexFft(float* data, std::uint32_t n, std::int32_t sign);
