#pragma once

// The built pikFOLD.vst3 with its editor open in a real window of the test
// host (run under Xvfb), and the mouse as a user moves it: input synthesised
// at the X server, at points given in the window's own coordinates at its
// base size.

#include "EditorWindow.h"
#include "HostCore.h"
#include "XDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace pikfoldhost
{

inline juce::File builtBundleUnderTest()
{
    auto* path = std::getenv ("PIKFOLD_VST3");
    return path != nullptr ? juce::File (juce::String::fromUTF8 (path)) : juce::File();
}

struct HostedWindowTest : public ::testing::Test
{
    void SetUp() override
    {
        auto loaded = loadPlugin (builtBundleUnderTest(), 48000.0, 512);
        ASSERT_NE (loaded.plugin, nullptr) << loaded.error;
        plugin = std::move (loaded.plugin);

        session = std::make_unique<EditorWindowSession> (*plugin);
        juce::String error;
        ASSERT_TRUE (session->open (error)) << error;
        session->waitUntilSettled();
        ASSERT_EQ (session->getEditorScreenArea().getWidth(), 896);
        ASSERT_EQ (session->getEditorScreenArea().getHeight(), 528);
    }

    void TearDown() override
    {
        session.reset();
        plugin.reset();
    }

    juce::Point<int> onScreen (juce::Point<int> editorPoint) const
    {
        return session->getEditorScreenArea().getTopLeft() + editorPoint;
    }

    void mouseTo (juce::Point<int> editorPoint)
    {
        const auto p = onScreen (editorPoint);
        ASSERT_TRUE (xdisplay::moveMouse (p.x, p.y));
        EditorWindowSession::pump (15);
    }

    void press (bool down)
    {
        ASSERT_TRUE (xdisplay::pressLeftButton (down));
        EditorWindowSession::pump (40);
    }

    /** A click, then the mouse out of the way (and no double-click with the
        next press), then time for what the click started. */
    void clickAt (juce::Point<int> editorPoint, int settleMs = 450)
    {
        mouseTo (editorPoint);
        press (true);
        press (false);
        mouseTo ({ 2, 520 });
        EditorWindowSession::pump (settleMs);
    }

    /** Pumps until the condition holds; returns it. Input synthesised at the X
        server arrives when the server and this process get to it, so the time
        only guards against a hang and never decides a passing outcome. */
    static bool waitFor (const std::function<bool()>& condition, int watchdogMs = 20000)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + watchdogMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;

            EditorWindowSession::pump (20);
        }

        return true;
    }

    juce::Image grab (juce::Rectangle<int> editorArea) const
    {
        return session->grabScreenArea (editorArea + session->getEditorScreenArea().getTopLeft());
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<EditorWindowSession> session;
};

} // namespace pikfoldhost
