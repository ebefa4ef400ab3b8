#pragma once

#include "GlobalParameters.h"
#include "LayerParameters.h"

namespace sorvenax
{

// Creates all of the plug-in's parameters on a processor, in index order:
// the global group, then Layer1 to Layer4.
class SynthParameters
{
public:
    static constexpr int totalCount = GlobalParameters::count + numLayers * LayerParameters::count;

    explicit SynthParameters (juce::AudioProcessor& owner);

    void readInto (SynthSettings& settings) const;

    const GlobalParameters& global() const noexcept                 { return globals; }
    const LayerParameters& layer (int index) const noexcept         { return layers[(size_t) index]; }

private:
    GlobalParameters globals;
    std::array<LayerParameters, numLayers> layers;
};

} // namespace sorvenax
