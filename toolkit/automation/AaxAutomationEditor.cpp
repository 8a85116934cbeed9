/*
 * Under the AAX wrapper, lets a left click with Ctrl and a Windows key on a control report that
 * control's parameter to the host. attachParameter tags a control with its parameter index as a
 * component property. Editor creates a GestureShield child that covers the editor and uses a
 * component listener to stay sized and in front. The shield's hitTest takes the click only when
 * the live keys match and a parameter lies under the point. mouseDown then stores that index,
 * which getControlParameterIndex returns when the host asks about the shield.
 */
#include "AaxAutomationEditor.h"

#include "AutomationKeyState.h"

namespace wexAaxAutomation
{

const juce::Identifier parameterProperty { "wexAaxAutomationParameter" };

void attachParameter (juce::Component& control, juce::AudioProcessorValueTreeState& state,
                      const juce::String& parameterId)
{
    if (state.processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return;

    // Clearing first means a later attach to an unknown or non-automatable id removes an older
    // mark rather than leaving it in place.
    control.getProperties().remove (parameterProperty);

    // The stored value is the index in the processor's flat list, the same list findParameterAt
    // checks it against.
    if (auto* parameter = state.getParameter (parameterId))
        if (parameter->isAutomatable())
            control.getProperties().set (parameterProperty, parameter->getParameterIndex());
}

//==============================================================================
Editor::Editor (juce::AudioProcessor& p)
    : juce::AudioProcessorEditor (p)
{
    // With no shield under other wrappers, getControlParameterIndex always returns -1 there.
    if (p.wrapperType == juce::AudioProcessor::wrapperType_AAX)
        shield = std::make_unique<GestureShield> (*this);
}

Editor::~Editor()
{
    // The shield removes itself as listener and child when it goes.
    shield.reset();
}

int Editor::getControlParameterIndex (juce::Component& c)
{
    // Clicks made with the gesture land on the shield, so it is the only component that maps to a
    // parameter.
    if (shield != nullptr && &c == shield.get())
        return shield->parameterIndex;

    return -1;
}

//==============================================================================
Editor::GestureShield::GestureShield (Editor& ownerEditor)
    : owner (&ownerEditor)
{
    // Mouse clicks hit the shield itself; with focus off, taking a click does not move keyboard
    // focus away from the editor's controls.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setAccessible (false);

    owner->addAndMakeVisible (this);
    setBounds (0, 0, owner->getWidth(), owner->getHeight());
    owner->addComponentListener (this);
}

Editor::GestureShield::~GestureShield()
{
    owner->removeComponentListener (this);
    owner->removeChildComponent (this);
}

bool Editor::GestureShield::hitTest (int x, int y)
{
    // findParameterAt calls getComponentAt, which calls this hitTest again. While searching, the
    // shield reports a miss, so the search finds the control underneath instead of the shield.
    if (searching)
        return false;

    const auto keys = readKeyState();

    if (! keys.leftButton || ! isAutomationModifier (keys))
        return false;

    if (juce::Component::getNumCurrentlyModalComponents() > 0)
        return false;

    // Also true when the index was made -1 for a non-automatable parameter, so such a control
    // still loses the click to the shield.
    return findParameterAt ({ x, y }).found;
}

void Editor::GestureShield::mouseDown (const juce::MouseEvent& e)
{
    // Reset first, so every early return leaves -1 rather than the previous click's index.
    parameterIndex = -1;

    if (! getAutomationModifier())
        return;

    if (! e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || e.mods.isMiddleButtonDown())
        return;

    const auto result = findParameterAt (e.getPosition());
    parameterIndex = result.found ? result.index : -1;
}

Editor::GestureShield::SearchResult Editor::GestureShield::findParameterAt (juce::Point<int> point)
{
    // The guard restores searching on every return path below.
    const juce::ScopedValueSetter<bool> guard (searching, true);

    const auto inEditor = owner->getLocalPoint (this, point);
    auto* hit = owner->getComponentAt (inEditor);

    // A hit equal to the owner means no control lies at the point.
    if (hit == nullptr || hit == owner)
        return {};

    // Text fields keep their clicks.
    for (auto* c = hit; c != nullptr && c != owner; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return {};

    SearchResult result;

    // The walk stops at the first component that offers a parameter, so an inner control wins over
    // its parents. A disabled component on the way gives no result.
    for (auto* c = hit; c != nullptr && c != owner; c = c->getParentComponent())
    {
        // isEnabled covers the component's own flag and every parent's.
        if (! c->isEnabled())
            return {};

        if (auto* multi = dynamic_cast<ParameterHitTest*> (c))
        {
            // Converts the point into c's own coordinates. A -1 from the control still counts as
            // found.
            result = { true, multi->getParameterIndexAt (c->getLocalPoint (this, point)) };
            break;
        }

        if (const auto* value = c->getProperties().getVarPointer (parameterProperty))
        {
            result = { true, static_cast<int> (*value) };
            break;
        }
    }

    if (! result.found)
        return {};

    const auto& parameters = owner->processor.getParameters();

    // An out-of-range or non-automatable index becomes -1, while found stays true.
    if (! juce::isPositiveAndBelow (result.index, parameters.size())
        || ! parameters.getUnchecked (result.index)->isAutomatable())
        result.index = -1;

    return result;
}

void Editor::GestureShield::componentMovedOrResized (juce::Component& c, bool, bool)
{
    if (&c == owner)
        setBounds (0, 0, owner->getWidth(), owner->getHeight());
}

void Editor::GestureShield::componentChildrenChanged (juce::Component& c)
{
    // raising stops recursion, since toFront reorders the editor's children and would fire this
    // again. Without it, a control added later would cover the shield.
    if (&c != owner || raising)
        return;

    const juce::ScopedValueSetter<bool> guard (raising, true);
    toFront (false);
}

} // namespace wexAaxAutomation
