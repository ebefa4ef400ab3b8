#include "ApplicationIcon.h"
#include "SorvenaXIcon.h"

using namespace juce;

namespace sorvenax
{

Image getApplicationIcon()
{
    // Large enough for task bars and window switchers; they scale it down.
    constexpr int size = 128;
    Image image (Image::ARGB, size, size, true);

    if (auto drawable = Drawable::createFromImageData (SorvenaXIcon::sorvenax_svg, (size_t) SorvenaXIcon::sorvenax_svgSize))
    {
        Graphics g (image);
        drawable->drawWithin (g, Rectangle<float> ((float) size, (float) size), RectanglePlacement::centred, 1.0f);
    }

    return image;
}

} // namespace sorvenax
