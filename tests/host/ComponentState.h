#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The plug-in's state as a VST3 host keeps it: JUCE's hosting wraps the
    component's state (the plug-in's own chunk, then the wrapper's trailer)
    in its own document. These take it out and put it back, as a host saving
    and reopening a project does. */
namespace pikfoldhost
{

/** The component state the module hands the host: the plug-in's chunk and
    the wrapper's trailer behind it. */
inline juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState, component;
    plugin.getStateInformation (hostState);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* e = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (e->getAllSubText());

    return component;
}

/** Gives the module a component state, as a host restoring a project does. */
inline void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& component)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

/** Size of the plug-in's own chunk at the front of a component state. */
inline size_t chunkSize (const juce::MemoryBlock& component)
{
    return 8 + (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (component.getData(), 4)) + 1;
}

/** The plug-in's own state document at the front of a component state. */
inline std::unique_ptr<juce::XmlElement> stateDocument (const juce::MemoryBlock& component)
{
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) chunkSize (component));
}

/** The component state with the plug-in's document replaced and the wrapper's trailer kept. */
inline juce::MemoryBlock withStateDocument (const juce::MemoryBlock& component, const juce::XmlElement& document)
{
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (document, result);
    result.append (juce::addBytesToPointer (component.getData(), chunkSize (component)), component.getSize() - chunkSize (component));
    return result;
}

} // namespace pikfoldhost
