#include "PresetTestSupport.h"

#include "presets/ShippedPresets.h"

using namespace presettest;

// The factory presets are product data: they must load, and their values must
// do what their names promise.
TEST (FactoryPresets, EveryPresetLoadsAndKeepsItsPromise)
{
    PikFOLDAudioProcessor processor;
    auto& manager = *processor.presetManager;

    int checked = 0;

    for (const auto& preset : pikfold::getShippedPresets())
    {
        const auto name = preset.fileName.upToLastOccurrenceOf (".wex", false, true);
        SCOPED_TRACE (name.toStdString());

        const auto file = manager.resolvePresetFile ("Factory/" + name);
        ASSERT_TRUE (file.existsAsFile());
        ASSERT_TRUE (manager.loadPresetFile (file));
        ++checked;

        auto v = [&processor] (const char* id) { return plainValue (processor, id); };

        EXPECT_LE (v ("outputGain"), 0.0f);   // saturation adds level: presets never add more
        EXPECT_FLOAT_EQ (v ("bypassOn"), 0.0f);

        if (name == "Default")
            continue;

        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<pikFOLDParams>\r\n"));
        EXPECT_EQ (text.indexOf ("<PARAM "), text.indexOf ("  <PARAM id=\"bassAmplitude\"") + 2);

        if (name.startsWith ("Mastering"))
        {
            // Gentle: low drive, partly dry, soft limiting, no extra push.
            EXPECT_LE (v ("bassDrive"), 20.0f);
            EXPECT_LE (v ("mainDriveSaturation"), 20.0f);
            EXPECT_LE (v ("pik"), 5.0f);
            EXPECT_LE (v ("globalMix"), 60.01f);
            EXPECT_GE (v ("headroom"), 0.5f);
            EXPECT_NE (v ("clipMode"), 2.0f);
            EXPECT_GE (v ("outputGain"), -1.0f);
            continue;
        }

        if (name.contains ("Huge") || name.contains ("Massive") || name.contains ("Big Low End"))
        {
            // A strong LOW band, low down.
            EXPECT_LE (v ("bassFrequency"), 70.0f);
            EXPECT_GE (v ("bassDrive"), 50.0f);
            EXPECT_GE (v ("bassDriveAmount"), 0.9f);
            EXPECT_GE (v ("bassAmplitude"), 40.0f);
            EXPECT_GT (v ("bassDrive"), v ("mainDriveSaturation"));
        }

        if (name.contains ("Crunchy") || name.contains ("Crack") || name.contains ("Metal") || name.contains ("In Yo Face"))
        {
            // Audible distortion in the HI band or grit in the LOW band.
            EXPECT_GE (juce::jmax (v ("mainDriveSaturation"), v ("pik")), 50.0f);
        }

        if (name.contains ("Brighter") || name.contains ("Detail") || name.contains ("Crack") || name.contains ("Ear Wax"))
        {
            EXPECT_GE (v ("mainDriveFrequency"), 2500.0f);
            EXPECT_GE (v ("mainDriveAmount"), 0.45f);
        }

        if (name.startsWith ("Snare"))
        {
            EXPECT_GE (v ("bassFrequency"), 150.0f);   // the body of a snare, not sub
        }
    }

    EXPECT_EQ (checked, 27);
}
