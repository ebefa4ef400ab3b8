/*
 * Translates a resize of the whole window into a resize of the plugin editor inside it, lets the
 * editor's own constrainer rule on that, and converts the answer back to window bounds. The editor
 * is looked up anew in each check, and without one, or without a constrainer on it, the ordinary
 * limits of the base class apply. Only the size the editor settles on is used; the position is
 * worked out here from the edge being dragged.
 */
#include "StandaloneFilterWindow.h"
#include "MainContentComponent.h"

namespace juce
{

StandaloneFilterWindow::DecoratorConstrainer::DecoratorConstrainer (StandaloneFilterWindow& windowToConstrain)
    : window (windowToConstrain)
{
}

StandaloneFilterWindow::DecoratorConstrainer::~DecoratorConstrainer() = default;

void StandaloneFilterWindow::DecoratorConstrainer::checkBounds (Rectangle<int>& bounds,
                                                                const Rectangle<int>& previousBounds,
                                                                const Rectangle<int>& limits,
                                                                bool isStretchingTop,
                                                                bool isStretchingLeft,
                                                                bool isStretchingBottom,
                                                                bool isStretchingRight)
{
    auto* editor = contentComponent != nullptr ? contentComponent->getEditor() : nullptr;
    auto* editorConstrainer = editor != nullptr ? editor->getConstrainer() : nullptr;

    // Past this test contentComponent cannot be null either, since the constrainer was reached
    // through it; the code below relies on that.
    if (editorConstrainer == nullptr)
    {
        ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits,
                                                 isStretchingTop, isStretchingLeft,
                                                 isStretchingBottom, isStretchingRight);
        return;
    }

    // The editor judges only its own area: take away the frame, the title bar
    // and the notification bar, and put them back afterwards.
    auto decoration = window.getContentComponentBorder();

    if (contentComponent->isNotificationShown())
        decoration.setTop (decoration.getTop() + MainContentComponent::NotificationArea::notificationBarHeight);

    // Kept because subtracting the decoration moves the rectangle's corner inwards, and the
    // editor's constrainer may move it again.
    const auto requestedPosition = bounds.getPosition();

    auto editorBounds = decoration.subtractedFrom (bounds);
    const auto previousEditorBounds = decoration.subtractedFrom (previousBounds);

    editorConstrainer->checkBounds (editorBounds, previousEditorBounds, limits,
                                    isStretchingTop, isStretchingLeft,
                                    isStretchingBottom, isStretchingRight);

    bounds = Rectangle<int> (requestedPosition.x, requestedPosition.y,
                             editorBounds.getWidth() + decoration.getLeftAndRight(),
                             editorBounds.getHeight() + decoration.getTopAndBottom());

    // Whatever the editor made of the size, the edge opposite the one being
    // dragged stays put.
    if (isStretchingTop && ! isStretchingBottom)
        bounds.setY (previousBounds.getBottom() - bounds.getHeight());
    else if (isStretchingBottom && ! isStretchingTop)
        bounds.setY (previousBounds.getY());

    // Example: the window spans x 100 to 600, the left edge is dragged to 50, and the editor
    // allows a total width of 520. The right edge stays at 600, so x becomes 80.
    if (isStretchingLeft && ! isStretchingRight)
        bounds.setX (previousBounds.getRight() - bounds.getWidth());
    else if (isStretchingRight && ! isStretchingLeft)
        bounds.setX (previousBounds.getX());
}

} // namespace juce
