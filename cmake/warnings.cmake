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
