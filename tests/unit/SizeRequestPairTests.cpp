// The recorded size request is one value: a reader never sees the width of
// one request with the height of another.
#include "wrapper/VSTSizeRequest.h"
#include "support/MinimalVst2Plugin.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace sorvenax;

TEST (SizeRequestRecording, WidthAndHeightAreReadFromTheSameRequest)
{
    auto instance = MinimalVst2Plugin::create();
    ASSERT_NE (instance, nullptr);

    // Every request is square, so a reading that is not comes from two
    // requests. The host takes the message manager's lock for each request,
    // so the message thread keeps dispatching while the others run.
    std::atomic<bool> done { false };
    std::thread plugin ([&]
    {
        for (int n = 1; n <= 20000; ++n)
            MinimalVst2Plugin::callHost (*instance, MinimalVst2Plugin::sizeWindowOpcode, 100 + n % 2, 100 + n % 2);

        done = true;
    });

    std::atomic<int64_t> readings { 0 }, mixed { 0 };
    std::thread reader ([&]
    {
        while (! done)
        {
            juce::int64 width = 0, height = 0;
            sorvenax::getRequestedVSTEditorSize (*instance, width, height);
            ++readings;

            if (width != height)
                ++mixed;
        }
    });

    while (! done)
        pumpMessages (10);

    plugin.join();
    reader.join();
    EXPECT_EQ (mixed, 0) << "of " << readings << " readings";
}
