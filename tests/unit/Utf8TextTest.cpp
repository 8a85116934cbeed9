/*
 * Checks pikfold::isStrictUtf8 against a table of byte strings, each marked with whether a strict
 * check must accept it. The table covers the code points on both sides of the surrogate range and
 * at the top of the range, overlong forms, lead bytes that never occur, and sequences cut off or
 * broken by ASCII; the last two checks cover a null pointer.
 */
#include "processor/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

TEST (Utf8Text, StrictWellFormedness)
{
    // The byte strings are std::string, so an embedded zero is kept when built with an explicit
    // length, as in the second row, and data() with size() passes it on.
    struct Case { const char* name; std::string bytes; bool ok; };
    // Some rows split the literal where an ASCII letter follows a hex escape, because in C++ a hex
    // escape would otherwise absorb following hex digits such as 'a'.
    const Case cases[] = {
        { "empty",                      "",                           true },
        { "ASCII with a zero byte",     std::string ("a\0b", 3),      true },
        { "two bytes",                  "\xc3\xa9",                   true },
        { "three bytes",                "\xe2\x82\xac",               true },
        { "four bytes",                 "\xf0\x9f\x8e\xb8",           true },
        { "last before surrogates",     "\xed\x9f\xbf",               true },
        { "first after surrogates",     "\xee\x80\x80",               true },
        { "U+10FFFF",                   "\xf4\x8f\xbf\xbf",           true },
        { "overlong two bytes (C1)",    "\xc1\x9e",                   false },
        { "overlong two bytes (C0)",    "\xc0\x80",                   false },
        { "overlong three bytes",       "\xe0\x80\xaf",               false },
        { "overlong four bytes",        "\xf0\x80\x80\xaf",           false },
        { "surrogate",                  "\xed\xa0\x80",               false },
        { "above U+10FFFF",             "\xf4\x90\x80\x80",           false },
        { "F5 lead",                    "\xf5\x80\x80\x80",           false },
        { "FF",                         "\xff",                       false },
        { "stray continuation",         "a\x80",                      false },
        { "cut off by the end",         "\xe2\x82",                   false },
        { "ASCII inside a sequence",    "\xe2" "a\xac",               false },
        { "continuation missing late",  "\xf0\x9f\x8e" "a",           false },
    };

    // The case name is streamed into the failure message, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ (pikfold::isStrictUtf8 (c.bytes.data(), c.bytes.size()), c.ok) << c.name;

    // A null pointer with length zero counts as empty and is accepted; with a nonzero length it is
    // refused.
    EXPECT_TRUE (pikfold::isStrictUtf8 (nullptr, 0));
    EXPECT_FALSE (pikfold::isStrictUtf8 (nullptr, 3));
}
