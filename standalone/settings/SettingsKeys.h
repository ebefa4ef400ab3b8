#pragma once

namespace sorvenax
{

// Every key the application writes into its settings.
namespace SettingsKeys
{
    static constexpr const char* audioSetup      = "audioSetup";
    static constexpr const char* shouldMuteInput = "shouldMuteInput";
    static constexpr const char* filterState     = "filterState";
    static constexpr const char* windowX         = "windowX";
    static constexpr const char* windowY         = "windowY";
}

} // namespace sorvenax
