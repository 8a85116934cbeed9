// The top bar's hover highlight around the preset menu, in a real window: the
// menu holds "<", the display and ">" highlighted while it is open; when it
// goes away by itself the highlight stays only where the mouse is.

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/TestWindow.h"
#include "toolkit/dialogs/CallOutLauncher.h"

#include <gtest/gtest.h>

using testsupport::pumpMessages;
using testsupport::pumpUntil;

TEST (EditorHoverLockWindow, AMenuClosingByItselfLeavesTheHighlightOnlyUnderTheMouse)
{
    PikFOLDAudioProcessor processor;
    testsupport::TestWindow window { 896, 528 };
    auto editor = std::make_unique<PikFOLDAudioProcessorEditor> (processor);
    window.addAndMakeVisible (*editor);
    pumpMessages (30);

    BarButton* const topBar[] = { &editor->prevPresetButton, &editor->presetDisplay, &editor->nextPresetButton };

    struct Case { const char* mouseOver; BarButton* keepsHighlight; };
    const Case cases[] = {
        { "the display",  &editor->presetDisplay },
        { ">",            &editor->nextPresetButton },
        { "the knobs",    nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mouseOver);

        const auto mouseAt = c.keepsHighlight != nullptr ? c.keepsHighlight->getScreenBounds().getCentre()
                                                         : editor->lowFreqKnob.getScreenBounds().getCentre();
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (mouseAt.toFloat());
        pumpMessages (50);

        // The menu is open: all three are held highlighted.
        auto content = std::make_unique<juce::Component>();
        content->setSize (420, 120);
        auto& box = WexDialog::launchCallOutBox (std::move (content), { 172, 55, 488, 1 }, editor.get());
        box.addComponentListener (editor.get());
        editor->presetCallout = &box;

        for (auto* button : topBar)
        {
            button->getProperties().set ("menuHoverLock", true);
            button->animateHoverTo (1.0f);
        }

        ASSERT_TRUE (pumpUntil ([&] { return editor->prevPresetButton.getHoverLevel() >= 1.0f
                                          && editor->nextPresetButton.getHoverLevel() >= 1.0f; }, 1000));

        // The box goes away without the editor closing it (a click outside, Escape).
        juce::Component::SafePointer<juce::Component> safeBox (&box);
        box.dismiss();
        ASSERT_TRUE (pumpUntil ([&] { return safeBox == nullptr; }, 1000));
        EXPECT_EQ (editor->presetCallout.getComponent(), nullptr);

        pumpMessages (400);   // the 250 ms fades

        for (auto* button : topBar)
        {
            SCOPED_TRACE (button->getButtonText());
            EXPECT_FALSE ((bool) button->getProperties()["menuHoverLock"]);
            EXPECT_FLOAT_EQ (button->getHoverLevel(), button == c.keepsHighlight ? 1.0f : 0.0f);
        }
    }

    editor.reset();
    pumpMessages (300);
}
