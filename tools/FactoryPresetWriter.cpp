// Writes the factory presets into resources/presets with the plug-in's own
// preset writer, from the values listed here.
//
//   pikfold_factory_preset_writer [folder]          writes the 27 files (default: resources/presets)
//   pikfold_factory_preset_writer --check [folder]  exits 1 unless the files there are what it writes
//
// Default.wex has a fixed form of its own (a preset document wrapping the
// parameter defaults) and is written as text.

#include "presets/PresetManager.h"
#include "presets/ShippedPresets.h"
#include "processor/BareParameterProcessor.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <map>

namespace
{

using namespace pikfold::ParamId;

struct FactoryPreset
{
    const char* fileName;
    std::map<juce::String, float> values;   // every parameter but the bypass
};

// LOW band: bassFrequency (Hz), bassAmplitude (reso %), bassDrive (%),
// bassDriveAmount (mix 0..1), pik (grit %). HI band: mainDriveFrequency (Hz),
// mainDriveQ (width %), mainDriveSaturation (drive %), mainDriveAmount (mix 0..1).
// headroom below 0.5 drives the saturating stages harder. clipMode: 0 OFF, 1 SAFE, 2 AGGRO.
FactoryPreset make (const char* fileName,
                    float inGain, float outGain, float headroomValue, bool trafo, int limiter, float mix,
                    float lowFreq, float lowReso, float lowDrive, float lowMix, float grit,
                    float hiFreq, float hiWidth, float hiDrive, float hiMix)
{
    return { fileName, {
        { inputGain, inGain }, { outputGain, outGain }, { headroom, headroomValue },
        { trafoOn, trafo ? 1.0f : 0.0f }, { wetPolarity, 0.0f }, { msDelayForPhase, 0.0f },
        { globalMix, mix }, { clipMode, (float) limiter },
        { bassFrequency, lowFreq }, { bassAmplitude, lowReso }, { bassDrive, lowDrive },
        { bassDriveAmount, lowMix }, { pik, grit },
        { mainDriveFrequency, hiFreq }, { mainDriveQ, hiWidth }, { mainDriveSaturation, hiDrive },
        { mainDriveAmount, hiMix } } };
}

std::vector<FactoryPreset> factoryPresets()
{
    //            file                                    in    out   head  trafo lim  mix    | LOW: freq reso drive mix  grit | HI: freq width drive mix
    return {
        make ("808 Transition.wex",                    0.0f, -2.5f, 0.45f, true, 1, 100.0f,    48.0f, 35.0f, 55.0f, 0.80f, 30.0f,  1800.0f, 50.0f, 15.0f, 0.30f),
        make ("Acoustic Guitar Less Transient-y.wex",  0.0f, -1.5f, 0.35f, true, 1,  70.0f,   110.0f, 10.0f, 15.0f, 0.50f,  0.0f,  3500.0f, 60.0f, 20.0f, 0.35f),
        make ("Drum Overheads Analog Detail.wex",      0.0f, -1.0f, 0.45f, true, 1,  85.0f,    80.0f, 10.0f, 15.0f, 0.40f,  0.0f,  6000.0f, 65.0f, 35.0f, 0.55f),
        make ("Drum Rooms Big Low End.wex",            0.0f, -3.0f, 0.40f, true, 1, 100.0f,    70.0f, 40.0f, 50.0f, 0.90f, 20.0f,  2500.0f, 50.0f, 20.0f, 0.40f),
        make ("Kick Drum Huge.wex",                    0.0f, -4.0f, 0.40f, true, 1, 100.0f,    55.0f, 60.0f, 70.0f, 1.00f, 45.0f,  3200.0f, 40.0f, 25.0f, 0.40f),
        make ("Kick Drum Metal Tone.wex",              0.0f, -4.0f, 0.35f, true, 1, 100.0f,    65.0f, 30.0f, 45.0f, 0.70f, 60.0f,  4500.0f, 35.0f, 60.0f, 0.70f),
        make ("Live Bass Crunchy.wex",                 0.0f, -3.0f, 0.40f, true, 1, 100.0f,    90.0f, 20.0f, 55.0f, 0.80f, 55.0f,  1200.0f, 55.0f, 50.0f, 0.60f),
        make ("Live Bass In Yo Face.wex",              2.0f, -5.0f, 0.30f, true, 2, 100.0f,    80.0f, 30.0f, 70.0f, 0.90f, 40.0f,   900.0f, 60.0f, 65.0f, 0.70f),
        make ("Live Bass Massive Lows.wex",            0.0f, -3.0f, 0.45f, true, 1, 100.0f,    50.0f, 55.0f, 50.0f, 1.00f, 15.0f,  1500.0f, 50.0f, 10.0f, 0.25f),
        make ("Live Bass Push N Roll.wex",             0.0f, -2.0f, 0.45f, true, 1, 100.0f,    70.0f, 25.0f, 40.0f, 0.75f, 25.0f,  1100.0f, 50.0f, 35.0f, 0.50f),
        make ("Loop Beat Excitement 1.wex",            0.0f, -2.0f, 0.45f, true, 1,  80.0f,    60.0f, 25.0f, 35.0f, 0.70f, 20.0f,  5000.0f, 60.0f, 40.0f, 0.60f),
        make ("Loop Beat Excitement 2.wex",            0.0f, -4.0f, 0.35f, true, 2, 100.0f,    75.0f, 35.0f, 55.0f, 0.80f, 45.0f,  3500.0f, 45.0f, 60.0f, 0.70f),
        make ("Mastering Crispy High End.wex",         0.0f, -0.5f, 0.55f, true, 1,  60.0f,    40.0f,  5.0f,  5.0f, 0.20f,  0.0f,  9000.0f, 70.0f, 18.0f, 0.30f),
        make ("Mastering Magic Settings.wex",          0.0f, -0.5f, 0.55f, true, 1,  50.0f,    45.0f, 10.0f, 12.0f, 0.30f,  0.0f,  5000.0f, 60.0f, 12.0f, 0.25f),
        make ("Mastering Rounded Low End.wex",         0.0f, -0.5f, 0.55f, true, 1,  60.0f,    45.0f, 15.0f, 18.0f, 0.40f,  5.0f,  2000.0f, 50.0f,  0.0f, 0.10f),
        make ("Mix Ear Wax Removal.wex",               0.0f, -1.5f, 0.50f, true, 1,  75.0f,    60.0f,  0.0f, 10.0f, 0.30f,  0.0f,  3000.0f, 55.0f, 45.0f, 0.50f),
        make ("Mix Happy Days.wex",                    0.0f, -1.5f, 0.45f, true, 1,  70.0f,    60.0f, 20.0f, 30.0f, 0.60f, 10.0f,  4000.0f, 60.0f, 30.0f, 0.50f),
        make ("Piano Pushing Pianos.wex",              0.0f, -2.0f, 0.40f, true, 1,  75.0f,   100.0f, 10.0f, 25.0f, 0.50f,  0.0f,  2500.0f, 65.0f, 35.0f, 0.50f),
        make ("Snare Big Thump.wex",                   0.0f, -3.0f, 0.40f, true, 1, 100.0f,   160.0f, 45.0f, 50.0f, 0.85f, 20.0f,  5000.0f, 50.0f, 20.0f, 0.35f),
        make ("Snare Saturated Crack.wex",             0.0f, -4.0f, 0.35f, true, 2, 100.0f,   180.0f, 20.0f, 30.0f, 0.50f, 10.0f,  3000.0f, 40.0f, 70.0f, 0.80f),
        make ("Synth Bass Crunchy Mids.wex",           0.0f, -4.0f, 0.40f, true, 1, 100.0f,    70.0f, 20.0f, 45.0f, 0.70f, 50.0f,   800.0f, 45.0f, 65.0f, 0.70f),
        make ("Synth Bass Massive Low End.wex",        0.0f, -4.0f, 0.40f, true, 1, 100.0f,    45.0f, 55.0f, 60.0f, 1.00f, 30.0f,  1500.0f, 50.0f, 10.0f, 0.20f),
        make ("Toms Deeper Tone.wex",                  0.0f, -3.0f, 0.45f, true, 1, 100.0f,    85.0f, 45.0f, 40.0f, 0.80f, 15.0f,  3000.0f, 50.0f, 10.0f, 0.20f),
        make ("Vox DAT Voice.wex",                     0.0f, -2.0f, 0.40f, true, 1,  70.0f,   120.0f,  5.0f, 10.0f, 0.20f,  0.0f,  2500.0f, 35.0f, 55.0f, 0.60f),
        make ("Vox Pop Push.wex",                      0.0f, -2.0f, 0.45f, true, 1,  80.0f,   150.0f, 10.0f, 20.0f, 0.40f,  0.0f,  4500.0f, 55.0f, 45.0f, 0.55f),
        make ("Vox Warmer N Brighter.wex",             0.0f, -1.5f, 0.45f, true, 1,  75.0f,   180.0f, 15.0f, 25.0f, 0.50f,  0.0f,  7000.0f, 65.0f, 30.0f, 0.45f),
    };
}

const char* const defaultPresetText =
    "<pikFOLDPreset isDefault=\"true\" pluginVersion=\"0.2.0\">\n"
    "  <STATE>\n"
    "    <pikFOLDParams isStateA=\"1\">\n"
    "      <PARAM id=\"bypassOn\" value=\"0\"/>\n"
    "      <PARAM id=\"inputGain\" value=\"0.0\"/>\n"
    "      <PARAM id=\"outputGain\" value=\"0.0\"/>\n"
    "      <PARAM id=\"headroom\" value=\"0.5\"/>\n"
    "      <PARAM id=\"trafoOn\" value=\"1\"/>\n"
    "      <PARAM id=\"wetPolarity\" value=\"0.0\"/>\n"
    "      <PARAM id=\"msDelayForPhase\" value=\"0.0\"/>\n"
    "      <PARAM id=\"globalMix\" value=\"100.0\"/>\n"
    "      <PARAM id=\"clipMode\" value=\"0\"/>\n"
    "      <PARAM id=\"bassFrequency\" value=\"50.0\"/>\n"
    "      <PARAM id=\"bassAmplitude\" value=\"0.0\"/>\n"
    "      <PARAM id=\"bassDrive\" value=\"0.0\"/>\n"
    "      <PARAM id=\"bassDriveAmount\" value=\"1.0\"/>\n"
    "      <PARAM id=\"pik\" value=\"0.0\"/>\n"
    "      <PARAM id=\"mainDriveFrequency\" value=\"2000.0\"/>\n"
    "      <PARAM id=\"mainDriveQ\" value=\"50.0\"/>\n"
    "      <PARAM id=\"mainDriveSaturation\" value=\"0.0\"/>\n"
    "      <PARAM id=\"mainDriveAmount\" value=\"1.0\"/>\n"
    "    </pikFOLDParams>\n"
    "  </STATE>\n"
    "</pikFOLDPreset>\n";

/** The normalised value nearest to the plain one whose plain value is exactly
    the one asked for, when there is one, so the files carry round numbers. */
float normalisedFor (const juce::RangedAudioParameter& parameter, float value)
{
    const auto first = parameter.convertTo0to1 (value);
    auto below = first, above = first;

    for (int step = 0; step < 256; ++step)
    {
        // Each step checks below before above, so at equal distance the lower candidate wins; the
        // first step checks the starting guess twice.
        for (auto candidate : { below, above })
            if (parameter.convertFrom0to1 (candidate) == value)
                return candidate;

        // nextafter towards 0 and towards 1 stops moving once it reaches that bound, so the walk
        // never leaves the 0..1 range.
        below = std::nextafter (below, 0.0f);
        above = std::nextafter (above, 1.0f);
    }

    // If no exact match is found within 256 steps each way, the range's own guess is kept.
    return first;
}

/** The presets listed here are exactly the shipped ones (the list in
    resources/ResourceList.h): a preset added there needs its values here. */
bool coversTheShippedList()
{
    // Default.wex is listed here although it has no row in factoryPresets, because it is written
    // from defaultPresetText.
    juce::StringArray listed { "Default.wex" }, shipped;

    for (const auto& preset : factoryPresets())
        listed.add (preset.fileName);

    for (const auto& preset : pikfold::getShippedPresets())
        shipped.add (preset.fileName);

    // The size check also catches a name listed twice on one side, which the two contains checks
    // alone would let through.
    bool ok = listed.size() == shipped.size();

    // Every mismatch in either direction is reported before returning, not just the first one.
    for (const auto& name : shipped)
    {
        if (! listed.contains (name))
        {
            std::cerr << "no values for the shipped preset " << name << "\n";
            ok = false;
        }
    }

    for (const auto& name : listed)
    {
        if (! shipped.contains (name))
        {
            std::cerr << "not a shipped preset: " << name << "\n";
            ok = false;
        }
    }

    return ok;
}

bool writeAll (const juce::File& folder)
{
    // Nothing at all is written unless both lists match.
    if (! coversTheShippedList())
        return false;

    // An existing folder is accepted; only a failure to create one stops the run.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return false;
    }

    // Only the parameter state, so that the writer sees exactly the tree the
    // plug-in has.
    pikfold::BareParameterProcessor holder ("pikFOLD", "pikFOLDParams", pikfold::createParameterLayout());

    for (const auto& preset : factoryPresets())
    {
        // Each preset must set every tracked parameter once; a missing ID, or an ID given twice
        // and merged in the map, changes this count.
        if (preset.values.size() != (size_t) pikfold::numTrackedParameters)
        {
            std::cerr << preset.fileName << ": " << preset.values.size() << " values\n";
            return false;
        }

        // Resets every parameter to its default before each preset, so a parameter the row does
        // not set cannot keep the previous preset's value.
        for (auto* parameter : holder.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());

        for (const auto& [id, value] : preset.values)
        {
            // Looks the ID up in the same tree the plug-in builds; an unknown ID stops the whole
            // run.
            auto* parameter = holder.state.getParameter (id);

            if (parameter == nullptr)
            {
                std::cerr << preset.fileName << ": no parameter " << id << "\n";
                return false;
            }

            // Uses the normalised value whose plain value is exactly the table's, so a file
            // carries 0.45 rather than a neighbouring float.
            parameter->setValueNotifyingHost (normalisedFor (*parameter, value));
        }

        // The plug-in's own writer turns the current parameter tree into the file. A nonzero code
        // stops the run, and files written before it stay in the folder.
        const auto result = pikfold::writePresetFile (holder.state, folder.getChildFile (preset.fileName));

        if (result.code != 0)
        {
            std::cerr << preset.fileName << ": " << result.message << "\n";
            return false;
        }
    }

    // Written last as 8-bit text with no byte-order mark and \n line ends, so --check can compare
    // its bytes.
    return folder.getChildFile ("Default.wex").replaceWithText (defaultPresetText, false, false, "\n");
}

int run (const juce::StringArray& args)
{
    // --check may stand anywhere among the arguments; the first argument left after removing it is
    // taken as the folder.
    const bool check = args.contains ("--check");
    juce::StringArray rest (args);
    rest.removeString ("--check");

    // Without a folder argument the presets go into the source tree given by PIKFOLD_SOURCE_DIR. A
    // given folder is taken relative to the working directory, and an absolute path is used as it
    // is.
    const auto folder = rest.isEmpty() ? juce::File (PIKFOLD_SOURCE_DIR).getChildFile ("resources/presets")
                                       : juce::File::getCurrentWorkingDirectory().getChildFile (rest[0]);

    // Exit codes: 0 means written or identical, 1 means some file differs, 2 means the set could
    // not be written.
    if (! check)
        return writeAll (folder) ? 0 : 2;

    // Check mode first writes a full set to a scratch path, so it compares against exactly what a
    // normal run would produce.
    juce::TemporaryFile scratch;
    const auto written = scratch.getFile();

    if (! writeAll (written))
        return 2;

    int differences = 0;

    // Only the files of the fresh set are compared; a file missing from the target folder counts
    // as a difference, as does any changed byte.
    for (const auto& file : written.findChildFiles (juce::File::findFiles, false, "*.wex"))
    {
        juce::MemoryBlock expected, existing;
        file.loadFileAsData (expected);

        if (! folder.getChildFile (file.getFileName()).loadFileAsData (existing) || existing != expected)
        {
            std::cerr << "differs: " << folder.getChildFile (file.getFileName()).getFullPathName() << "\n";
            ++differences;
        }
    }

    // Removes the scratch folder and every file written into it.
    written.deleteRecursively();
    return differences == 0 ? 0 : 1;
}

} // namespace

int main (int argc, char** argv)
{
    // Sets up JUCE's GUI side, including its message manager, for as long as run needs it.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    // Starts at 1 so that argv[0], the program path, is skipped.
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    return run (args);
}
