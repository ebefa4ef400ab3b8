#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace sorvenax
{

// Times two alternatives taken turn about, so that whatever else the machine
// does at a moment falls on both alike. Medians keep a preempted block from
// moving the figures.
class PairedTimer
{
public:
    explicit PairedTimer (size_t expectedPairs)
    {
        first.reserve (expectedPairs);
        second.reserve (expectedPairs);
    }

    template <typename First, typename Second>
    void timePair (First&& runFirst, Second&& runSecond)
    {
        // Alternate which one runs first: the one that runs second may find
        // the caches warmer.
        const bool firstGoesFirst = (first.size() % 2) == 0;

        if (firstGoesFirst)
        {
            first.push_back (timeOf (runFirst));
            second.push_back (timeOf (runSecond));
        }
        else
        {
            second.push_back (timeOf (runSecond));
            first.push_back (timeOf (runFirst));
        }
    }

    double medianFirstNs() const    { return median (first); }
    double medianSecondNs() const   { return median (second); }

private:
    using Clock = std::chrono::steady_clock;

    template <typename Work>
    static double timeOf (Work&& work)
    {
        const auto start = Clock::now();
        work();
        return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();
    }

    static double median (std::vector<double> values)
    {
        if (values.empty())
            return 0.0;

        const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
        std::nth_element (values.begin(), middle, values.end());
        return *middle;
    }

    std::vector<double> first, second;
};

} // namespace sorvenax
