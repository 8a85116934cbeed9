/*
 * Builds the two name tables and the lookup items from one list macro, so every table holds
 * namedResourceCount entries in the same order. Each item keeps its name's hash, and
 * getNamedResource compares hashes first and then the full names with strcmp.
 */
#include "EmbeddedResources.h"

#include <cstdint>
#include <cstring>

namespace BinaryData
{

#define PIKFOLD_RESOURCE_NAME(name, fileName) #name,
#define PIKFOLD_SOURCE_FILE_NAME(name, fileName) fileName,

const char* const resourceNameTable[namedResourceCount] = { PIKFOLD_EMBEDDED_RESOURCES (PIKFOLD_RESOURCE_NAME) };
const char* const sourceFileNameTable[namedResourceCount] = { PIKFOLD_EMBEDDED_RESOURCES (PIKFOLD_SOURCE_FILE_NAME) };

#undef PIKFOLD_RESOURCE_NAME
#undef PIKFOLD_SOURCE_FILE_NAME

namespace
{
    /** hash = hash * 31 + byte over the name's bytes taken as signed 8-bit
        values, in wrapping 32-bit arithmetic. */
    constexpr uint32_t nameHash (const char* name) noexcept
    {
        uint32_t hash = 0;

        for (; *name != 0; ++name)
            hash = hash * 31u + (uint32_t) (int32_t) (signed char) *name;

        return hash;
    }

    struct Item
    {
        const char* name;
        uint32_t hash;
        const char* const* data;
        int size;
    };

   #define PIKFOLD_RESOURCE_ITEM(name, fileName) \
        Item { #name, nameHash (#name), &pikfoldResourceData::name, pikfoldResourceData::name##Size },

    const Item items[namedResourceCount] = { PIKFOLD_EMBEDDED_RESOURCES (PIKFOLD_RESOURCE_ITEM) };

   #undef PIKFOLD_RESOURCE_ITEM
}

const char* getNamedResource (const char* resourceName, int& dataSizeInBytes) noexcept
{
    // This is set before any check, so every failed lookup reports size 0.
    dataSizeInBytes = 0;

    if (resourceName == nullptr || *resourceName == 0)
        return nullptr;

    const auto hash = nameHash (resourceName);

    // The scan visits every item in list order, and the hash lets most mismatches be skipped
    // without a string comparison.
    for (const auto& item : items)
    {
        // Two names can share a hash: a hash match alone is not a match.
        if (item.hash == hash && std::strcmp (item.name, resourceName) == 0)
        {
            dataSizeInBytes = item.size;
            return *item.data;
        }
    }

    return nullptr;
}

} // namespace BinaryData
