/*
 * Registers the parameters of one layer and copies their present values into a LayerSettings.
 * create() puts the layer number into every ID and name, so the same code serves several layers
 * without clashes. It stores a pointer to each parameter in p, and readInto() reads through those
 * pointers, so create() has to come first. Choices travel as an index: the name lists here, the
 * enums they are cast to and the factory programs have to agree on the order. Modulation slots are
 * packed on the way, so unused ones do not reach the settings.
 */
#include "LayerParameters.h"

#include "ParameterBuilder.h"

namespace sorvenax
{
namespace F = ValueFormats;

// readInto() casts the index to Waveform for both the oscillator and the LFO. Hosts see a choice
// as index divided by last index: Triangle is 2/3 now and would be 2/4 with a fifth name, so
// automation would shift.
juce::StringArray waveformNames()       { return { "Saw", "Square", "Triangle", "Sine" }; }
juce::StringArray filterTypeNames()     { return { "Low Pass", "Band Pass", "High Pass" }; }
juce::StringArray modDestinationNames() { return { "Pitch", "Cutoff", "Resonance", "Pulse Width", "Level", "Pan" }; }

// Off comes first because the slots default to index 0, and readInto() skips a slot whose index
// casts to ModSource::off.
juce::StringArray modSourceNames()
{
    return { "Off", "LFO", "Amp Env", "Filter Env", "Velocity", "Note", "Mod Wheel",
             "Macro 1", "Macro 2", "Macro 3", "Macro 4" };
}

std::unique_ptr<juce::AudioProcessorParameterGroup> LayerParameters::create (int layerNumber, LayerParameters& p)
{
    const auto number = juce::String (layerNumber);
    auto group = std::make_unique<juce::AudioProcessorParameterGroup> ("layer" + number, "Layer" + number, "|");
    ParameterBuilder b (*group);

    // Layer 2 and "cutoff" give "l2_cutoff", the form the factory programs use. Changing a prefix
    // or suffix breaks them and anything else stored by ID.
    const auto id = [&] (const char* suffix) { return "l" + number + "_" + suffix; };
    const auto name = [&] (const char* label) { return "L" + number + " " + label; };

    // The shortest time is 1 ms, so no envelope time can be set to 0.
    const auto envelopeTime = [] (float centre) { return skewedRange (0.001f, 10.0f, 0.0001f, centre); };
    const juce::NormalisableRange<float> unit { 0.0f, 1.0f, 0.001f };

    // Layer 1 alone starts switched on, so the Init program, which sets nothing, has one layer
    // enabled.
    p.enabled         = b.addBool (id ("enabled"), name ("Enabled"), layerNumber == 1);
    p.oscWave         = b.addChoice (id ("osc_wave"), name ("Osc Wave"), waveformNames(), 0);
    p.octave          = b.addInt (id ("octave"), name ("Octave"), -3, 3, 0, "oct");
    p.semitone        = b.addInt (id ("semitone"), name ("Semitone"), -12, 12, 0, "st");
    p.fineTune        = b.addFloat (id ("fine_tune"), name ("Fine Tune"), { -100.0f, 100.0f, 0.1f }, 0.0f, F::cents());
    p.pulseWidth      = b.addFloat (id ("pulse_width"), name ("Pulse Width"), { 0.05f, 0.95f, 0.001f }, 0.5f, F::percent(), F::percentage());
    p.oscLevel        = b.addFloat (id ("osc_level"), name ("Osc Level"), unit, 0.7f, F::percent(), F::percentage());
    p.osc2Level       = b.addFloat (id ("osc2_level"), name ("Osc 2 Level"), unit, 0.0f, F::percent(), F::percentage());
    p.osc2Detune      = b.addFloat (id ("osc2_detune"), name ("Osc 2 Detune"), { 0.0f, 50.0f, 0.1f }, 7.0f, F::cents());
    p.subLevel        = b.addFloat (id ("sub_level"), name ("Sub Level"), unit, 0.0f, F::percent(), F::percentage());
    p.noiseLevel      = b.addFloat (id ("noise_level"), name ("Noise Level"), unit, 0.0f, F::percent(), F::percentage());
    p.drive           = b.addFloat (id ("drive"), name ("Drive"), unit, 0.0f, F::percent(), F::percentage());
    p.filterType      = b.addChoice (id ("filter_type"), name ("Filter Type"), filterTypeNames(), 0);
    p.cutoff          = b.addFloat (id ("cutoff"), name ("Cutoff"), skewedRange (20.0f, 20000.0f, 0.1f, 1000.0f), 4000.0f, F::hertz(), F::frequency());
    p.resonance       = b.addFloat (id ("resonance"), name ("Resonance"), unit, 0.2f, F::percent(), F::percentage());
    p.filterEnvAmount = b.addFloat (id ("filter_env"), name ("Filter Env Amount"), { -6.0f, 6.0f, 0.01f }, 0.0f, F::octaves());
    p.keyTracking     = b.addFloat (id ("key_tracking"), name ("Key Tracking"), unit, 0.5f, F::percent(), F::percentage());
    p.filterVelocity  = b.addFloat (id ("filter_velocity"), name ("Filter Velocity"), unit, 0.0f, F::percent(), F::percentage());
    p.ampAttack       = b.addFloat (id ("amp_attack"), name ("Amp Attack"), envelopeTime (0.3f), 0.005f, F::seconds(), F::time());
    p.ampDecay        = b.addFloat (id ("amp_decay"), name ("Amp Decay"), envelopeTime (0.5f), 0.3f, F::seconds(), F::time());
    p.ampSustain      = b.addFloat (id ("amp_sustain"), name ("Amp Sustain"), unit, 0.8f, F::percent(), F::percentage());
    p.ampRelease      = b.addFloat (id ("amp_release"), name ("Amp Release"), envelopeTime (0.5f), 0.25f, F::seconds(), F::time());
    p.filterAttack    = b.addFloat (id ("filter_attack"), name ("Filter Attack"), envelopeTime (0.3f), 0.005f, F::seconds(), F::time());
    p.filterDecay     = b.addFloat (id ("filter_decay"), name ("Filter Decay"), envelopeTime (0.5f), 0.4f, F::seconds(), F::time());
    p.filterSustain   = b.addFloat (id ("filter_sustain"), name ("Filter Sustain"), unit, 0.5f, F::percent(), F::percentage());
    p.filterRelease   = b.addFloat (id ("filter_release"), name ("Filter Release"), envelopeTime (0.5f), 0.3f, F::seconds(), F::time());
    p.lfoWave         = b.addChoice (id ("lfo_wave"), name ("LFO Wave"), waveformNames(), 3);
    p.lfoRate         = b.addFloat (id ("lfo_rate"), name ("LFO Rate"), skewedRange (0.05f, 20.0f, 0.001f, 2.0f), 5.0f, F::hertz(), F::frequency());
    p.lfoToPitch      = b.addFloat (id ("lfo_pitch"), name ("LFO to Pitch"), { 0.0f, 12.0f, 0.01f }, 0.0f, F::semitones());
    p.lfoToCutoff     = b.addFloat (id ("lfo_cutoff"), name ("LFO to Cutoff"), { 0.0f, 4.0f, 0.01f }, 0.0f, F::octaves());
    p.lfoToLevel      = b.addFloat (id ("lfo_level"), name ("LFO to Level"), unit, 0.0f, F::percent(), F::percentage());
    p.velocitySensitivity = b.addFloat (id ("velocity_sens"), name ("Velocity Sens"), unit, 0.7f, F::percent(), F::percentage());
    p.volume          = b.addFloat (id ("volume"), name ("Volume"), { -60.0f, 6.0f, 0.1f }, -6.0f, F::decibels());
    p.pan             = b.addFloat (id ("pan"), name ("Pan"), { -1.0f, 1.0f, 0.001f }, 0.0f, F::pan());
    // Together the two defaults cover all 128 MIDI notes.
    p.keyLow          = b.addInt (id ("key_low"), name ("Key Low"), 0, 127, 0);
    p.keyHigh         = b.addInt (id ("key_high"), name ("Key High"), 0, 127, 127);

    // Checked before the slots are added: the lines above make 36.
    jassert (group->getParameters (false).size() == soundParameterCount);

    for (int slot = 0; slot < numModSlots; ++slot)
    {
        const auto slotNumber = juce::String (slot + 1);
        // Slot 0 of layer 1 gives "l1_mod01_source"; the number is padded to two digits in the ID
        // but not in the name, "L1 Mod 1 Source".
        const auto slotId = [&] (const char* suffix) { return "l" + number + "_mod" + slotNumber.paddedLeft ('0', 2) + "_" + suffix; };
        const auto slotName = [&] (const char* label) { return "L" + number + " Mod " + slotNumber + " " + label; };

        auto& s = p.modSlots[(size_t) slot];
        s.source      = b.addChoice (slotId ("source"), slotName ("Source"), modSourceNames(), 0);
        // Index 1 is Cutoff, so a program that names a source and an amount but no destination, as
        // Quad Sweep does, modulates the cutoff.
        s.destination = b.addChoice (slotId ("dest"), slotName ("Dest"), modDestinationNames(), 1);
        s.amount      = b.addFloat (slotId ("amount"), slotName ("Amount"), { -1.0f, 1.0f, 0.001f }, 0.0f, F::plain (3));
    }

    jassert (group->getParameters (false).size() == count);
    return group;
}

void LayerParameters::readInto (LayerSettings& s) const
{
    s.enabled = enabled->get();
    s.wave = static_cast<Waveform> (oscWave->getIndex());
    s.octave = octave->get();
    s.semitone = semitone->get();
    s.fineCents = fineTune->get();
    s.pulseWidth = pulseWidth->get();
    s.oscLevel = oscLevel->get();
    s.osc2Level = osc2Level->get();
    s.osc2DetuneCents = osc2Detune->get();
    s.subLevel = subLevel->get();
    s.noiseLevel = noiseLevel->get();
    s.drive = drive->get();
    s.filterMode = static_cast<FilterMode> (filterType->getIndex());
    s.cutoffHz = cutoff->get();
    s.resonance = resonance->get();
    s.filterEnvOctaves = filterEnvAmount->get();
    s.keyTracking = keyTracking->get();
    s.filterVelocity = filterVelocity->get();
    // The release is held at 5 ms or more: a setting of 0.001 s arrives as 0.005 s. The filter
    // release below has no such floor.
    s.ampEnvelope = { ampAttack->get(), ampDecay->get(), ampSustain->get(), juce::jmax (0.005f, ampRelease->get()) };
    s.filterEnvelope = { filterAttack->get(), filterDecay->get(), filterSustain->get(), filterRelease->get() };
    s.lfoWave = static_cast<Waveform> (lfoWave->getIndex());
    s.lfoRateHz = lfoRate->get();
    s.lfoPitchSemitones = lfoToPitch->get();
    s.lfoCutoffOctaves = lfoToCutoff->get();
    s.lfoLevelDepth = lfoToLevel->get();
    s.velocitySensitivity = velocitySensitivity->get();
    // A volume of -60 dB is not above the floor, so it gives gain 0; -12 dB, as in Quad Sweep,
    // gives about 0.25.
    s.gain = juce::Decibels::decibelsToGain (volume->get(), -59.95f);
    s.pan = pan->get();
    s.keyLow = keyLow->get();
    s.keyHigh = keyHigh->get();

    // s may hold routes from an earlier call. The count starts again but old entries past it stay
    // in the array, so a reader must stop at numRoutes.
    s.numRoutes = 0;

    for (const auto& slot : modSlots)
    {
        const auto source = static_cast<ModSource> (slot.source->getIndex());
        const auto amount = slot.amount->get();

        // With the first and third slots in use, their routes land in entries 0 and 1 and
        // numRoutes is 2. A slot with a source but amount 0 is dropped too, and routes needs room
        // for numModSlots entries.
        if (source != ModSource::off && amount != 0.0f)
            s.routes[(size_t) s.numRoutes++] = { source, static_cast<ModDestination> (slot.destination->getIndex()), amount };
    }
}

} // namespace sorvenax
