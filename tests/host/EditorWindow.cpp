/*
 * Hosts the plug-in's editor in a real top-level window while an audio thread loops a demo signal
 * through the plug-in. EditorWindowSession prepares the plug-in and starts the audio when
 * constructed, and open creates the editor and waits for it to show. pump runs the message loop,
 * waitUntilSettled waits for the editor's size to stop changing, and clickBackground and
 * typeLetters send synthesised input through the X display. The audio and message threads share
 * the plug-in, under its callback lock, and three atomics.
 */
#include "EditorWindow.h"

#include "HostCore.h"
#include "XDisplay.h"

namespace juce
{
    // JUCE's Linux message loop step (juce_linux_Messaging.cpp).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace pikfoldhost
{

juce::File interfaceSizeSettingsFile()
{
    // Beside the shortcuts preference: <user application data>/wexLAB.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("wexLAB").getChildFile ("Rescale-pikFOLD.settings");
}

bool storeInterfaceSize (int percent, juce::String& error)
{
    const auto file = interfaceSizeSettingsFile();

    if (! file.getParentDirectory().createDirectory())
    {
        error = "cannot create " + file.getParentDirectory().getFullPathName();
        return false;
    }

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // The properties file reads the file's existing contents, so other stored values stay and only
    // "percent" is replaced.
    juce::PropertiesFile settings (file, options);
    settings.setValue ("percent", percent);

    if (! settings.saveIfNeeded())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid())
        return false;

    // Deleted first because a JUCE FileOutputStream on an existing file writes at its end, which
    // would leave the old bytes before the new image.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out) && (out.flush(), out.getStatus().wasOk());
}

//==============================================================================
/** Plays the demo signal (or silence) through the plug-in in real time. */
class EditorWindowSession::AudioThread : public juce::Thread
{
public:
    AudioThread (EditorWindowSession& s, double rate, int block)
        : juce::Thread ("pikfold-host audio"), session (s), sampleRate (rate), blockSize (block),
          signal (makeDemoSignal (rate)), buffer (2, block)
    {
    }

    ~AudioThread() override  { stopThread (2000); }

    void run() override
    {
        juce::MidiBuffer midi;
        const double blockMs = 1000.0 * blockSize / sampleRate;
        double next = juce::Time::getMillisecondCounterHiRes();
        int position = 0;

        while (! threadShouldExit())
        {
            // The silent flag is read per sample, so setSilent takes effect within a block; the
            // read index wraps at the signal's length, so the demo signal loops.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, session.silent.load() ? 0.0f
                                                                   : signal.getSample (ch, (position + i) % signal.getNumSamples()));

            position = (position + blockSize) % signal.getNumSamples();

            {
                // processBlock runs under the plug-in's callback lock, so message-thread work that
                // takes the same lock does not overlap it.
                const juce::ScopedLock sl (session.plugin.getCallbackLock());
                session.plugin.processBlock (buffer, midi);
            }

            session.processedBlocks.fetch_add (1);
            // The deadline advances by whole periods (512 samples at 48000 Hz give about 10.67
            // ms), so wake-up jitter does not accumulate. When processing falls behind, the
            // deadline restarts from now instead of running blocks back to back.
            next += blockMs;
            const auto remaining = next - juce::Time::getMillisecondCounterHiRes();

            if (remaining > 0.0)
                wait ((int) remaining);
            else
                next = juce::Time::getMillisecondCounterHiRes();
        }
    }

private:
    EditorWindowSession& session;
    const double sampleRate;
    const int blockSize;
    juce::AudioBuffer<float> signal, buffer;
};

//==============================================================================
class EditorWindowSession::Window : public juce::DocumentWindow
{
public:
    explicit Window (EditorWindowSession& s)
        : juce::DocumentWindow ("pikFOLD", juce::Colours::black, juce::DocumentWindow::closeButton, true),
          session (s)
    {
        setUsingNativeTitleBar (true);
    }

    // Only raises the flag; the window stays up until the session is destroyed, and the caller
    // polls isCloseRequested.
    void closeButtonPressed() override  { session.closeRequested.store (true); }

private:
    EditorWindowSession& session;
};

//==============================================================================
EditorWindowSession::EditorWindowSession (juce::AudioPluginInstance& p, double sampleRate, int blockSize)
    : plugin (p)
{
    setChannelLayout (plugin, 2);
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);

    // The audio starts here, before open, so blocks are processed even before an editor exists.
    audio = std::make_unique<AudioThread> (*this, sampleRate, blockSize);
    audio->startThread (juce::Thread::Priority::high);
}

EditorWindowSession::~EditorWindowSession()
{
    // Audio stops first so no block runs while the editor goes away. The window lets go of the
    // editor it does not own before both are destroyed, and the pump lets queued messages run
    // before the plug-in releases its resources.
    audio.reset();

    if (window != nullptr)
        window->clearContentComponent();

    window.reset();
    editor.reset();
    pump (50);
    plugin.releaseResources();
}

bool EditorWindowSession::open (juce::String& error)
{
    xdisplay::installForgivingErrorHandler();

    if (! plugin.hasEditor())
    {
        error = "the plug-in has no editor";
        return false;
    }

    editor.reset (plugin.createEditorIfNeeded());

    if (editor == nullptr)
    {
        error = "the plug-in did not create its editor";
        return false;
    }

    window = std::make_unique<Window> (*this);
    window->setContentNonOwned (editor.get(), true);
    window->setTopLeftPosition (16, 16);
    window->setVisible (true);
    window->toFront (true);

    const auto end = juce::Time::getMillisecondCounter() + 3000;

    while (! editor->isShowing() && juce::Time::getMillisecondCounter() < end)
        pump (10);

    if (! editor->isShowing())
    {
        error = "the editor's window did not show (is there a display?)";
        return false;
    }

    return true;
}

bool EditorWindowSession::clickBackground()
{
    const auto area = getEditorScreenArea();

    if (area.isEmpty())
        return false;

    // The click point is given for an editor 896 pixels wide and scaled by the current width: at
    // 1344 pixels the scale is 1.5, so the click lands 672 right and 90 down from the editor's
    // top-left corner.
    const auto scale = (double) area.getWidth() / 896.0;
    const auto at = area.getTopLeft() + juce::Point<int> (juce::roundToInt (448 * scale), juce::roundToInt (60 * scale));

    if (! xdisplay::moveMouse (at.x, at.y))
        return false;

    pump (30);
    // Pumps separate press and release so the window sees one click; the result tells whether the
    // press was sent.
    const bool clicked = xdisplay::pressLeftButton (true);
    pump (40);
    xdisplay::pressLeftButton (false);
    pump (100);
    return clicked;
}

bool EditorWindowSession::typeLetters (const juce::String& letters)
{
    for (auto c : letters)
    {
        // A one-letter lower-case key name; an upper-case letter is sent with Shift, so "B"
        // becomes "b" with Shift held, and each letter gets 80 ms to be handled.
        const char name[] { (char) juce::CharacterFunctions::toLowerCase (c), 0 };

        if (! juce::CharacterFunctions::isLetter (c) || c > 127 || ! xdisplay::typeKey (name, juce::CharacterFunctions::isUpperCase (c)))
            return false;

        pump (80);
    }

    return true;
}

void EditorWindowSession::pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

void EditorWindowSession::waitUntilSettled (int stableMs, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    auto lastArea = getEditorScreenArea();
    auto stableSince = juce::Time::getMillisecondCounter();

    while (juce::Time::getMillisecondCounter() < end)
    {
        pump (20);
        const auto area = getEditorScreenArea();

        // Any change of area restarts the stable period; if the timeout passes first, the method
        // simply returns, reporting nothing.
        if (area != lastArea)
        {
            lastArea = area;
            stableSince = juce::Time::getMillisecondCounter();
        }
        else if (juce::Time::getMillisecondCounter() - stableSince >= (juce::uint32) stableMs)
        {
            return;
        }
    }
}

juce::Rectangle<int> EditorWindowSession::getEditorScreenArea() const
{
    if (editor == nullptr || ! editor->isShowing())
        return {};

    // Converted to physical screen pixels, the coordinates that clickBackground and the grabs pass
    // to the X display; at a display scale of 2, an editor 896 logical pixels wide covers 1792.
    return juce::Desktop::getInstance().getDisplays().logicalToPhysical (editor->getScreenBounds());
}

juce::Image EditorWindowSession::grabEditor() const
{
    return grabScreenArea (getEditorScreenArea());
}

juce::Image EditorWindowSession::grabScreenArea (juce::Rectangle<int> area) const
{
    const auto pixels = xdisplay::grabScreenArea (area.getX(), area.getY(), area.getWidth(), area.getHeight());

    if (pixels.empty())
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            data.setPixelColour (x, y, juce::Colour (pixels[(size_t) (y * area.getWidth() + x)]));

    return image;
}

} // namespace pikfoldhost
