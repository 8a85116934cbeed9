/*
 * Loads the plug-in's presets into a hosted instance by running the plug-in's own preset code on a
 * private parameter state built from the same layout. An id resolves to a file, first exactly and
 * then against the listed ids ignoring letter case. apply copies the hosted values into the
 * private state and lets the preset manager load the file into it. Only when that load succeeds
 * does it push each changed value back to the hosted plug-in, except bypassOn. When the load
 * refuses a file, reasonForRefusal reads the file again to say why, because the loader itself
 * answers only yes or no.
 */
#include "HostPresets.h"

#include "HostCore.h"

#include "editor/PresetList.h"
#include "presets/PresetFileSystem.h"
#include "presets/PresetManager.h"
#include "presets/PresetNames.h"
#include "processor/BareParameterProcessor.h"
#include "processor/ParameterDocument.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterLayout.h"

#include <functional>

namespace pikfoldhost
{

namespace
{
    // Appended to both "no preset" messages in apply.
    const juce::String listHint = " (pikfold-host presets lists the preset ids)";

    /** Why the plug-in's loading refused a file, for the message: the
        loading itself says only yes or no. */
    juce::String reasonForRefusal (const juce::File& file, const juce::AudioProcessorValueTreeState& state)
    {
        juce::String text;

        // The first failing check decides the message. The order is unreadable text, then
        // malformed XML, then each PARAM in document order, tested for an unknown id and then for
        // a value that is not a number.
        if (! pikfold::presetfs::readTextFile (file, pikfold::presetfs::maxPresetFileBytes, text))
            return "it cannot be read as text (UTF-8 or UTF-16, at most 1 MiB)";

        const auto xml = pikfold::parseDocumentText (text);

        if (xml == nullptr)
            return "it is not well-formed XML";

        juce::Array<const juce::XmlElement*> params;
        // std::function lets the lambda call itself. It gathers PARAM elements at any depth but
        // never descends into a PARAM.
        const std::function<void (const juce::XmlElement&)> collect = [&] (const juce::XmlElement& e)
        {
            for (auto* child : e.getChildIterator())
                child->hasTagName ("PARAM") ? (void) params.add (child) : collect (*child);
        };
        collect (*xml);

        for (const auto* param : params)
        {
            const auto id = param->getStringAttribute ("id");
            const auto value = param->getStringAttribute ("value");
            double number = 0.0;

            if (state.getParameter (id) == nullptr)
                return "it names a parameter the plug-in does not have, \"" + id + "\"";

            if (! pikfold::parseStrictNumber (value, number))
                return "the value of " + id + " is not a number: \"" + value + "\"";
        }

        // Reached when every check above passes: the loader refused for something these checks do
        // not test, so only a general reason can be given.
        return "it is not a pikFOLD preset the plug-in accepts";
    }
}

// manager is built on layout->state, so layout must be constructed first, as its declaration order
// in the header ensures.
HostPresets::HostPresets()
    : layout (std::make_unique<pikfold::BareParameterProcessor> ("layout", "pikFOLDParams", pikfold::createParameterLayout())),
      manager (std::make_unique<PresetManager> (layout->state, "pikFOLD"))
{
}

HostPresets::~HostPresets() = default;

juce::File HostPresets::getFolder() const
{
    return getPresetsFolder (manager.get());
}

juce::StringArray HostPresets::getIds() const
{
    juce::StringArray ids;

    // Ids come in the order makePresetList gives for the folder, the same list resolve searches.
    for (const auto& entry : makePresetList (getFolder()))
        ids.add (entry.id);

    return ids;
}

juce::File HostPresets::resolve (const juce::String& id) const
{
    const auto file = manager->resolvePresetFile (id);

    if (file.existsAsFile())
        return file;

    // Ids match in any letter case, as --param ids do: the id exactly as
    // typed has been tried; now the first listed id that differs from it only
    // in letter case (a bare name is a user preset first, as above).
    auto wanted = pikfold::normalisePresetPath (id);

    // Drops the extension and any spaces before it, so "Some .wex" becomes "Some".
    if (wanted.endsWithIgnoreCase (pikfold::presetExtension))
        wanted = wanted.dropLastCharacters (juce::String (pikfold::presetExtension).length()).trimEnd();

    const auto listed = getIds();

    // Candidates are tried in order. A bare name tries "User/" + name before the name itself, so
    // "some" matches a listed "User/Some" first. A path with a slash is tried twice, unchanged.
    for (const auto& candidate : { wanted.containsChar ('/') ? wanted : "User/" + wanted, wanted })
        for (const auto& other : listed)
            if (other.equalsIgnoreCase (candidate))
                return manager->resolvePresetFile (other);

    // The exact lookup's result is returned unchanged: either an empty File or a file that does
    // not exist, which apply reports differently.
    return file;
}

juce::Result HostPresets::apply (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto file = resolve (id);

    if (file == juce::File())
        return juce::Result::fail ("no preset \"" + id + "\" in the presets folder " + manager->presetsRoot.getFullPathName() + listHint);

    if (! file.existsAsFile())
        return juce::Result::fail ("no preset file " + file.getFullPathName() + listHint);

    // The plug-in's loading starts from the live values (a parameter the file
    // leaves out keeps its value): those of the hosted plug-in.
    std::vector<std::pair<juce::RangedAudioParameter*, juce::AudioProcessorParameter*>> pairs;

    // Pairs are matched by paramID. A reference parameter the hosted plug-in lacks is neither
    // seeded nor written back.
    for (auto* p : layout->getParameters())
        if (auto* reference = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (auto* hosted = findParameterById (plugin, reference->paramID))
            {
                // Seeding makes a parameter the file leaves out keep the hosted value. Without it,
                // that parameter would keep the layout's default, differ, and be written back
                // below.
                reference->setValueNotifyingHost (hosted->getValue());
                pairs.emplace_back (reference, hosted);
            }

    // Nothing has been written to the hosted plug-in yet, so a refusal leaves all of its
    // parameters as they were.
    if (! manager->loadPresetFile (file))
        return juce::Result::fail ("cannot load the preset " + file.getFullPathName() + ": " + reasonForRefusal (file, layout->state));

    for (const auto& [reference, hosted] : pairs)
    {
        // Bypass stays the user's. Values that already match are skipped, so the host sees a
        // gesture only for real changes.
        if (reference->paramID == pikfold::ParamId::bypassOn || hosted->getValue() == reference->getValue())
            continue;

        hosted->beginChangeGesture();
        hosted->setValueNotifyingHost (reference->getValue());
        hosted->endChangeGesture();
    }

    return juce::Result::ok();
}

} // namespace pikfoldhost
