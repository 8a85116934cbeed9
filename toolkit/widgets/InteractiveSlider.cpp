/*
 * Implements the editor's slider: typed-number parsing, value/text conversion with percent
 * scaling, a drag whose rate changes with Shift without a jump, a timed read-out, and an inline
 * entry field. A press sets the read-out level to 1. A release starts a timer that waits holdMs,
 * then switches to fadeTickMs ticks that lower the level over fadeMs. A double-click creates an
 * InlineEditLabel child, and Return commits through commitInlineEdit. A hide of the editor runs
 * onInlineEditorHidden, which restores the old value unless the edit was committed and hands the
 * label to DeferredInlineEditors for later deletion.
 */
#include "InteractiveSlider.h"

#include "AnimationClock.h"

#include "toolkit/lookandfeel/EmbeddedFonts.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

//==============================================================================
namespace
{
    // Checks the characters of a typed number and returns it with '.' as the
    // decimal point, or nothing when it is not a plain decimal number.
    std::optional<std::string> normaliseTypedNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty())
            return std::nullopt;

        // index counts characters so that a sign is accepted only in the first position; "-1.5"
        // passes and "1-5" fails.
        int dots = 0, commas = 0, index = 0;

        for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++index)
        {
            const auto c = p.getAndAdvance();

            if (c >= '0' && c <= '9')
                continue;

            if (c == '.')
            {
                if (++dots > 1)
                    return std::nullopt;
            }
            else if (c == ',')
            {
                if (++commas > 1)
                    return std::nullopt;
            }
            else if ((c == '+' || c == '-') && index == 0)
            {
                continue;
            }
            else
            {
                return std::nullopt;
            }
        }

        // One separator of each kind is ambiguous, so "1,234.5" fails instead of guessing which
        // one is the decimal point.
        if (dots > 0 && commas > 0)
            return std::nullopt;

        // A lone "-" or "." passes this check, but convertDecimal then rejects it because it finds
        // no digits.
        auto s = trimmed.replaceCharacter (',', '.').toStdString();
        return s;
    }

    // C-locale conversion of a checked number; fails on leftovers, range
    // errors, an empty mantissa and non-finite results.
    std::optional<double> convertDecimal (const std::string& s)
    {
        const char* first = s.data();
        const char* last = s.data() + s.size();

        // std::from_chars does not accept a leading '+', so it is skipped here, while a '-' is
        // read by from_chars itself.
        if (first != last && *first == '+')
            ++first;

        double value = 0.0;
        const auto [ptr, ec] = std::from_chars (first, last, value, std::chars_format::fixed);

        if (ec != std::errc() || ptr != last || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }

    // Cuts a checked decimal number after the given number of decimals, on
    // the decimal digits themselves: in binary floating point 0.29 * 100 is
    // 28.999999999999996, which truncates to 0.28.
    double truncateDecimals (const std::string& number, int decimals)
    {
        auto cut = number;
        const auto point = cut.find ('.');

        if (point != std::string::npos)
            cut.erase (decimals > 0 ? juce::jmin (cut.size(), point + 1 + (size_t) decimals) : point);

        // A cut that keeps no digit, such as "-.5" cut to "-", counts as zero.
        if (cut.find_first_of ("0123456789") == std::string::npos)
            return 0.0;

        return convertDecimal (cut).value_or (0.0);
    }

    bool sliderProperty (const juce::Component& c, const char* key)
    {
        // A missing property reads as false.
        return (bool) c.getProperties().getWithDefault (key, false);
    }
}

TypedNumber parseTypedNumber (const juce::String& text)
{
    // When either the character check or the conversion rejects the text, the result has value 0
    // and ok false.
    if (const auto normalised = normaliseTypedNumber (text))
        if (const auto value = convertDecimal (*normalised))
            return { *value, true };

    return {};
}

//==============================================================================
namespace WexUI
{
    DeferredInlineEditors::~DeferredInlineEditors()
    {
        // Labels still queued are deleted now, and the cancelled update cannot run afterwards.
        cancelPendingUpdate();
        deleteAll();
    }

    void DeferredInlineEditors::add (std::unique_ptr<juce::Label> label)
    {
        labels.push_back (std::move (label));
        // Several adds before the update runs are coalesced into one handleAsyncUpdate, which
        // deletes them all.
        triggerAsyncUpdate();
    }

    void DeferredInlineEditors::handleAsyncUpdate()
    {
        deleteAll();
    }

    void DeferredInlineEditors::deleteAll()
    {
        for (auto& label : labels)
        {
            // The callbacks capture the slider, so they are cleared before the labels are
            // destroyed and cannot call into it during destruction.
            label->onEditorShow = nullptr;
            label->onEditorHide = nullptr;
        }

        labels.clear();
    }
}

//==============================================================================
InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor::InlineConfirmTextEditor()
    : juce::TextEditor ({}, 0)
{
}

InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor::~InlineConfirmTextEditor()
{
    onConfirm = nullptr;
}

void InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor::returnPressed()
{
    if (auto confirm = onConfirm)   // a copy: the callback deletes this editor
        confirm();
    else
        juce::TextEditor::returnPressed();
}

bool InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor::keyPressed (const juce::KeyPress& key)
{
    // The framework's Return handling reads a member after returnPressed(),
    // but the confirm callback has deleted this editor by then.
    if (key == juce::KeyPress::returnKey && onConfirm)
    {
        auto confirm = onConfirm;
        confirm();
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

juce::TextEditor* InteractiveSlider::InlineEditLabel::createEditorComponent()
{
    // The label takes ownership of the editor it asked for. Every colour is transparent except the
    // text and caret, so only the typed digits show over the knob.
    auto* ed = new InlineConfirmTextEditor();
    ed->setOpaque (false);

    const auto clear = juce::Colours::transparentBlack;
    ed->setColour (juce::TextEditor::backgroundColourId, clear);
    ed->setColour (juce::TextEditor::outlineColourId, clear);
    ed->setColour (juce::TextEditor::focusedOutlineColourId, clear);
    ed->setColour (juce::TextEditor::highlightColourId, clear);
    ed->setColour (juce::TextEditor::textColourId, textColour);
    ed->setColour (juce::TextEditor::highlightedTextColourId, textColour);
    ed->setColour (juce::CaretComponent::caretColourId, textColour);

    ed->setJustification (juce::Justification::centred);
    ed->setFont (valueFont);
    ed->applyFontToAllText (valueFont);
    // Return has to reach returnPressed or keyPressed as a confirm, not insert a line break.
    ed->setReturnKeyStartsNewLine (false);
    ed->setSelectAllWhenFocused (false);
    ed->setScrollbarsShown (false);
    ed->setBorder (juce::BorderSize<int> (0));
    ed->setCaretVisible (true);
    return ed;
}

//==============================================================================
InteractiveSlider::InteractiveSlider()
{
    // The value is drawn only as the read-out in paint and edited only in the inline field.
    // dragExtent 500 means a 500-pixel drag covers the whole range.
    setTextBoxIsEditable (false);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setMouseDragSensitivity (dragExtent);
}

InteractiveSlider::~InteractiveSlider()
{
    stopTimer();
    // Removes an open field without restoring the value or notifying listeners.
    closeInlineEditor();
}

void InteractiveSlider::setValueFontHeight (float height)
{
    valueFontHeight = height;
    repaint();
}

juce::Font InteractiveSlider::getValueFont() const
{
    const auto type = getProperties()["knob_type"].toString();

    if (type == "black" || type == "white" || type == "legacyWhite")
        return EmbeddedFonts::montserratMediumStrict (valueFontHeight);

    return EmbeddedFonts::jostBlack (valueFontHeight);
}

double InteractiveSlider::percentScale() const
{
    const bool percent = sliderProperty (*this, "percentDisplay");
    // Percent applies only when the range lies within 0..1, with a small tolerance above 1. On
    // 0..1, for example, 0.25 shows as 25.00; any other range keeps a scale of 1.
    return (percent && getMinimum() >= 0.0 && juce::jmax (getMaximum(), getMinimum()) <= 1.000000001) ? 100.0 : 1.0;
}

//==============================================================================
juce::String InteractiveSlider::getTextFromValue (double value)
{
    const double scaled = value * percentScale();
    juce::String text;

    // With integerDisplay, 2.5 gives "2" and 3.5 gives "4". Otherwise two decimals are shown, so
    // 0.256 at percent scale gives "25.60".
    if (sliderProperty (*this, "integerDisplay") && std::isfinite (scaled))
        text = juce::String ((juce::int64) std::nearbyint (scaled));   // halves to even
    else
        text = juce::String (scaled, 2);

    // A small negative value such as -0.001 would read "-0.00", so it is shown without the sign.
    if (text == "-0.00")
        text = "0.00";

    const auto suffix = getTextValueSuffix();
    return suffix.isNotEmpty() ? text + suffix : text;
}

double InteractiveSlider::getValueFromText (const juce::String& text)
{
    const double current = getValue();
    auto t = text.trim();

    // Empty or unparsable text returns the current value, so a failed entry changes nothing.
    if (t.isEmpty())
        return current;

    const auto suffix = getTextValueSuffix();

    // The suffix is removed without regard to case, then a trailing '%', so "25 %" and "25%" both
    // parse as 25.
    if (suffix.isNotEmpty() && t.endsWithIgnoreCase (suffix))
        t = t.dropLastCharacters (suffix.length()).trim();

    if (t.isNotEmpty() && t.getLastCharacter() == '%')
        t = t.dropLastCharacters (1).trim();

    const auto number = normaliseTypedNumber (t);
    const auto parsed = number ? convertDecimal (*number) : std::nullopt;

    if (! parsed)
        return current;

    const double scale = percentScale();
    double result;

    // With integerDisplay, typing "25.5" on a percent slider rounds to 26 and gives 0.26.
    // Otherwise "25.9" truncates to 25 and gives 0.25, and at scale 1 "0.299" gives 0.29.
    if (sliderProperty (*this, "integerDisplay"))
        result = std::nearbyint (*parsed) / scale;   // halves to even
    else
        result = truncateDecimals (*number, scale == 1.0 ? 2 : 0) / scale;   // hundredths of the shown value, toward zero

    // Out-of-range entries are clamped, so "150" on a 0..1 percent slider gives 1.0. jmax keeps
    // the upper bound no lower than the minimum.
    return juce::jlimit (getMinimum(), juce::jmax (getMaximum(), getMinimum()), result);
}

//==============================================================================
namespace
{
    enum class DragAxis { none, horizontal, vertical, diagonal };

    // Styles whose drag is measured from the press position and scaled by the
    // drag extent (what the framework calls an absolute drag of these styles).
    DragAxis relativeDragAxis (const juce::Slider& s)
    {
        using S = juce::Slider;

        switch (s.getSliderStyle())
        {
            case S::RotaryHorizontalDrag:          return DragAxis::horizontal;
            case S::RotaryVerticalDrag:            return DragAxis::vertical;
            case S::RotaryHorizontalVerticalDrag:  return DragAxis::diagonal;
            case S::LinearHorizontal:
            // A linear slider that snaps to the mouse takes its value from the pointer position,
            // so no offset applies.
            case S::LinearBar:                     return s.getSliderSnapsToMousePosition() ? DragAxis::none : DragAxis::horizontal;
            case S::LinearVertical:
            case S::LinearBarVertical:             return s.getSliderSnapsToMousePosition() ? DragAxis::none : DragAxis::vertical;
            case S::Rotary:
            case S::IncDecButtons:
            case S::TwoValueHorizontal:
            case S::TwoValueVertical:
            case S::ThreeValueHorizontal:
            case S::ThreeValueVertical:
            default:                               return DragAxis::none;
        }
    }
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    // Each press starts a new drag. Any offset from an earlier Shift change is dropped, and the
    // extent follows Shift at the moment of the press.
    dragStart = e.position;
    dragOffset = {};
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragExtent : dragExtent);

    juce::Slider::mouseDown (e);
    // The read-out appears at full level on press and stays there until mouseUp starts the hold
    // timer.
    showValueOverlay();
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    const int extent = e.mods.isShiftDown() ? fineDragExtent : dragExtent;
    const int previous = getMouseDragSensitivity();

    if (extent != previous)
    {
        // The framework measures a drag from the press, so a new extent alone
        // would rescale the whole way dragged so far and make the value jump.
        // Shift the position it sees so the value stays and only the rate changes.
        const auto d = e.position + dragOffset - dragStart;
        // Example: a 40 px horizontal drag at extent 500 covers 0.08 of the range. Pressing Shift
        // gives ratio 8, so the offset grows by 7 × 40 = 280. The framework then sees 320 px at
        // extent 4000, still 0.08, and each further pixel moves 1/4000.
        const float ratio = (float) extent / (float) previous;

        switch (relativeDragAxis (*this))
        {
            case DragAxis::horizontal:  dragOffset.x += (ratio - 1.0f) * d.x; break;
            case DragAxis::vertical:    dragOffset.y += (ratio - 1.0f) * d.y; break;
            // This style uses horizontal minus vertical movement, so the whole correction goes on
            // x.
            case DragAxis::diagonal:    dragOffset.x += (ratio - 1.0f) * (d.x - d.y); break;
            case DragAxis::none:
            default:                    break;
        }

        setMouseDragSensitivity (extent);
    }

    // While the slider is disabled the drag is not passed on, but the extent and offset still
    // follow Shift.
    if (isEnabled())
        juce::Slider::mouseDrag (e.withNewPosition (e.position + dragOffset));
}

void InteractiveSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);

    stopTimer();
    fadeStarted = false;
    // The timer is restarted rather than continued, so each release gets a full hold before the
    // fade begins.
    startTimer (holdMs);
}

void InteractiveSlider::showValueOverlay()
{
    // Stopping the timer cancels any running hold or fade; the level stays at 1 until the timer is
    // started again.
    stopTimer();
    fadeStarted = false;
    readoutLevel = 1.0f;
    repaint();
}

void InteractiveSlider::timerCallback()
{
    // The tick that ends the hold only records the fade start and switches to fadeTickMs ticks.
    if (! fadeStarted)
    {
        fadeStarted = true;
        fadeStart = wexLAB::ui::AnimationClock::wallClockMs();
        startTimer (fadeTickMs);
        return;
    }

    const auto elapsed = wexLAB::ui::AnimationClock::wallClockMs() - fadeStart;
    // Example: 250 ms into the fade, the level is 1 - 250/500 = 0.5. The level comes from the wall
    // clock, not from the number of ticks.
    readoutLevel = juce::jlimit (0.0f, 1.0f, 1.0f - (float) elapsed / (float) fadeMs);
    repaint();

    if (elapsed >= fadeMs)
    {
        stopTimer();
        readoutLevel = 0.0f;
        repaint();
    }
}

//==============================================================================
void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    // While editing, the inline field shows the text, so the read-out is not drawn.
    if (editing || readoutLevel <= 0.0f)
        return;

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    // The read-out fades through the text colour's own alpha; an alpha of 255 at level 0.5 gives
    // 128.
    const int alpha = juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * readoutLevel));

    auto text = getTextFromValue (getValue());

    if (text == "-0.00")
        text = "0.00";

    g.setColour (colour.withAlpha ((juce::uint8) alpha));
    g.setFont (getValueFont());
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}

//==============================================================================
void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (editing)
        return;

    // Removes any field left over from an earlier edit before a new one is made.
    closeInlineEditor();

    editing = true;
    readoutLevel = 0.0f;
    repaint();

    // valueBeforeEdit is the value that every exit other than Return restores.
    valueBeforeEdit = getValue();
    committed = false;

    const auto font = getValueFont();
    const auto colour = findColour (juce::Slider::textBoxTextColourId);

    // This slider owns the label as a raw child until closeInlineEditor deletes it or
    // onInlineEditorHidden hands it to deferredEditors.
    auto* label = new InlineEditLabel();
    label->textColour = colour;
    label->valueFont = font;
    addAndMakeVisible (label);
    inlineLabel = label;

    const int fh = juce::roundToInt (font.getHeight());
    const int labelHeight = juce::jmax (fh + 2, 0);
    // The label is the font height plus 2, centred vertically. A 60 px slider with an 18 px font
    // gets a 20 px label at y 20.
    const int y = juce::jmax (0, (getHeight() - (fh + 2)) / 2);
    label->setBounds (0, y, getWidth(), labelHeight);

    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textColourId, findColour (juce::Slider::textBoxTextColourId));
    label->setJustificationType (juce::Justification::centred);
    label->setFont (font);
    // The field opens empty. The third setEditable flag makes a loss of focus discard the text,
    // and that exit then restores the old value.
    label->setText ({}, juce::dontSendNotification);
    label->setEditable (true, true, true);
    label->showEditor();

    if (auto* ed = dynamic_cast<InlineEditLabel::InlineConfirmTextEditor*> (label->getCurrentTextEditor()))
    {
        ed->grabKeyboardFocus();
        ed->setCaretPosition (0);
        ed->setBorder (juce::BorderSize<int> (0));
        ed->setJustification (juce::Justification::centred);
        // The top indent centres the text line vertically: (20 - 18) / 2 = 1 px.
        ed->setIndents (0, juce::jmax (0, juce::roundToInt ((float) (labelHeight - ed->getFont().getHeight()) * 0.5f)));
        // onConfirm is wired only when the label created an InlineConfirmTextEditor.
        ed->onConfirm = [this, label, ed] { commitInlineEdit (*label, *ed); };
    }

    // Every hide of the editor comes here, a commit included. The label is passed as a SafePointer
    // so that a deleted label is skipped.
    label->onEditorHide = [this, safeLabel = juce::Component::SafePointer<juce::Label> (label)]
    {
        onInlineEditorHidden (safeLabel);
    };
}

void InteractiveSlider::commitInlineEdit (InlineEditLabel& label, InlineEditLabel::InlineConfirmTextEditor& editor)
{
    const double before = getValue();
    const double typed = getValueFromText (editor.getText().trim());

    // The value is set only when it changed, so confirming the same number sends no notification.
    if (typed != before || std::isnan (typed) || std::isnan (before))
    {
        juce::Component::SafePointer<InteractiveSlider> self (this);
        setValue (typed, juce::sendNotificationSync);

        if (self == nullptr)   // a listener deleted the slider (and its label)
            return;
    }

    // committed is set before hideEditor, whose onEditorHide call would otherwise restore
    // valueBeforeEdit. Passing true discards the label's own text, since the value is already set.
    committed = true;
    label.hideEditor (true);
}

void InteractiveSlider::onInlineEditorHidden (juce::Component::SafePointer<juce::Label> label)
{
    juce::Component::SafePointer<InteractiveSlider> self (this);

    // Escape, a click elsewhere or lost focus arrive here uncommitted. They put back the value
    // from before the edit and notify listeners synchronously.
    if (! committed)
        setValue (valueBeforeEdit, juce::sendNotificationSync);

    // A listener may have deleted the slider during that setValue, so nothing below may touch it
    // in that case.
    if (self == nullptr)
        return;

    stopTimer();
    inlineLabel = nullptr;
    editing = false;

    showValueOverlay();
    // After an edit, the read-out shows the resulting value for the normal hold and fade.
    startTimer (holdMs);

    if (auto* l = label.getComponent())
    {
        removeChildComponent (l);
        l->setVisible (false);
        // This runs inside the label's own editor-hiding call. The label is only detached and
        // hidden now, and deleted later by a message-thread update.
        deferredEditors.add (std::unique_ptr<juce::Label> (l));
    }
}

void InteractiveSlider::closeInlineEditor()
{
    if (auto* label = inlineLabel.getComponent())
    {
        // Clearing the callback first keeps the teardown from running onInlineEditorHidden, so no
        // value is restored and nothing is queued.
        label->onEditorHide = nullptr;
        label->setEditable (false, false, false);
        removeChildComponent (label);
        inlineLabel = nullptr;
        delete label;
    }

    // Reset even when no label was open, so editing is always false afterwards.
    inlineLabel = nullptr;
    editing = false;
}
