/*
 * Builds, from the plug-in's own parameter layout held in a bare processor, one entry per ranged
 * parameter that describes it as a number, a choice or an on/off switch, and uses those entries to
 * describe and check what a user types. makeEntry reads each parameter's range, label, default
 * text and choices, and scales 0 to 1 percent fractions by 100 so typed values and shown ranges
 * agree. checkTypedValue parses text by kind, clamps numbers into range, converts them back to the
 * parameter's own units and lets the layout's parameter normalise them and make their text.
 * Entries point into the layout, so they are valid only while the table lives.
 */
#include "ParameterTable.h"

#include "processor/BareParameterProcessor.h"
#include "processor/ParameterLayout.h"

#include <cmath>

namespace pikfoldhost
{

namespace
{
    /** Up to six significant digits, no trailing zeros: "-24", "0.01", "20000". */
    juce::String formatNumber (double value)
    {
        // Writes six decimal places without scientific notation, then trims: 0.01 gives "0.010000"
        // and then "0.01"; 20000 gives "20000.000000", then "20000." and then "20000".
        auto s = juce::String (value, 6, false);

        // Trimming only after a point keeps the zeros of a whole number such as "20000" from being
        // cut.
        if (s.containsChar ('.'))
            s = s.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

        // A tiny negative value such as -0.0000001 becomes "-0.000000" and trims to "-0", which is
        // shown as "0".
        return s == "-0" ? juce::String ("0") : s;
    }

    /** "-24 to 24 dB" */
    juce::String span (const ParameterEntry& e)
    {
        // The unit follows with a space only when there is one: -24, 24 and "dB" give "-24 to 24
        // dB".
        return formatNumber (e.minimum) + " to " + formatNumber (e.maximum) + (e.unit.isEmpty() ? "" : " " + e.unit);
    }

    ParameterEntry makeEntry (const juce::RangedAudioParameter& p)
    {
        ParameterEntry e;
        e.id = p.getParameterID();
        e.name = p.getName (256);
        // Points into the layout processor the table owns, which normalises values and makes their
        // text.
        e.reference = &p;
        e.defaultText = p.getText (p.getDefaultValue(), 256);

        // Choices and switches return early, keeping the default 0 to 1 range, no unit and no
        // typed units.
        if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&p))
        {
            e.kind = ValueKind::choice;
            e.choices = choice->choices;
            return e;
        }

        if (dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr)
        {
            e.kind = ValueKind::onOff;
            return e;
        }

        // The range's start, end and interval are in the parameter's own units, not normalised.
        const auto& range = p.getNormalisableRange();
        e.unit = p.getLabel();

        // The fractions (stored 0 … 1) are shown and typed in percent.
        if (e.unit == "%" && range.end == 1.0f)
            e.typedPerValue = 100.0;

        // A fraction from 0 to 1 in "%" with interval 0.01 becomes minimum 0, maximum 100 and step
        // 1.
        e.minimum = range.start * e.typedPerValue;
        e.maximum = range.end * e.typedPerValue;
        e.step = range.interval * e.typedPerValue;

        // The shown unit is always accepted as a typed suffix with factor 1; Hz parameters also
        // accept kHz with factor 1000.
        if (e.unit.isNotEmpty())
            e.typedUnits.push_back ({ e.unit, 1.0 });

        if (e.unit == "Hz")
            e.typedUnits.push_back ({ "kHz", 1000.0 });

        return e;
    }
}

ParameterTable::ParameterTable()
    : layout (std::make_unique<pikfold::BareParameterProcessor> ("layout", "pikFOLDParams", pikfold::createParameterLayout()))
{
    // Parameters that are not ranged get no entry; the rest keep the processor's order.
    for (auto* p : layout->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            list.push_back (makeEntry (*ranged));
}

ParameterTable::~ParameterTable() = default;

// Ids are searched in a first full pass, so a name that equals another parameter's id finds that
// id's entry. Surrounding spaces are ignored.
const ParameterEntry* ParameterTable::find (const juce::String& idOrName) const
{
    const auto wanted = idOrName.trim();

    for (const auto& e : list)
        if (e.id.equalsIgnoreCase (wanted))
            return &e;

    for (const auto& e : list)
        if (e.name.equalsIgnoreCase (wanted))
            return &e;

    return nullptr;
}

juce::String nameForMessages (const ParameterEntry& e)
{
    return e.id + " (\"" + e.name + "\")";
}

juce::String describeRange (const ParameterEntry& e)
{
    switch (e.kind)
    {
        case ValueKind::choice: return e.choices.joinIntoString (", ");
        case ValueKind::onOff:  return "on or off";
        case ValueKind::number: break;
    }

    auto s = span (e);

    // A step of 0 means a continuous range, so the step is left out of the text.
    if (e.step > 0.0)
        s << " in steps of " << formatNumber (e.step);

    return s;
}

juce::String describeAccepted (const ParameterEntry& e)
{
    switch (e.kind)
    {
        case ValueKind::choice: return "one of " + e.choices.joinIntoString (", ") + " (any letter case)";
        case ValueKind::onOff:  return "on, off, true, false, 1 or 0";
        case ValueKind::number: break;
    }

    // Units are listed in typedUnits order, so an Hz parameter reads "optionally followed by Hz or
    // kHz".
    juce::StringArray units;
    for (const auto& u : e.typedUnits)
        units.add (u.text);

    return "a number from " + formatNumber (e.minimum) + " to " + formatNumber (e.maximum)
         + (units.isEmpty() ? juce::String() : ", optionally followed by " + units.joinIntoString (" or "));
}

CheckedValue checkTypedValue (const ParameterEntry& e, const juce::String& typed)
{
    CheckedValue result;
    // Fills the refusal message and returns the result with accepted still false.
    const auto refuse = [&]
    {
        result.message = nameForMessages (e) + " takes " + describeAccepted (e) + "; got \"" + typed + "\"";
        return result;
    };

    // The value in the parameter's own units: a choice index, 0 or 1 for a switch, or a typed
    // number divided by typedPerValue.
    float ownValue = 0.0f;
    bool clamped = false;

    switch (e.kind)
    {
        case ValueKind::choice:
        {
            const int index = findChoice (typed, e.choices);
            if (index < 0)
                return refuse();
            ownValue = (float) index;
            break;
        }

        case ValueKind::onOff:
        {
            const auto on = readSwitchWord (typed);
            if (! on.has_value())
                return refuse();
            ownValue = *on ? 1.0f : 0.0f;
            break;
        }

        case ValueKind::number:
        {
            const auto number = readNumberWithUnit (typed, e.typedUnits);
            // NaN is refused here because comparisons with it are false, so it would slip past the
            // clamp test.
            if (! number.has_value() || std::isnan (*number))
                return refuse();
            // Out of range is clamped, not refused: "150" for a percent fraction is limited to 100
            // and divided by 100 to 1.0.
            clamped = *number < e.minimum || *number > e.maximum;
            ownValue = (float) (juce::jlimit (e.minimum, e.maximum, *number) / e.typedPerValue);
            break;
        }
    }

    result.accepted = true;
    // The layout's own parameter normalises the value and makes its text, so appliedText matches
    // what the plug-in would show.
    result.normalised = e.reference->convertTo0to1 (ownValue);
    result.appliedText = e.reference->getText (result.normalised, 256);

    // A clamped value is still accepted; the message then holds a warning naming the typed text,
    // the range and what was applied.
    if (clamped)
        result.message = nameForMessages (e) + ": \"" + typed.trim() + "\" is outside " + span (e)
                       + "; applied " + result.appliedText;

    return result;
}

} // namespace pikfoldhost
