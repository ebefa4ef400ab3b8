#pragma once

#include "StandaloneFilterWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{

// The main window's content: the processor's editor and, above it, a bar
// that says the input is muted against feedback. Its size is the editor's
// plus the bar's, so the window follows the editor.
class StandaloneFilterWindow::MainContentComponent : public Component,
                                                     public Value::Listener,
                                                     public Button::Listener,
                                                     public ComponentListener
{
public:
    // Warns that the audio input is muted and offers the settings dialog,
    // and, in lines of their own, that the settings cannot be saved and that
    // the audio device does not play.
    class NotificationArea : public Component
    {
    public:
        static constexpr int notificationBarHeight = 30;

        void setLines (bool showMuteWarning, const String& saveProblem, const String& deviceProblem = {});
        int getNumLines() const noexcept;

        explicit NotificationArea (Button::Listener* settingsButtonListener);
        ~NotificationArea() override;

        void paint (Graphics&) override;
        void resized() override;

        Label& getLabel() noexcept                  { return notificationLabel; }
        TextButton& getSettingsButton() noexcept    { return settingsButton; }
        Label& getSaveProblemLabel() noexcept       { return saveProblemLabel; }
        Label& getDeviceProblemLabel() noexcept     { return deviceProblemLabel; }

    private:
        Label notificationLabel;
        TextButton settingsButton;
        Label saveProblemLabel;
        Label deviceProblemLabel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationArea)
    };

    explicit MainContentComponent (StandaloneFilterWindow& filterWindow);
    ~MainContentComponent() override;

    void resized() override;
    void valueChanged (Value&) override;
    void buttonClicked (Button*) override;
    void componentMovedOrResized (Component&, bool wasMoved, bool wasResized) override;

    AudioProcessorEditor* getEditor() const noexcept    { return editor.get(); }
    bool isNotificationShown() const noexcept           { return notificationShown; }
    NotificationArea& getNotificationArea() noexcept    { return notificationArea; }

private:
    void applyNotificationState (bool shouldShowNotification);
    void showNotificationLines();
    void sizeToEditor();

    StandaloneFilterWindow& owner;
    NotificationArea notificationArea;
    std::unique_ptr<AudioProcessorEditor> editor;
    Value sharedMuteValue;
    Value saveProblemValue;
    Value deviceProblemValue;
    bool notificationShown = false;
    bool editorDrivenResize = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};

} // namespace juce
