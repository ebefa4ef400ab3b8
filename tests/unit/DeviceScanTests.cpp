// The device manager's first look at its device list, on the way to the
// window: each device type is scanned once, not once as it is made and again
// right after.
#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

using namespace juce;

namespace
{
    class CountedType : public AudioIODeviceType
    {
    public:
        explicit CountedType (int& scanCount) : AudioIODeviceType ("Counted"), scans (scanCount) {}

        void scanForDevices() override                                  { ++scans; }
        StringArray getDeviceNames (bool) const override                { return { "card" }; }
        int getDefaultDeviceIndex (bool) const override                 { return 0; }
        int getIndexOfDevice (AudioIODevice*, bool) const override      { return -1; }
        bool hasSeparateInputsAndOutputs() const override               { return false; }
        AudioIODevice* createDevice (const String&, const String&) override { return nullptr; }

    private:
        int& scans;
    };

    // The manager's own types, made at its first look, replaced by one that counts.
    class ManagerOfACountedType : public AudioDeviceManager
    {
    public:
        explicit ManagerOfACountedType (int& scanCount) : scans (scanCount) {}

        void createAudioDeviceTypes (OwnedArray<AudioIODeviceType>& types) override
        {
            types.add (new CountedType (scans));
        }

    private:
        int& scans;
    };
}

TEST (DeviceScan, ATypeMadeAtTheFirstLookIsScannedOnce)
{
    int scans = 0;
    ManagerOfACountedType manager (scans);

    ASSERT_EQ (manager.getAvailableDeviceTypes().size(), 1);
    EXPECT_EQ (scans, 1);

    manager.initialise (0, 2, nullptr, true);
    EXPECT_EQ (scans, 1);
}

TEST (DeviceScan, ATypeAddedBeforeTheFirstLookIsScannedThere)
{
    int scans = 0;
    AudioDeviceManager manager;
    manager.addAudioDeviceType (std::make_unique<CountedType> (scans));
    EXPECT_EQ (scans, 0);

    ASSERT_EQ (manager.getAvailableDeviceTypes().size(), 1);
    EXPECT_EQ (scans, 1);
}
