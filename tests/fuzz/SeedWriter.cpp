// Writes the seed corpora that are made by the plug-in itself: host state
// chunks of a few real sessions. Run by hand; its output is committed:
//   fuzz_seed_writer <tests/fuzz/corpus>

#include "FuzzSupport.h"

#include "processor/PikFOLDAudioProcessor.h"

#include <iostream>

namespace
{
    // Turns a plain value (dB, percent, Hz or mode index) into the parameter's 0..1 value through
    // its own range and sets it with host notification, as a host edit would; the id must name a
    // parameter of the processor.
    void set (PikFOLDAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Saves exactly the chunk getStateInformation hands a host, under the given name; an older
    // file of that name is replaced.
    void save (PikFOLDAudioProcessor& p, const juce::File& folder, const juce::String& name)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        folder.getChildFile (name).replaceWithData (chunk.getData(), chunk.getSize());
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: fuzz_seed_writer <corpus folder>\n";
        return 2;
    }

    fuzzsupport::initialiseProcess();
    // A relative folder argument is taken from the working directory, and the chunks go into its
    // state_chunk subfolder.
    const auto chunks = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getChildFile ("state_chunk");
    chunks.createDirectory();

    PikFOLDAudioProcessor p;
    save (p, chunks, "fresh-instance");

    // Slot A's baseline is captured before the three edits, so they leave slot A modified.
    p.prepareToPlay (48000.0, 512);
    p.captureBaseline (0);
    set (p, "inputGain", -3.5f);
    set (p, "bassDrive", 60.0f);
    set (p, "clipMode", 2.0f);
    // Runs the poller's tick by hand, so whatever it updates from these edits is in place before
    // the save.
    p.messagePoller.timerCallback();
    save (p, chunks, "slot-a-modified");

    p.selectSlotB();
    set (p, "globalMix", 40.0f);
    set (p, "mainDriveFrequency", 6000.0f);
    set (p, "bypassOn", 1.0f);
    p.setSlotPresetName (1, "User/My Bass");
    // B's baseline is taken after its edits and its name, so B is saved live, bypassed and
    // unmodified.
    p.captureBaseline (1);
    save (p, chunks, "slot-b-live-bypassed");

    p.resetSlotToDefaults (0);
    p.setBassResoPostDrive (false);
    save (p, chunks, "slot-a-reset-reso-before");

    std::cout << "wrote " << chunks.getNumberOfChildFiles (juce::File::findFiles) << " chunks to "
              << chunks.getFullPathName() << "\n";
    return 0;
}
