#pragma once
// Segment-averaged power spectrum (Welch's method, triangular window), two real segments
// of 2M samples per complex transform.

#include <cstdint>

// Reads exactly (2K+1)*M samples with overlap on (segments M apart), 4*M*K with it off
// (segments 2M apart), strictly in order. Fills spectrum[0 ... M-1]: bin k belongs to the
// frequency k / (2M * dt); the bin at half the sampling rate is not produced.
// m is a power of two, k at least 1. Returns false, with the spectrum untouched and
// nothing left allocated, when the work storage cannot be had.
[[nodiscard]] bool EstimateSpectrum(const float* samples, float* spectrum, std::int32_t m,
                                    std::int32_t k, bool overlap);

// The same estimate in its plain form (long double expressions, ReferenceComplexFft).
// EstimateSpectrum gives exactly its bits on every input; tests hold it to that.
[[nodiscard]] bool ReferenceEstimateSpectrum(const float* samples, float* spectrum, std::int32_t m,
                                             std::int32_t k, bool overlap);

// W, the energy of the window of 2M points, summed in single precision in increasing t
// as the estimator sums it; within 1e-5 relative of (2M^2 + 1) / (3M).
[[nodiscard]] float WindowEnergy(std::int32_t m);
