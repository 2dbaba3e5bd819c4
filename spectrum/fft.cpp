#include "spectrum/fft.h"

void ComplexFft(float* data, std::uint32_t n, std::int32_t sign) {
  ReferenceComplexFft(data, n, sign);
}
