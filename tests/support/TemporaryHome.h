#pragma once

// A fresh temporary home for a test case, or for a whole fuzzer or benchmark
// process, made before anything can touch the user's files: HOME and
// XDG_CONFIG_HOME point into it, so preset folders, settings and preference
// files never reach the real ~/.config.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace testsupport
{

/** Makes a folder named after `prefix` under $TMPDIR (else /tmp), points HOME
    and XDG_CONFIG_HOME into it and returns its path. Aborts the process when
    no folder can be made, rather than run against the real home. */
inline std::string pointHomeAtNewTemporaryFolder (const std::string& prefix)
{
    const char* base = std::getenv ("TMPDIR");
    std::string pattern = std::string (base != nullptr && *base != 0 ? base : "/tmp") + "/" + prefix + "-XXXXXX";

    if (mkdtemp (pattern.data()) == nullptr)
    {
        std::perror ("mkdtemp");
        std::abort();
    }

    setenv ("HOME", pattern.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
    std::filesystem::create_directories (pattern + "/.config");
    return pattern;
}

/** The temporary home for the lifetime of a scope. At its end HOME and
    XDG_CONFIG_HOME get back what they held before (unset when they were
    unset) and the folder is removed, so homes can nest: one per test case
    inside the one of the process. */
struct TemporaryHome
{
    explicit TemporaryHome (const std::string& prefix)
        : previousHome (variable ("HOME")),
          previousConfigHome (variable ("XDG_CONFIG_HOME")),
          path (pointHomeAtNewTemporaryFolder (prefix))
    {
    }

    ~TemporaryHome()
    {
        restore ("HOME", previousHome);
        restore ("XDG_CONFIG_HOME", previousConfigHome);

        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    static std::optional<std::string> variable (const char* name)
    {
        if (const char* value = std::getenv (name))
            return std::string (value);

        return std::nullopt;
    }

    static void restore (const char* name, const std::optional<std::string>& value)
    {
        if (value.has_value())
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
    }

    const std::optional<std::string> previousHome, previousConfigHome;

public:
    const std::string path;
};

} // namespace testsupport
