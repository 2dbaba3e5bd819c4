#include "spectrum/fft.h"

#include <utility>

#include "spectrum/twiddle_recurrence.h"

// Every expression is evaluated in long double (the x87 extended format on x86-64) and
// rounded once, when stored, to the width of its variable: points and butterfly
// temporaries single, angles and twiddles double. This plain form is the reference that
// the fast ComplexFft matches bit for bit.

namespace {

using Wide = long double;

} // namespace

void ReferenceComplexFft(float* data, std::uint32_t n, std::int32_t sign) {
  // Bit-reversed reordering, the reversed index kept as a running counter.
  std::uint32_t r = 0;
  for (std::uint32_t t = 0; t < n; ++t) {
    if (r > t) {
      std::swap(data[2 * t], data[2 * r]);
      std::swap(data[2 * t + 1], data[2 * r + 1]);
    }
    std::uint32_t bit = n >> 1;
    while (bit >= 1 && r >= bit) {
      r -= bit;
      bit >>= 1;
    }
    r += bit;
  }

  for (std::uint32_t s = 2; s <= n && s != 0; s <<= 1) {
    const std::uint32_t h = s / 2;
    const twiddle::Turn turn = twiddle::ForPass(s, sign);
    double wr = 1.0;
    double wi = 0.0;
    for (std::uint32_t k = 0; k < h; ++k) {
      for (std::uint32_t a = k; a < n; a += s) {
        float* pa = data + 2 * a;
        float* pb = data + 2 * (a + h);
        const auto tr =
            static_cast<float>(static_cast<Wide>(wr) * pb[0] - static_cast<Wide>(wi) * pb[1]);
        const auto ti =
            static_cast<float>(static_cast<Wide>(wr) * pb[1] + static_cast<Wide>(wi) * pb[0]);
        pb[0] = static_cast<float>(static_cast<Wide>(pa[0]) - tr);
        pb[1] = static_cast<float>(static_cast<Wide>(pa[1]) - ti);
        pa[0] = static_cast<float>(static_cast<Wide>(pa[0]) + tr);
        pa[1] = static_cast<float>(static_cast<Wide>(pa[1]) + ti);
      }
      twiddle::Advance(wr, wi, turn);
    }
  }
}
