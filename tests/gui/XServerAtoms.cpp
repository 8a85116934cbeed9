// A bare X server (xvfb-run, no window manager) has never heard of the window
// manager's atoms, and JUCE 7 looks several of them up "only if they exist"
// and then sets window properties with atom 0, which the server refuses
// (BadAtom) and Xlib's default handler turns into an exit. A window manager
// would have created them; here the test process creates them once before
// JUCE opens its display.

#include <dlfcn.h>

#include <initializer_list>

namespace
{
    struct InternWindowManagerAtoms
    {
        InternWindowManagerAtoms()
        {
            auto* lib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

            if (lib == nullptr)
                return;

            using OpenDisplay  = void* (*) (const char*);
            using InternAtom   = unsigned long (*) (void*, const char*, int);

            auto openDisplay  = reinterpret_cast<OpenDisplay>  (dlsym (lib, "XOpenDisplay"));
            auto internAtom   = reinterpret_cast<InternAtom>   (dlsym (lib, "XInternAtom"));

            if (openDisplay != nullptr && internAtom != nullptr)
            {
                if (auto* display = openDisplay (nullptr))
                {
                    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                        "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                        "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
                                        "_NET_WM_WINDOW_TYPE_COMBO" })
                        internAtom (display, name, 0);

                    // Kept open: Xvfb forgets its atoms when its last client leaves.
                    keptDisplay = display;
                }
            }
        }

        void* keptDisplay = nullptr;
    };

    const InternWindowManagerAtoms internWindowManagerAtoms;
}
