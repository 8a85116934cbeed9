#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/*  Parameter documents: one complete set of parameter values as an XML tree,
    root `pikFOLDParams` with one `PARAM` (id, value) child per parameter.
    Preset files, A/B slot blocks, the slots of the host state chunk and the
    A/B clipboard all hold one.

    Everything that comes from outside (a file, a host chunk, a pasted block)
    passes checkStateXml before anything is taken from it, and is then made
    into a clean, complete tree by completeStateTree.

    Plain functions on caller-owned trees: no lock of their own, they run on
    the caller's thread.
*/
namespace pikfold
{

/** Parses XML text that comes from outside (a file, a host chunk, a pasted
    block). Refuses, without parsing, text that declares a DOCTYPE (entity
    definitions could expand without end or recurse), text with a processing
    instruction other than a leading XML declaration (the framework's parser
    can loop for ever on one) and text with more than maxDocumentMarkup '<'
    characters (which bounds the element count and so the parser's recursion
    depth). Also refuses a reference that is neither a predefined entity nor
    a complete character reference (the parser can read past the end of the
    text on one), and a '<' inside a tag or an attribute value. What comments
    and CDATA sections hold is text: "<?" or "<!DOCTYPE" there is no reason
    to refuse. Null when refused or not well-formed. */
std::unique_ptr<juce::XmlElement> parseDocumentText (const juce::String& text);

/** Far more markup than any document of ours holds (a preset or a host
    chunk has a few dozen elements). */
inline constexpr int maxDocumentMarkup = 1024;

/** Whole-text decimal number: optional sign, digits with an optional point,
    optional exponent, surrounding white space allowed. Hexadecimal, inf, nan,
    trailing text and numbers beyond double range are refused. On success
    `result` holds the number (it may also be written on failure). */
bool parseStrictNumber (const juce::String& text, double& result);

/** True when the document may be used: its root is the parameter state's type
    (letter case ignored) or one of `alternativeRoots` (exact), and every PARAM
    names a parameter of `state` with a strict number, without conflicting
    duplicates. Under an alternative root, up to two levels of `STATE` or
    state-type wrappers are allowed; under a state-type root only PARAM
    children. The check does not require every parameter to be present. */
bool checkStateXml (const juce::XmlElement& document,
                    const juce::AudioProcessorValueTreeState& state,
                    const juce::StringArray& alternativeRoots);

/** Makes `tree` (of exactly the state type) a clean, complete parameter tree:
    PARAMs of unknown, excluded or repeated ids are dropped, every value is
    clamped into its range and snapped, and every parameter that is missing
    and not excluded is appended with its current value. Returns false and
    leaves the tree untouched when the tree is invalid, of another type, or a
    kept PARAM has a value that is not a strict number. */
bool completeStateTree (juce::ValueTree& tree,
                        const juce::AudioProcessorValueTreeState& state,
                        const juce::StringArray& excludedIds);

/** Sets `value` (as a double) of the first direct child whose `id` is `id`,
    appending a new PARAM child when there is none. */
void setParamChild (juce::ValueTree& tree, const juce::String& id, double value);

/** Appends every tree of type PARAM found in `tree` (itself included), in
    depth-first pre-order. */
void collectParamChildren (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& out);

/** The live parameters as a document, as a preset file stores them: a copy of
    the state (every parameter's current value flushed into it) without the
    property `isStateA`. Null when the state gives no XML. */
std::unique_ptr<juce::XmlElement> createParameterDocument (juce::AudioProcessorValueTreeState& state);

/** Writes a document in the text form of preset files: XML header, a blank
    line, two-space indentation, CR LF line ends. */
void writeParameterDocument (const juce::XmlElement& document, juce::OutputStream& out);

} // namespace pikfold
