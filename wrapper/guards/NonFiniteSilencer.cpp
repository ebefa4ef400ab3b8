#include "NonFiniteSilencer.h"

#include <cstdint>
#include <cstring>

// The pass runs on every block: where the platform allows, the processor's
// widest integer vectors are chosen once, at load time. Not under
// ThreadSanitizer: it instruments the chooser, which the loader runs before
// the sanitizer is up (the generic vectors are then what its runs test).
#if defined (__SANITIZE_THREAD__)
 #define SORVENAX_UNDER_THREAD_SANITIZER 1
#elif defined (__has_feature)
 #if __has_feature (thread_sanitizer)
  #define SORVENAX_UNDER_THREAD_SANITIZER 1
 #endif
#endif

#if defined (__x86_64__) && defined (__ELF__) && defined (__GNUC__) && ! defined (SORVENAX_UNDER_THREAD_SANITIZER)
 #define SORVENAX_WIDEST_VECTORS __attribute__ ((target_clones ("avx2", "default")))
#else
 #define SORVENAX_WIDEST_VECTORS
#endif

namespace sorvenax::NonFiniteSilencer
{

namespace
{
    // A sample is NaN or infinite exactly when all its exponent bits are set:
    // with the sign bit cleared, its bits are then greater than those of the
    // largest finite value. So the pass is an integer maximum over the bits
    // and one comparison at the end.
    typedef std::int32_t Lanes32 __attribute__ ((vector_size (32)));
    typedef std::int64_t Lanes64 __attribute__ ((vector_size (32)));

    template <typename Sample> struct Layout;

    template <> struct Layout<float>
    {
        using Bits = std::int32_t;
        using Vector = Lanes32;
        static constexpr Bits magnitude = 0x7fffffff, largestFinite = 0x7f7fffff;
    };

    template <> struct Layout<double>
    {
        using Bits = std::int64_t;
        using Vector = Lanes64;
        static constexpr Bits magnitude = 0x7fffffffffffffffLL, largestFinite = 0x7fefffffffffffffLL;
    };

    template <typename V>
    forcedinline V maximum (V a, V b) noexcept     { return a > b ? a : b; }

    template <typename V, typename Sample>
    forcedinline V load (const Sample* samples) noexcept
    {
        V v;
        std::memcpy (&v, samples, sizeof (V));
        return v;
    }

    // Inlined into each of the clones below, so that each gets its own vectors.
    // The channels go two at a time, eight vectors of each per step: the
    // loop's own bookkeeping and the final reduction are paid once per pair
    // and spread over many samples.
    template <typename Sample>
    forcedinline bool anyAboveLargestFinite (const Sample* const* channels, int numChannels, int numSamples) noexcept
    {
        using L = Layout<Sample>;
        using V = typename L::Vector;
        constexpr int perVector = (int) (sizeof (V) / sizeof (Sample));
        constexpr int vectorsPerStep = 8;

        const V mask = V {} + L::magnitude;
        V m[4] {};
        typename L::Bits top = 0;

        for (int channel = 0; channel < numChannels; channel += 2)
        {
            const auto* a = channels[channel];
            const auto* b = channel + 1 < numChannels ? channels[channel + 1] : a;
            int i = 0;

            for (; i + vectorsPerStep * perVector <= numSamples; i += vectorsPerStep * perVector)
            {
               #pragma GCC unroll 8
                for (int k = 0; k < vectorsPerStep; ++k)
                {
                    m[k % 4] = maximum (m[k % 4], load<V> (a + i + k * perVector) & mask);
                    m[k % 4] = maximum (m[k % 4], load<V> (b + i + k * perVector) & mask);
                }
            }

            for (; i + perVector <= numSamples; i += perVector)
            {
                m[0] = maximum (m[0], load<V> (a + i) & mask);
                m[1] = maximum (m[1], load<V> (b + i) & mask);
            }

            for (; i < numSamples; ++i)
            {
                typename L::Bits bitsA, bitsB;
                std::memcpy (&bitsA, a + i, sizeof (bitsA));
                std::memcpy (&bitsB, b + i, sizeof (bitsB));
                top = maximum (top, maximum (bitsA & L::magnitude, bitsB & L::magnitude));
            }
        }

        const auto all = maximum (maximum (m[0], m[1]), maximum (m[2], m[3]));

        for (int lane = 0; lane < perVector; ++lane)
            top = maximum (top, all[lane]);

        return top > L::largestFinite;
    }

    template <typename Sample>
    bool silence (juce::AudioBuffer<Sample>& block) noexcept
    {
        // A block the synth left cleared holds nothing to look at.
        if (block.hasBeenCleared())
            return false;

        if (! anyNotFinite (block.getArrayOfReadPointers(), block.getNumChannels(), block.getNumSamples()))
            return false;

        block.clear();
        return true;
    }
}

SORVENAX_WIDEST_VECTORS
bool anyNotFinite (const float* const* channels, int numChannels, int numSamples) noexcept
{
    return anyAboveLargestFinite (channels, numChannels, numSamples);
}

SORVENAX_WIDEST_VECTORS
bool anyNotFinite (const double* const* channels, int numChannels, int numSamples) noexcept
{
    return anyAboveLargestFinite (channels, numChannels, numSamples);
}

bool silenceIfNotFinite (juce::AudioBuffer<float>& block) noexcept    { return silence (block); }
bool silenceIfNotFinite (juce::AudioBuffer<double>& block) noexcept   { return silence (block); }

} // namespace sorvenax::NonFiniteSilencer
