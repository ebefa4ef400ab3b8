/*
 * Registers the plug-in's global parameters and copies their present values into a plain
 * GlobalSettings. create() stores a pointer to each parameter it adds, and readInto() reads
 * through those pointers. A new parameter therefore needs a line in both, a pointer in the struct
 * and a higher count.
 */
#include "GlobalParameters.h"

#include "ParameterBuilder.h"

namespace sorvenax
{
namespace F = ValueFormats;

// The group owns the parameters and p only points at them, so p is usable as long as the group, or
// the processor that takes it over, lives. The order of the lines is the order in the group.
std::unique_ptr<juce::AudioProcessorParameterGroup> GlobalParameters::create (GlobalParameters& p)
{
    auto group = std::make_unique<juce::AudioProcessorParameterGroup> ("global", "Global", "|");
    ParameterBuilder b (*group);

    p.masterVolume  = b.addFloat ("master_volume", "Master Volume", { -60.0f, 6.0f, 0.1f }, -6.0f, F::decibels());
    p.masterTune    = b.addFloat ("master_tune", "Master Tune", { -100.0f, 100.0f, 0.1f }, 0.0f, F::cents());
    p.transpose     = b.addInt ("transpose", "Transpose", -24, 24, 0, "st");
    // The default is the maximum, so a factory program that does not name polyphony gets
    // maxVoices.
    p.polyphony     = b.addInt ("polyphony", "Polyphony", 1, maxVoices, maxVoices, "voices");
    p.bendRange     = b.addInt ("bend_range", "Bend Range", 0, 24, 2, "st");
    p.velocityCurve = b.addChoice ("velocity_curve", "Velocity Curve", { "Linear", "Soft", "Hard" }, 0);
    p.glideTime     = b.addFloat ("glide_time", "Glide Time", skewedRange (0.0f, 2.0f, 0.001f, 0.25f), 0.0f, F::seconds(), F::time());
    p.panSpread     = b.addFloat ("pan_spread", "Pan Spread", { 0.0f, 1.0f, 0.001f }, 0.0f, F::percent(), F::percentage());
    p.analogDrift   = b.addFloat ("analog_drift", "Analog Drift", { 0.0f, 1.0f, 0.001f }, 0.0f, F::percent(), F::percentage());
    p.stereoWidth   = b.addFloat ("stereo_width", "Stereo Width", { 0.0f, 2.0f, 0.001f }, 1.0f, F::percent(), F::percentage());
    p.masterDrive   = b.addFloat ("master_drive", "Master Drive", { 0.0f, 1.0f, 0.001f }, 0.0f, F::percent(), F::percentage());
    p.softClip      = b.addBool ("soft_clip", "Soft Clip", true);
    p.delayTime     = b.addFloat ("delay_time", "Delay Time", skewedRange (10.0f, 2000.0f, 0.1f, 400.0f), 350.0f, F::milliseconds());
    p.delayFeedback = b.addFloat ("delay_feedback", "Delay Feedback", { 0.0f, 0.95f, 0.001f }, 0.35f, F::percent(), F::percentage());
    p.delayMix      = b.addFloat ("delay_mix", "Delay Mix", { 0.0f, 1.0f, 0.001f }, 0.0f, F::percent(), F::percentage());
    p.delayPingPong = b.addBool ("delay_ping_pong", "Delay Ping Pong", false);
    p.reverbSize    = b.addFloat ("reverb_size", "Reverb Size", { 0.0f, 1.0f, 0.001f }, 0.5f, F::percent(), F::percentage());
    p.reverbDamping = b.addFloat ("reverb_damping", "Reverb Damping", { 0.0f, 1.0f, 0.001f }, 0.5f, F::percent(), F::percentage());
    p.reverbMix     = b.addFloat ("reverb_mix", "Reverb Mix", { 0.0f, 1.0f, 0.001f }, 0.0f, F::percent(), F::percentage());
    p.lfoRetrigger  = b.addBool ("lfo_retrigger", "LFO Retrigger", true);

    // IDs count from 1 and the array from 0: macros[0] is "macro1".
    for (int i = 0; i < numMacros; ++i)
        p.macros[(size_t) i] = b.addFloat ("macro" + juce::String (i + 1), "Macro " + juce::String (i + 1),
                                           { 0.0f, 1.0f, 0.001f }, 0.0f, F::percent(), F::percentage());

    jassert (group->getParameters (false).size() == count);
    return group;
}

// get() returns values in the units of the ranges above, not 0 to 1.
void GlobalParameters::readInto (GlobalSettings& s) const
{
    // The floor lies half a step above -60, so the bottom of the range gives gain 0 and the next
    // step, -59.9 dB, about 0.001. The default of -6 dB gives about 0.5.
    s.masterGain = juce::Decibels::decibelsToGain (masterVolume->get(), -59.95f);
    s.tuneCents = masterTune->get();
    s.transpose = transpose->get();
    s.polyphony = polyphony->get();
    s.bendRangeSemitones = bendRange->get();
    // The index is cast as it is, so VelocityCurve must list its values in the order Linear, Soft,
    // Hard.
    s.velocityCurve = static_cast<VelocityCurve> (velocityCurve->getIndex());
    s.glideSeconds = glideTime->get();
    s.panSpread = panSpread->get();
    s.drift = analogDrift->get();
    s.stereoWidth = stereoWidth->get();
    s.drive = masterDrive->get();
    s.softClip = softClip->get();
    s.delayMs = delayTime->get();
    s.delayFeedback = delayFeedback->get();
    s.delayMix = delayMix->get();
    s.delayPingPong = delayPingPong->get();
    s.reverbSize = reverbSize->get();
    s.reverbDamping = reverbDamping->get();
    s.reverbMix = reverbMix->get();
    s.lfoRetrigger = lfoRetrigger->get();

    for (size_t i = 0; i < macros.size(); ++i)
        s.macros[i] = macros[i]->get();
}

} // namespace sorvenax
