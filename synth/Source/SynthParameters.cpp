/*
 * Registers the parameters and copies their values into a settings snapshot.
 */
#include "SynthParameters.h"

namespace sorvenax
{

// 24 global parameters plus 4 times 300. Saved states hold values by position and are rejected if
// the count differs, so changing the number or order affects existing states.
static_assert (SynthParameters::totalCount == 1224);
static_assert (LayerParameters::count == 300);

SynthParameters::SynthParameters (juce::AudioProcessor& owner)
{
    owner.addParameterGroup (GlobalParameters::create (globals));

    for (int i = 0; i < numLayers; ++i)
        owner.addParameterGroup (LayerParameters::create (i + 1, layers[(size_t) i]));

    jassert (owner.getParameters().size() == totalCount);
}

void SynthParameters::readInto (SynthSettings& settings) const
{
    globals.readInto (settings.global);

    for (size_t i = 0; i < layers.size(); ++i)
        layers[i].readInto (settings.layers[i]);
}

} // namespace sorvenax
