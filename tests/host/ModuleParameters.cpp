/*
 * Binds the host's parameter table to the parameters of a loaded plug-in and applies typed
 * "ID=VALUE" assignments through them. The constructor finds each entry's parameter by id, checks
 * its name, and keeps the pointers in table order. The first mismatch stores a failure and clears
 * them all. apply splits the assignment, finds the entry, refuses if binding failed, checks the
 * typed value, then sets the normalised value inside a change gesture.
 */
#include "ModuleParameters.h"

#include "HostCore.h"

namespace pikfoldhost
{

ModuleParameters::ModuleParameters (const ParameterTable& table, juce::AudioPluginInstance& plugin)
    : parameters (table)
{
    for (const auto& e : table.entries())
    {
        auto* p = findParameterById (plugin, e.id);

        // The name must match exactly, compared at up to 256 characters.
        if (p == nullptr || p->getName (256) != e.name)
        {
            result = juce::Result::fail ("the loaded plug-in does not match this host: it has no parameter "
                                         + nameForMessages (e) + " (build the host and the plug-in from the same sources)");
            // Clearing leaves no partial binding; apply then returns this stored failure for every
            // known id.
            moduleParameters.clear();
            return;
        }

        moduleParameters.push_back (p);
    }
}

ModuleParameters::Outcome ModuleParameters::apply (const juce::String& assignment) const
{
    Outcome outcome;

    if (! assignment.containsChar ('='))
    {
        outcome.result = juce::Result::fail ("--param takes ID=VALUE; got \"" + assignment + "\"");
        return outcome;
    }

    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    // The value is everything after the first '=', untrimmed, so "a=b=c" gives "b=c". Only the id
    // is trimmed.
    const auto typed = assignment.fromFirstOccurrenceOf ("=", false, false);
    auto* entry = parameters.find (id);

    if (entry == nullptr)
    {
        outcome.result = juce::Result::fail ("no parameter \"" + id + "\" (pikfold-host info lists the ids and names)");
        return outcome;
    }

    // Checked after the lookup, so an unknown id is reported as such even when binding failed.
    if (result.failed())
    {
        outcome.result = result;
        return outcome;
    }

    const auto checked = checkTypedValue (*entry, typed);

    if (! checked.accepted)
    {
        outcome.result = juce::Result::fail (checked.message);
        return outcome;
    }

    // The entry's offset in entries() indexes moduleParameters. This holds only because find
    // points into that storage and binding succeeded, which the check above ensures.
    auto* p = moduleParameters[(size_t) (entry - parameters.entries().data())];
    p->beginChangeGesture();
    p->setValueNotifyingHost (checked.normalised);
    p->endChangeGesture();

    // The accepted check's message becomes the warning, such as a note that the value was clamped.
    outcome.warning = checked.message;
    return outcome;
}

} // namespace pikfoldhost
