#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** Result of parsing a typed number. */
struct TypedNumber
{
    double value = 0.0;
    bool ok = false;
};

/** Parses a number as the user types it: optional leading sign, digits, one
    '.' or one ',' as the decimal point (not both), surrounding white space.
    Inner spaces, letters, exponents, a second sign, "nan" and "inf" fail. */
TypedNumber parseTypedNumber (const juce::String& text);

namespace WexUI
{
    /** Labels whose inline edit has ended, deleted later on the message thread
        (the framework is still inside the label's own editor-hiding call when
        the edit ends). */
    class DeferredInlineEditors : public juce::AsyncUpdater
    {
    public:
        DeferredInlineEditors() = default;
        ~DeferredInlineEditors() override;

        void add (std::unique_ptr<juce::Label> label);
        void handleAsyncUpdate() override;

        size_t size() const noexcept { return labels.size(); }

    private:
        void deleteAll();

        std::vector<std::unique_ptr<juce::Label>> labels;
    };
}

/** The knob and slider control of the editor: a juce::Slider without a text
    box, drawn by the look-and-feel, with
    - a value read-out over the control while it is pressed or dragged, held
      2500 ms after the release and then faded out linearly over 500 ms;
    - its own value/text conversion, driven by the component properties
      "percentDisplay" and "integerDisplay" and the text value suffix;
    - inline value entry: a double-click opens an empty, transparent field;
      Return commits, every other way out (Escape, a click elsewhere, loss of
      focus) restores the value the slider had when the field opened.

    The property "knob_type" chooses the value font: "black", "white" and
    "legacyWhite" use Montserrat Medium, anything else Jost Black. */
class InteractiveSlider : public juce::Slider,
                          public juce::Timer
{
public:
    InteractiveSlider();
    ~InteractiveSlider() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
    void timerCallback() override;

    void setValueFontHeight (float height);
    float getValueFontHeight() const noexcept { return valueFontHeight; }
    juce::Font getValueFont() const;

    /** Shows the read-out at full level (stops any hold or fade). */
    void showValueOverlay();

    /** Removes an open inline field without committing and without restoring. */
    void closeInlineEditor();

    bool isEditing() const noexcept { return editing; }
    float getReadoutLevel() const noexcept { return readoutLevel; }
    juce::Label* getInlineLabel() const noexcept { return inlineLabel.getComponent(); }
    const WexUI::DeferredInlineEditors& getDeferredEditors() const noexcept { return deferredEditors; }

    static constexpr int holdMs = 2500;
    static constexpr int fadeTickMs = 33;
    static constexpr int fadeMs = 500;

    struct InlineEditLabel : public juce::Label
    {
        struct InlineConfirmTextEditor : public juce::TextEditor
        {
            InlineConfirmTextEditor();
            ~InlineConfirmTextEditor() override;

            void returnPressed() override;
            bool keyPressed (const juce::KeyPress&) override;

            std::function<void()> onConfirm;
        };

        juce::TextEditor* createEditorComponent() override;

        juce::Colour textColour;
        juce::Font valueFont;
    };

private:
    double percentScale() const;
    void commitInlineEdit (InlineEditLabel& label, InlineEditLabel::InlineConfirmTextEditor& editor);
    void onInlineEditorHidden (juce::Component::SafePointer<juce::Label> label);

    juce::Component::SafePointer<juce::Label> inlineLabel;
    WexUI::DeferredInlineEditors deferredEditors;
    bool fadeStarted = false;
    juce::int64 fadeStart = 0;
    float readoutLevel = 0.0f;
    bool editing = false;
    int dragExtent = 500;
    int fineDragExtent = 4000;
    float valueFontHeight = 18.0f;
    double valueBeforeEdit = 0.0;
    bool committed = false;
    juce::Point<float> dragStart, dragOffset;   // keeps a drag continuous when Shift changes the extent

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
