/*
 * Prints every preset id the host knows, one per line, flushes and returns success.
 */
#include "Commands.h"
#include "HostPresets.h"

#include <iostream>

namespace pikfoldhost::cli
{

int runPresets (const Invocation&)
{
    const HostPresets presets;

    for (const auto& id : presets.getIds())
        std::cout << id << "\n";

    std::cout << std::flush;
    return exitOk;
}

} // namespace pikfoldhost::cli
