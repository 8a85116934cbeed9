#pragma once

// The data compiled into the module: 27 factory presets, 11 PNG images and
// 4 TrueType fonts, from the files under resources/ listed in
// resources/ResourceList.h. The data target (resources/CMakeLists.txt) turns
// those files into pikfoldResourceData; this header is the table the product
// uses.
//
// The look-and-feels and the embedded fonts (toolkit) take the image and font
// data straight from pikfoldResourceData, the editor through this table's
// direct names (BinaryData::PF_BG_png with BinaryData::PF_BG_pngSize, ...);
// the preset code looks items up by name through getNamedResource and walks
// the two name tables. All data is read-only and lives as long as the process.

#include "PikfoldResourceData.h"
#include "resources/ResourceList.h"

namespace BinaryData
{
   #define PIKFOLD_COUNT_RESOURCE(name, fileName) + 1
    inline constexpr int namedResourceCount = 0 PIKFOLD_EMBEDDED_RESOURCES (PIKFOLD_COUNT_RESOURCE);
   #undef PIKFOLD_COUNT_RESOURCE

    /** Resource names and source file names, entry i of one belonging to entry i of the other. */
    extern const char* const resourceNameTable[namedResourceCount];
    extern const char* const sourceFileNameTable[namedResourceCount];

    /** The bytes of the item with this resource name (e.g. "Default_wex") and
        their count; null and 0 for a null, empty or unknown name. Resource
        names are exact: a source file name or another letter case finds nothing. */
    const char* getNamedResource (const char* resourceName, int& dataSizeInBytes) noexcept;

    // Direct access: BinaryData::<resource name> and BinaryData::<resource name>Size.
   #define PIKFOLD_DIRECT_RESOURCE(name, fileName) using pikfoldResourceData::name; using pikfoldResourceData::name##Size;
    PIKFOLD_EMBEDDED_RESOURCES (PIKFOLD_DIRECT_RESOURCE)
   #undef PIKFOLD_DIRECT_RESOURCE
}
