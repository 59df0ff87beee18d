#include <cpuid.h>
#include <immintrin.h>

#include <algorithm>

#include "platform/gpu/half.hpp"

namespace platform::gpu {
namespace {

__attribute__((target("avx,f16c"))) std::size_t convert_f16c(const float* in, std::uint16_t* out,
                                                             std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i h = _mm256_cvtps_ph(_mm256_loadu_ps(in + i), _MM_FROUND_TO_NEAREST_INT);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), h);
    }
    return i;
}

}  // namespace

// The processor converts halves (F16C) and the system keeps the 256-bit registers it needs
// (AVX with its state enabled in XCR0). Read from cpuid, which both compilers take alike.
bool has_f16c() {
    static const bool supported = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
        if (!(ecx & bit_OSXSAVE) || !(ecx & bit_AVX) || !(ecx & bit_F16C)) return false;
        unsigned low = 0, high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        return (low & 0x6) == 0x6;
    }();
    return supported;
}

void floats_to_halves(std::span<const float> in, std::span<std::uint16_t> out, bool hardware) {
    const std::size_t n = std::min(in.size(), out.size());
    std::size_t i = hardware && has_f16c() ? convert_f16c(in.data(), out.data(), n) : 0;
    for (; i < n; ++i) out[i] = float_to_half(in[i]);
}

}  // namespace platform::gpu
