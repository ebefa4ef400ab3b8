/*
 * Answers the framework's questions about one parameter by passing them on to the hosted
 * instance's parameter at a fixed index. Nearly all calls go through getHostedParameter, which
 * finds the target through the owning processor; the name alone is asked of the owner itself. No
 * value or text is cached here, so an answer is as current as the hosted parameter. When there is
 * no target, reads give a neutral fallback and writes are dropped.
 */
#include "ForwardingParameter.h"
#include "PluginProcessor.h"

namespace sorvenax
{

// The owner is kept by reference and must outlive this object. The index is stored unchecked,
// since its range is tested at each lookup.
ForwardingParameter::ForwardingParameter (WrapperProcessor& ownerToUse, int index)
    : owner (ownerToUse), hostedIndex (index)
{
}

// Looked up on every call: the hosted instance may rebuild its parameter list.
juce::AudioProcessorParameter* ForwardingParameter::getHostedParameter() const
{
    // The array's operator[] returns null for an index out of range, so a list that has become
    // shorter needs no check here.
    if (auto* instance = owner.getHostedInstance())
        return instance->getParameters()[hostedIndex];

    return nullptr;
}

float ForwardingParameter::getValue() const
{
    auto* p = getHostedParameter();
    return p != nullptr ? p->getValue() : 0.0f;
}

// The hosted parameter is set without notifying: the framework notifies this
// object's listeners itself, and the hosted instance would echo it back.
void ForwardingParameter::setValue (float newValue)
{
    // Without a target the new value is lost: nothing stores it for a later instance.
    if (auto* p = getHostedParameter())
        p->setValue (newValue);
}

float ForwardingParameter::getDefaultValue() const
{
    auto* p = getHostedParameter();
    return p != nullptr ? p->getDefaultValue() : 0.0f;
}

juce::String ForwardingParameter::getName (int maximumStringLength) const
{
    // The processor's index-based name getter is marked deprecated, so the warning is silenced
    // around this one call.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    return owner.getParameterName (hostedIndex, maximumStringLength);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

juce::String ForwardingParameter::getLabel() const
{
    auto* p = getHostedParameter();
    return p != nullptr ? p->getLabel() : juce::String();
}

int ForwardingParameter::getNumSteps() const
{
    auto* p = getHostedParameter();
    // The fallback is the framework's own default step count, which stands for a continuous
    // parameter, rather than 0.
    return p != nullptr ? p->getNumSteps() : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool ForwardingParameter::isDiscrete() const
{
    auto* p = getHostedParameter();
    return p != nullptr && p->isDiscrete();
}

bool ForwardingParameter::isBoolean() const
{
    auto* p = getHostedParameter();
    return p != nullptr && p->isBoolean();
}

juce::String ForwardingParameter::getText (float normalisedValue, int maximumStringLength) const
{
    auto* p = getHostedParameter();
    return p != nullptr ? p->getText (normalisedValue, maximumStringLength) : juce::String();
}

float ForwardingParameter::getValueForText (const juce::String& text) const
{
    auto* p = getHostedParameter();
    return p != nullptr ? p->getValueForText (text) : 0.0f;
}

bool ForwardingParameter::isOrientationInverted() const
{
    auto* p = getHostedParameter();
    return p != nullptr && p->isOrientationInverted();
}

bool ForwardingParameter::isAutomatable() const
{
    auto* p = getHostedParameter();
    // Unlike the other yes/no answers, this one is true without a target, as in the framework's
    // base class.
    return p == nullptr || p->isAutomatable();
}

bool ForwardingParameter::isMetaParameter() const
{
    auto* p = getHostedParameter();
    return p != nullptr && p->isMetaParameter();
}

juce::AudioProcessorParameter::Category ForwardingParameter::getCategory() const
{
    auto* p = getHostedParameter();
    return p != nullptr ? p->getCategory() : genericParameter;
}

juce::StringArray ForwardingParameter::getAllValueStrings() const
{
    auto* p = getHostedParameter();
    return p != nullptr ? p->getAllValueStrings() : juce::StringArray();
}

// Hosted formats ask the plug-in itself for the text of its current value.
juce::String ForwardingParameter::getCurrentValueAsText() const
{
    auto* p = getHostedParameter();
    return p != nullptr ? p->getCurrentValueAsText() : juce::String();
}

} // namespace sorvenax
