/*
 * Runs the editor subcommand: reads the four option values from the invocation, hands a failed
 * check's message to fail, otherwise runs the command on the invocation's bundle.
 */
#include "Commands.h"
#include "EditorCommand.h"

namespace pikfoldhost::cli
{

int runEditor (const Invocation& invocation)
{
    EditorCommandOptions options;
    const auto checked = readEditorOptions (invocation.value ("--scale"), invocation.value ("--screenshot"),
                                            invocation.value ("--seconds"), invocation.value ("--keys"), options);

    if (checked.failed())
        return fail (checked.getErrorMessage());

    return runEditorCommand (invocation.bundle, options);
}

} // namespace pikfoldhost::cli
