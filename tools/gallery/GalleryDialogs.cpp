// Gallery entries of the in-window dialogs, the preset call-out list and the
// A/B state menu.
//
// Dialogs are shown over a stand-in of the editor through the real show
// functions; their fade-in is run to its end on the gallery's frozen clock.

#include "Gallery.h"

#include "toolkit/dialogs/ConfirmContent.h"
#include "toolkit/dialogs/EmbeddedDialogHost.h"
#include "toolkit/dialogs/PresetCalloutContent.h"
#include "toolkit/dialogs/PresetNameContent.h"
#include "toolkit/dialogs/WexStateMenu.h"
#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/lookandfeel/UiColours.h"
#include "toolkit/lookandfeel/WexGlobalLNF.h"

namespace gallery
{
namespace
{
    // dynamic_cast to a reference throws std::bad_cast when the component is not a T, so a state
    // applied to the wrong entry fails at once instead of drawing a wrong picture.
    template <typename T>
    T& as (juce::Component& c)  { return dynamic_cast<T&> (c); }

    // Never deleted: the gallery's components keep pointing at it.
    WexGlobalLNF& calloutLook()
    {
        // Built on first call; every CalloutView after that shares this one instance.
        static auto* lnf = new WexGlobalLNF();
        return *lnf;
    }

    /** A stand-in for the editor that dialogs open over. */
    struct DialogStage : public juce::Component
    {
        // Paints a busy backdrop so the dialog's dim and edges show up: six 70 px purple circles
        // stepping 110 px from x = 24 (the last spans 574 to 644, so it is cut off on the 560-wide
        // confirm stage but not on the 700-wide name stage), and the name in the bottom 36 px.
        void paint (juce::Graphics& g) override
        {
            g.fillAll (UiColours::lightGrey);
            g.setColour (UiColours::purple);
            for (int i = 0; i < 6; ++i)
                g.fillEllipse (24.0f + 110.0f * (float) i, 24.0f, 70.0f, 70.0f);
            g.setColour (UiColours::darkGrey);
            g.setFont (EmbeddedFonts::montserratMediumStrict (16.0f));
            g.drawText ("pikFOLD", getLocalBounds().removeFromBottom (36), juce::Justification::centred);
        }

        // Walks the children from the last one added to the first and returns the first dialog
        // host found, or nullptr when no dialog has been shown yet.
        WexDialog::EmbeddedDialogHost* host() const
        {
            for (int i = getNumChildComponents(); --i >= 0;)
                if (auto* h = dynamic_cast<WexDialog::EmbeddedDialogHost*> (getChildComponent (i)))
                    return h;
            return nullptr;
        }

        /** Runs the open dialog's fade-in to its end. */
        void settle()
        {
            // The clock only moves when told to, so it is moved 300 ms forward and the host's
            // timer is ticked once by hand; stopping the timer then keeps later pumps from ticking
            // it again.
            advanceClock (300.0);
            if (auto* h = host())
            {
                h->timerCallback();
                h->stopTimer();
            }
        }

        // Dereferences host() without a check, so it may only be called after a show function has
        // put a host on the stage; a content of another type throws through as.
        template <typename Content>
        Content& content() const  { return as<Content> (*host()->getDialogContent()); }
    };

    // Captures everything by value so the strings outlive this call; the dialog is shown with a
    // null callback, so its buttons close nothing. The optional `then` runs only after settling,
    // on the finished dialog, for example to hover a button.
    std::function<void (juce::Component&)> confirm (const juce::String& title, const juce::String& message,
                                                    const juce::String& ok, const juce::String& cancel,
                                                    std::function<void (WexDialog::ConfirmContent&)> then = nullptr)
    {
        return [=] (juce::Component& c)
        {
            auto& stage = as<DialogStage> (c);
            WexDialog::showConfirmDialog (&stage, title, message, ok, cancel, nullptr);
            stage.settle();
            if (then != nullptr)
                then (stage.content<WexDialog::ConfirmContent>());
        };
    }

    // Pumps 30 ms after settling so focus and other async updates reach the text editor before
    // `then` edits it, and 20 ms afterwards so the typing or hover is handled before the state is
    // rendered.
    std::function<void (juce::Component&)> nameDialog (const juce::String& suggestion,
                                                       std::function<void (WexDialog::PresetNameContent&)> then = nullptr)
    {
        return [=] (juce::Component& c)
        {
            auto& stage = as<DialogStage> (c);
            WexDialog::showPresetNameDialog (&stage, "Save Preset", "Enter a name for your preset.", suggestion, nullptr);
            stage.settle();
            pump (30);
            if (then != nullptr)
                then (stage.content<WexDialog::PresetNameContent>());
            pump (20);
        };
    }

    // Starts the hover animation towards 1, moves the frozen clock 250 ms and ticks the button
    // once, so the picture shows the hover state the animation is heading for.
    void hoverFully (BarButton& b)
    {
        b.animateHoverTo (1.0f);
        advanceClock (250.0);
        b.timerCallback();
    }

    //==========================================================================
    PresetMenuRow folder (const juce::String& name)   { return { PresetMenuRow::folder, name, name.toUpperCase(), false }; }
    // The shown name is the text after the last '/': "Factory/Kick Drum Huge" gives "Kick Drum
    // Huge". Folder rows instead show their name in capitals.
    PresetMenuRow preset (const juce::String& id, bool current = false)
    {
        return { PresetMenuRow::preset, id, id.fromLastOccurrenceOf ("/", false, false), current };
    }

    // Eleven rows in a fixed order: 0 Factory folder, 1 to 4 its presets, 5 User folder, 6 and 7
    // its presets, 8 separator, 9 save, 10 delete. The hoverRow indices 2, 9 and 10 in the entries
    // below depend on this order.
    std::vector<PresetMenuRow> menuRows()
    {
        return { folder ("Factory"), preset ("Factory/Default"), preset ("Factory/808 Transition"),
                 preset ("Factory/Kick Drum Huge", true), preset ("Factory/Mastering Crispy High End"),
                 folder ("User"), preset ("User/Kick 2"), preset ("User/Deep Sub With A Name Far Too Long To Fit"),
                 { PresetMenuRow::separator, {}, {}, false }, { PresetMenuRow::saveAction, {}, {}, false },
                 { PresetMenuRow::deleteAction, {}, {}, false } };
    }

    /** The call-out content over a dark stand-in, as the editor shows it. */
    struct CalloutView : public juce::Component
    {
        // The look-and-feel is set on this parent so the content uses it too. A deleteEnabled of
        // false gives the factory-preset variant with delete switched off.
        explicit CalloutView (bool deleteEnabled = true)
            : content (menuRows(), nullptr, nullptr, nullptr, deleteEnabled, &folders, nullptr)
        {
            setLookAndFeel (&calloutLook());
            content.preferredWidth = 320;
            addAndMakeVisible (content);
        }

        // Clears the look-and-feel before the members go away.
        ~CalloutView() override  { setLookAndFeel (nullptr); }

        void paint (juce::Graphics& g) override  { g.fillAll (UiColours::darkGrey); }
        // Takes the content's own height, which is why the "folded" state calls resized again
        // after changing the folders.
        void resized() override                  { content.setBounds (10, 6, 320, content.getHeight()); }

        // Aims at the middle of a 28 px row: row 9 gives y = 9 * 28 + 14 = 266 before the scroll
        // offset is taken off. The move is sent straight to the list's mouseMove.
        void hoverRow (int row)
        {
            auto& list = content.getList();
            const auto y = row * 28 + 14 - list.getViewport()->getViewPositionY();
            list.mouseMove (mouseAt (list, { 60.0f, (float) y }, {}));
        }

        // Must stay declared before content: content is handed a pointer to it while being
        // constructed.
        WexDialog::PresetCalloutContent::FolderExpansion folders;
        WexDialog::PresetCalloutContent content;
    };

    struct StateMenuView : public juce::Component
    {
        // Null callbacks, so the buttons do nothing. A pasteEnabled of false gives the look used
        // when there is nothing to paste.
        explicit StateMenuView (bool pasteEnabled)
            : menu ("Copy A to B", pasteEnabled, nullptr, nullptr, nullptr, nullptr, nullptr)
        {
            addAndMakeVisible (menu);
        }

        void paint (juce::Graphics& g) override  { g.fillAll (UiColours::lightGrey); }
        // The 160 x 128 menu sits 10 px in and 6 px down, inside the 180 x 140 entry.
        void resized() override                  { menu.setBounds (10, 6, 160, 128); }

        WexStateMenu menu;
    };
}

// Appends six entries. Each state gets a freshly created component, so states never carry over
// from one to the next.
void addDialogEntries (std::vector<Entry>& entries)
{
    // Twenty repeats of the sentence give a message far longer than the dialog, to show how it
    // wraps or overflows.
    const auto longMessage = juce::String::repeatedString ("We couldn't save this preset. Check that the folder can be written to. ", 20);

    entries.push_back ({ "dialog-confirm", 560, 400, UiColours::lightGrey,
                         [] { return std::make_unique<DialogStage>(); },
                         { { "question", confirm ("Overwrite Preset", "A preset named \"Kick 2\" already exists. Replace it?",
                                                  "Overwrite", "Cancel") },
                           { "report", confirm ("Preset not loaded", "We couldn't load this preset. Please try again.", "OK", {}) },
                           { "long-message", confirm ("Preset not saved", longMessage, "OK", {}) },
                           { "long-title", confirm ("A title much too long for the header row of a dialog like this one",
                                                    "Delete \"Kick 2\"?", "Delete", "Cancel") },
                           { "hover", confirm ("Delete Preset", "Delete \"Kick 2\"?", "Delete", "Cancel",
                                               [] (WexDialog::ConfirmContent& d) { hoverFully (d.okButton); }) } } });

    // The "empty" state passes an empty suggestion, so the name field starts blank.
    entries.push_back ({ "dialog-name", 700, 300, UiColours::lightGrey,
                         [] { return std::make_unique<DialogStage>(); },
                         { { "focused", nameDialog ("Kick Drum Huge") },
                           { "empty", nameDialog ({}) },
                           { "typed", nameDialog ("Kick Drum Huge", [] (WexDialog::PresetNameContent& d) { d.editor.insertTextAtCaret ("My Deep Sub"); }) },
                           { "hover-save", nameDialog ("Kick 2", [] (WexDialog::PresetNameContent& d) { hoverFully (d.actionButton); }) } } });

    // States without an apply keep the default no-op and show the call-out as it is first built.
    // "scrolled-to-top" moves the viewport to (0, 0) by hand.
    entries.push_back ({ "preset-callout", 340, 300, UiColours::darkGrey,
                         [] { return std::make_unique<CalloutView>(); },
                         { { "unfolded" },
                           { "folded", [] (juce::Component& c) { auto& v = as<CalloutView> (c); v.content.toggleFolder (folder ("Factory")); v.resized(); } },
                           { "hover-preset", [] (juce::Component& c) { as<CalloutView> (c).hoverRow (2); } },
                           { "hover-save", [] (juce::Component& c) { as<CalloutView> (c).hoverRow (9); } },
                           { "warning", [] (juce::Component& c) { as<CalloutView> (c).content.setFactoryPresetWarning (true); } },
                           { "scrolled-to-top", [] (juce::Component& c) { as<CalloutView> (c).content.getList().getViewport()->setViewPosition (0, 0); } } } });

    // Row 10 is the delete action, hovered here while it is switched off.
    entries.push_back ({ "preset-callout-factory", 340, 300, UiColours::darkGrey,
                         [] { return std::make_unique<CalloutView> (false); },
                         { { "delete-off" },
                           { "delete-off-hover", [] (juce::Component& c) { as<CalloutView> (c).hoverRow (10); } } } });

    // copyButton and firstButton are hovered fully, as on the dialogs, so the picture does not
    // catch them halfway.
    entries.push_back ({ "state-menu", 180, 140, UiColours::lightGrey,
                         [] { return std::make_unique<StateMenuView> (true); },
                         { { "idle" },
                           { "hover", [] (juce::Component& c) { hoverFully (as<StateMenuView> (c).menu.copyButton); } },
                           { "hover-first", [] (juce::Component& c) { hoverFully (as<StateMenuView> (c).menu.firstButton); } } } });

    entries.push_back ({ "state-menu-nothing-to-paste", 180, 140, UiColours::lightGrey,
                         [] { return std::make_unique<StateMenuView> (false); },
                         { { "idle" } } });
}

} // namespace gallery
