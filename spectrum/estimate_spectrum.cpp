#include "spectrum/estimate_spectrum.h"

bool EstimateSpectrum(const float* samples, float* spectrum, std::int32_t m, std::int32_t k,
                      bool overlap) {
  return ReferenceEstimateSpectrum(samples, spectrum, m, k, overlap);
}
