// Block processing of PikFOLDAudioProcessor: guards and oversize blocks, the
// smoothing targets, the input gain, the sample chain over the block (steady,
// or run by run while controls glide), and the output stage (output gain,
// limiter, drift, phase delay, mix, meters).

#include "../PikFOLDAudioProcessor.h"

#include "BlockRun.h"
#include "DecibelSeries.h"
#include "GainSeries.h"
#include "GritRun.h"
#include "OutputStage.h"
#include "PowerSeries.h"
#include "SampleChain.h"
#include "Smoothers.h"

#include <cmath>
#include <type_traits>

namespace pikfold::dsp
{

namespace
{
    constexpr int glideRunFrames = maxRunFrames;   // values of gliding smoothers are formed for runs of 64 frames,
    constexpr int coefficientRunFrames = CoefficientSchedule::partFrames; // coefficients are refreshed every 16 samples while they glide
    static_assert (glideRunFrames == LinearSmoother::maxRun && glideRunFrames == GainSeries::maxRun && coefficientRunFrames == 16);

    /** A smoother seen from the chain: whether it was ramping when the block
        began, and its values for the frames of the current run (in an array
        of its own, or in the chain's array of that value). */
    struct Glide
    {
        void attach (LinearSmoother& s) noexcept
        {
            smoother = &s;
            ramping = steps = s.isSmoothing();
            value = s.getCurrentValue();
        }

        float at (int j) const noexcept { return steps ? series[j] : value; }

        LinearSmoother* smoother = nullptr;
        bool ramping = false; // at block start
        bool steps = false;   // moves one step per sample in this block
        float value = 0.0f;   // at block start (a glide that does not step keeps it)
        float own[glideRunFrames];  // written before it is read (stepped or filled)
        float* series = own;
    };

    /** The chain's smoothers as the block begins. */
    struct ChainGlides
    {
        explicit ChainGlides (PikFOLDAudioProcessor& p) noexcept
        {
            forEachRow ([&] (const SmootherRow& row) { glides[(int) row.name].attach (p.*row.member); });
        }

        ChainGlides (const ChainGlides&) = delete;
        ChainGlides& operator= (const ChainGlides&) = delete;

        Glide& operator[] (Smoothed s) noexcept { return glides[(int) s]; }

        template <typename Function>
        void forEach (Function&& f) noexcept
        {
            forEachRow ([&] (const SmootherRow& row) { f (glides[(int) row.name]); });
        }

        static constexpr Smoothed tuning[] { Smoothed::tuningDrive, Smoothed::tuningMix, Smoothed::tuningLimit,
                                             Smoothed::tuningHpRatio, Smoothed::tuningLpRatio, Smoothed::tuningBias };

        /** The coefficient recompute's inputs at frame j of the current run. */
        CoefficientInputs coefficientInputsAt (float fs, int j) noexcept
        {
            return coefficientInputsOf (fs, [this, j] (Smoothed s) { return (*this)[s].at (j); });
        }

    private:
        template <typename Function>
        static void forEachRow (Function&& f) noexcept
        {
            for (const auto& row : smootherTable)
                if (row.chain)
                    f (row);
        }

        Glide glides[numSmoothed];
    };

    /** Multiplies the first `channels` channels by g0 + k (g1 - g0) / n at sample k. */
    void applyGainRamp (juce::AudioBuffer<float>& buffer, int channels, int n, float g0, float g1) noexcept
    {
        if (g0 == g1)
        {
            if (g0 != 1.0f)
                for (int c = 0; c < channels; ++c)
                    juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), g0, n);

            return;
        }

        const auto difference = g1 - g0;
        const auto length = (float) n;

        // The ramp's gains once for both channels, in pieces.
        constexpr int piece = 64;
        float gains[piece];

        for (int start = 0; start < n; start += piece)
        {
            const auto m = std::min (piece, n - start);

            for (int k = 0; k < m; ++k)
                gains[k] = g0 + (float) (start + k) * difference / length;

            for (int c = 0; c < channels; ++c)
            {
                auto* x = buffer.getWritePointer (c) + start;

                for (int k = 0; k < m; ++k)
                    x[k] *= gains[k];
            }
        }
    }

    /** A smoother moved over n samples: its values before and after. */
    std::pair<float, float> skipped (LinearSmoother& s, int n) noexcept
    {
        const auto before = s.getCurrentValue();
        s.skip (n);
        return { before, s.getCurrentValue() };
    }
}

template <typename Math>
class BlockRun
{
public:
    static void process (PikFOLDAudioProcessor& p, juce::AudioBuffer<float>& buffer) noexcept
    {
        juce::ScopedNoDenormals noDenormals;

        const int n = buffer.getNumSamples();
        const int numChannels = buffer.getNumChannels();
        const auto fs = (float) p.getSampleRate();

        if (p.maxBlockSize <= 0 || n <= 0 || numChannels <= 0)
            return;

        if (! (fs > 0.0f && std::isfinite (fs)))
            return;

        if (n > p.maxBlockSize)
        {
            for (int start = 0; start < n && p.maxBlockSize > 0; start += p.maxBlockSize)
            {
                juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start,
                                                std::min (p.maxBlockSize, n - start));
                process (p, piece);
            }

            return;
        }

        BlockRun run (p, buffer, fs);
        run.silenceExtraChannels();
        run.setSmootherTargets();
        run.applyInputGain();
        run.runSampleChain();
        run.runOutputStage();
    }

private:
    BlockRun (PikFOLDAudioProcessor& processor, juce::AudioBuffer<float>& b, float sampleRate) noexcept
        : p (processor), buffer (b), n (b.getNumSamples()), numProcessed (std::min (b.getNumChannels(), 2)),
          stereo (numProcessed == 2), fs (sampleRate),
          left (b.getWritePointer (0)), right (stereo ? b.getWritePointer (1) : nullptr)
    {
    }

    //==============================================================================
    void silenceExtraChannels() noexcept
    {
        for (int c = numProcessed; c < buffer.getNumChannels(); ++c)
            buffer.clear (c, 0, n);
    }

    /** The parameters, read once, as the smoothers' targets; the limiter's
        release coefficient when the mode or rate changed. */
    void setSmootherTargets() noexcept
    {
        auto& caches = p.mappingCaches;

        const auto targets = computeSmootherTargets<Math> (p.finiteParameters.read (p.rawParameterValues), tuningValuesOf (p),
                                                           fs, p.maxDelaySamples,
            [&caches] (CachedTarget which, float input, auto&& mapping)
            {
                switch (which)
                {
                    case CachedTarget::inputGain:  return caches.inputGain.get (input, mapping);
                    case CachedTarget::outputGain: return caches.outputGain.get (input, mapping);
                    case CachedTarget::resoQ:      return caches.resoQ.get (input, mapping);
                    case CachedTarget::lowDrive:   return caches.lowDrive.get (input, mapping);
                    case CachedTarget::hiDrive:    break;
                }

                return caches.hiDrive.get (input, mapping);
            });

        for (const auto& row : smootherTable)
            if (row.name != Smoothed::limiterRelease)
                (p.*row.member).setTargetValue (targets[row.name]);

        if (targets.limiterMode != p.lastLimiterMode || std::abs (fs - p.lastLimiterSampleRate) > 0.5f)
        {
            p.limiterReleaseCoef = limiterReleaseCoefficient (targets.limiterMode, fs);
            p.limiterReleaseSmoother.setTargetValue (p.limiterReleaseCoef);
            p.lastLimiterMode = targets.limiterMode;
            p.lastLimiterSampleRate = fs;
        }
    }

    /** The dry signal of the mix is the input before the input gain (the
        mixer takes a sample that is not a finite number as silence); then
        the input gain's ramp. */
    void applyInputGain() noexcept
    {
        p.globalMixer.pushDrySamples (juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) numProcessed)
                                                                          .getSubBlock (0, (size_t) n));
        const auto [g0, g1] = skipped (p.inputGainSmoother, n);
        applyGainRamp (buffer, numProcessed, n, g0, g1);
    }

    //==============================================================================
    // The sample chain.

    void runSampleChain() noexcept
    {
        using S = Smoothed;
        ChainGlides g (p);
        auto& caches = p.mappingCaches;
        const auto toGain = [] (float dB) noexcept { return decibelsToGain<Math> (dB); };

        // What does not glide is converted once, at block start.
        ChainValues block;
        block.resoPostDrive = p.isBassResoPostDrive();
        block.preGain = caches.preGain.get (g[S::preGainDb].value, toGain);
        block.outputGain = caches.postGain.get (g[S::postGainDb].value, toGain) * outputTrim;
        block.resoTrim = caches.resoTrim.get (g[S::resoTrimDb].value, toGain);
        block.lowDrive = caches.lowDriveGain.get (g[S::lowDriveDb].value, toGain);
        block.lowTrim = caches.lowTrim.get (g[S::lowTrimDb].value, toGain);
        block.hiDrive = caches.hiDriveGain.get (g[S::hiDriveDb].value, toGain);
        block.hiTrim = caches.hiTrim.get (g[S::hiTrimDb].value, toGain);

        const auto grit = g[S::grit].value;
        const auto gritDrive = caches.gritDrive.get (gritDriveDb<Math> (grit, g[S::tuningDrive].value), toGain);
        const auto gritLevel = pikfold::dsp::gritLevel<Math> (g[S::lowFrequency].value, g[S::tuningLimit].value, grit, g[S::tuningMix].value);

        // While the grit branch is silent the tuning glides jump by whole blocks.
        const bool gritActive = g[S::grit].ramping || grit > sectionOnThreshold
                              || p.gritSmoother.getTargetValue() > sectionOnThreshold;

        if (! gritActive)
        {
            for (auto s : ChainGlides::tuning)
            {
                auto& t = g[s];
                t.smoother->skip (n);
                t.value = t.smoother->getCurrentValue();
                t.steps = false;
            }
        }

        // The coefficients move within the block only while an input steps
        // through it; otherwise one refresh with the block's values, which for
        // tuning glides that jumped above are the values they reached.
        bool coefficientsMove = false;
        for (auto s : coefficientInputSmoothers)
            coefficientsMove = coefficientsMove || g[s].steps;

        // Refreshes the filters' coefficients too when a set was remade.
        if (! coefficientsMove)
            p.movingCoefficients.template update<Math> (p, g.coefficientInputsAt (fs, 0));

        block.trafo = g[S::trafo].value;
        block.lowMix = g[S::lowMix].value;
        block.hiMix = g[S::hiMix].value;
        block.bias = g[S::tuningBias].value;
        block.gritDrive = grit > sectionOnThreshold ? gritDrive : 1.0f;
        block.gritLevel = grit > sectionOnThreshold ? gritLevel : 0.0f;

        bool anyGlide = false;
        g.forEach ([&anyGlide] (const Glide& glide) { anyGlide = anyGlide || glide.steps; });

        // In mono the right lane runs on silence and its filter states are put back afterwards.
        FilterBank::RightStates monoKeep;
        if (! stereo)
            monoKeep = p.filterBank.rightStates();

        if (anyGlide)
            runGliding (g, block, coefficientsMove, gritDrive, gritLevel);
        else
            runSteady (block);

        if (! stereo)
            p.filterBank.setRightStates (monoKeep);
    }

    // The chain runs over runs of frames, interleaved (left, right), each
    // sample made finite as it enters (the chain's first step).
    static constexpr int steadyRunFrames = 256;

    struct Frames
    {
        alignas (16) float frames[2 * steadyRunFrames];
        alignas (16) float scratch[2 * steadyRunFrames];
    };

    void interleave (Frames& f, int start, int m) const noexcept
    {
        for (int j = 0; j < m; ++j)
        {
            f.frames[2 * j] = finiteOrZero (left[start + j]);
            f.frames[2 * j + 1] = stereo ? finiteOrZero (right[start + j]) : 0.0f;
        }
    }

    void deinterleave (const Frames& f, int start, int m) const noexcept
    {
        for (int j = 0; j < m; ++j)
            left[start + j] = f.frames[2 * j];

        if (stereo)
            for (int j = 0; j < m; ++j)
                right[start + j] = f.frames[2 * j + 1];
    }

    /** Nothing glides: the block's values for every frame. */
    void runSteady (const ChainValues& block) noexcept
    {
        Frames f;

        for (int start = 0; start < n; start += steadyRunFrames)
        {
            const auto m = std::min (steadyRunFrames, n - start);
            interleave (f, start, m);
            processChainFrames<Math> (f.frames, m, p.filterBank, block, f.scratch);
            deinterleave (f, start, m);
        }
    }

    /** Something glides: runs of 64 frames with the values of every frame
        (the block's, with those of the gliding smoothers written over them),
        the moving filters taking new coefficients every 16 frames while
        their inputs glide; the sets themselves are written once at the end. */
    void runGliding (ChainGlides& g, const ChainValues& block, bool coefficientsMove, float gritDrive, float gritLevel) noexcept
    {
        using S = Smoothed;

        ChainRunValues runValues;
        runValues.fill (block);

        // The values the chain takes as they are glide straight into its arrays.
        g[S::trafo].series = runValues[chain::trafo];
        g[S::lowMix].series = runValues[chain::lowMix];
        g[S::hiMix].series = runValues[chain::hiMix];
        g[S::tuningBias].series = runValues[chain::bias];

        // The smoothers that step, side by side.
        LinearSmoother* stepping[numSmoothed];
        float* steppingSeries[numSmoothed];
        int numStepping = 0;

        g.forEach ([&] (Glide& glide)
        {
            if (glide.steps)
            {
                stepping[numStepping] = glide.smoother;
                steppingSeries[numStepping] = glide.series;
                ++numStepping;
            }
            else if (glide.series == glide.own)
            {
                std::fill_n (glide.own, glideRunFrames, glide.value); // a steady value in every frame
            }
        });

        static_assert (numSmoothed <= LinearSmootherLanes::maxSmoothers);
        LinearSmootherLanes lanes (stepping, numStepping);
        RunValueSeries series;

        Frames f;
        CoefficientSchedule schedule;
        uint32_t remadeSets = 0;

        for (int start = 0; start < n; start += glideRunFrames)
        {
            const auto length = std::min (glideRunFrames, n - start);

            lanes.stepRun (steppingSeries, length);
            series.form (g, runValues, length, gritDrive, gritLevel);

            if (coefficientsMove)
            {
                CoefficientInputs inputs[CoefficientSchedule::maxParts];
                schedule.numParts = 0;

                for (int part = 0; part < length; part += coefficientRunFrames)
                    inputs[schedule.numParts++] = g.coefficientInputsAt (fs, part);

                remadeSets |= p.movingCoefficients.template advance<Math> (p, inputs, schedule.numParts, schedule.sets);
            }

            interleave (f, start, length);
            processChainFrames<Math> (f.frames, length, p.filterBank, runValues, f.scratch, coefficientsMove ? &schedule : nullptr);
            deinterleave (f, start, length);
        }

        p.movingCoefficients.write (p, remadeSets);
        lanes.finish();
    }

    /** The chain values of the gliding smoothers, run by run, as the chosen
        math gives them: gains from dB values, and the grit drive and level
        with their powers. With FastMath the series carry each conversion from
        one run's frame to the next. */
    struct RunValueSeries
    {
        GainSeries preGain, postGain, resoTrim, lowDrive, lowTrim, hiDrive, hiTrim;
        PowerSeries drivePowers { 1.2f }, levelPowers { 1.1f };
        DecibelSeries gritDriveGains;

        static constexpr bool fast = std::is_same_v<Math, FastMath>;

        void form (ChainGlides& g, ChainRunValues& runValues, int m, float gritDriveBlock, float gritLevelBlock) noexcept
        {
            using S = Smoothed;

            const auto gain = [&] (ChainValue field, const Glide& glide, GainSeries& gains, float scale) noexcept
            {
                if (! glide.steps)
                    return;

                auto* out = runValues[field];

                if constexpr (fast)
                {
                    gains.convert (glide.series, out, m, scale);
                }
                else
                {
                    Math::decibelsToGains (glide.series, out, m);

                    for (int j = 0; j < m; ++j)
                        out[j] = out[j] * scale;
                }
            };

            gain (chain::preGain, g[S::preGainDb], preGain, 1.0f);
            gain (chain::outputGain, g[S::postGainDb], postGain, outputTrim);
            gain (chain::resoTrim, g[S::resoTrimDb], resoTrim, 1.0f);
            gain (chain::lowDrive, g[S::lowDriveDb], lowDrive, 1.0f);
            gain (chain::lowTrim, g[S::lowTrimDb], lowTrim, 1.0f);
            gain (chain::hiDrive, g[S::hiDriveDb], hiDrive, 1.0f);
            gain (chain::hiTrim, g[S::hiTrimDb], hiTrim, 1.0f);

            // Grit drive and level, as gritDriveDb and gritLevel give them, with
            // their powers and gains taken for the whole run at once.
            const bool driveMoves = g[S::grit].steps || g[S::tuningDrive].steps;
            const bool levelMoves = g[S::grit].steps || g[S::lowFrequency].steps || g[S::tuningLimit].steps || g[S::tuningMix].steps;

            if (! (driveMoves || levelMoves))
                return;

            const auto powers = [] (PowerSeries& s, float* values, float exponent, int count) noexcept
            {
                if constexpr (fast)
                    s.convert (values, values, count);
                else
                    Math::pows (values, exponent, values, count);
            };

            const GritRunInputs inputs { g[S::grit].series, g[S::tuningDrive].series, g[S::tuningMix].series,
                                         g[S::lowFrequency].series, g[S::tuningLimit].series };

            formGritRun (inputs, m, driveMoves, levelMoves, gritDriveBlock, gritLevelBlock,
                         [&] (float* values, int count) noexcept { powers (drivePowers, values, 1.2f, count); },
                         [&] (float* values, int count) noexcept { powers (levelPowers, values, 1.1f, count); },
                         [&] (const float* dB, float* gains, int count) noexcept
                         {
                             if constexpr (fast)
                                 gritDriveGains.convert (dB, gains, count);
                             else
                                 Math::decibelsToGains (dB, gains, count);
                         },
                         runValues[chain::gritDrive], runValues[chain::gritLevel]);
        }
    };

    //==============================================================================
    // The output stage.

    void runOutputStage() noexcept
    {
        applyOutputGain();
        runLimiter();

        if (p.isDriftEnabled())
            runDrift();

        runPhaseDelay();
        runGlobalMix();
        publishMeters();
    }

    void applyOutputGain() noexcept
    {
        const auto [g0, g1] = skipped (p.outputGainSmoother, n);
        applyGainRamp (buffer, numProcessed, n, g0, g1);
    }

    /** Both channels side by side; in mono the right lane idles. The limiter
        would bound a sample that is not a finite number (an overflow from
        absurd input levels) to a full-scale level that looks like sound, so
        it notes one at its input for the overflow check of the meters. */
    void runLimiter() noexcept
    {
        auto& amountSmoother = p.limiterAmountSmoother;
        auto& releaseSmoother = p.limiterReleaseSmoother;

        if (! (amountSmoother.getCurrentValue() > 0.0f) && ! (amountSmoother.getTargetValue() > 0.0f))
        {
            p.limiterGain = { 1.0f, 1.0f };
            amountSmoother.skip (n);
            releaseSmoother.skip (n);
            return;
        }

        const bool amountRamps = amountSmoother.isSmoothing();
        const bool releaseRamps = releaseSmoother.isSmoothing();
        auto gain = Pair::of (p.limiterGain[0], p.limiterGain[1]);
        auto amount = Pair::both (amountSmoother.getCurrentValue());
        auto release = Pair::both (releaseSmoother.getCurrentValue());
        auto notFinite = Pair::both (0.0f); // x - x is 0 for a finite x, NaN otherwise

        for (int k = 0; k < n; ++k)
        {
            if (amountRamps)
                amount = Pair::both (amountSmoother.getNextValue());

            if (releaseRamps)
                release = Pair::both (releaseSmoother.getNextValue());

            const auto x = Pair::of (left[k], stereo ? right[k] : 0.0f);
            notFinite = notFinite + (x - x);
            const auto y = limitFrame (x, gain, amount, release);
            left[k] = y.left();

            if (stereo)
                right[k] = y.right();
        }

        p.limiterGain[0] = gain.left();

        if (stereo)
            p.limiterGain[1] = gain.right();

        overflowed = ! (notFinite.left() == 0.0f && notFinite.right() == 0.0f);
    }

    void runDrift() noexcept
    {
        auto& phase = p.driftPhase;

        if (stereo)
        {
            auto phase0 = phase[0], phase1 = phase[1];

            for (int k = 0; k < n; ++k)
            {
                phase0 += driftPhaseStep[0];
                phase1 += driftPhaseStep[1];
                const auto w = Pair::of (readDriftTable (phase0, driftTables[0]), readDriftTable (phase1, driftTables[1]));
                const auto y = driftSample<Math> (Pair::of (left[k], right[k]), w);
                left[k] = y.left();
                right[k] = y.right();
            }

            phase[0] = phase0;
            phase[1] = phase1;
            return;
        }

        auto phase0 = phase[0];

        for (int k = 0; k < n; ++k)
        {
            phase0 += driftPhaseStep[0];
            left[k] = driftSample<Math> (Pair::of (left[k], 0.0f), Pair::of (readDriftTable (phase0, driftTables[0]), 0.0f)).left();
        }

        phase[0] = phase0;
    }

    /** The phase delay and the wet polarity, skipped while both rest at their
        neutral values. */
    void runPhaseDelay() noexcept
    {
        auto& polarity = p.polaritySmoother;
        auto& delay = p.delaySamplesSmoother;
        const bool polarityRamps = polarity.isSmoothing();
        const bool delayRamps = delay.isSmoothing();
        const auto near = [] (float a, float b) noexcept { return std::abs (a - b) <= 0.000001f; };

        if (! polarityRamps && ! delayRamps
            && near (polarity.getCurrentValue(), 1.0f) && near (polarity.getTargetValue(), 1.0f)
            && near (delay.getCurrentValue(), 0.0f) && near (delay.getTargetValue(), 0.0f))
            return;

        const auto upper = (float) p.maxDelaySamples;
        const auto limitDelay = [upper] (float d) noexcept { return std::isfinite (d) ? std::clamp (d, 0.0f, upper) : 0.0f; };

        if (! delayRamps)
            p.phaseDelayLine.setDelay (limitDelay (delay.getCurrentValue()));

        // In pieces: the polarity and the delay of each sample first, then the line.
        constexpr int piece = 64;
        float polarities[piece], delays[piece];

        for (int start = 0; start < n; start += piece)
        {
            const auto m = std::min (piece, n - start);

            if (polarityRamps)
                polarity.stepRun (polarities, m);
            else
                std::fill_n (polarities, m, polarity.getCurrentValue());

            if (delayRamps)
            {
                delay.stepRun (delays, m);

                for (int k = 0; k < m; ++k)
                    delays[k] = limitDelay (delays[k]);
            }

            p.phaseDelayLine.process (left + start, stereo ? right + start : nullptr, m,
                                      delayRamps ? delays : nullptr, polarities);
        }
    }

    /** The global dry/wet mix in pieces of 64 samples. */
    void runGlobalMix() noexcept
    {
        auto wet = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) numProcessed)
                                                        .getSubBlock (0, (size_t) n);

        for (int start = 0; start < n; start += 64)
        {
            const auto length = std::min (64, n - start);
            const auto [before, after] = skipped (p.globalMixSmoother, length);

            p.globalMixer.setWetMixProportion (std::clamp ((before + after) * 0.5f, 0.0f, 1.0f));
            p.globalMixer.mixWetSamples (wet.getSubBlock ((size_t) start, (size_t) length));
        }
    }

    /** The meters (with their peak hold) and the block count. A block that overflowed to infinity
        or NaN (only from absurd input levels), at its end or at the limiter's
        input, is silenced and the sound's state cleared, so that the filters
        do not stay poisoned. */
    void publishMeters() noexcept
    {
        float peaks[2] {};
        float notFinite = 0.0f;

        for (int c = 0; c < numProcessed; ++c)
        {
            const auto* x = buffer.getReadPointer (c);
            float peak = 0.0f;

            for (int k = 0; k < n; ++k)
            {
                const auto a = std::abs (x[k]);
                peak = a > peak ? a : peak;
                notFinite += x[k] - x[k];
            }

            peaks[c] = peak;
        }

        if (overflowed || ! (notFinite == 0.0f))
        {
            clearAfterOverflow();
            peaks[0] = peaks[1] = 0.0f;
        }

        // In mono the second meter reads silence rather than its last stereo level.
        const float levels[2] { peakToMeterDb (peaks[0]), stereo ? peakToMeterDb (peaks[1]) : -100.0f };

        for (size_t c = 0; c < 2; ++c)
        {
            p.outputLevelDb[c].store (levels[c], std::memory_order_relaxed);
            p.outputPeakHold[c].offer (levels[c]);
        }

        p.processedBlockCount.fetch_add (1);
    }

    void clearAfterOverflow() noexcept
    {
        for (int c = 0; c < numProcessed; ++c)
            buffer.clear (c, 0, n);

        p.filterBank.reset();
        p.limiterGain = { 1.0f, 1.0f };
        p.phaseDelayLine.reset();
    }

    //==============================================================================
    PikFOLDAudioProcessor& p;
    juce::AudioBuffer<float>& buffer;
    const int n, numProcessed;
    const bool stereo;
    const float fs;
    float* const left;
    float* const right;
    bool overflowed = false; // a sample that is not a finite number reached the limiter
};

template <typename Math>
void processBlockWith (PikFOLDAudioProcessor& p, juce::AudioBuffer<float>& buffer) noexcept
{
    BlockRun<Math>::process (p, buffer);
}

template void processBlockWith<FastMath> (PikFOLDAudioProcessor&, juce::AudioBuffer<float>&) noexcept;
template void processBlockWith<ExactMath> (PikFOLDAudioProcessor&, juce::AudioBuffer<float>&) noexcept;

} // namespace pikfold::dsp

void PikFOLDAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    pikfold::dsp::processBlockWith<pikfold::dsp::FastMath> (*this, buffer);
}
