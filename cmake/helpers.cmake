# terragest_library(NAME [DEPS ...]): a static library of every .cpp in the current folder.
# The headers live beside the sources; users include them as "<folder>/<file>.h" from src/ or lib/.
# EXCLUDE names a regular expression of the sources this build leaves out.
function(terragest_library name)
    cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;PUBLIC_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
        list(FILTER headers EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    if(NOT sources)
        # An empty layer still has a target so that others can name it.
        set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${stub} "// This layer has no sources yet.\n")
        set(sources ${stub})
    endif()
    add_library(${name} STATIC ${sources} ${headers})
    get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
    target_include_directories(${name} PUBLIC ${parent})
    target_link_libraries(${name} PRIVATE terragest_options)
    if(ARG_PUBLIC_DEPS)
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS})
    endif()
    if(ARG_DEPS)
        target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    endif()
endfunction()

# terragest_gtest(NAME DEPS ...): one GoogleTest executable from every .cpp in the folder.
function(terragest_gtest name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE terragest_options ${ARG_DEPS} GTest::gtest GTest::gmock
        GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
    target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/qtprinters.h)
    # LANGUAGE: terragest-admin's messages are checked in English whatever the machine speaks.
    terragest_discover_tests(${name} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;TERRAGEST_BIN_DIR=${CMAKE_BINARY_DIR};LANGUAGE=en")
endfunction()

# terragest_discover_tests(TARGET [PROPERTIES ...]): every GoogleTest case of TARGET as a CTest
# test named "Suite.case" or "Prefix/Suite.case/name". The printed parameter is left out of the
# name: it may hold the bytes of a pointer, which would give the case a new name in every build.
function(terragest_discover_tests name)
    include(GoogleTest)
    # Cross-built suites are listed when ctest runs (under wine), not while building.
    set(mode POST_BUILD)
    if(CMAKE_CROSSCOMPILING)
        set(mode PRE_TEST)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE ${mode} NO_PRETTY_VALUES
        ${ARGN})
endfunction()

# terragest_qtest(DEPS ...): one Qt Test executable (offscreen) per *_test.cpp in the folder.
function(terragest_qtest prefix)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    foreach(src ${sources})
        get_filename_component(base ${src} NAME_WE)
        set(exe ${prefix}_${base})
        add_executable(${exe} ${src})
        target_link_libraries(${exe} PRIVATE terragest_options ${ARG_DEPS} Qt6::Test)
        target_compile_definitions(${exe} PRIVATE
            TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
        add_test(NAME ${exe} COMMAND ${exe})
        set_tests_properties(${exe} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANGUAGE=en")
    endforeach()
endfunction()
