#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

/** The output meter: two columns (left, right) of nine round LEDs, bottom to
    top, lit from the output peak levels in dB. A 16 ms timer polls the level
    source on the message thread and shows the highest level since its last
    tick (the last block's level while blocks stall): instant attack, a fixed
    fall per tick, LED brightness up fast and down slowly, LEDs between two
    thresholds partly lit, and dark again about 100 ms after blocks stop
    arriving. */
class LEDBar : public juce::Component,
               public juce::Timer
{
public:
    /** Where the meter reads its levels. The editor adapts the processor to
        it; the meter calls it on the message thread only. */
    struct LevelSource
    {
        virtual ~LevelSource() = default;
        /** The level of the last block, in dB. */
        virtual float getOutputLevelDb (int channel) const = 0;

        /** The highest level since the last call, in dB (-100 when none),
            and starts over: the meter takes it on every tick, so a loud
            block between two ticks still shows. */
        virtual float takeOutputPeakDb (int channel) = 0;

        virtual uint32_t getProcessedBlockCount() const = 0;
        virtual int getNumOutputChannels() const = 0;
    };

    /** Reads from a source that outlives the meter. */
    explicit LEDBar (LevelSource& source);

    /** Reads from a source the meter owns (the editor hands it the
        processor's adapter). */
    explicit LEDBar (std::unique_ptr<LevelSource> sourceToOwn);
    ~LEDBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    static constexpr int numLeds = 9;
    using Column = std::array<float, numLeds>;

    static constexpr std::array<float, numLeds> thresholds { -50.0f, -40.0f, -30.0f, -24.0f, -18.0f, -12.0f, -7.0f, -3.0f, -0.5f };
    static constexpr float fallPerTick = 1.3125f;
    static constexpr float attack = 0.45f;
    static constexpr float release = 0.15f;
    static constexpr float knee = 0.08f;
    static constexpr float rampMinimum = 0.1f;
    static constexpr float rampMaximum = 0.92f;
    static constexpr float snap = 0.002f;
    static constexpr float repaintThreshold = 0.003f;
    static constexpr int staleTicksToSilence = 6;

    /** The brightness LED i aims at for a displayed level. */
    static float targetBrightness (int led, float levelDb) noexcept;

    /** Moves one column's brightness one tick toward its targets; true when
        any LED moved by more than the repaint threshold. */
    static bool updateBrightness (Column& brightness, float levelDb) noexcept;

    float getBrightness (int column, int led) const noexcept   { return (column == 0 ? leftBrightness : rightBrightness)[(size_t) led]; }
    float getDisplayedLevel (int column) const noexcept        { return column == 0 ? leftLevel : rightLevel; }
    juce::Rectangle<float> getLedBounds (int column, int led) const noexcept  { return (column == 0 ? leftRects : rightRects)[(size_t) led]; }

private:
    std::unique_ptr<LevelSource> ownedSource;
    LevelSource& source;

public:
    juce::Colour lowColour;      // LEDs 0 to 4
    juce::Colour middleColour;   // LEDs 5 to 7
    juce::Colour topColour;      // LED 8

private:
    void layoutLeds();
    void resetLevels();

    bool layoutValid = false;
    std::array<juce::Rectangle<float>, numLeds> leftRects, rightRects;
    Column leftBrightness {}, rightBrightness {};
    uint32_t lastBlockCount = 0;
    int32_t staleTicks = 0;
    float leftLevel = -100.0f, rightLevel = -100.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LEDBar)
};
