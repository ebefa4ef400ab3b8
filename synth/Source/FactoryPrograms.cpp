/*
 * Holds the built-in sounds as lists of differences from the parameter defaults and applies them
 * to a processor. The index into the table is the program number for name() and apply(), both
 * checked against count(): a bad one gives an empty name or changes nothing. apply() goes through
 * the processor's parameters rather than the program's list, so whatever the last sound changed
 * returns to its default unless the new one sets it. The IDs must match those that
 * GlobalParameters::create() and LayerParameters::create() register.
 */
#include "FactoryPrograms.h"

#include <vector>

namespace sorvenax::FactoryPrograms
{
namespace
{
// A value in the parameter's own units (index for choices, 0/1 for switches).
struct Setting
{
    const char* parameterId;
    // Choices go by position in their name list: l3_mod01_source 7 is Macro 1 in modSourceNames().
    // Reordering such a list changes the programs that use it.
    float value;
};

struct Program
{
    const char* name;
    std::vector<Setting> settings;
};

// Built on the first call and kept until the process ends, so the reference stays valid. A
// program's place here is its number: add new ones at the end to keep the numbers of the others.
const std::vector<Program>& programs()
{
    static const std::vector<Program> list {
        { "Init", {} },
        { "Warm Pad", { { "l1_osc2_level", 0.6f }, { "l1_osc2_detune", 12.0f }, { "l1_cutoff", 1200.0f },
                        { "l1_resonance", 0.15f }, { "l1_filter_env", 1.5f }, { "l1_amp_attack", 0.6f },
                        { "l1_amp_release", 1.5f }, { "l2_enabled", 1.0f }, { "l2_osc_wave", 2.0f },
                        { "l2_octave", -1.0f }, { "l2_volume", -10.0f }, { "l2_amp_attack", 0.8f },
                        { "l2_amp_release", 1.8f }, { "pan_spread", 0.5f }, { "reverb_mix", 0.35f },
                        { "reverb_size", 0.8f } } },
        { "Bright Lead", { { "l1_osc_wave", 1.0f }, { "l1_pulse_width", 0.3f }, { "l1_cutoff", 6000.0f },
                           { "l1_resonance", 0.4f }, { "l1_filter_env", 2.0f }, { "l1_amp_attack", 0.002f },
                           { "l1_amp_release", 0.15f }, { "l1_lfo_pitch", 0.15f }, { "l1_lfo_rate", 5.5f },
                           { "glide_time", 0.08f }, { "polyphony", 1.0f }, { "delay_mix", 0.25f } } },
        { "Soft Keys", { { "l1_osc_wave", 2.0f }, { "l1_cutoff", 2500.0f }, { "l1_amp_decay", 1.2f },
                         { "l1_amp_sustain", 0.3f }, { "l1_amp_release", 0.4f }, { "l2_enabled", 1.0f },
                         { "l2_osc_wave", 3.0f }, { "l2_octave", 1.0f }, { "l2_volume", -14.0f },
                         { "l2_amp_decay", 0.6f }, { "l2_amp_sustain", 0.0f } } },
        { "Deep Bass", { { "l1_octave", -1.0f }, { "l1_sub_level", 0.6f }, { "l1_cutoff", 400.0f },
                         { "l1_resonance", 0.35f }, { "l1_filter_env", 3.0f }, { "l1_filter_decay", 0.25f },
                         { "l1_filter_sustain", 0.1f }, { "l1_amp_release", 0.1f }, { "polyphony", 4.0f } } },
        { "Layered Strings", { { "l1_osc2_level", 0.5f }, { "l1_amp_attack", 0.35f }, { "l1_amp_release", 1.0f },
                               { "l2_enabled", 1.0f }, { "l2_fine_tune", 8.0f }, { "l2_amp_attack", 0.4f },
                               { "l2_amp_release", 1.0f }, { "l3_enabled", 1.0f }, { "l3_osc_wave", 1.0f },
                               { "l3_octave", -1.0f }, { "l3_volume", -12.0f }, { "l3_amp_attack", 0.35f },
                               { "l3_amp_release", 1.0f }, { "reverb_mix", 0.3f }, { "stereo_width", 1.4f } } },
        { "Pluck", { { "l1_cutoff", 300.0f }, { "l1_filter_env", 4.5f }, { "l1_filter_decay", 0.18f },
                     { "l1_filter_sustain", 0.0f }, { "l1_amp_decay", 0.35f }, { "l1_amp_sustain", 0.0f },
                     { "l1_amp_release", 0.3f }, { "delay_mix", 0.3f }, { "delay_ping_pong", 1.0f } } },
        { "Quad Sweep", { { "l2_enabled", 1.0f }, { "l3_enabled", 1.0f }, { "l4_enabled", 1.0f },
                          { "l2_osc_wave", 1.0f }, { "l3_osc_wave", 2.0f }, { "l4_osc_wave", 3.0f },
                          { "l1_pan", -0.6f }, { "l2_pan", 0.6f }, { "l3_pan", -0.3f }, { "l4_pan", 0.3f },
                          { "l1_volume", -12.0f }, { "l2_volume", -12.0f }, { "l3_volume", -12.0f }, { "l4_volume", -12.0f },
                          { "l1_mod01_source", 1.0f }, { "l1_mod01_amount", 0.3f }, { "l1_lfo_rate", 0.3f },
                          { "l2_mod01_source", 1.0f }, { "l2_mod01_amount", 0.3f }, { "l2_lfo_rate", 0.45f },
                          { "l3_mod01_source", 7.0f }, { "l3_mod01_amount", 0.5f }, { "macro1", 0.5f } } },
    };

    return list;
}

// Spares the host a notification for a parameter already in place. Both sides of the exact
// comparison are normalised, 0 to 1.
void setIfDifferent (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    if (parameter.getValue() != normalisedValue)
        parameter.setValueNotifyingHost (normalisedValue);
}
} // namespace

int count()
{
    return (int) programs().size();
}

juce::String name (int index)
{
    return juce::isPositiveAndBelow (index, count()) ? juce::String (programs()[(size_t) index].name) : juce::String();
}

void apply (int index, juce::AudioProcessor& processor)
{
    if (! juce::isPositiveAndBelow (index, count()))
        return;

    const auto& parameters = processor.getParameters();
    const auto& program = programs()[(size_t) index];

    [[maybe_unused]] size_t matched = 0;

    for (auto* parameter : parameters)
    {
        // The ID and the conversion to 0..1 come from RangedAudioParameter, so every parameter of
        // the processor has to be one.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        jassert (ranged != nullptr);

        // Already normalised, unlike the values in the table.
        auto target = ranged->getDefaultValue();

        for (const auto& setting : program.settings)
        {
            if (ranged->getParameterID() == setting.parameterId)
            {
                // l2_octave -1 in the range -3 to 3 becomes 2/6, about 0.333. The loop runs on
                // after a match, so with a repeated ID the last entry would win.
                target = ranged->convertTo0to1 (setting.value);
                ++matched;
            }
        }

        // One call with the final value: the host does not see the default first and the program's
        // value after it.
        setIfDifferent (*ranged, target);
    }

    jassert (matched == program.settings.size());   // a misspelt parameter ID
}
} // namespace sorvenax::FactoryPrograms
