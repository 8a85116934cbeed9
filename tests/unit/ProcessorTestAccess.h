#pragma once

#include "editor/AbStateClipboard.h"
#include "presets/PresetManager.h"
#include "presets/ShippedPresets.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "processor/dsp/BlockRun.h"
#include "toolkit/lookandfeel/StyledPanel.h"
#include "toolkit/shortcuts/ShortcutSubscription.h"

/** The tests' one way into what the processor keeps besides the members and
    operations of its data model: the clock of the modified-tracking pause,
    the moving sets' coefficients as last remade, processing with the
    library's functions instead of the fast ones, and the state the module
    keeps once per process. */
struct ProcessorTestAccess
{
    /** Puts what the module keeps once per process back as a process that
        has just loaded it finds it: the next preset manager makes the first
        default-preset pass again, no installation has failed, no editor is
        registered for the shortcut switch, the A/B clipboard is empty and no
        panel shadow is cached. Message thread, with no processor or editor
        alive. */
    static void resetProcessWideState()
    {
        pikfold::defaultPassDone.store (false);
        pikfold::shippedPresetsInstallFailed.store (false);

        wexUiShortcuts::getRegistry() = wexUiShortcuts::Registry();
        clearShadowImageCache();

        auto& clipboard = AbStateClipboard::getInstance();
        const juce::ScopedLock sl (clipboard.lock);
        clipboard.stateData.reset();
        clipboard.presetPath = {};
        clipboard.dirty = false;
        clipboard.hasBaseline = false;
        clipboard.baseline.clear();
    }

    static void useClock (PikFOLDAudioProcessor& p, juce::uint32 (*clock)() noexcept)
    {
        p.millisecondClock = clock;
    }

    static pikfold::dsp::MovingCoefficients& movingCoefficients (PikFOLDAudioProcessor& p)
    {
        return p.movingCoefficients;
    }

    template <typename Math>
    static void processBlockWith (PikFOLDAudioProcessor& p, juce::AudioBuffer<float>& buffer)
    {
        pikfold::dsp::processBlockWith<Math> (p, buffer);
    }
};
