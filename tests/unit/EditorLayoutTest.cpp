// The product window's layout as a table: every control's place, look,
// caption and font at the base size, and the same places at twice the size.

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/lookandfeel/UiColours.h"
#include "toolkit/rescale/RescaleEditor.h"

#include "pikfold/Version.h"

#include <gtest/gtest.h>

namespace
{
    // Only the first flag from getInterceptsMouseClicks is returned: whether the component itself
    // takes clicks. Whether its children may take clicks is read and ignored.
    bool takesClicks (const juce::Component& c)
    {
        bool self = false, children = false;
        c.getInterceptsMouseClicks (self, children);
        return self;
    }

    using Rect = juce::Rectangle<int>;
    using TypefaceOf = juce::Typeface::Ptr (*)();

    // The typeface is held as a function that returns it rather than as the typeface itself, so it
    // is fetched when the check runs.
    struct FontSpec
    {
        TypefaceOf typeface;
        float height;
    };

    const FontSpec jost28     { &EmbeddedFonts::jostBlackTypeface, 28.0f };
    const FontSpec medium16   { &EmbeddedFonts::montserratMediumTypeface, 16.0f };
    const FontSpec medium15   { &EmbeddedFonts::montserratMediumTypeface, 15.0f };
    const FontSpec medium17   { &EmbeddedFonts::montserratMediumTypeface, 17.0f };
    const FontSpec medium18   { &EmbeddedFonts::montserratMediumTypeface, 18.0f };
    const FontSpec medium23   { &EmbeddedFonts::montserratMediumTypeface, 23.0f };
    const FontSpec bold16     { &EmbeddedFonts::montserratBoldTypeface, 16.0f };

    // Typefaces are compared by pointer, so a font matches only if it uses the very object that
    // the EmbeddedFonts function returns. A typeface loaded separately from the same data would
    // not match. Heights go through EXPECT_FLOAT_EQ, which allows a few units of float rounding.
    void expectFont (const juce::Font& font, const FontSpec& spec)
    {
        EXPECT_EQ (font.getTypefacePtr().get(), spec.typeface().get());
        EXPECT_FLOAT_EQ (font.getHeight(), spec.height);
    }

    // The processor is declared before the editor, so it is built first and destroyed last. The
    // editor, which takes the processor by reference, never outlives it.
    struct Window
    {
        Window()
        {
            // The editor is created in the body, after the processor member is fully constructed.
            editor = std::make_unique<PikFOLDAudioProcessorEditor> (processor);
        }

        PikFOLDAudioProcessor processor;
        std::unique_ptr<PikFOLDAudioProcessorEditor> editor;
    };

    /** A component's bounds in the editor's own coordinates. */
    Rect inEditor (PikFOLDAudioProcessorEditor& editor, juce::Component& c)
    {
        return editor.getLocalArea (&c, c.getLocalBounds());
    }

    //==========================================================================
    struct KnobRow
    {
        const char* name;
        // A pointer to member lets each table row name one of the editor's knobs; a test reaches
        // it with e.*row.knob.
        InteractiveSlider PikFOLDAudioProcessorEditor::* knob;
        // Returns the expected parent for a given editor instance, because the panels are members
        // of that instance and have no fixed address.
        juce::Component* (*parent) (PikFOLDAudioProcessorEditor&);
        // Relative to the parent returned above, not to the editor.
        Rect bounds;
        // Written to the knob's "knob_type" property and also used as the key for
        // kestLookAndFeel.knobImageFor.
        const char* knobType;
        float valueFontHeight;
        // ARGB value compared against the knob's textBoxTextColourId colour.
        juce::uint32 valueColour;
        double value;              // shown as...
        const char* text;          // ...this read-out
    };

    // Rows whose control sits directly on the editor use editorItself; rows inside a panel return
    // that panel's address.
    juce::Component* editorItself (PikFOLDAudioProcessorEditor& e)  { return &e; }
    juce::Component* advanced (PikFOLDAudioProcessorEditor& e)      { return &e.advancedPanel; }
    juce::Component* tuning (PikFOLDAudioProcessorEditor& e)        { return &e.tuningPanel; }
    juce::Component* links (PikFOLDAudioProcessorEditor& e)         { return &e.linksPanel; }

    using E = PikFOLDAudioProcessorEditor;

    // Each row is checked on its own, so the order of rows does not matter to the knob test. For
    // example, FREQ LOW sits at (152,112) and is 208 pixels square in editor coordinates. The "in"
    // knob is at (16,152) inside the advanced panel, which itself sits at (648,72), so
    // everyPlacedComponent puts it at (664,224). For the OUT knob, the value -0.004 must read
    // "0.00", not "-0.00".
    const KnobRow knobRows[] = {
        { "RESO",     &E::lowResoKnob,     editorItself, { 48, 112, 80, 80 },   "knobPurpleSmall", 18, 0xFFE6E7E8, 50.4,   "50%" },
        { "GRIT",     &E::lowGritKnob,     editorItself, { 48, 240, 80, 80 },   "knobPurpleSmall", 18, 0xFFE6E7E8, 12.0,   "12%" },
        { "LOW MIX",  &E::lowMixKnob,      editorItself, { 48, 368, 80, 80 },   "knobPurpleSmall", 18, 0xFFE6E7E8, 0.5,    "50%" },
        { "FREQ LOW", &E::lowFreqKnob,     editorItself, { 152, 112, 208, 208 }, "knobPurpleBig",  40, 0xFFE6E7E8, 50.4,   "50 Hz" },
        { "OUT",      &E::outputKnob,      editorItself, { 408, 368, 80, 80 },  "knobWhiteSmall",  18, 0xFF2D2D2D, -0.004, "0.00" },
        { "FREQ HI",  &E::hiFreqKnob,      editorItself, { 536, 112, 208, 208 }, "knobBlueBig",    40, 0xFFE6E7E8, 2000.0, "2000 Hz" },
        { "WIDTH",    &E::hiWidthKnob,     editorItself, { 768, 240, 80, 80 },  "knobBlueSmall",   18, 0xFFE6E7E8, 50.0,   "50%" },
        { "HI MIX",   &E::hiMixKnob,       editorItself, { 768, 368, 80, 80 },  "knobBlueSmall",   18, 0xFFE6E7E8, 1.0,    "100%" },
        { "in",       &E::inputKnob,       advanced,     { 16, 152, 64, 64 },   "legacyWhite",     16, 0xFF2D2D2D, -3.5,   "-3.50" },
        { "headroom", &E::headroomKnob,    advanced,     { 88, 152, 64, 64 },   "legacyWhite",     16, 0xFF2D2D2D, 0.4,    "40%" },
        { "mix",      &E::globalMixKnob,   advanced,     { 160, 152, 64, 64 },  "legacyWhite",     16, 0xFF2D2D2D, 70.0,   "70%" },
        { "T DRIVE",  &E::tuningDriveKnob, tuning,       { 16, 144, 64, 64 },   "knobPurpleSmall", 18, 0xFFFFFFFF, 250.0,  "250%" },
        { "T MIX",    &E::tuningMixKnob,   tuning,       { 88, 144, 64, 64 },   "knobPurpleSmall", 18, 0xFFFFFFFF, 100.0,  "100%" },
        { "T LIMIT",  &E::tuningLimitKnob, tuning,       { 160, 144, 64, 64 },  "legacyWhite",     18, 0xFF000000, 180.0,  "180 Hz" },
        { "T HP X",   &E::tuningHpKnob,    tuning,       { 16, 224, 64, 64 },   "knobPurpleSmall", 18, 0xFFFFFFFF, 1.25,   "1.25x" },
        { "T LP X",   &E::tuningLpKnob,    tuning,       { 88, 224, 64, 64 },   "knobPurpleSmall", 18, 0xFFFFFFFF, 6.5,    "6.50x" },
        { "T BIAS",   &E::tuningBiasKnob,  tuning,       { 160, 224, 64, 64 },  "legacyWhite",     18, 0xFF000000, 0.18,   "0.18" },
    };

    //==========================================================================
    struct LabelRow
    {
        const char* text;
        juce::Label PikFOLDAudioProcessorEditor::* label;
        juce::Component* (*parent) (PikFOLDAudioProcessorEditor&);
        Rect bounds;
        FontSpec font;
        juce::uint32 colour;
        // Compared with takesClicks; in this table only the tuning captions are set to take
        // clicks.
        bool clickable;
    };

    // The table row keeps only the raw UTF-8 pointer of this string, so the string must stay alive
    // for as long as the table. Being a namespace-scope object defined above labelRows, it does.
    const auto versionText = "pikFOLD v" + juce::String (pikfold::productVersion);

    // The captions "MIX" and "DRIVE" each appear twice, so a SCOPED_TRACE on the text alone does
    // not tell those rows apart. The parent and bounds in the row do.
    const LabelRow labelRows[] = {
        { "RESO",     &E::lowResoLabel,     editorItself, { 32, 208, 112, 16 },  jost28,   0xFFE6E7E8, false },
        { "GRIT",     &E::lowGritLabel,     editorItself, { 32, 336, 112, 16 },  jost28,   0xFFE6E7E8, false },
        { "MIX",      &E::lowMixLabel,      editorItself, { 32, 464, 112, 16 },  jost28,   0xFFE6E7E8, false },
        { "FREQ LOW", &E::lowFreqLabel,     editorItself, { 136, 336, 240, 16 }, jost28,   0xFFE6E7E8, false },
        { "OUT",      &E::outputLabel,      editorItself, { 392, 464, 112, 16 }, jost28,   0xFFFFFFFF, false },
        { "FREQ HI",  &E::hiFreqLabel,      editorItself, { 520, 336, 240, 16 }, jost28,   0xFFE6E7E8, false },
        { "WIDTH",    &E::hiWidthLabel,     editorItself, { 752, 336, 112, 16 }, jost28,   0xFFE6E7E8, false },
        { "MIX",      &E::hiMixLabel,       editorItself, { 752, 464, 112, 16 }, jost28,   0xFFE6E7E8, false },
        { "DRIVE",    &E::lowDriveLabel,    editorItself, { 144, 430, 224, 16 }, jost28,   0xFFE6E7E8, false },
        { "DRIVE",    &E::hiDriveLabel,     editorItself, { 528, 430, 224, 16 }, jost28,   0xFFE6E7E8, false },
        { "in",       &E::inputLabel,       advanced,     { 16, 224, 64, 16 },   medium16, 0xFFE6E7E8, false },
        { "headroom", &E::headroomLabel,    advanced,     { 72, 224, 96, 16 },   medium16, 0xFFE6E7E8, false },
        { "mix",      &E::globalMixLabel,   advanced,     { 160, 224, 64, 16 },  medium16, 0xFFE6E7E8, false },
        { versionText.toRawUTF8(), &E::versionLabel, advanced, { 16, 248, 208, 16 }, bold16, 0xFF821782, false },
        { "DRIVE",    &E::tuningDriveLabel, tuning,       { 16, 216, 64, 16 },   medium16, 0xFFFFFFFF, true },
        { "MIX",      &E::tuningMixLabel,   tuning,       { 88, 216, 64, 16 },   medium16, 0xFFFFFFFF, true },
        { "LIMIT",    &E::tuningLimitLabel, tuning,       { 160, 216, 64, 16 },  medium16, 0xFFFFFFFF, true },
        { "HP X",     &E::tuningHpLabel,    tuning,       { 16, 296, 64, 16 },   medium16, 0xFFFFFFFF, true },
        { "LP X",     &E::tuningLpLabel,    tuning,       { 88, 296, 64, 16 },   medium16, 0xFFFFFFFF, true },
        { "BIAS",     &E::tuningBiasLabel,  tuning,       { 160, 296, 64, 16 },  medium16, 0xFFFFFFFF, true },
    };

    //==========================================================================
    struct Corners { bool topLeft, topRight, bottomLeft, bottomRight; };
    // "left" sets only the two left-hand flags and is used for the first button of a touching
    // pair. "right" sets only the right-hand flags and is used for the last. "none" is used for
    // the preset display, which touches buttons on both sides.
    const Corners all { true, true, true, true }, left { true, false, true, false },
                  right { false, true, false, true }, none { false, false, false, false };

    struct ButtonRow
    {
        const char* text;
        BarButton PikFOLDAudioProcessorEditor::* button;
        juce::Component* (*parent) (PikFOLDAudioProcessorEditor&);
        Rect bounds;
        FontSpec font;
        Corners corners;
        // Compared against getClickingTogglesState.
        bool togglesOnClick;
    };

    // The top bar's touching groups follow from the bounds. "<" runs from x 172 to 206, where the
    // display starts. The display is 420 wide, so it ends at 626, where ">" starts. "A" ends at
    // 706, where "B" starts. The corner flags match these joins. The display's expected text has a
    // space at each end.
    const ButtonRow buttonRows[] = {
        { "<",           &E::prevPresetButton,  editorItself, { 172, 15, 34, 34 },  medium18, left,  false },
        { " Default ",   &E::presetDisplay,     editorItself, { 206, 15, 420, 34 }, medium17, none,  false },
        { ">",           &E::nextPresetButton,  editorItself, { 626, 15, 34, 34 },  medium18, right, false },
        { "A",           &E::slotButtonA,       editorItself, { 672, 15, 34, 34 },  medium18, left,  false },
        { "B",           &E::slotButtonB,       editorItself, { 706, 15, 34, 34 },  medium18, right, false },
        { "+",           &E::advancedButton,    editorItself, { 752, 15, 34, 34 },  medium23, all,   true },
        { "BYP",         &E::bypassButton,      editorItself, { 798, 15, 50, 34 },  medium18, all,   true },
        { "OFF",         &E::limiterModeButton, advanced,     { 56, 24, 128, 32 },  medium15, all,   false },
        { "TRAFO",       &E::trafoButton,       advanced,     { 56, 64, 128, 32 },  medium15, all,   true },
        { "PH 0",        &E::phaseButton,       advanced,     { 56, 104, 60, 32 },  medium15, all,   true },
        { "RESO AFTER",  &E::resoOrderButton,   tuning,       { 32, 24, 176, 32 },  medium15, all,   false },
        { "V3 OFF",      &E::driftButton,       tuning,       { 32, 64, 176, 32 },  medium15, all,   false },
        { "MANUAL",      &E::manualButton,      links,        { 56, 152, 128, 32 }, medium15, all,   false },
        { "WEBSITE",     &E::websiteButton,     links,        { 56, 192, 128, 32 }, medium15, all,   false },
        { "SHORTCUTS",   &E::shortcutsButton,   links,        { 56, 232, 128, 32 }, medium15, all,   false },
    };

    //==========================================================================
    struct PlainRow
    {
        const char* name;
        // Stored as a function because the targets have different types; returning Component* lets
        // one table hold them all.
        juce::Component* (*component) (PikFOLDAudioProcessorEditor&);
        juce::Component* (*parent) (PikFOLDAudioProcessorEditor&);
        Rect bounds;
        // The visibility expected when the editor has just opened.
        bool visible;
    };

    // At opening the links, advanced and tuning panels are hidden, and the advanced and tuning
    // panels share the top-left corner (648,72). The click-away layer and the seams layer span the
    // whole 896x528 area. The bypass overlay covers everything below the 64-pixel top bar, since
    // 64 + 464 = 528.
    const PlainRow plainRows[] = {
        { "LOW DRIVE slider", [] (E& e) -> juce::Component* { return &e.lowDriveSlider; },      editorItself, { 144, 392, 224, 46 }, true },
        { "HI DRIVE slider",  [] (E& e) -> juce::Component* { return &e.hiDriveSlider; },       editorItself, { 528, 392, 224, 46 }, true },
        { "LED meter",        [] (E& e) -> juce::Component* { return &e.ledMeter; },            editorItself, { 425, 76, 48, 272 },  true },
        { "delay control",    [] (E& e) -> juce::Component* { return &e.delayControl; },        advanced,     { 124, 104, 60, 32 },  true },
        { "links panel",      [] (E& e) -> juce::Component* { return &e.linksPanel; },          editorItself, { 8, 72, 240, 288 },   false },
        { "advanced panel",   [] (E& e) -> juce::Component* { return &e.advancedPanel; },       editorItself, { 648, 72, 240, 280 }, false },
        { "tuning panel",     [] (E& e) -> juce::Component* { return &e.tuningPanel; },         editorItself, { 648, 72, 240, 320 }, false },
        { "links hit area",   [] (E& e) -> juce::Component* { return &e.linksPanelToggle; },    editorItself, { 32, 0, 128, 64 },    true },
        { "click-away layer", [] (E& e) -> juce::Component* { return &e.linksPanelClickAway; }, editorItself, { 0, 0, 896, 528 },   false },
        { "bypass overlay",   [] (E& e) -> juce::Component* { return &e.bypassOverlay; },       editorItself, { 0, 64, 896, 464 },  false },
        { "seams",            [] (E& e) -> juce::Component* { return &e.topBarUnderlay; },      editorItself, { 0, 0, 896, 528 },   true },
    };

    /** Every row's component with its bounds in the editor's coordinates at the base size. */
    std::vector<std::pair<juce::Component*, Rect>> everyPlacedComponent (E& e)
    {
        std::vector<std::pair<juce::Component*, Rect>> result;
        // An editor-level row keeps its bounds as they are. A panel row is offset by the panel's
        // position, read live from the panel, which adds one level only. For example, "in" at
        // (16,152) plus advanced (648,72) gives (664,224).
        const auto add = [&] (juce::Component* c, juce::Component* parent, Rect bounds)
        {
            result.emplace_back (c, parent == &e ? bounds : bounds + parent->getPosition());
        };

        // Each table contributes all of its rows, so the scaling test covers every control checked
        // elsewhere in this file.
        for (const auto& r : knobRows)   add (&(e.*r.knob), r.parent (e), r.bounds);
        for (const auto& r : labelRows)  add (&(e.*r.label), r.parent (e), r.bounds);
        for (const auto& r : buttonRows) add (&(e.*r.button), r.parent (e), r.bounds);
        for (const auto& r : plainRows)  add (r.component (e), r.parent (e), r.bounds);
        return result;
    }
}

//==============================================================================
TEST (EditorLayout, KnobsSitInTheirPlacesWithTheirImagesAndReadouts)
{
    // A freshly constructed processor in its default state, with its editor.
    Window w;
    auto& e = *w.editor;
    // The base size that every bounds value in the tables assumes.
    EXPECT_EQ (e.getWidth(), 896);
    EXPECT_EQ (e.getHeight(), 528);

    for (const auto& row : knobRows)
    {
        SCOPED_TRACE (row.name);
        auto& knob = e.*row.knob;

        EXPECT_EQ (knob.getParentComponent(), row.parent (e));
        EXPECT_EQ (knob.getBounds(), row.bounds);
        EXPECT_TRUE (knob.isVisible());
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        // The property is a juce::var, converted to a string to compare with the row's knob type.
        EXPECT_EQ (knob.getProperties()["knob_type"].toString(), row.knobType);

        const auto* image = e.kestLookAndFeel.knobImageFor (row.knobType);
        // ASSERT_NE returns from the whole test function, so a missing image also skips every
        // later row.
        ASSERT_NE (image, nullptr);
        EXPECT_TRUE (image->isValid());

        EXPECT_FLOAT_EQ (knob.getValueFontHeight(), row.valueFontHeight);
        EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId).getARGB(), row.valueColour);
        // getTextFromValue formats any value without moving the knob, so this check does not
        // depend on the knob's current position.
        EXPECT_EQ (knob.getTextFromValue (row.value), row.text);
    }
}

TEST (EditorLayout, CaptionsCarryTheirTextsFontsAndColours)
{
    Window w;
    auto& e = *w.editor;

    for (const auto& row : labelRows)
    {
        SCOPED_TRACE (row.text);
        auto& label = e.*row.label;

        EXPECT_EQ (label.getParentComponent(), row.parent (e));
        EXPECT_EQ (label.getBounds(), row.bounds);
        EXPECT_EQ (label.getText(), row.text);
        expectFont (label.getFont(), row.font);
        EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), row.colour);
        // Every caption in the table is expected to be centred.
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (takesClicks (label), row.clickable);
    }

    // The drive captions hold the slider's value for 2.5 s, then fade back over 0.25 s.
    for (auto* fader : { e.lowDriveFader.get(), e.hiDriveFader.get() })
    {
        // As with the knob images, a failure here stops the whole test.
        ASSERT_NE (fader, nullptr);
        EXPECT_EQ (fader->getHoldMs(), 2500);
        EXPECT_EQ (fader->getFadeMs(), 250);
    }
}

TEST (EditorLayout, ButtonsSitInTheirPlacesWithTheirTextsFontsAndCorners)
{
    Window w;
    auto& e = *w.editor;

    for (const auto& row : buttonRows)
    {
        SCOPED_TRACE (row.text);
        auto& button = e.*row.button;

        EXPECT_EQ (button.getParentComponent(), row.parent (e));
        EXPECT_EQ (button.getBounds(), row.bounds);
        EXPECT_EQ (button.getButtonText(), row.text);
        expectFont (button.getFont(), row.font);
        EXPECT_EQ (button.getClickingTogglesState(), row.togglesOnClick);
        // The right-hand side is true only for the preset display, so every other button must not
        // trigger on mouse down.
        EXPECT_EQ (button.getTriggeredOnMouseDown(), &button == &e.presetDisplay);   // the display opens its menu at once

        // Value-initialised, so all four flags start false before getCorners fills them.
        Corners c {};
        button.getCorners (c.topLeft, c.topRight, c.bottomLeft, c.bottomRight);
        EXPECT_EQ (c.topLeft, row.corners.topLeft);
        EXPECT_EQ (c.topRight, row.corners.topRight);
        EXPECT_EQ (c.bottomLeft, row.corners.bottomLeft);
        EXPECT_EQ (c.bottomRight, row.corners.bottomRight);
    }

    // "A" and "B" touch, as do "<", the display and ">"; the seams between them are drawn behind "<".
    const auto& pairs = e.topBarUnderlay.pairs;
    EXPECT_EQ (pairs[0].left, &e.prevPresetButton);     EXPECT_EQ (pairs[0].right, &e.presetDisplay);
    EXPECT_EQ (pairs[1].left, &e.presetDisplay);        EXPECT_EQ (pairs[1].right, &e.nextPresetButton);
    EXPECT_EQ (pairs[2].left, &e.slotButtonA);          EXPECT_EQ (pairs[2].right, &e.slotButtonB);
    EXPECT_EQ (e.topBarUnderlay.seamColour.getARGB(), 0xFF383838u);
    // The underlay's child index must be exactly one below that of "<". JUCE paints children in
    // index order, so the underlay is painted immediately before "<", with no other child in
    // between.
    EXPECT_EQ (e.getIndexOfChildComponent (&e.topBarUnderlay) + 1, e.getIndexOfChildComponent (&e.prevPresetButton));
    // The underlay is visible and as large as the editor (see the seams row). Because it does not
    // intercept clicks itself, JUCE's hit test passes clicks to the controls under it.
    EXPECT_FALSE (takesClicks (e.topBarUnderlay));
}

TEST (EditorLayout, SlidersMeterPanelsAndOverlaysSitInTheirPlaces)
{
    Window w;
    auto& e = *w.editor;

    for (const auto& row : plainRows)
    {
        SCOPED_TRACE (row.name);
        // Every component function takes the address of a member, so c is never null here.
        auto* c = row.component (e);

        EXPECT_EQ (c->getParentComponent(), row.parent (e));
        EXPECT_EQ (c->getBounds(), row.bounds);
        EXPECT_EQ (c->isVisible(), row.visible);
    }

    // Each pair is copied out of the initializer list into the structured bindings.
    for (auto [slider, thumb] : { std::pair<juce::Slider*, const char*> { &e.lowDriveSlider, "sliderPurple" },
                                  std::pair<juce::Slider*, const char*> { &e.hiDriveSlider, "sliderBlue" } })
    {
        SCOPED_TRACE (thumb);
        EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (slider->getProperties()["linear_thumb_image"].toString(), thumb);
        // Properties are stored as juce::var and cast to int here. A 46-pixel thumb height matches
        // the 46-pixel height of both drive slider rows.
        EXPECT_EQ ((int) slider->getProperties()["linear_thumb_w"], 40);
        EXPECT_EQ ((int) slider->getProperties()["linear_thumb_h"], 46);
        // A missing thumb image stops the whole test.
        ASSERT_NE (e.kestLookAndFeel.thumbImageFor (thumb), nullptr);
        // Clicking on the track must not make the thumb jump to the mouse position.
        EXPECT_FALSE (slider->getSliderSnapsToMousePosition());
    }
}

TEST (EditorLayout, AtTwiceTheSizeEveryPlaceIsExactlyDoubled)
{
    // The window as the host gets it: the interface-size wrapper around the
    // product editor, sized by the host to 200 %.
    PikFOLDAudioProcessor processor;
    // The window the processor hands out is the rescaling wrapper, not the product editor itself;
    // the unique_ptr owns it.
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
    // The cast yields null if createEditor returned any other type, and the ASSERT then ends the
    // test.
    auto* wrapper = dynamic_cast<wexRescale::Editor*> (window.get());
    ASSERT_NE (wrapper, nullptr);
    // getContentEditor returns a reference; its address is cast to the product editor type.
    auto* e = dynamic_cast<E*> (&wrapper->getContentEditor());
    ASSERT_NE (e, nullptr);

    // The host asks for 200 %: 1792 by 1056.
    window->setSize (2 * 896, 2 * 528);

    // The editor itself never changes size: the scale is a transform.
    EXPECT_EQ (e->getBounds(), Rect (0, 0, 896, 528));
    // getLocalArea maps through the scaling transform, so the editor's unchanged 896x528 area
    // covers the whole window.
    EXPECT_EQ (window->getLocalArea (e, e->getLocalBounds()), Rect (0, 0, 2 * 896, 2 * 528));

    // Each base-size rectangle times two must equal the area mapped into the window. For example,
    // "in" at (664,224,64,64) must map to (1328,448,128,128).
    for (const auto& [component, bounds] : everyPlacedComponent (*e))
    {
        // Traced by rectangle rather than by name, because the four tables describe their rows in
        // different ways.
        SCOPED_TRACE (bounds.toString());
        EXPECT_EQ (window->getLocalArea (component, component->getLocalBounds()), bounds * 2);
    }
}

TEST (EditorLayout, AnotherWidthMovesOnlyTheRightHandTopBarButtons)
{
    Window w;
    auto& e = *w.editor;
    // 1000 is 104 wider than the base width; the height of 60 is below the 64-pixel top bar.
    e.setSize (1000, 60);

    // The left-hand group keeps its base bounds.
    EXPECT_EQ (e.prevPresetButton.getBounds(), Rect (172, 15, 34, 34));
    // The right-hand buttons move right by the extra 104: bypass goes from 798 to 902, "+" from
    // 752 to 856, "B" from 706 to 810, "A" from 672 to 776, and ">" from 626 to 730.
    EXPECT_EQ (e.bypassButton.getBounds(), Rect (902, 15, 50, 34));
    EXPECT_EQ (e.advancedButton.getX(), 856);
    EXPECT_EQ (e.slotButtonB.getX(), 810);
    EXPECT_EQ (e.slotButtonA.getX(), 776);
    EXPECT_EQ (e.nextPresetButton.getX(), 730);
    // The display widens by the same 104, from 420 to 524, so 206 + 524 = 730 still meets ">".
    EXPECT_EQ (e.presetDisplay.getBounds(), Rect (206, 15, 524, 34));

    // A height of 64 or less leaves nothing to dim below the top bar.
    EXPECT_EQ (e.bypassOverlay.getBounds(), Rect (0, 64, 1000, 0));
}

TEST (EditorLayout, PaintFillsTheWindowWithTheBackgroundImage)
{
    Window w;
    auto& e = *w.editor;
    // The image is held at twice the base size, yet painting must cover the 896x528 area, as the
    // pixel checks below show.
    ASSERT_TRUE (e.backgroundImage.isValid());
    EXPECT_EQ (e.backgroundImage.getWidth(), 2 * 896);
    EXPECT_EQ (e.backgroundImage.getHeight(), 2 * 528);

    // The editor's own paint only: the image covers it edge to edge.
    juce::Image image (juce::Image::ARGB, 896, 528, true);
    {
        // The Graphics object lives only in this block, so drawing is finished before the pixels
        // are read.
        juce::Graphics g (image);
        e.paint (g);
    }

    // The image starts fully transparent, so full alpha near both corners and at the centre means
    // paint drew over each of them.
    for (auto p : { juce::Point<int> (1, 1), juce::Point<int> (894, 526), juce::Point<int> (448, 264) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 255) << p.toString();

    // Without a background image the editor draws nothing of its own.
    e.backgroundImage = {};
    // A second image, also cleared to transparent, so any drawing would raise its alpha.
    juce::Image empty (juce::Image::ARGB, 896, 528, true);
    {
        juce::Graphics g (empty);
        e.paint (g);
    }

    // Alpha 0 at the centre means nothing was drawn.
    EXPECT_EQ (empty.getPixelAt (448, 264).getAlpha(), 0);
}
