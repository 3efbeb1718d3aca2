# One INTERFACE target carries the warning flags and the strict Qt macros for every target.
add_library(terragest_options INTERFACE)
target_compile_options(terragest_options INTERFACE -Wall -Wextra -Wpedantic
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wformat=2
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    # GCC 12 reports std::variant and std::optional members as "maybe uninitialized" once it
    # inlines at -O2 (false positives, GCC bug 80635 and its kin); everything else stays an error.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
if(TERRAGEST_WERROR)
    target_compile_options(terragest_options INTERFACE -Werror)
endif()
target_compile_definitions(terragest_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS
    QT_NO_FOREACH QT_NO_URL_CAST_FROM_STRING)
if(TERRAGEST_SANITIZE)
    target_compile_options(terragest_options INTERFACE -fsanitize=address,undefined
        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(terragest_options INTERFACE -fsanitize=address,undefined)
endif()

# GCC 12 at -O3 reports -Wrestrict inside libstdc++ wherever code builds a string as
# "text" + std::string temporary (GCC bug 105329, a false positive the tests and benchmarks meet
# everywhere). It is turned off in the folder that calls this, so the program's own code stays
# checked.
macro(terragest_no_false_restrict)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        add_compile_options(-Wno-restrict)
    endif()
endmacro()
