#include "PluginEditor.h"
#include "PluginProcessor.h"

MyPluginAudioProcessorEditor::MyPluginAudioProcessorEditor (WrapperProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit),
      wrapperProcessor (processorToEdit)
{
    // The hosted instance's own createEditor, so that it never has an active editor.
    hostedEditor.reset (wrapperProcessor.getHostedInstance()->createEditor());

    if (hostedEditor != nullptr)
    {
        setSize (hostedEditor->getWidth(), hostedEditor->getHeight());
        hostedEditor->setVisible (true);
        addChildComponent (hostedEditor.get());
    }
}

MyPluginAudioProcessorEditor::~MyPluginAudioProcessorEditor()
{
    hostedEditor.reset();
}

void MyPluginAudioProcessorEditor::paint (juce::Graphics&) {}
void MyPluginAudioProcessorEditor::resized() {}
void MyPluginAudioProcessorEditor::timerCallback() {}
