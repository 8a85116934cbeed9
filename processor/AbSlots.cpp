#include "PikFOLDAudioProcessor.h"

void PikFOLDAudioProcessor::storeSlotState (juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (stateLock);

    auto tree = valueTreeState.copyState();
    tree.removeProperty ("isStateA", nullptr);

    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).hasType ("PARAM") && tree.getChild (i).getProperty ("id").toString() == pikfold::ParamId::bypassOn)
            tree.removeChild (i, nullptr);

    block.reset();

    if (auto xml = tree.createXml())
        copyXmlToBinary (*xml, block);
}
