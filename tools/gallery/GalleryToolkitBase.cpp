// Gallery entries of the toolkit's base pieces: panels, the top-bar seam,
// bar buttons, knobs and thumb sliders, dialog text fields and the fonts.

#include "Gallery.h"

#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/lookandfeel/KestLookAndFeel.h"
#include "toolkit/lookandfeel/StyledPanel.h"
#include "toolkit/lookandfeel/UiColours.h"
#include "toolkit/lookandfeel/WexDialogLookAndFeel.h"
#include "toolkit/widgets/BarButton.h"
#include "toolkit/widgets/InteractiveSlider.h"
#include "toolkit/widgets/JoinedUnderlay.h"

namespace gallery
{
namespace
{
    // Left-button modifier used by the slider states for their synthetic presses and
    // double-clicks.
    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };

    // Never deleted: the gallery's components keep pointing at them.
    KestLookAndFeel& kest()
    {
        // Made on the first call; every slider of the gallery shares this one object.
        static auto* lnf = new KestLookAndFeel();
        return *lnf;
    }

    WexDialogLookAndFeel& dialogLnf()
    {
        // Made on the first call and shared by every DialogField.
        static auto* lnf = new WexDialogLookAndFeel();
        return *lnf;
    }

    //==========================================================================
    struct PanelView : public juce::Component
    {
        explicit PanelView (PanelStyle s) : style (s) {}
        // Paints a copy of the style over the whole component.
        void paint (juce::Graphics& g) override { drawStyledPanel (g, getLocalBounds().toFloat(), style); }
        PanelStyle style;
    };

    Entry panelEntry (const juce::String& name, PanelStyle style)
    {
        // Only the copy is changed, so both panel entries are drawn with a 12 px corner radius
        // whatever the style function returned.
        style.cornerRadius = 12.0f;
        return { name, 300, 150, juce::Colour (0xFF6A6A6Au),
                 [style] { return std::make_unique<PanelView> (style); },
                 { { "idle" } } };
    }

    //==========================================================================
    // "<", the preset display, ">" and "A", "B" joined edge to edge over the seam underlay.
    struct TopBarView : public juce::Component
    {
        TopBarView()
        {
            // Added before the buttons, so it sits beneath them in z-order.
            addAndMakeVisible (underlay);
            for (auto* b : { &prev, &display, &next, &slotA, &slotB })
            {
                b->setMenuStyle();
                addAndMakeVisible (*b);
            }

            // The display, between two buttons, gets no rounded corners; prev and slotA get one
            // pattern of flags and next and slotB the complementary pattern.
            prev.setRoundedCorners (true, false, true, false);
            display.setRoundedCorners (false, false, false, false);
            next.setRoundedCorners (false, true, false, true);
            slotA.setRoundedCorners (true, false, true, false);
            slotB.setRoundedCorners (false, true, false, true);
            // Slot A is shown as the active one of the pair.
            slotA.setActive (true);
            display.getProperties().set ("isPresetDisplay", true);

            underlay.seamColour = juce::Colour (0xFF383838u);
            // Three neighbouring pairs for the underlay, at indices 0 to 2: both joins around the
            // display, and A with B.
            underlay.pairs[0] = { &prev, &display };
            underlay.pairs[1] = { &display, &next };
            underlay.pairs[2] = { &slotA, &slotB };
            // The underlay covers the whole view, so it is made to let the mouse pass through it.
            underlay.setInterceptsMouseClicks (false, false);
        }

        void resized() override
        {
            // prev runs from 0 to 34, the display to 254 and next to 288, then a 22 px gap, A from
            // 310 to 344 and B to 378, which is the entry's 378 x 28.
            underlay.setBounds (getLocalBounds());
            prev.setBounds (0, 0, 34, 28);
            display.setBounds (34, 0, 220, 28);
            next.setBounds (254, 0, 34, 28);
            slotA.setBounds (310, 0, 34, 28);
            slotB.setBounds (344, 0, 34, 28);
        }

        wexRescale::JoinedUnderlay underlay;
        BarButton prev { "<", EmbeddedFonts::montserratMediumStrict (16.0f) };
        BarButton display { "Factory/Default", EmbeddedFonts::montserratMedium (16.0f) };
        BarButton next { ">", EmbeddedFonts::montserratMediumStrict (16.0f) };
        BarButton slotA { "A", EmbeddedFonts::montserratMediumStrict (16.0f) };
        BarButton slotB { "B", EmbeddedFonts::montserratMediumStrict (16.0f) };
    };

    //==========================================================================
    void hoverFully (BarButton& b)
    {
        // Starts the hover fade towards 1, moves the frozen clock 250 ms ahead and runs one timer
        // tick by hand, so the button samples its fade at that time without waiting on a real
        // timer.
        b.animateHoverTo (1.0f);
        advanceClock (250);
        b.timerCallback();
    }

    std::vector<State> buttonStates()
    {
        // Each state casts with a reference dynamic_cast, which throws on a component that is not
        // a BarButton, so these states fit only buttonEntry's components. Hover and pressed set
        // the button state and then run the hover fade; active sets the active flag and the toggle
        // without notifying listeners.
        return {
            { "idle" },
            { "hover", [] (juce::Component& c) { auto& b = dynamic_cast<BarButton&> (c); b.setState (juce::Button::buttonOver); hoverFully (b); } },
            { "pressed", [] (juce::Component& c) { auto& b = dynamic_cast<BarButton&> (c); b.setState (juce::Button::buttonDown); hoverFully (b); } },
            { "active", [] (juce::Component& c) { auto& b = dynamic_cast<BarButton&> (c); b.setActive (true); b.setToggleState (true, juce::dontSendNotification); } },
            { "disabled", [] (juce::Component& c) { c.setEnabled (false); } },
        };
    }

    Entry buttonEntry (const juce::String& name, int w, int h, const juce::String& text,
                       std::function<void (BarButton&)> setup)
    {
        // text and setup are captured by value, so the create function stays valid after this call
        // returns; setup runs on each new button before any state touches it.
        return { name, w, h, juce::Colour (0xFFE6E7E8u),
                 [text, setup]
                 {
                     auto b = std::make_unique<BarButton> (text, EmbeddedFonts::montserratMediumStrict (16.0f));
                     setup (*b);
                     return b;
                 },
                 buttonStates() };
    }

    //==========================================================================
    std::unique_ptr<InteractiveSlider> makeSlider (const juce::String& knobType, juce::Colour textColour, float fontHeight)
    {
        auto s = std::make_unique<InteractiveSlider>();
        s->setLookAndFeel (&kest());
        s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // In JUCE the angles run clockwise from twelve o'clock, so 1.25π to 2.75π is a 270° sweep
        // with the opening at the bottom; true stops a drag at the ends instead of wrapping round.
        s->setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
        s->setRange (0.0, 1.0);
        // 0.35 of the 0 to 1 range, set without notifying any listener.
        s->setValue (0.35, juce::dontSendNotification);
        s->getProperties().set ("knob_type", knobType);
        s->getProperties().set ("percentDisplay", true);
        s->getProperties().set ("integerDisplay", true);
        s->setTextValueSuffix ("%");
        s->setValueFontHeight (fontHeight);
        s->setColour (juce::Slider::textBoxTextColourId, textColour);
        return s;
    }

    std::vector<State> sliderStates()
    {
        return {
            { "idle" },
            { "pressed", [] (juce::Component& c)
                {
                    auto& s = dynamic_cast<InteractiveSlider&> (c);
                    const auto centre = s.getLocalBounds().getCentre().toFloat();
                    // The press goes straight to the slider's handler, at its centre, with the
                    // left button held.
                    s.mouseDown (mouseAt (s, centre, left));
                } },
            { "editing", [] (juce::Component& c)
                {
                    auto& s = dynamic_cast<InteractiveSlider&> (c);
                    // A double-click with a click count of 2 at the centre; the text "42" is typed
                    // only if an inline label with a live text editor exists, otherwise the state
                    // shows whatever the double-click left.
                    s.mouseDoubleClick (mouseAt (s, s.getLocalBounds().getCentre().toFloat(), left, 2));
                    if (auto* label = s.getInlineLabel())
                        if (auto* editor = label->getCurrentTextEditor())
                            editor->insertTextAtCaret ("42");
                } },
        };
    }

    Entry knobEntry (const juce::String& knobType, int size, juce::Colour background, juce::Colour text, float fontHeight)
    {
        // The entry is square; its name is the knob type with the "knob-" prefix, and the lambda
        // captures every argument by value.
        return { "knob-" + knobType, size, size, background,
                 [=] { return std::unique_ptr<juce::Component> (makeSlider (knobType, text, fontHeight).release()); },
                 sliderStates() };
    }

    Entry thumbEntry (const juce::String& thumb)
    {
        return { "thumb-" + thumb, 224, 46, UiColours::darkGrey,
                 [thumb]
                 {
                     auto s = std::make_unique<InteractiveSlider>();
                     s->setLookAndFeel (&kest());
                     s->setSliderStyle (juce::Slider::LinearHorizontal);
                     // With snapping off, a press does not jump the thumb to the pointer, so the
                     // pressed state at the centre leaves the value at 0.35.
                     s->setSliderSnapsToMousePosition (false);
                     s->setRange (0.0, 1.0);
                     s->setValue (0.35, juce::dontSendNotification);
                     s->getProperties().set ("linear_thumb_image", thumb);
                     // The thumb is 40 x 46, as tall as the 46 px entry.
                     s->getProperties().set ("linear_thumb_w", 40);
                     s->getProperties().set ("linear_thumb_h", 46);
                     s->setColour (juce::Slider::textBoxTextColourId, UiColours::lightGrey);
                     return std::unique_ptr<juce::Component> (s.release());
                 },
                 sliderStates() };
    }

    //==========================================================================
    struct DialogField : public juce::TextEditor
    {
        DialogField()
        {
            setLookAndFeel (&dialogLnf());
            setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF2D2D2Du));
            setColour (juce::TextEditor::textColourId, juce::Colours::white);
            setColour (juce::TextEditor::highlightColourId, UiColours::purple);
            setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
            setFont (EmbeddedFonts::montserratMediumStrict (16.0f));
            // 12 px left indent and 10 px top indent.
            setIndents (12, 10);
            // false: the text is set without sending a change message.
            setText ("My preset", false);
        }

        // Detaches the shared look-and-feel when the field is deleted.
        ~DialogField() override { setLookAndFeel (nullptr); }
    };

    //==========================================================================
    struct FontSheet : public juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            struct Line { const char* name; juce::Font font; };
            const Line lines[] = {
                { "Montserrat Medium 18", EmbeddedFonts::montserratMedium (18.0f) },
                { "Montserrat Medium strict 16", EmbeddedFonts::montserratMediumStrict (16.0f) },
                { "Montserrat Bold 18", EmbeddedFonts::montserratBold (18.0f) },
                { "Montserrat Bold strict 16", EmbeddedFonts::montserratBoldStrict (16.0f) },
                { "Montserrat Light 18", EmbeddedFonts::montserratLight (18.0f) },
                { "Jost Black 28", EmbeddedFonts::jostBlack (28.0f) },
            };

            int y = 4;
            for (const auto& l : lines)
            {
                // Each line is as tall as its rounded font height plus 6; if every font reports
                // the height it was asked for, the six lines take 24 + 22 + 24 + 22 + 24 + 34 =
                // 150 px below the 4 px top, inside the 170 px entry.
                const int h = juce::roundToInt (l.font.getHeight()) + 6;
                g.setColour (UiColours::lightGrey);
                g.setFont (l.font);
                // Each line shows the font's label followed by a sample of letters, digits and a
                // percent sign.
                g.drawText (juce::String (l.name) + "  pikFOLD 0123 %", 6, y, getWidth() - 12, h, juce::Justification::centredLeft);
                y += h;
            }
        }
    };
}

// The push order here is the order of these entries' files and of their rows on the contact
// sheets.
void addToolkitBaseEntries (std::vector<Entry>& entries)
{
    entries.push_back (panelEntry ("panel-default", defaultPanelStyle()));
    entries.push_back (panelEntry ("panel-callout", panelStyleFromColour (juce::Colour (0xFF4C4C4Cu))));

    // 378 x 28 is exactly TopBarView's layout; the hover state runs the fade of the display button
    // only.
    entries.push_back ({ "topbar-seams", 378, 28, juce::Colour (0xFF1E1E1Eu),
                         [] { return std::make_unique<TopBarView>(); },
                         { { "idle" },
                           { "hover", [] (juce::Component& c) { hoverFully (dynamic_cast<TopBarView&> (c).display); } } } });

    // Five variants share buttonStates and differ only in the setup run on each new button.
    entries.push_back (buttonEntry ("button-plain", 120, 32, "MANUAL", [] (BarButton&) {}));
    entries.push_back (buttonEntry ("button-menu", 120, 32, "BYP", [] (BarButton& b) { b.setMenuStyle(); }));
    entries.push_back (buttonEntry ("button-filled", 120, 36, "OK", [] (BarButton& b) { b.setFilledStyle(); b.setAlwaysBlendHover(); }));
    entries.push_back (buttonEntry ("button-filled-custom", 120, 36, "CANCEL", [] (BarButton& b)
    {
        b.setFilledStyle();
        b.setCustomColours (0xFFE6E7E8u, 0xFF1C1C1Cu);
        b.getProperties().set ("hoverARGB", (int) 0xFFD366ACu);
    }));
    entries.push_back (buttonEntry ("button-outline-indent", 160, 32, "RESO AFTER", [] (BarButton& b)
    {
        b.setDrawOutline (true);
        b.setTextJustification (juce::Justification::centredLeft);
        b.setTextIndent (12);
    }));

    // The big knobs sit on dark grey at 140 px with an 18 px value font; the small ones below sit
    // on light grey at 70 px with white 15 px text.
    for (const char* type : { "knobBlueBig", "knobPurpleBig" })
        entries.push_back (knobEntry (type, 140, UiColours::darkGrey, UiColours::lightGrey, 18.0f));

    for (const char* type : { "knobBlueSmall", "knobPurpleSmall", "knobWhiteSmall" })
        entries.push_back (knobEntry (type, 70, UiColours::lightGrey, juce::Colours::white, 15.0f));

    entries.push_back (knobEntry ("legacyWhite", 70, UiColours::darkGrey, juce::Colours::white, 15.0f));
    entries.push_back (knobEntry ("black", 70, UiColours::lightGrey, UiColours::darkGrey, 15.0f));

    // Two linear sliders, each drawing the thumb image named by its argument.
    entries.push_back (thumbEntry ("sliderBlue"));
    entries.push_back (thumbEntry ("sliderPurple"));

    // grabKeyboardFocus takes effect only on a showing component, so the editing state shows the
    // caret when main has put the stage on the desktop; the 50 ms pump lets the focus change be
    // handled first.
    entries.push_back ({ "dialog-textfield", 260, 40, juce::Colour (0xFF4C4C4Cu),
                         [] { return std::make_unique<DialogField>(); },
                         { { "idle" },
                           { "editing", [] (juce::Component& c) { c.grabKeyboardFocus(); pump (50); } } } });

    entries.push_back ({ "fonts", 520, 170, UiColours::darkGrey,
                         [] { return std::make_unique<FontSheet>(); },
                         { { "idle" } } });
}

} // namespace gallery
