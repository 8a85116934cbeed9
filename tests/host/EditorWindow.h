#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

/** The plug-in's own editor in a real top-level window, as a DAW shows it:
    created through the plug-in wrapper, put into a DocumentWindow that
    follows its size, with a demo signal playing through the plug-in on an
    audio thread of the host's own, so the meter moves. Message thread. */
namespace pikfoldhost
{

/** The per-user settings file of the plug-in's interface size. */
juce::File interfaceSizeSettingsFile();

/** Stores the interface size (75, 100, 150 or 200 %) that the plug-in's
    editor takes when it opens; false, with a reason, when it cannot. */
bool storeInterfaceSize (int percent, juce::String& error);

class EditorWindowSession
{
public:
    /** The plug-in must be loaded; the session sets it to stereo, prepares it
        and starts the audio. */
    explicit EditorWindowSession (juce::AudioPluginInstance& plugin, double sampleRate = 48000.0, int blockSize = 512);
    ~EditorWindowSession();

    /** Creates the plug-in's editor and shows it; false, with a reason, when
        the plug-in has none or it cannot be shown. */
    bool open (juce::String& error);

    /** Runs the message loop for a while (the plug-in's window lives on it). */
    static void pump (int milliseconds);

    /** Pumps until the editor's size has stayed the same for `stableMs`. */
    void waitUntilSettled (int stableMs = 600, int timeoutMs = 5000);

    juce::AudioProcessorEditor* getEditor() const noexcept  { return editor.get(); }

    /** Where the plug-in's editor is on the screen, in screen pixels. */
    juce::Rectangle<int> getEditorScreenArea() const;

    /** A click on the window's background (below the top bar, between the two
        sections), as a user makes before typing: it moves the keyboard focus
        into the plug-in's window. */
    bool clickBackground();

    /** Types letters into the focused window with synthesised key presses
        (an upper-case letter with Shift held); false when one cannot be sent. */
    static bool typeLetters (const juce::String& letters);

    /** What the X server shows in the editor's area (the embedded plug-in
        window included); invalid without a display. */
    juce::Image grabEditor() const;
    juce::Image grabScreenArea (juce::Rectangle<int> screenArea) const;

    bool isCloseRequested() const noexcept  { return closeRequested.load(); }
    int getProcessedBlocks() const noexcept { return processedBlocks.load(); }

    /** Silence instead of the demo signal (or back). */
    void setSilent (bool shouldBeSilent) noexcept  { silent.store (shouldBeSilent); }

private:
    class AudioThread;
    class Window;

    juce::AudioPluginInstance& plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<Window> window;
    std::unique_ptr<AudioThread> audio;
    std::atomic<bool> closeRequested { false };
    std::atomic<bool> silent { false };
    std::atomic<int> processedBlocks { 0 };
};

/** Writes an image as a PNG file (replacing the file); false on failure. */
bool writePng (const juce::Image&, const juce::File&);

} // namespace pikfoldhost
