#pragma once

// Reading and answering the dialogs open over a window as a user sees them:
// their title, message and buttons, and a click on one of their buttons.

#include "MessagePump.h"

#include "toolkit/dialogs/ConfirmContent.h"
#include "toolkit/dialogs/EmbeddedDialogHost.h"
#include "toolkit/dialogs/TextInputContent.h"

#include <vector>

namespace testsupport
{

/** The dialog hosts over a parent that are open (not fading out), oldest first. */
inline std::vector<WexDialog::EmbeddedDialogHost*> openDialogHosts (juce::Component& parent)
{
    std::vector<WexDialog::EmbeddedDialogHost*> hosts;

    for (auto* child : parent.getChildren())
        if (auto* host = dynamic_cast<WexDialog::EmbeddedDialogHost*> (child))
            if (! host->isHiding())
                hosts.push_back (host);

    return hosts;
}

/** What the open dialogs show, oldest first: "title: message [BUTTONS]",
    with the visible buttons' texts as shown. */
inline juce::StringArray shownDialogs (juce::Component& parent)
{
    juce::StringArray shown;

    for (auto* host : openDialogHosts (parent))
    {
        auto* content = host->getDialogContent();

        if (auto* confirm = dynamic_cast<WexDialog::ConfirmContent*> (content))
        {
            juce::StringArray buttons { confirm->okButton.getButtonText() };

            if (confirm->cancelButton.isVisible())
                buttons.add (confirm->cancelButton.getButtonText());

            shown.add (confirm->titleLabel.getText() + ": " + confirm->messageLabel.getText()
                       + " [" + buttons.joinIntoString (" ") + "]");
        }
        else if (auto* input = dynamic_cast<WexDialog::TextInputContent*> (content))
        {
            shown.add (input->titleLabel.getText() + ": " + input->messageLabel.getText() + " ["
                       + input->actionButton.getButtonText() + " " + input->cancelButton.getButtonText() + "]");
        }
        else
        {
            shown.add ("?");
        }
    }

    return shown;
}

/** The name field of the newest open text dialog, or null. */
inline WexDialog::TextInputContent* openTextDialog (juce::Component& parent)
{
    const auto hosts = openDialogHosts (parent);
    return hosts.empty() ? nullptr : dynamic_cast<WexDialog::TextInputContent*> (hosts.back()->getDialogContent());
}

/** Clicks the confirm (1) or cancel (0) button of the newest open dialog and
    lets the click arrive; false when no dialog is open. */
inline bool answerDialog (juce::Component& parent, int result)
{
    const auto hosts = openDialogHosts (parent);

    if (hosts.empty())
        return false;

    juce::Component::SafePointer<WexDialog::EmbeddedDialogHost> host (hosts.back());
    auto* content = host->getDialogContent();

    if (auto* confirm = dynamic_cast<WexDialog::ConfirmContent*> (content))
        (result == 1 ? confirm->okButton : confirm->cancelButton).triggerClick();
    else if (auto* input = dynamic_cast<WexDialog::TextInputContent*> (content))
        (result == 1 ? input->actionButton : input->cancelButton).triggerClick();
    else
        return false;

    return pumpUntil ([&] { return host == nullptr || host->isHiding(); }, 1000);
}

} // namespace testsupport
