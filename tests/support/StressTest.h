#pragma once

// Shared by the concurrency stress tests: how long they run, and one step of
// a host's automation.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>

namespace testsupport
{

/** PIKFOLD_STRESS_SECONDS (0.1 to 3600), else 2 s: the test script runs the
    stress tests for longer under ThreadSanitizer. */
inline double stressSeconds()
{
    if (auto* text = std::getenv ("PIKFOLD_STRESS_SECONDS"))
        return juce::jlimit (0.1, 3600.0, juce::String (text).getDoubleValue());

    return 2.0;
}

/** A host's automation step: one parameter, chosen at random, to a random
    value inside a gesture. */
inline void automateRandomParameter (juce::AudioProcessor& processor, juce::Random& random)
{
    const auto& parameters = processor.getParameters();
    auto* p = parameters[random.nextInt (parameters.size())];
    p->beginChangeGesture();
    p->setValueNotifyingHost (random.nextFloat());
    p->endChangeGesture();
}

} // namespace testsupport
