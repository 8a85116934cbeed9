#include "SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace soundtest;

namespace
{
    using Settings = std::vector<std::pair<const char*, float>>;

    void apply (PikFOLDAudioProcessor& p, const Settings& settings)
    {
        for (const auto& [id, value] : settings)
            setParameter (p, id, value);
    }

    /** A control glides while the section that uses it is off; then the
        section comes on. */
    struct Case
    {
        const char* name;
        Settings start;    // at preparation
        Settings glideTo;  // set after 0.1 s; the section is off throughout
        Settings switchOn; // set after 0.4 s
    };

    const Case cases[] {
        { "HI band", { { "mainDriveAmount", 0.0f }, { "mainDriveSaturation", 60.0f }, { "mainDriveFrequency", 2000.0f } },
                     { { "mainDriveFrequency", 8000.0f } }, { { "mainDriveAmount", 1.0f } } },
        { "HI width", { { "mainDriveAmount", 0.0f }, { "mainDriveSaturation", 60.0f }, { "mainDriveQ", 0.0f } },
                      { { "mainDriveQ", 100.0f } }, { { "mainDriveAmount", 1.0f } } },
        { "grit", { { "pik", 0.0f }, { "bassFrequency", 40.0f } },
                  { { "bassFrequency", 120.0f } }, { { "pik", 80.0f } } },
        { "LOW drive", { { "bassDriveAmount", 0.0f }, { "bassDrive", 0.0f } },
                       { { "bassDrive", 100.0f } }, { { "bassDriveAmount", 1.0f } } },
    };

    /** RMS of (a - b) over RMS of b, both channels, from sample `from` on. */
    double relativeRmsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from)
    {
        double difference = 0.0, reference = 0.0;

        for (int c = 0; c < a.getNumChannels(); ++c)
        {
            for (int i = from; i < a.getNumSamples(); ++i)
            {
                const double d = (double) a.getSample (c, i) - (double) b.getSample (c, i);
                difference += d * d;
                reference += (double) b.getSample (c, i) * b.getSample (c, i);
            }
        }

        return std::sqrt (difference / reference);
    }
}

TEST (SectionOffGlide, ASectionSwitchedOnAfterAGlideSoundsLikeAFreshInstance)
{
    // The glided instance runs the whole story; the fresh one is prepared at
    // the glided values and sees only the switch. Once the filters that ran
    // through the glide have forgotten it, both must sound the same (up to
    // the last coefficient refresh lying within its change threshold).
    for (const auto& c : cases)
    {
        for (double rate : { 44100.0, 48000.0, 96000.0 })
        {
            for (int blockSize : { 32, 512, 1000, 4096 })
            {
                const auto label = std::string (c.name) + " at " + std::to_string ((int) rate) + " Hz, blocks of "
                                 + std::to_string (blockSize);

                auto glided = makePrepared (rate, blockSize, 2, [&] (PikFOLDAudioProcessor& p) { apply (p, c.start); });
                auto fresh = makePrepared (rate, blockSize, 2, [&] (PikFOLDAudioProcessor& p)
                {
                    apply (p, c.start);
                    apply (p, c.glideTo);
                });

                const auto length = (int) (1.2 * rate);
                const auto glideAt = (int) (0.1 * rate), switchAt = (int) (0.4 * rate);
                auto a = makeMix (2, length, rate, 0.5f);
                auto b = a;

                bool glideDone = false, switchDone = false, freshSwitchDone = false;

                processInBlocks (*glided, a, blockSize, [&] (int start)
                {
                    if (! glideDone && start >= glideAt) { apply (*glided, c.glideTo); glideDone = true; }
                    if (! switchDone && start >= switchAt) { apply (*glided, c.switchOn); switchDone = true; }
                });

                processInBlocks (*fresh, b, blockSize, [&] (int start)
                {
                    if (! freshSwitchDone && start >= switchAt) { apply (*fresh, c.switchOn); freshSwitchDone = true; }
                });

                EXPECT_LT (relativeRmsDifference (a, b, (int) (0.9 * rate)), 1.0e-3) << label;
            }
        }
    }
}
