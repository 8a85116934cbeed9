#include "SlotBlock.h"

#include "ParameterDocument.h"
#include "ParameterIds.h"
#include "Utf8Text.h"

#include <cstring>

namespace pikfold
{

namespace
{
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");

    // The framework's binary XML header word ("VC2!").
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
}

void stripSlotExcludedKeys (juce::ValueTree& tree)
{
    tree.removeProperty ("isStateA", nullptr);
    removeParamChild (tree, ParamId::bypassOn);
}

void removeParamChild (juce::ValueTree& tree, const juce::String& id)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);

        // The document check takes "PARAM" in any letter case, and the framework
        // finds a parameter's child by its id whatever the type, so a "pARAM" of
        // the bypass must go as well.
        if (child.getType().toString().equalsIgnoreCase (paramType.toString())
             && child.getProperty (idProperty).toString() == id)
            tree.removeChild (i, nullptr);
    }
}

bool replaceParamChild (const juce::ValueTree& from, juce::ValueTree& into, const juce::String& id)
{
    removeParamChild (into, id);

    for (const auto& child : from)
    {
        if (child.hasType (paramType) && child.getProperty (idProperty).toString() == id)
        {
            into.appendChild (child.createCopy(), nullptr);
            return true;
        }
    }

    return false;
}

void fillDefaultParamValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state)
{
    if (tree.hasType (paramType))
    {
        if (auto* parameter = state.getParameter (tree.getProperty (idProperty).toString()))
        {
            const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());
            const auto value = parameter->getNormalisableRange().snapToLegalValue (parameter->convertFrom0to1 (normalised));
            tree.setProperty (valueProperty, (double) value, nullptr);
        }
    }

    for (auto child : tree)
        fillDefaultParamValues (child, state);
}

bool stateTreeToBinary (const juce::ValueTree& tree, juce::MemoryBlock& block)
{
    block.reset();

    auto xml = tree.createXml();

    if (xml == nullptr)
        return false;

    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block.getSize() > 0;
}

std::unique_ptr<juce::XmlElement> xmlFromBinary (const void* data, size_t size)
{
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto declared = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    // The framework's reader takes whatever part of the text is there, and its
    // parser accepts a document cut off inside a closing tag: data shorter
    // than the length its header declares is refused as truncated.
    if (declared == 0 || declared > (juce::uint32) std::numeric_limits<int>::max() || size - 8 < declared)
        return {};

    auto length = (size_t) declared;
    const auto* text = static_cast<const char*> (data) + 8;

    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (zero - text);

    if (length == 0 || ! isStrictUtf8 (text, length))
        return {};

    return parseDocumentText (juce::String::fromUTF8 (text, (int) length));
}

std::unique_ptr<juce::XmlElement> xmlFromBinary (const juce::MemoryBlock& block)
{
    return xmlFromBinary (block.getData(), block.getSize());
}

juce::String blockToText (const juce::MemoryBlock& block)
{
    return block.toBase64Encoding();
}

bool blockFromText (const juce::String& text, juce::MemoryBlock& block)
{
    block.reset();

    const auto trimmed = text.trim();
    const auto dot = trimmed.indexOfChar ('.');

    if (dot <= 0 || dot > 7)
        return false;

    size_t declared = 0;

    for (int i = 0; i < dot; ++i)
    {
        const auto c = trimmed[i];

        if (c < '0' || c > '9')
            return false;

        declared = declared * 10 + (size_t) (c - '0');
    }

    if (declared == 0 || declared > maxSlotBlockBytes)
        return false;

    // The reader takes every character from '+' to 'z' as one 6-bit group.
    size_t groups = 0;

    for (auto p = trimmed.getCharPointer() + dot + 1; ! p.isEmpty(); ++p)
        if (*p >= '+' && *p <= 'z')
            ++groups;

    if (declared > groups * 6 / 8)
        return false;

    if (! block.fromBase64Encoding (trimmed))
    {
        block.reset();
        return false;
    }

    return block.getSize() == declared;
}

} // namespace pikfold
