/*
 * Builds a silent VST 2 synth in memory and lets the framework load it by calling pluginMain with
 * its host callback. The Plugin struct holds the AEffect and is found again through the effect's
 * object pointer, by dispatch as well as by the functions that tests call with an instance. It
 * lives from pluginMain until the host sends effClose.
 */
#include "MinimalVst2Plugin.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <cstring>

namespace sorvenax
{

namespace MinimalVst2Plugin
{
namespace
{
    struct Plugin
    {
        AEffect effect {};
        audioMasterCallback host = nullptr;
        // ERect is ordered top, left, bottom, right, so the height comes before the width: 0, 0,
        // 200, 300.
        ERect editorRect { 0, 0, editorHeight, editorWidth };
        // Stays -1 until the first effOpen stores the host's reply.
        VstIntPtr answerDuringCreation = -1;
        bool opened = false;
    };

    Plugin& pluginOf (AEffect* effect)   { return *static_cast<Plugin*> (effect->object); }

    VstIntPtr dispatch (AEffect* effect, int opcode, int, VstIntPtr, void* ptr, float)
    {
        auto& plugin = pluginOf (effect);

        switch (opcode)
        {
            // The opened flag keeps the second effOpen from overwriting the answer to the first,
            // which is the one given during creation.
            case effOpen:
                // The host opens a new effect before it knows it, then again.
                if (! plugin.opened)
                    plugin.answerDuringCreation = plugin.host (effect, audioMasterSizeWindow, 640, 480, nullptr, 0.0f);

                plugin.opened = true;
                return 0;

            case effClose:
                // Frees the AEffect too, as it is a member of Plugin: neither effect nor plugin
                // may be used after this.
                delete &plugin;
                return 1;

            case effGetEffectName:
            case effGetProductString:
                // Copies 17 characters and a terminator into the host's buffer, which must hold at
                // least 18 bytes.
                std::strcpy (static_cast<char*> (ptr), "MinimalVst2Plugin");
                return 1;

            // The host gets a pointer into Plugin, not a copy, so the rectangle is valid only
            // until effClose.
            case effEditGetRect:
                *static_cast<ERect**> (ptr) = &plugin.editorRect;
                return 1;

            case effEditOpen:
                return 1;

            case effGetPlugCategory:
                return kPlugCategSynth;

            case effGetVstVersion:
                return 2400;

            default:
                return 0;
        }
    }

    void processSilence (AEffect*, float**, float** outputs, int numFrames)
    {
        // The channel count must match numOutputs in pluginMain, since the host supplies that many
        // buffers.
        for (int channel = 0; channel < 2; ++channel)
            std::fill (outputs[channel], outputs[channel] + numFrames, 0.0f);
    }

    void ignoreParameter (AEffect*, int, float) {}
    float noParameter (AEffect*, int)               { return 0.0f; }

    AEffect* pluginMain (audioMasterCallback host)
    {
        auto* plugin = new Plugin();
        plugin->host = host;

        auto& e = plugin->effect;
        e.magic = kEffectMagic;
        e.dispatcher = dispatch;
        e.process = processSilence;
        e.processReplacing = processSilence;
        e.setParameter = ignoreParameter;
        e.getParameter = noParameter;
        // Inputs, parameters and programs stay at zero from the value-initialised AEffect.
        e.numOutputs = 2;
        e.flags = effFlagsHasEditor | effFlagsCanReplacing | effFlagsIsSynth;
        e.object = plugin;
        e.uniqueID = 0x4d765332; // 'MvS2'
        e.version = 1;
        return &e;
    }

    AEffect& effectOf (juce::AudioPluginInstance& instance)
    {
        // The plain accessor is deprecated but names the plug-in's struct
        // without a clash with the framework's forward declaration.
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        return *static_cast<AEffect*> (instance.getPlatformSpecificData());
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }
}

std::unique_ptr<juce::AudioPluginInstance> create()
{
    return std::unique_ptr<juce::AudioPluginInstance> (
        juce::VSTPluginFormat::createCustomVSTFromMainCall (reinterpret_cast<void*> (&pluginMain), 44100.0, 512));
}

// Runs the callback on the calling thread. The pointer argument is null and the float zero, so
// only requests that need neither can be sent this way.
juce::pointer_sized_int callHost (juce::AudioPluginInstance& instance, int opcode, int index, juce::pointer_sized_int value)
{
    auto& effect = effectOf (instance);
    return pluginOf (&effect).host (&effect, opcode, index, value, nullptr, 0.0f);
}

juce::pointer_sized_int answerToRequestDuringCreation (juce::AudioPluginInstance& instance)
{
    return pluginOf (&effectOf (instance)).answerDuringCreation;
}
}

} // namespace sorvenax
