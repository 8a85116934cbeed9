#pragma once

#include "TypedValue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** The host's own table of the plug-in's parameters. A VST3 module exposes
    numeric ids only, so the host takes the ids, names, ranges, units,
    defaults and choices from the plug-in's own parameter layout (built from
    its sources into the host) and checks them against the loaded module. */
namespace pikfoldhost
{

enum class ValueKind { number, choice, onOff };

struct ParameterEntry
{
    juce::String id, name;
    ValueKind kind = ValueKind::number;

    /** For a number: the unit it is shown in ("dB", "%", "Hz", "ms"), the
        units it may be typed with, and its range and step in those units.
        A fraction that is shown in percent is typed in percent too. */
    juce::String unit;
    std::vector<TypedUnit> typedUnits;
    double minimum = 0.0, maximum = 1.0, step = 0.0;
    double typedPerValue = 1.0; // typed number = the parameter's own value × this

    juce::StringArray choices; // a choice's names, in index order
    juce::String defaultText;  // as the plug-in shows it

    /** The parameter in the plug-in's own layout: normalises values and makes
        their text exactly as the plug-in does. */
    const juce::RangedAudioParameter* reference = nullptr;
};

/** What a typed value comes to: refused (message says why), or a normalised
    value to hand to the plug-in, with a warning when it had to be clamped. */
struct CheckedValue
{
    bool accepted = false;
    float normalised = 0.0f;
    juce::String appliedText; // the plug-in's text of the value applied
    juce::String message;     // the refusal, or the clamping warning
};

class ParameterTable
{
public:
    /** The plug-in's parameters in its host-visible order. */
    ParameterTable();
    ~ParameterTable();

    const std::vector<ParameterEntry>& entries() const { return list; }

    /** By id or by name, in any letter case; nullptr when none matches. */
    const ParameterEntry* find (const juce::String& idOrName) const;

private:
    std::unique_ptr<juce::AudioProcessor> layout;
    std::vector<ParameterEntry> list;

    JUCE_DECLARE_NON_COPYABLE (ParameterTable)
};

/** Checks what a user typed for a parameter. */
CheckedValue checkTypedValue (const ParameterEntry&, const juce::String& typed);

/** "a number from -24 to 24, optionally followed by dB", "one of OFF, SAFE,
    AGGRO (any letter case)", "on, off, true, false, 1 or 0". */
juce::String describeAccepted (const ParameterEntry&);

/** "-24 to 24 dB", "0 to 6 ms in steps of 0.01", "OFF, SAFE, AGGRO", "on or off". */
juce::String describeRange (const ParameterEntry&);

/** id ("Name"), as messages name a parameter. */
juce::String nameForMessages (const ParameterEntry&);

} // namespace pikfoldhost
