#include "ParameterDocument.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace pikfold
{

namespace
{
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");

    bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

    /** The largest finite double has 309 digits before the point. */
    constexpr int maxDoubleIntegerDigits = std::numeric_limits<double>::max_exponent10 + 1;

    /** What one run of checkStateXml shares across its recursion. */
    struct CheckContext
    {
        const juce::AudioProcessorValueTreeState& state;
        juce::String stateType;
        bool alternativeRoot = false;
        std::vector<std::pair<juce::String, double>> seen;
    };

    bool checkParamElement (const juce::XmlElement& param, CheckContext& context)
    {
        if (param.getNumChildElements() > 0) // child elements and non-blank text alike
            return false;

        if (! param.hasAttribute ("id") || ! param.hasAttribute ("value"))
            return false;

        const auto id = param.getStringAttribute ("id");

        if (id.isEmpty() || context.state.getParameter (id) == nullptr)
            return false;

        double value = 0.0;

        if (! parseStrictNumber (param.getStringAttribute ("value"), value))
            return false;

        for (const auto& [seenId, seenValue] : context.seen)
            if (seenId == id)
                return seenValue == value;

        context.seen.emplace_back (id, value);
        return true;
    }

    bool startsWith (juce::CharPointer_UTF8 p, const char* literal, bool ignoreCase = false)
    {
        const juce::CharPointer_ASCII ascii (literal);
        const auto length = (int) std::strlen (literal);
        return ignoreCase ? p.compareIgnoreCaseUpTo (ascii, length) == 0 : p.compareUpTo (ascii, length) == 0;
    }

    /** At a '&': true when it begins a predefined entity ("&amp;", "&lt;",
        "&gt;", "&quot;", "&apos;") or a complete character reference ("&#"
        decimal digits ";" or "&#x" hexadecimal digits ";"). Without a DTD
        nothing else is well-formed, and JUCE 7's parser misreads the rest: it
        steps past the end of the text on a hexadecimal reference the end cuts
        off ("...&#x4"), and it parses the name of an unknown entity as markup,
        where a reference cut off by that name's end does the same. */
    bool isCompleteReference (juce::CharPointer_UTF8 p)
    {
        auto q = p + 1;

        if (startsWith (q, "amp;", true) || startsWith (q, "lt;", true) || startsWith (q, "gt;", true)
             || startsWith (q, "quot;", true) || startsWith (q, "apos;", true))
            return true;

        if (*q != '#')
            return false;

        ++q;
        const bool hex = *q == 'x' || *q == 'X';

        if (hex)
            ++q;

        int digits = 0;

        while (hex ? juce::CharacterFunctions::getHexDigitValue (*q) >= 0 : isDigit (*q))
        {
            ++q;
            ++digits;
        }

        return digits > 0 && *q == ';';
    }

    /** Moves p past the next `close` after `open` (p stands on `open`); false
        when the text ends first. */
    bool skipSection (juce::CharPointer_UTF8& p, const char* open, const char* close)
    {
        const auto body = p + (int) std::strlen (open);
        const auto at = body.indexOf (juce::CharPointer_ASCII (close));

        if (at < 0)
            return false;

        p = body + (at + (int) std::strlen (close));
        return true;
    }

    /** Reads the text as the framework's parser does and tells whether it holds
        markup that the parser mishandles or that no document of ours holds:
        - a DOCTYPE or other declaration ("<!" that begins neither a comment nor
          a CDATA section): entity definitions could expand without end;
        - a processing instruction other than one at the very start (the XML
          declaration): JUCE 7's parser loops for ever on one that text follows
          inside an element ("<a><?x?>b");
        - a '<' inside a tag or inside an attribute value, which is not
          well-formed and where the parser would take comments and
          instructions that this walk does not see;
        - a reference that isCompleteReference refuses;
        - a comment, CDATA section or tag that the end cuts off.
        Comments and CDATA sections are passed over as the parser passes over
        them: what they hold is text, not markup. */
    bool hasUnsafeMarkup (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();

        if (startsWith (p, "<?") && ! skipSection (p, "<?", "?>"))
            return true;

        while (! p.isEmpty())
        {
            if (*p == '&')
            {
                if (! isCompleteReference (p))
                    return true;

                ++p;
                continue;
            }

            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (startsWith (p, "<!--"))
            {
                if (! skipSection (p, "<!--", "-->"))
                    return true;

                continue;
            }

            if (startsWith (p, "<![CDATA["))
            {
                if (! skipSection (p, "<![CDATA[", "]]>"))
                    return true;

                continue;
            }

            if (p[1] == '?' || p[1] == '!')
                return true;

            // A tag, up to its '>'. A closing tag ends at the first '>' (the
            // parser ignores quotes there); in an opening tag a '>' inside an
            // attribute value does not end it.
            const bool closing = p[1] == '/';
            juce::juce_wchar quote = 0;

            for (++p;; ++p)
            {
                const auto c = *p;

                if (c == 0 || c == '<')
                    return true;

                if (c == '&' && ! isCompleteReference (p))
                    return true;

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '>')
                {
                    break;
                }
                else if (! closing && (c == '"' || c == '\''))
                {
                    quote = c;
                }
            }

            ++p;
        }

        return false;
    }

    bool isParamInOtherCase (const juce::ValueTree& child)
    {
        return ! child.hasType (paramType) && child.getType().toString().equalsIgnoreCase ("PARAM");
    }

    /** The check takes a PARAM tag in any letter case, while completion cleans
        and fills only children typed exactly PARAM and leaves the others in
        place. A child such as "PARAm" whose id an exact PARAM also names, or
        an earlier child of another case already named, would be a second,
        uncleaned value for one parameter: the framework applies whichever
        comes first, and the next check of the saved tree refuses the pair as
        a conflict, losing the whole slot or preset. Such children go; a lone
        one stays and takes its parameter's value as before. */
    void removeRepeatedParamsInOtherCase (juce::ValueTree& tree)
    {
        juce::StringArray named;

        for (const auto& child : tree)
            if (child.hasType (paramType))
                named.add (child.getProperty (idProperty).toString());

        for (int i = 0; i < tree.getNumChildren();)
        {
            const auto child = tree.getChild (i);

            if (isParamInOtherCase (child))
            {
                const auto id = child.getProperty (idProperty).toString();

                if (named.contains (id))
                {
                    tree.removeChild (i, nullptr);
                    continue;
                }

                named.add (id);
            }

            ++i;
        }
    }

    bool validateStateTree (const juce::XmlElement& element, int depth, CheckContext& context)
    {
        for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        {
            // A text node is a child with an empty tag (the parser has already
            // dropped text that is only white space).
            const auto tag = child->isTextElement() ? juce::String() : child->getTagName();

            if (! tag.equalsIgnoreCase ("PARAM"))
            {
                if (! context.alternativeRoot || depth >= 2)
                    return false;

                if (! (tag.equalsIgnoreCase ("STATE") || tag.equalsIgnoreCase (context.stateType)))
                    return false;

                if (! validateStateTree (*child, depth + 1, context))
                    return false;

                continue;
            }

            if (! checkParamElement (*child, context))
                return false;
        }

        return true;
    }
}

//==============================================================================
std::unique_ptr<juce::XmlElement> parseDocumentText (const juce::String& text)
{
    int markup = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && ++markup > maxDocumentMarkup)
            return {};

    if (hasUnsafeMarkup (text))
        return {};

    return juce::parseXML (text);
}

bool parseStrictNumber (const juce::String& text, double& result)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    const bool negative = *p == '-';

    if (*p == '+' || *p == '-')
        ++p;

    int digits = 0, significantIntegerDigits = 0;
    bool nonZero = false;

    const auto readDigits = [&] (bool integerPart)
    {
        for (; isDigit (*p); ++p, ++digits)
        {
            nonZero = nonZero || *p != '0';

            if (integerPart && nonZero)
                ++significantIntegerDigits;
        }
    };

    readDigits (true);

    if (*p == '.')
    {
        ++p;
        readDigits (false);
    }

    if (digits == 0)
        return false;

    bool negativeExponent = false;
    int exponentDigits = 0, significantExponentDigits = 0;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            negativeExponent = *p++ == '-';

        for (; isDigit (*p); ++p, ++exponentDigits)
            if (significantExponentDigits > 0 || *p != '0')
                ++significantExponentDigits;

        if (exponentDigits == 0)
            return false;
    }

    if (! p.isEmpty())
        return false;

    // The framework's reader multiplies the exponent up in an int, which
    // overflows (undefined behaviour) from ten digits on. An exponent that
    // long outweighs any mantissa a document can hold: the number is zero
    // or beyond double range.
    if (significantExponentDigits > 8)
    {
        result = negative ? -0.0 : 0.0;
        return negativeExponent || ! nonZero;
    }

    // Without an exponent the framework's reader turns more than 1017 integer
    // digits into an exponent of four digits that it cannot write back (so a
    // 1 with 1500 zeros read as 1e17). More integer digits than the largest
    // double has are beyond range whatever they are.
    if (exponentDigits == 0 && significantIntegerDigits > maxDoubleIntegerDigits)
    {
        result = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return false;
    }

    result = trimmed.getDoubleValue();
    return std::isfinite (result);
}

bool checkStateXml (const juce::XmlElement& document,
                    const juce::AudioProcessorValueTreeState& state,
                    const juce::StringArray& alternativeRoots)
{
    CheckContext context { state, state.state.getType().toString(), alternativeRoots.contains (document.getTagName()), {} };

    if (! document.getTagName().equalsIgnoreCase (context.stateType) && ! context.alternativeRoot)
        return false;

    return validateStateTree (document, 0, context);
}

bool completeStateTree (juce::ValueTree& tree,
                        const juce::AudioProcessorValueTreeState& state,
                        const juce::StringArray& excludedIds)
{
    if (! tree.isValid() || tree.getType() != state.state.getType())
        return false;

    auto copy = tree.createCopy();
    removeRepeatedParamsInOtherCase (copy);
    juce::StringArray kept;

    for (int i = 0; i < copy.getNumChildren();)
    {
        auto child = copy.getChild (i);

        if (! child.hasType (paramType))
        {
            ++i;
            continue;
        }

        const auto id = child.getProperty (idProperty).toString();
        auto* parameter = state.getParameter (id);

        if (parameter == nullptr || excludedIds.contains (id) || kept.contains (id))
        {
            copy.removeChild (i, nullptr);
            continue;
        }

        double value = 0.0;

        if (! parseStrictNumber (child.getProperty (valueProperty).toString(), value))
            return false;

        const auto& range = parameter->getNormalisableRange();
        const auto clamped = (float) juce::jlimit ((double) range.start, (double) range.end, value);
        child.setProperty (valueProperty, (double) range.snapToLegalValue (clamped), nullptr);
        kept.add (id);
        ++i;
    }

    for (auto* p : state.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (parameter == nullptr || excludedIds.contains (parameter->paramID) || kept.contains (parameter->paramID))
            continue;

        const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getValue());
        const auto value = parameter->getNormalisableRange().snapToLegalValue (parameter->convertFrom0to1 (normalised));
        setParamChild (copy, parameter->paramID, (double) value);
    }

    tree = copy;
    return true;
}

void setParamChild (juce::ValueTree& tree, const juce::String& id, double value)
{
    auto child = tree.getChildWithProperty (idProperty, id);

    if (! child.isValid())
    {
        child = juce::ValueTree (paramType);
        child.setProperty (idProperty, id, nullptr);
        tree.appendChild (child, nullptr);
    }

    child.setProperty (valueProperty, value, nullptr);
}

void collectParamChildren (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& out)
{
    if (tree.isValid() && tree.hasType (paramType))
        out.add (tree);

    for (const auto& child : tree)
        collectParamChildren (child, out);
}

std::unique_ptr<juce::XmlElement> createParameterDocument (juce::AudioProcessorValueTreeState& state)
{
    auto copy = state.copyState();
    copy.removeProperty ("isStateA", nullptr);
    return copy.createXml();
}

void writeParameterDocument (const juce::XmlElement& document, juce::OutputStream& out)
{
    document.writeTo (out, juce::XmlElement::TextFormat());
}

} // namespace pikfold
