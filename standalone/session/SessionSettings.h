#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace sorvenax
{

// Everything this copy keeps for a session (the synth's state, the window's
// position and visibility, the input mute, the device setup), in one file at
// the path the session manager gave, with the settings file's extension. It
// is read at once and written only when the session is saved: never on its
// own, never at quit, and nothing is created before the first save.
class SessionSettings : private juce::ChangeListener
{
public:
    explicit SessionSettings (const juce::String& pathFromSessionManager);
    ~SessionSettings() override;

    juce::PropertiesFile& getSettings() noexcept     { return settings; }
    juce::File getFile() const                      { return settings.getFile(); }

    // A file was there but could not be read: it is kept beside as
    // "<name>.unreadable", and the session starts from the default sound.
    bool wasUnreadable() const noexcept             { return unreadable; }

    // Writes the whole file (a temporary file renamed over it). On failure,
    // a sentence the session manager can show.
    bool save (juce::String& whyNot);

    // Called with true when the values first differ from what was last read
    // or saved, and with false when they no longer do.
    std::function<void (bool dirty)> onDirtyChanged;

    // What is held now counts as what the file holds (after the start has
    // written its first values).
    void takeCurrentAsSaved();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void updateDirty();

    juce::PropertiesFile settings;
    juce::StringPairArray lastSaved;
    bool unreadable = false;
    bool dirty = false;

    JUCE_DECLARE_NON_COPYABLE (SessionSettings)
};

} // namespace sorvenax
